#include "stickynote/NoteFile.h"

#include "platform/AppHomeFile.h"
#include "platform/PrivateFile.h"
#include "platform/rtf/RtfText.h"

#include <QFile>
#include <QTextDocument>

namespace stickynote {

void loadRichFile(const QString& path, QTextDocument& document)
{
    const platform::HomeFileRead file = platform::readAppHomeFile(path, rtf::kMaxRtfBytes);
    if (file.state == platform::HomeFileState::Missing) {
        if (!platform::writePrivateFile(path, {}))
            qWarning("zeltonote: %s could not be made", qPrintable(path));
        document.clear();
        return;
    }
    if (file.state == platform::HomeFileState::NotAFile || file.state == platform::HomeFileState::Unreadable) {
        qWarning("zeltonote: %s was not read: %s", qPrintable(path), qPrintable(file.reason));
        document.clear();
        return;
    }
    if (file.ok() && (file.bytes.isEmpty() || rtf::wasRead(rtf::readRtf(file.bytes, document))))
        return;
    if (!file.ok() && rtf::isRtf(file.bytes)) {
        // Rich text too large to read: the next save would replace it with what is shown, so the file is kept
        // beside it first.
        QString aside = path + QStringLiteral(".unread");
        for (int n = 2; QFile::exists(aside); ++n)
            aside = path + QStringLiteral(".unread%1").arg(n);
        if (!QFile::copy(path, aside))
            qWarning("zeltonote: %s could not be kept aside", qPrintable(path));
    }
    document.setPlainText(QString::fromUtf8(file.bytes));
}

bool saveRichFile(const QString& path, const QTextDocument& document)
{
    // The note is the family's own text: readable by the owner alone, like the databases.
    return platform::writePrivateFile(path, rtf::writeRtf(document));
}

} // namespace stickynote
