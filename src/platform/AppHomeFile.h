#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <chrono>
#include <sys/stat.h>

// Files of the app home are written by whoever can write that folder: a family's shared folder, a synced copy.
// Each is read by one rule, so no planted link, pipe or device can hang a program or feed it without end.
namespace platform {

enum class HomeFileState {
    Read,       // the whole file is in `bytes`
    Missing,    // no file of that name
    NotAFile,   // a link, a pipe, a device, a folder or a socket: never opened for reading
    TooLarge,   // larger than the cap; `bytes` holds its first `cap` bytes for a reader that takes a file's head
    Unreadable, // the file is there but cannot be read
};

struct HomeFileRead
{
    HomeFileState state = HomeFileState::Missing;
    QByteArray bytes;
    QString reason; // why it was not read, in words; empty when it was read or is missing

    [[nodiscard]] bool ok() const { return state == HomeFileState::Read; }
    // Why it was not read, in words, a missing file included.
    [[nodiscard]] QString whyNot() const
    {
        return state == HomeFileState::Missing ? QStringLiteral("there is no such file") : reason;
    }
};

// Every file the programs open in the app home, the family folder, the address-book folder or a folder the user
// named is opened here, for any `flags` (O_RDONLY, O_WRONLY or O_RDWR, with O_CREAT, O_APPEND, O_TRUNC …): never
// through a link, never waiting on a pipe's or a device's other end, and kept open only when the opened file is a
// regular one. Gives the descriptor (blocking again, closed on exec) or -1 with `reason` in words; a missing file
// gives -1 and an empty reason. `error` gets the system's error number of a failure.
[[nodiscard]] int openHomeFd(const QString& path, int flags, QString* reason = nullptr, int* error = nullptr,
                             mode_t mode = S_IRUSR | S_IWUSR);

// An exclusive lock on a file opened by openHomeFd, taken without holding up the user: a few tries over a tenth of
// a second; false when another process keeps it (a copy stopped in a debugger, a network file system's lock that
// never answers), and the caller then takes its own fallback.
[[nodiscard]] bool tryLockHomeFile(int fd);

// The same lock, waited for up to `wait` as the engine waits for a database file another program is saving: the
// other program's save is over in a moment, and only a holder that keeps it past the wait (a copy stopped in a
// debugger) gets a refusal. False then, with errno EWOULDBLOCK, or with the error of the lock.
[[nodiscard]] bool lockHomeFile(int fd, std::chrono::milliseconds wait);

// Opens a regular file for reading by the same rule, for a reader that takes it piece by piece: `file` is open when
// the state is Read, and `reason` tells why not otherwise.
[[nodiscard]] HomeFileRead openAppHomeFile(const QString& path, QFile& file);

// Reads a regular file of at most `cap` bytes. The path is opened without following a link and without waiting for
// a writer, and its kind is taken from the opened file, so nothing swapped in between is read either.
[[nodiscard]] HomeFileRead readAppHomeFile(const QString& path, qint64 cap);

// Reads a note the program wrote for this user and reads back as its own words (what a stop kept, a run that was
// under way): by the same rule, and only when the file is the user's own, no one else may read or change it, and
// it is within the cap. Any other file at the name is not read at all, and `reason` says why.
[[nodiscard]] HomeFileRead readOwnHomeFile(const QString& path, qint64 cap);

} // namespace platform
