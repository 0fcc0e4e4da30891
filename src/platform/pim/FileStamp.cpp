/*
 * Builds a file's stamp from its stat data, giving none unless the file is regular and its times
 * have settled.
 */
#include "platform/pim/FileStamp.h"

#include "platform/FileClock.h"

#include <QFile>
#include <ctime>
#include <sys/stat.h>

namespace platform::pim {

namespace {

std::optional<FileStamp> stampOf(const struct stat& info)
{
    if (!S_ISREG(info.st_mode))
        return std::nullopt;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Both times must have settled: if either is too recent, a further write might not move it,
    // and the stamp would match changed content.
    if (!platform::fileTimeSettled(info.st_mtim, now) || !platform::fileTimeSettled(info.st_ctim, now))
        return std::nullopt;
    // Widened to 64 bits before multiplying; 2 s and 5 ns give 2000000005.
    const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return FileStamp{quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size), ns(info.st_mtim),
                     ns(info.st_ctim)};
}

} // namespace

std::optional<FileStamp> settledFileStamp(const QString& path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return stampOf(info);
}

std::optional<FileStamp> settledFileStamp(const struct stat& info)
{
    return stampOf(info);
}

} // namespace platform::pim
