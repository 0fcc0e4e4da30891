#pragma once

#include <QByteArray>
#include <QString>

// A file written anew (by us, or by a writer that opens it by name itself, the PDF printer), in a folder others may
// write too (a family's shared folder, /tmp). The new content goes into a new owner-only file made beside the name,
// never into the file found there and never through a link, and is renamed over the name once whole.
namespace platform {

class ReplacementFile
{
public:
    // Why a name must not be replaced by us.
    enum class Refusal {
        None,      // no file of that name, or a regular file of the user's own
        Link,      // a symbolic link: whatever it names would take the pages
        OtherUser, // a file of another user, which a rename would take from them
        NotAFile,  // a folder, a pipe, a device or a socket
    };
    [[nodiscard]] static Refusal refusal(const QString& path);

    explicit ReplacementFile(const QString& path);
    // A new file not committed is removed: the name keeps what it held.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Makes the new file (owner-only, O_EXCL) in the name's folder; the system's error number, 0 when made.
    [[nodiscard]] int create();
    // The name the writer opens: the new file's own open descriptor where the system offers one, so a name swapped
    // in the folder meanwhile is never written; else the new file's name.
    [[nodiscard]] QString writePath() const;
    // The new file's open descriptor, for a writer of our own; -1 before create().
    [[nodiscard]] int fd() const { return m_fd; }
    // Syncs the new file and renames it over the name; the system's error number, 0 when it is in place.
    [[nodiscard]] int commit();

private:
    void discard();

    QString m_path;
    QByteArray m_temp; // the new file's name; empty when none is waiting
    int m_fd = -1;
};

} // namespace platform
