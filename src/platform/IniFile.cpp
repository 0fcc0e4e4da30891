#include "platform/IniFile.h"

#include "platform/AppHomeFile.h"
#include "platform/FileClock.h"
#include "platform/IniDocument.h"
#include "platform/SharedLock.h"
#include "platform/TextCut.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <algorithm>
#include <climits>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

enum class LoadState { Read, Missing, Unreadable, TooLarge };

struct Loaded
{
    LoadState state = LoadState::Missing;
    QByteArray bytes;
    QString message;
};

// The file a settings path stands for: the path itself, or the regular file a link of the user's leads to when that
// file and every link on the way are the user's too. Any other link is refused with the reason, and neither read nor
// written through.
struct Target
{
    QString path;
    QString refused;
};

// The kernel's own limit on links followed for one path.
constexpr int kMaxLinks = 40;

// Root can change any file anyway; a link of anyone else's may be turned to another file of the user's at any time.
bool trustedLink(const struct stat& info)
{
    return info.st_uid == ::geteuid() || info.st_uid == 0;
}

std::optional<QString> linkText(const QString& path)
{
    QByteArray text(PATH_MAX, '\0');
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), text.data(), size_t(text.size()));
    if (length <= 0 || length >= text.size())
        return std::nullopt;
    text.truncate(length);
    return QFile::decodeName(text);
}

