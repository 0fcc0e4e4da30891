#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Files that hold the family's own text are readable by their owner alone, like the databases.
namespace platform {

// Replaces the file with `bytes` in one step (a new file beside it, synced and renamed over it), readable and
// writable by the owner only. A link at the path is replaced, never written through. False on any failure; the
// old file is then whole. A private file of ours that holds `bytes` already is left as it is.
[[nodiscard]] bool writePrivateFile(const QString& path, const QByteArray& bytes);
// The same, giving the system's error number of a failure (0 when the file was written).
[[nodiscard]] int writePrivateFileError(const QString& path, const QByteArray& bytes);

struct PrivateFileContent
{
    QString path;
    QByteArray bytes;
};
// Replaces files that belong together, each as writePrivateFile does, but only once every new file is written and
// synced beside its name: a failure of any write (a full disk) leaves all the old files as they were and removes
// the new ones. Gives the system's error number of the first failure (0 when all were replaced), and the index of
// its file in `failed`.
[[nodiscard]] int writePrivateFilesError(const QList<PrivateFileContent>& files, qsizetype* failed = nullptr);

// Writes all of `bytes` to the open file, again after an interrupted call. False with errno set on a failure; a
// write that stops short without an error of its own ran out of room (ENOSPC).
[[nodiscard]] bool writeAll(int fd, const QByteArray& bytes);

// Stands in for a disk that fills: while one exists, the writes of writeAll (every private file, every copy) take
// `room` bytes in all, then fail with ENOSPC, as a full disk does. For the tests of what the windows say and keep
// then; one at a time.
class DiskRoomLimit
{
public:
    explicit DiskRoomLimit(qint64 room);
    ~DiskRoomLimit();
    DiskRoomLimit(const DiskRoomLimit&) = delete;
    DiskRoomLimit& operator=(const DiskRoomLimit&) = delete;
};

// A write killed before its end leaves its draft: the new content under a hidden name beside the file
// ("." + name + "." + six letters or digits). A draft is held locked while it is written, so only one of a write
// that ended without putting it in place is removed, never one another running copy is writing now.

// Removes the draft at `draft` when it is such a leftover of ours; true when it was removed.
bool removeAbandonedDraft(const QString& draft);
// Removes the leftover drafts of the file at `path` from its folder; how many were removed.
int removeLeftoverDrafts(const QString& path);

} // namespace platform
