#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace platform {

// Held for the life of the process so that a second copy of a program can tell it is not alone.
class InstanceLock
{
public:
    // lockName is a file name inside folder, e.g. "zeltoplan.lock".
    InstanceLock(const QString& folder, const QString& lockName);

    // True when this process now holds the lock. A second copy gets false and must end without
    // touching any other file. The folder must exist.
    [[nodiscard]] bool tryAcquire();
    [[nodiscard]] bool isHeld() const { return m_held; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};

} // namespace platform
