#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>

namespace dao {

// The container of the two password-protected database files: the whole database image encrypted with
// XChaCha20-Poly1305 under a key derived from the password by Argon2id. The file never holds clear text.
namespace securefile {

// Identity of one saved content of the file, to tell whether another process replaced it. Every save takes a
// fresh random nonce, so the nonce names the content even where file times are coarse (network shares).
struct Stamp
{
    qint64 size = -1;
    qint64 mtimeNs = 0;
    quint64 inode = 0;
    QByteArray nonce; // empty for a file that is not a container (an empty file before the first save)
    bool operator==(const Stamp&) const = default;
};
// The identity of what is at the path now; none when nothing can be read there.
[[nodiscard]] std::optional<Stamp> stamp(const QString& path);

struct ReadResult
{
    // 0, or: 3024 missing file, 3343 not a container (or truncated), 3031 wrong password or tampered,
    // 70 no permission to read, 3000 other failure.
    int error = 0;
    QByteArray plain; // the database image when error == 0
    Stamp stamp;      // of the very content that was read
};

// True when the file starts with the container's magic (cheap check, no key derived). A container of a
// later format version is still reported, so that it is never taken for a foreign file.
[[nodiscard]] bool isContainer(const QString& path);

// Once a container has been opened, the process is no longer dumpable: no core file gets its clear image.
[[nodiscard]] ReadResult read(const QString& path, const QString& password);

// The same as read() over bytes already in memory.
[[nodiscard]] ReadResult readBytes(const QByteArray& container, const QString& password);

// Encrypts and replaces the file atomically (temporary file in the same folder, owner-only, renamed over).
// An existing container keeps its salt and key-derivation limits, so saving reuses the cached key.
// Returns 0 or an error number (70 permission, 61 disk full, 3000 other); on failure the old file is whole.
// `written`, when given, receives the identity of the new content.
[[nodiscard]] int write(const QString& path, const QString& password, const QByteArray& plain,
                        Stamp* written = nullptr);

// A container of `plain` under `password` with a salt of its own, in memory; readBytes() opens it. Empty on failure.
[[nodiscard]] QByteArray seal(const QString& password, const QByteArray& plain);
// Whether a container asks for a costlier key derivation than the program gives the containers it makes or made,
// though within what read() accepts: one it did not make, which would hold its reader up.
[[nodiscard]] bool asksMoreThanOwnLimits(const QByteArray& container);

// Exclusive lock between processes on "<path>.lock" for one read-modify-write; released on destruction. Another
// program's save is waited for as the engine waits for a plain database file (its busy timeout, a few seconds):
// a holder that keeps it longer (a copy stopped in a debugger, a network file system's lock that never answers)
// holds the window no longer than that, and the caller refuses its write in words.
class WriteLock
{
public:
    explicit WriteLock(const QString& path);
    // Waits up to `wait` for another holder; zero tries once.
    WriteLock(const QString& path, std::chrono::milliseconds wait);
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    [[nodiscard]] bool isHeld() const { return m_fd >= 0; }
    // Why it is not held: EWOULDBLOCK when another holder kept it past the try, else the error of the lock file.
    [[nodiscard]] int error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};

// Derives, on a thread of its own, the key that the next new container for `password` will take, so that the
// slow derivation overlaps other work; a save that needs the key meanwhile waits for it instead of deriving
// another. On a single processor there is nothing to overlap: nothing is derived ahead, and the save derives
// the key when it comes. Nothing waits for the derivation but a save that needs its key: a program that ends
// before then does not wait for it (the derivation writes no file, only the key into this process's memory).
class KeyAhead
{
public:
    explicit KeyAhead(const QString& password);
    KeyAhead(const KeyAhead&) = delete;
    KeyAhead& operator=(const KeyAhead&) = delete;

private:
    [[nodiscard]] static bool oneCore();
};

// Key derivation is slow on purpose; tests call this once to use the cheapest limits for new files.
// Reading always uses the limits stored in the file.
void useFastKeyDerivationForTests();

// Wipes every cached key; the next open derives its key again.
void forgetKeys();

// How many keys this process has derived so far (each one an Argon2id run).
[[nodiscard]] int keyDerivationCount();

} // namespace securefile
} // namespace dao
