#include "platform/InstanceLock.h"

#include <QDir>

namespace platform {

InstanceLock::InstanceLock(const QString& folder, const QString& lockName) : m_path(QDir(folder).filePath(lockName)) {}

bool InstanceLock::tryAcquire()
{
    if (m_held)
        return true;
    m_lock = std::make_unique<QLockFile>(m_path);
    // A lock left by a crashed copy is stale at once: the owning process is gone.
    m_lock->setStaleLockTime(0);
    m_held = m_lock->tryLock(0);
    if (!m_held)
        m_lock.reset();
    return m_held;
}

} // namespace platform
