#include "platform/FileClock.h"

#include <QFile>
#include <sys/stat.h>

namespace platform {

bool fileTimeSettled(const timespec& time, const timespec& now)
{
    constexpr qint64 kNs = 1'000'000'000;
    const auto nanoseconds = [](const timespec& t) { return qint64(t.tv_sec) * kNs + t.tv_nsec; };
    // A clock that keeps fractions steps by a kernel tick (a few milliseconds); one that keeps none may step by two
    // seconds. Both with room to spare.
    const qint64 step = time.tv_nsec == 0 ? 3 * kNs : kNs / 10;
    return nanoseconds(time) + step < nanoseconds(now);
}

bool modificationSettled(const QString& path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return fileTimeSettled(info.st_mtim, now);
}

} // namespace platform
