#pragma once

#include <QString>
#include <memory>

class QFileSystemWatcher;
class QTimer;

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
// another machine's copy never blocks a start. A lock file removed or replaced while the copy runs (a clean-up
// tool, a user) is taken again at once: the lock is on the file, and a second copy must find it at the path.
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

    // Whether the path still names the file this copy holds locked.
    [[nodiscard]] bool holdsThePath() const;
    // Takes the lock again at the path when the file there is no longer the one held: re-created when missing.
    // False when another copy took the new file first; the old lock is kept then. The lock watches its file from
    // the event loop (when there is one) and calls this itself.
    bool reclaim();

private:
    InstanceLockResult lockAt(int& fd) const;
    void watch();

    QString m_path;
    int m_fd = -1;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
    std::unique_ptr<QTimer> m_recheck;
};

} // namespace platform
