#include "exchange/ExchangeFiles.h"

#include "platform/AppHomeFile.h"
#include "platform/VbRuntime.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace exchange {

QString writePath(const QString& home, const QString& name)
{
    return QDir(home).filePath(name.toUpper());
}

QString findFile(const QString& home, const QString& name)
{
    const QString upper = writePath(home, name);
    if (QFileInfo(upper).isFile())
        return upper;
    const QDir dir(home);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

bool isDateText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    static const QRegularExpression numeric(QStringLiteral(R"(^(\d{1,2})[/.\-](\d{1,2})[/.\-](\d{2}|\d{4})$)"));
    const QRegularExpressionMatch m = numeric.match(t);
    if (!m.hasMatch())
        return vb::IsDate(t);
    const int first = m.captured(1).toInt();
    const int second = m.captured(2).toInt();
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        year += year < 30 ? 2000 : 1900;
    const bool dayFirst = vb::dayOrder() == vb::DayOrder::DayFirst;
    return dayFirst ? QDate(year, second, first).isValid() : QDate(year, first, second).isValid();
}

QString saveFile(const QString& path, const QByteArray& bytes)
{
    // A full disk (or a quota, or a size limit) is named as such, not as the library's last guess.
    const auto reason = [](int error, const QString& otherwise) {
        return error == ENOSPC || error == EDQUOT || error == EFBIG ? QStringLiteral("Disk full.") : otherwise;
    };
    QSaveFile file(path);
    // Unbuffered, and written here, so that a write cut short shows at once with its reason: through Qt's buffer a
    // short write at the commit could be kept as a cut-off file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    // Exchange files hold the family's diary and contacts.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(file.handle(), bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            file.cancelWriting();
            return reason(error, QString::fromLocal8Bit(std::strerror(error)));
        }
        done += n;
    }
    if (!file.commit())
        return file.error() == QFileDevice::ResourceError ? reason(ENOSPC, {}) : file.errorString();
    return {};
}

QString tooLargeFile(const QString& path, qint64 size, const QString& done)
{
    if (size <= kLargestExchangeFile)
        return {};
    return QStringLiteral("%1 was not %2: it is larger than the %3 MB that an exchange file may hold.")
        .arg(QDir::toNativeSeparators(path), done)
        .arg(kLargestExchangeFile >> 20);
}

QString readExchangeFile(const QString& path, QByteArray& bytes)
{
    bytes.clear();
    QFile file;
    // A file of the app home: no link followed, no pipe waited on.
    if (const platform::HomeFileRead opened = platform::openAppHomeFile(path, file); !opened.ok())
        return QStringLiteral("%1 could not be read: %2").arg(QDir::toNativeSeparators(path), opened.whyNot());
    const auto tooLarge = [&] { return tooLargeFile(path, kLargestExchangeFile + 1, QStringLiteral("read")); };
    if (file.size() > kLargestExchangeFile)
        return tooLarge();
    // One byte past the cap, so a file that grew meanwhile is refused as well.
    const QByteArray read = file.read(kLargestExchangeFile + 1);
    if (read.size() > kLargestExchangeFile)
        return tooLarge();
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("%1 could not be read: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    bytes = read;
    return {};
}

} // namespace exchange
