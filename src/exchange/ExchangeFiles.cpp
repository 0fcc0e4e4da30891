#include "exchange/ExchangeFiles.h"

#include "platform/AppHomeFile.h"
#include "platform/PrivateFile.h"
#include "platform/VbRuntime.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>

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

namespace {

// A full disk (or a quota, or a size limit) is named as such, not as the library's last guess.
QString failureText(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG ? QStringLiteral("Disk full.")
                                                                : QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

// Exchange files hold the family's diary and contacts: the owner's alone, replaced in one step, and a link planted
// at the name is replaced, never written through.
QString saveFile(const QString& path, const QByteArray& bytes)
{
    // An export killed before its end left its hidden draft, as large as the file.
    platform::removeLeftoverDrafts(path);
    const int error = platform::writePrivateFileError(path, bytes);
    return error == 0 ? QString() : failureText(error);
}

QString saveFiles(const QList<platform::PrivateFileContent>& files)
{
    for (const platform::PrivateFileContent& file : files)
        platform::removeLeftoverDrafts(file.path);
    qsizetype failed = 0;
    const int error = platform::writePrivateFilesError(files, &failed);
    return error == 0 ? QString() : QStringLiteral("%1: %2").arg(files.at(failed).path, failureText(error));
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
