#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <chrono>
#include <utility>

namespace platform {

enum class IniWriteError {
    None,
    InvalidName, // a section or key name that would not read back as written
    LockFailed,  // another process kept the file's lock, or the lock file cannot be made
    ReadFailed,  // the file exists but cannot be read; it is left alone rather than replaced
    TooLarge,    // the file is larger than any settings file; it is left alone
    SaveFailed,  // the new content could not be written; the old file is still whole
    NotFollowed, // a link that someone else made, or that leads through one or to no regular file of the user's:
                 // never written through
};

struct IniWriteResult
{
    IniWriteError error = IniWriteError::None;
    QString message; // what went wrong, for the log

    [[nodiscard]] bool ok() const { return error == IniWriteError::None; }
};

// A settings file shared by the three programs, read and written with the rules of the old Windows profile
// calls (see IniDocument). Every read looks at the file afresh (an unchanged file is not parsed again), because
// another program may have written it a moment ago. A write is a read-modify-write under the lock file "<path>.lock"
// and replaces the file in one rename, so writers of different keys never lose each other's keys and readers, which
// take no lock, never see half a file. A path that is a link (as dotfile managers make) stands for the file it leads
// to when every link on the way (root's count as the user's) and that regular file are the user's own; that file is
// read and replaced, the links kept.
class IniFile
{
public:
    // What a read returns at most, in characters: the old calls were given a buffer of 255 with room for the
    // terminating zero.
    static constexpr qsizetype kMaxValueLength = 254;
    // Far above any real settings file; a larger file is not ours to parse or rewrite.
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;
    static constexpr std::chrono::milliseconds kDefaultLockTimeout{5000};

    explicit IniFile(QString path, std::chrono::milliseconds lockTimeout = kDefaultLockTimeout);

    [[nodiscard]] const QString& path() const { return m_path; }

    // The key's value, trimmed and unquoted. A key present with an empty value gives "". When the file, the
    // section or the key is missing (or the file cannot be read) the default is returned without its trailing
    // blanks. Either is cut to maxLength characters.
    [[nodiscard]] QString readString(QStringView section, QStringView key, QStringView defaultValue,
                                     qsizetype maxLength = kMaxValueLength) const;

    // Creates the file, the section or the key as needed and replaces only the key's own line. CR and LF in the
    // value become blanks; blanks around the value are written as given (and so lost on reading). The file is
    // left as it was whenever the result is not ok().
    [[nodiscard]] IniWriteResult writeString(QStringView section, QStringView key, QStringView value) const;

    // Several keys of one section, in order, as that many writeString calls would leave them, but in one
    // read-modify-write: a window that saves a hundred keys replaces the file once. An invalid key name
    // fails the whole batch before anything is written.
    using KeyValues = QList<std::pair<QString, QString>>;
    [[nodiscard]] IniWriteResult writeStrings(QStringView section, const KeyValues& keyValues) const;

    // Why the file can be neither read nor saved (a link that is not followed, not a regular file, unreadable,
    // too large); empty when it can, a missing file included, which the first write makes.
    [[nodiscard]] QString problem() const;

private:
    QString m_path;
    std::chrono::milliseconds m_lockTimeout;
};

} // namespace platform
