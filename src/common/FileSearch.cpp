/*
 * Searches folder trees depth first for an entry of a given name and reports how the search ended.
 * findFileOnLocalDisks collects the roots and the mount points to leave out; findFileByName walks
 * the roots in turn, each with its own Walker, until one ends other than NotFound. The Walker's
 * result doubles as its stop signal: once its end is set, the recursion unwinds without listing
 * further folders. The folder limit covers the roots together.
 */
#include "common/FileSearch.h"

#include <QDir>
#include <QSet>
#include <QStorageInfo>
#include <algorithm>

namespace common {

namespace {

bool realLocalFileSystem(const QStorageInfo& volume)
{
    static const QSet<QByteArray> kSkipped{
        "proc",      "sysfs",      "tmpfs",  "devtmpfs",    "devpts",     "overlay",  "squashfs",   "cgroup",
        "cgroup2",   "securityfs", "pstore", "debugfs",     "tracefs",    "configfs", "fusectl",    "mqueue",
        "hugetlbfs", "bpf",        "autofs", "binfmt_misc", "efivarfs",   "ramfs",    "nsfs",       "nfs",
        "nfs4",      "cifs",       "smb3",   "sshfs",       "fuse.sshfs", "9p",       "rpc_pipefs", "iso9660",
    };
    // The type must match a listed name exactly; a type not listed counts as a local disk.
    return volume.isValid() && volume.isReady() && !kSkipped.contains(volume.fileSystemType());
}

class Walker
{
public:
    Walker(const QString& name, const QStringList& skip, const FileSearchLimits& limits)
        : m_name(name), m_limits(limits)
    {
        for (const QString& folder : skip)
            m_skip.insert(QDir::cleanPath(folder));
    }

    FileSearchResult walk(const QString& root)
    {
        search(root);
        return m_result;
    }

    bool done() const { return m_result.end != FileSearchEnd::NotFound; }

private:
    void search(const QString& folder)
    {
        if (done())
            return;
        // Checked before the count goes up: with maxFolders 2, two folders are listed and the
        // third call ends the search.
        if (m_result.foldersListed >= m_limits.maxFolders) {
            m_result.end = FileSearchEnd::LimitReached;
            return;
        }
        if (m_limits.cancelled && m_limits.cancelled()) {
            m_result.end = FileSearchEnd::Cancelled;
            return;
        }
        ++m_result.foldersListed;
        QDir dir(folder);
        // Read before the name filter is set, because the filter would apply to folder names too
        // and hide the subfolders to descend into. Leaving out symbolic links keeps a link to a
        // parent folder from looping.
        const QStringList subfolders =
            dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
        dir.setNameFilters({m_name});
        const QStringList matches =
            dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        if (!matches.isEmpty()) {
            m_result.end = FileSearchEnd::Found;
            m_result.path = dir.filePath(matches.first());
            return;
        }
        for (const QString& sub : subfolders) {
            const QString path = QDir::cleanPath(dir.filePath(sub));
            if (m_skip.contains(path))
                continue;
            search(path);
            if (done())
                return;
        }
    }

    QString m_name;
    FileSearchLimits m_limits;
    QSet<QString> m_skip;
    FileSearchResult m_result;
};

} // namespace

QStringList localSearchRoots()
{
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (realLocalFileSystem(volume))
            roots << QDir::cleanPath(volume.rootPath());
    }
    std::sort(roots.begin(), roots.end());
    roots.removeDuplicates();
    return roots;
}

FileSearchResult findFileByName(const QStringList& roots, const QString& name, const QStringList& skipFolders,
                                const FileSearchLimits& limits)
{
    FileSearchResult result;
    if (name.trimmed().isEmpty())
        return result;
    int listed = 0;
    for (const QString& root : roots) {
        QStringList skip = skipFolders;
        skip.removeAll(QDir::cleanPath(root)); // a root is walked even when it is another's mount point
        FileSearchLimits left = limits;
        // What earlier roots used comes off the limit: 200000 less 150000 leaves 50000 here. With
        // nothing left, the Walker ends with LimitReached at once.
        left.maxFolders = limits.maxFolders - listed;
        Walker walker(name, skip, left);
        result = walker.walk(root);
        listed += result.foldersListed;
        result.foldersListed = listed;
        if (result.end != FileSearchEnd::NotFound)
            return result;
    }
    return result;
}

FileSearchResult findFileOnLocalDisks(const QString& name, const FileSearchLimits& limits)
{
    QStringList mountPoints;
    // Takes in the volumes localSearchRoots() drops as well, so a walk from "/" does not descend
    // into a mounted "/proc".
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        mountPoints << QDir::cleanPath(volume.rootPath());
    return findFileByName(localSearchRoots(), name, mountPoints, limits);
}

} // namespace common
