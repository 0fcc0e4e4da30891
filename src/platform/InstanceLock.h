#pragma once

#include <QString>

namespace platform {

// What an attempt to take the instance lock found.
struct InstanceLockResult
{
    enum class Outcome {
        Acquired,     // this process holds the lock now
        HeldByOther,  // another running copy holds it
        CouldNotLock, // the lock file could not be created, opened or locked
    };
    Outcome outcome = Outcome::CouldNotLock;
    QString path;   // the lock file
    qint64 pid = 0; // HeldByOther: the holder's process id, 0 when it did not say
    QString host;   // HeldByOther: the holder's machine, empty when it did not say
    QString error;  // CouldNotLock: the system's reason

    [[nodiscard]] bool acquired() const { return outcome == Outcome::Acquired; }
};

// The text that tells the user why a copy of `program` cannot start.
[[nodiscard]] QString instanceLockMessage(const InstanceLockResult& result, const QString& program);

// Held for the life of the process so that a second copy of a program can tell it is not alone. The kernel
// releases the lock with the process, however it ends, so a lock file left by a power cut, a killed copy or
// another machine's copy never blocks a start.
class InstanceLock
{
public:
    // lockName is a file name inside folder, e.g. "zeltoplan.lock".
    InstanceLock(const QString& folder, const QString& lockName);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock without waiting. A second copy must end without touching any other file; the result tells
    // it who holds the lock, or why it could not be taken. The folder must exist.
    [[nodiscard]] InstanceLockResult acquire();
    [[nodiscard]] bool tryAcquire() { return acquire().acquired(); }
    [[nodiscard]] bool isHeld() const { return m_fd >= 0; }

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace platform
