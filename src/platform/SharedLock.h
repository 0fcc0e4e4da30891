#pragma once

#include <QString>
#include <chrono>

namespace platform {

// A lock file beside a file the programs of a folder share ("zeltoreminder.ini.lock"), held with a lock the kernel
// releases with the process, so a lock left by a killed copy never holds anyone up. It is opened by the one opener:
// a pipe, a device or a link planted at its name is refused at once instead of holding the program for good. While
// held it names its holder as Qt's lock files do, and it is removed when let go, so an earlier version of the
// program on the same folder waits for it as for its own.
class SharedLock
{
public:
    enum class State {
        Unlocked,
        Locked,
        Held,       // another holder kept it past the wait
        CannotLock, // no lock file can be made or opened at the name; `reason` tells why
    };

    explicit SharedLock(QString path);
    ~SharedLock();
    SharedLock(const SharedLock&) = delete;
    SharedLock& operator=(const SharedLock&) = delete;

    // Takes the lock, waiting up to `wait` for another holder; zero tries once.
    bool lock(std::chrono::milliseconds wait);
    void unlock();

    [[nodiscard]] bool isLocked() const { return m_state == State::Locked; }
    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] const QString& reason() const { return m_reason; }

private:
    QString m_path;
    int m_fd = -1;
    State m_state = State::Unlocked;
    QString m_reason;
};

} // namespace platform
