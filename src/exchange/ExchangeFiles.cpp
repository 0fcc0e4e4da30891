#include "exchange/ExchangeFiles.h"

#include "platform/AppHomeFile.h"
#include "platform/PrivateFile.h"
#include "platform/VbRuntime.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringView>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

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

namespace {

// The three parts of a date written in numbers ("3/4/70", "03.04.1970", "3-4-1970"): one or two digits, one or two,
// then two or four, with "/", "." or "-" between; none for any other text. A scan: a run of imports asks thousands.
std::optional<std::array<QStringView, 3>> numericDateParts(QStringView t)
{
    std::array<QStringView, 3> parts;
    qsizetype at = 0;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const qsizetype start = at;
        while (at < t.size() && t[at] >= u'0' && t[at] <= u'9')
            ++at;
        const qsizetype digits = at - start;
        if (p < 2 ? digits < 1 || digits > 2 : digits != 2 && digits != 4)
            return std::nullopt;
        parts[p] = t.sliced(start, digits);
        if (p < 2) {
            if (at == t.size() || (t[at] != u'/' && t[at] != u'.' && t[at] != u'-'))
                return std::nullopt;
            ++at;
        }
    }
    if (at != t.size())
        return std::nullopt;
    return parts;
}

} // namespace

bool isDateText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    const std::optional<std::array<QStringView, 3>> parts = numericDateParts(t);
    if (!parts)
        return vb::IsDate(t);
    const int first = (*parts)[0].toInt();
    const int second = (*parts)[1].toInt();
    int year = (*parts)[2].toInt();
    if ((*parts)[2].size() == 2)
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