Target targetOf(const QString& path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return {path, {}};
    if (!trustedLink(info))
        return {{}, QStringLiteral("it is a link that another user made, which is not followed")};
    const QString nowhere = QStringLiteral("it is a link to a file that does not exist");
    // Followed one name at a time without letting the system follow anything, so that every link on the way, in
    // the chain and in the folders it passes through, is looked at: resolving the whole path at once would let a
    // link of someone else's halfway turn the write to any file of the user's. The folder holding the settings
    // name is taken as it is, as it is for a plain file.
    const QFileInfo named(path);
    QString resolved = QFileInfo(named.absolutePath()).canonicalFilePath();
    if (resolved.isEmpty())
        return {{}, nowhere};
    QStringList pending{named.fileName()};
    int links = 0;
    while (!pending.isEmpty()) {
        const QString part = pending.takeFirst();
        if (part.isEmpty() || part == u".")
            continue;
        if (part == u"..") {
            resolved.truncate(std::max<qsizetype>(resolved.lastIndexOf(u'/'), 1));
            continue;
        }
        const QString next = resolved.endsWith(u'/') ? resolved + part : resolved + u'/' + part;
        if (::lstat(QFile::encodeName(next).constData(), &info) != 0)
            return {{}, nowhere};
        if (!S_ISLNK(info.st_mode)) {
            if (!pending.isEmpty() && !S_ISDIR(info.st_mode))
                return {{}, nowhere};
            resolved = next;
            continue;
        }
        if (++links > kMaxLinks)
            return {{}, QStringLiteral("it is a link that leads through too many links")};
        if (!trustedLink(info))
            return {
                {},
                QStringLiteral("it is a link through %1, which another user made and which is not followed").arg(next)};
        const std::optional<QString> text = linkText(next);
        if (!text)
            return {{}, nowhere};
        if (text->startsWith(u'/'))
            resolved = QStringLiteral("/");
        pending = text->split(u'/') + pending;
    }
    if (::lstat(QFile::encodeName(resolved).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {{}, QStringLiteral("it is a link to %1, which is not a regular file").arg(resolved)};
    if (info.st_uid != ::geteuid())
        return {{}, QStringLiteral("it is a link to %1, which belongs to another user").arg(resolved)};
    return {resolved, {}};
}

Loaded load(const QString& path)
{
    HomeFileRead read = readAppHomeFile(path, IniFile::kMaxFileBytes);
    switch (read.state) {
    case HomeFileState::Read:
        return {LoadState::Read, std::move(read.bytes), {}};
    case HomeFileState::Missing:
        return {};
    case HomeFileState::TooLarge:
        return {LoadState::TooLarge, {}, read.reason};
    case HomeFileState::NotAFile:
    case HomeFileState::Unreadable:
        break;
    }
    return {LoadState::Unreadable, {}, read.reason};
}

// What identifies one content of the file: a writer replaces it by a rename (a new inode) or, if it is another
// program, at least moves its change time.
struct Stamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    friend bool operator==(const Stamp& a, const Stamp& b)
    {
        return a.device == b.device && a.inode == b.inode && a.size == b.size &&
               a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec &&
               a.changed.tv_sec == b.changed.tv_sec && a.changed.tv_nsec == b.changed.tv_nsec;
    }
};

std::optional<Stamp> stampOf(const QString& path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return Stamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

// The start-up alone reads a few hundred keys: the parsed file is kept while its stamp is unchanged, so each
// read costs one stat instead of reading and parsing the whole file again. A stamp too fresh to trust (a write
// just now, often this program's own) costs a read of the bytes, and the parse only when they differ.
class ParsedFiles
{
public:
    std::shared_ptr<const IniDocument> document(const QString& path, const Loaded& loaded,
                                                const std::optional<Stamp>& stamp)
    {
        const std::scoped_lock guard(m_mutex);
        auto it = m_files.find(path);
        if (it == m_files.end() || it->bytes != loaded.bytes) {
            auto doc = std::make_shared<const IniDocument>(IniDocument::fromBytes(loaded.bytes));
            it = m_files.insert(path, {stamp, loaded.bytes, std::move(doc)});
        } else {
            it->stamp = stamp;
        }
        return it->doc;
    }

    std::shared_ptr<const IniDocument> cached(const QString& path, const Stamp& stamp) const
    {
        const std::scoped_lock guard(m_mutex);
        const auto it = m_files.constFind(path);
        return it != m_files.cend() && it->stamp == stamp ? it->doc : nullptr;
    }

private:
    struct Entry
    {
        std::optional<Stamp> stamp; // none while the file was too fresh: its bytes then decide
        QByteArray bytes;
        std::shared_ptr<const IniDocument> doc;
    };
    mutable std::mutex m_mutex;
    QHash<QString, Entry> m_files;
};

ParsedFiles& parsedFiles()
{
    static ParsedFiles files;
    return files;
}

std::shared_ptr<const IniDocument> readDocument(const QString& path)
{
    timespec readAt{};
    ::clock_gettime(CLOCK_REALTIME, &readAt);
    // Taken before the read: a change during the read leaves a stamp that no longer matches.
    std::optional<Stamp> stamp = stampOf(path);
    // A file changed within a step of its clock before the read could change again unseen: it is never kept. The
    // modification time alone: a later write moves it, and the change time is part of the stamp anyway.
    if (stamp && !fileTimeSettled(stamp->modified, readAt))
        stamp.reset();
    if (stamp) {
        if (std::shared_ptr<const IniDocument> doc = parsedFiles().cached(path, *stamp))
            return doc;
    }
    const Loaded loaded = load(path);
    if (loaded.state != LoadState::Read)
        return nullptr;
    return parsedFiles().document(path, loaded, stamp);
}

IniWriteResult failure(IniWriteError error, const QString& path, const QString& why)
{
    return {error, QStringLiteral("%1: %2").arg(path, why)};
}

} // namespace

IniFile::IniFile(QString path, std::chrono::milliseconds lockTimeout)
    : m_path(std::move(path)), m_lockTimeout(lockTimeout)
{
}

QString IniFile::readString(QStringView section, QStringView key, QStringView defaultValue, qsizetype maxLength) const
{
    const Target target = targetOf(m_path);
    if (const std::shared_ptr<const IniDocument> doc = target.path.isEmpty() ? nullptr : readDocument(target.path)) {
        if (std::optional<QString> found = doc->value(section, key))
            return cutToWidth(std::move(*found), maxLength);
    }
    while (defaultValue.endsWith(u' '))
        defaultValue.chop(1);
    return cutToWidth(defaultValue.toString(), maxLength);
}

IniWriteResult IniFile::writeString(QStringView section, QStringView key, QStringView value) const
{
    return writeStrings(section, {{key.toString(), value.toString()}});
}

IniWriteResult IniFile::writeStrings(QStringView section, const KeyValues& keyValues) const
{
    if (!IniDocument::isValidSectionName(section))
        return failure(IniWriteError::InvalidName, m_path, QStringLiteral("invalid section name \"%1\"").arg(section));
    for (const auto& [key, value] : keyValues) {
        if (!IniDocument::isValidKeyName(key))
            return failure(IniWriteError::InvalidName, m_path, QStringLiteral("invalid key name \"%1\"").arg(key));
    }

    // Keys that already hold these values need neither the lock, whose file costs a synced write, nor a new file:
    // every start and every close saves keys that seldom change. The file read is whole (writers rename), so
    // this write counts as done at that read.
    const Target target = targetOf(m_path);
    if (target.path.isEmpty())
        return failure(IniWriteError::NotFollowed, m_path, target.refused);
    if (const std::shared_ptr<const IniDocument> current = readDocument(target.path)) {
        IniDocument edited = *current;
        const bool applied = std::ranges::all_of(
            keyValues, [&](const auto& keyValue) { return edited.setValue(section, keyValue.first, keyValue.second); });
        if (applied && edited.toBytes() == current->toBytes())
            return {};
    }

    SharedLock lock(m_path + QStringLiteral(".lock"));
    if (!lock.lock(m_lockTimeout))
        return failure(IniWriteError::LockFailed, m_path,
                       lock.state() == SharedLock::State::Held
                           ? QStringLiteral("locked by another process")
                           : QStringLiteral("cannot create the lock file (%1)").arg(lock.reason()));

    // Looked at again under the lock: the link may have changed meanwhile.
    const Target locked = targetOf(m_path);
    if (locked.path.isEmpty())
        return failure(IniWriteError::NotFollowed, m_path, locked.refused);
    const Loaded loaded = load(locked.path);
    if (loaded.state == LoadState::Unreadable)
        return failure(IniWriteError::ReadFailed, m_path, loaded.message);
    if (loaded.state == LoadState::TooLarge)
        return failure(IniWriteError::TooLarge, m_path, loaded.message);

    IniDocument doc = IniDocument::fromBytes(loaded.bytes);
    for (const auto& [key, value] : keyValues) {
        if (!doc.setValue(section, key, value))
            return failure(IniWriteError::InvalidName, m_path, QStringLiteral("invalid name"));
    }
    const QByteArray bytes = doc.toBytes();
    if (loaded.state == LoadState::Read && bytes == loaded.bytes)
        return {};

    QSaveFile out(locked.path);
    // Unbuffered, so that a short write (disk full, size limit) shows in write()'s count: through the buffer
    // it could be committed as a cut-off file.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure(IniWriteError::SaveFailed, m_path, out.errorString());
    // It may hold the database password: a new file is its owner's only. An existing one keeps its mode.
    if (loaded.state == LoadState::Missing)
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (const qint64 written = out.write(bytes); written != bytes.size()) {
        const QString why = QStringLiteral("wrote %1 of %2 bytes").arg(qMax(written, 0)).arg(bytes.size());
        out.cancelWriting();
        return failure(IniWriteError::SaveFailed, m_path, why);
    }
    if (!out.commit())
        return failure(IniWriteError::SaveFailed, m_path, out.errorString());
    return {};
}

QString IniFile::problem() const
{
    const Target target = targetOf(m_path);
    if (target.path.isEmpty())
        return target.refused;
    const Loaded loaded = load(target.path);
    return loaded.state == LoadState::Read || loaded.state == LoadState::Missing ? QString() : loaded.message;
}

} // namespace platform
