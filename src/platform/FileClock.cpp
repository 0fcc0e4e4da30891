#include "platform/FileClock.h"

#include <QFile>
#include <sys/stat.h>

namespace platform {

namespace {

constexpr qint64 kNs = 1'000'000'000;

qint64 nanoseconds(const timespec& t)
{
    return qint64(t.tv_sec) * kNs + t.tv_nsec;
}

// The step a file clock that keeps fractions moves in is a kernel tick (a few milliseconds); one that keeps none may
// move in steps of two seconds. Both with room to spare.
bool settled(const timespec& time, qint64 now)
{
    const qint64 step = time.tv_nsec == 0 ? 3 * kNs : kNs / 10;
    return nanoseconds(time) + step < now;
}

} // namespace

bool fileTimesSettled(const timespec& modified, const timespec& changed, const timespec& now)
{
    const qint64 at = nanoseconds(now);
    return settled(modified, at) && settled(changed, at);
}

bool fileTimesSettled(const QString& path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return fileTimesSettled(info.st_mtim, info.st_ctim, now);
}

} // namespace platform
