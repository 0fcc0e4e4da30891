#include "platform/pim/ReplacedFiles.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform::pim {

namespace {

// Each hold's folder in the root: "run." and a unique end.
constexpr char kHoldPrefix[] = "run.";

// The root opened, where it is a folder of this user's (never through a link).
int openRoot(const QByteArray& root)
{
    const int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Removes every name in one hold's folder, then the folder, unless a live hold locks it. Names only: a file that
// still has its own name elsewhere stays whole.
void emptyHold(int rootFd, const char* name, const std::atomic_bool& stop)
{
    const int fd = ::openat(rootFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (stop.load(std::memory_order_relaxed))
            break;
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            (void)::unlinkat(fd, entry->d_name, 0); // a folder is none of a hold's and stays
    }
    ::closedir(dir);
    if (!stop.load(std::memory_order_relaxed))
        (void)::unlinkat(rootFd, name, AT_REMOVEDIR); // fails and stays where anything is left
}

void emptyRoot(const QByteArray& root, const std::atomic_bool& stop)
{
    const int rootFd = openRoot(root);
    if (rootFd < 0)
        return;
    DIR* dir = ::fdopendir(::dup(rootFd));
    if (!dir) {
        ::close(rootFd);
        return;
    }
    QList<QByteArray> holds;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, kHoldPrefix, sizeof kHoldPrefix - 1) == 0)
            holds << QByteArray(entry->d_name);
    }
    ::closedir(dir);
    for (const QByteArray& name : std::as_const(holds)) {
        if (stop.load(std::memory_order_relaxed))
            break;
        emptyHold(rootFd, name.constData(), stop);
    }
    ::close(rootFd);
}

// The one thread that empties holds, in the order they were asked for.
class Emptier
{
public:
    Emptier() = default;
    Emptier(const Emptier&) = delete;
    Emptier& operator=(const Emptier&) = delete;
    ~Emptier() { stop(); }

    void add(const QByteArray& root)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_roots.contains(root))
            m_roots << root;
        if (m_running)
            return;
        if (m_thread.joinable())
            m_thread.join(); // ended, or about to: it takes the lock no more
        m_running = true;
        m_thread = std::thread([this] { run(); });
    }

    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return !m_running; });
    }

    void stop()
    {
        m_stop = true;
        std::thread thread;
        {
            const std::lock_guard lock(m_mutex);
            thread = std::move(m_thread);
        }
        if (thread.joinable())
            thread.join();
        {
            const std::lock_guard lock(m_mutex);
            m_roots.clear();
            m_running = false;
        }
        m_stop = false;
        m_idle.notify_all();
    }

private:
    void run()
    {
        for (;;) {
            QByteArray root;
            {
                const std::lock_guard lock(m_mutex);
                if (m_roots.isEmpty() || m_stop) {
                    m_running = false;
                    m_idle.notify_all();
                    return;
                }
                root = m_roots.takeFirst();
            }
            emptyRoot(root, m_stop);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_idle;
    QList<QByteArray> m_roots;
    bool m_running = false;
    std::atomic_bool m_stop{false};
    std::thread m_thread;
};

Emptier& emptier()
{
    static Emptier one;
    return one;
}

} // namespace

ReplacedFilesHold::ReplacedFilesHold(const QString& root)
{
    if (root.isEmpty())
        return;
    const QByteArray path = QFile::encodeName(root);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return;
    const int rootFd = openRoot(path);
    if (rootFd < 0)
        return;
    ::close(rootFd);
    QByteArray folder = path + '/' + kHoldPrefix + "XXXXXX";
    if (!::mkdtemp(folder.data()))
        return;
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    // An emptying that took the new folder first may have removed it: such a hold keeps nothing.
    struct stat st;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 || st.st_nlink == 0) {
        ::close(fd);
        return;
    }
    m_folder = fd;
}

ReplacedFilesHold::~ReplacedFilesHold()
{
    if (m_folder >= 0)
        ::close(m_folder);
}

bool ReplacedFilesHold::keep(const QString& file)
{
    if (!isOn())
        return false;
    const std::string name = std::to_string(m_next.fetch_add(1, std::memory_order_relaxed));
    if (::linkat(AT_FDCWD, QFile::encodeName(file).constData(), m_folder, name.c_str(), 0) == 0)
        return true;
    // Another disk refuses every file alike; any other refusal is this file's.
    if (errno == EXDEV)
        m_off.store(true, std::memory_order_relaxed);
    return false;
}

void emptyReplacedFilesLater(const QString& root)
{
    if (!root.isEmpty())
        emptier().add(QFile::encodeName(root));
}

void waitForReplacedFilesEmptied()
{
    emptier().wait();
}

void stopEmptyingReplacedFiles()
{
    emptier().stop();
}

} // namespace platform::pim
