#include "stickynote/NoteFile.h"

#include "platform/rtf/RtfText.h"

#include <QFile>
#include <QSaveFile>
#include <QTextDocument>

namespace stickynote {

void loadRichFile(const QString& path, QTextDocument& document)
{
    QFile file(path);
    if (!file.exists()) {
        if (file.open(QIODevice::WriteOnly))
            file.close();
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
    const QByteArray bytes = rtf::writeRtf(document);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace stickynote
