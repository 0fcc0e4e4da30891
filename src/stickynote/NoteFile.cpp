#include "stickynote/NoteFile.h"

#include "platform/PrivateFile.h"
#include "platform/rtf/RtfText.h"

#include <QFile>
#include <QTextDocument>

namespace stickynote {

void loadRichFile(const QString& path, QTextDocument& document)
{
    QFile file(path);
    if (!file.exists()) {
        if (!platform::writePrivateFile(path, {}))
            qWarning("zeltonote: %s could not be made", qPrintable(path));
        document.clear();
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        document.clear();
        return;
    }
    const QByteArray bytes = file.read(rtf::kMaxRtfBytes + 1);
    if (bytes.isEmpty() || rtf::wasRead(rtf::readRtf(bytes, document)))
        return;
    if (rtf::isRtf(bytes)) {
        // Rich text too large to read: the next save would replace it with what is shown, so the file is kept
        // beside it first.
        QString aside = path + QStringLiteral(".unread");
        for (int n = 2; QFile::exists(aside); ++n)
            aside = path + QStringLiteral(".unread%1").arg(n);
        file.close();
        if (!QFile::copy(path, aside))
            qWarning("zeltonote: %s could not be kept aside", qPrintable(path));
    }
    document.setPlainText(QString::fromUtf8(bytes));
}

bool saveRichFile(const QString& path, const QTextDocument& document)
{
    // The note is the family's own text: readable by the owner alone, like the databases.
    return platform::writePrivateFile(path, rtf::writeRtf(document));
}

} // namespace stickynote
