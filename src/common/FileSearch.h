#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Looking for a moved picture by its file name over the local disks, as the picker's Auto Search does.
namespace common {

// The roots of the local disks to search, in order: mounted volumes of real file systems (no proc, sysfs,
// tmpfs, overlay, squashfs ... and no network shares), sorted by path.
[[nodiscard]] QStringList localSearchRoots();

struct FileSearchLimits
{
    int maxFolders = 200000; // folders listed before the search gives up
    // Asked between folders; true stops the search (the user pressed Stop).
    std::function<bool()> cancelled{};
};

enum class FileSearchEnd { Found, NotFound, Cancelled, LimitReached };

struct FileSearchResult
{
    FileSearchEnd end = FileSearchEnd::NotFound;
    QString path; // the file found
    int foldersListed = 0;
};

// Depth-first below each root in order; the first root with a match wins. In a folder a match among its own
// entries wins over its subfolders, which are visited in name order. Names compare without regard to case, and
// "*" and "?" in the name work as wildcards. Symbolic links are never followed, unreadable folders are skipped,
// and `skipFolders` (other volumes' mount points, pseudo file systems) are not entered.
[[nodiscard]] FileSearchResult findFileByName(const QStringList& roots, const QString& name,
                                              const QStringList& skipFolders, const FileSearchLimits& limits);
// Over localSearchRoots(), leaving out every other mount point while walking a root.
[[nodiscard]] FileSearchResult findFileOnLocalDisks(const QString& name, const FileSearchLimits& limits);

} // namespace common
