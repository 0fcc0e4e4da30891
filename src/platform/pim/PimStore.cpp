#include "platform/pim/PimStore.h"

#include "platform/AppHomeFile.h"
#include "platform/FileClock.h"
#include "platform/VbRuntime.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimeZone>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::pim {

namespace {

// Renames only onto a name nothing holds, not even a link, so a card a sync tool wrote there meanwhile is never
// replaced; where the file system cannot say so at the rename, the name is looked at just before.
bool renameOverNothing(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    struct stat info;
    return ::lstat(to.constData(), &info) != 0 && errno == ENOENT && ::rename(from.constData(), to.constData()) == 0;
}

// A full disk (or a quota, or a size limit) is named as the other exports name it, not in the library's words.
QString failureText(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG ? QStringLiteral("Disk full.")
                                                                : QString::fromLocal8Bit(std::strerror(error));
}

// Contacts and tasks are private: only the owner reads the store.
constexpr QFileDevice::Permissions kFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kFolderPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

enum class EntryKind { Folder, File };

bool hasSuffix(const QString& name, const QStringList& suffixes)
{
    for (const QString& suffix : suffixes) {
        if (name.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Whether the path, once every link in it is followed, lies inside the store's root (given canonical).
bool resolvesInside(const QString& path, const QString& canonicalRoot)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    return !canonicalRoot.isEmpty() && (target == canonicalRoot || target.startsWith(canonicalRoot + u'/'));
}

// Whether a directory entry of `folder` is an item a batch left waiting (".<name>.part"): anything but a folder or a
// link (a planted one is never put in place).
bool isWaitingEntry(const QByteArray& folder, const dirent& entry)
{
    static constexpr char kEnd[] = ".part";
    static constexpr std::size_t kEndLength = sizeof(kEnd) - 1;
    const std::size_t length = std::strlen(entry.d_name);
    if (entry.d_name[0] != '.' || length < kEndLength + 1 ||
        std::memcmp(entry.d_name + length - kEndLength, kEnd, kEndLength) != 0)
        return false;
    unsigned char type = entry.d_type;
    if (type == DT_UNKNOWN) {
        struct stat info;
        if (::lstat((folder + '/' + entry.d_name).constData(), &info) != 0)
            return false;
        type = S_ISDIR(info.st_mode) ? DT_DIR : (S_ISLNK(info.st_mode) ? DT_LNK : DT_REG);
    }
    return type != DT_DIR && type != DT_LNK;
}

// A directory entry's name as text: one of ASCII bytes, as nearly every card's (a UID), reads alike in every encoding
// of file names and is made without a decoder; a folder of twenty thousand cards is listed before any is read.
QString entryName(const char* bytes)
{
    const std::size_t length = std::strlen(bytes);
    if (std::all_of(bytes, bytes + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes, static_cast<qsizetype>(length));
    return QFile::decodeName(bytes);
}

// The names of a folder's folders or files (those with one of the endings), in name order; hidden names, which
// sync tools use for their temporary files, are left out, and so is a link that leads out of the store's root
// (given canonical), lest a planted link make the store read a file of the user's elsewhere. The entry's type
// from the directory spares a stat per file, which counts in a folder of twenty thousand cards. `waiting`, when
// given, gets the items a batch left waiting there from the same pass, in name order.
QStringList entries(const QString& folder, const QString& canonicalRoot, EntryKind kind,
                    const QStringList& suffixes = {}, QStringList* waiting = nullptr)
{
    QStringList names;
    const QByteArray path = QFile::encodeName(folder);
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') {
            if (waiting && isWaitingEntry(path, *entry))
                waiting->append(QFile::decodeName(entry->d_name));
            continue;
        }
        unsigned char type = entry->d_type;
        // Told by the directory: a card of a folder looked at for its folders is passed over without more ado.
        if ((type == DT_REG && kind == EntryKind::Folder) || (type == DT_DIR && kind == EntryKind::File))
            continue;
        // The entry's path only where its type must be looked up: most entries tell it.
        const auto entryPath = [&path, entry] { return path + '/' + entry->d_name; };
        struct stat info;
        if (type == DT_UNKNOWN) {
            if (::lstat(entryPath().constData(), &info) != 0)
                continue;
            type = S_ISLNK(info.st_mode) ? DT_LNK : (S_ISDIR(info.st_mode) ? DT_DIR : DT_UNKNOWN);
            if (S_ISREG(info.st_mode))
                type = DT_REG;
        }
        if (type == DT_LNK) {
            if (!resolvesInside(QFile::decodeName(entryPath()), canonicalRoot) ||
                ::stat(entryPath().constData(), &info) != 0)
                continue;
            type = S_ISDIR(info.st_mode) ? DT_DIR : (S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN);
        }
        if (type != (kind == EntryKind::Folder ? DT_DIR : DT_REG))
            continue;
        const QString name = entryName(entry->d_name);
        if (kind == EntryKind::File && !hasSuffix(name, suffixes))
            continue;
        names.append(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    if (waiting)
        waiting->sort(Qt::CaseInsensitive);
    return names;
}

QStringList subfolders(const QString& path, const QString& canonicalRoot)
{
    return entries(path, canonicalRoot, EntryKind::Folder);
}

// The names in a folder of the items a batch left waiting, in name order, from the one pass that lists its folders:
// a folder of twenty thousand cards is passed over by the directory's entry types alone.
QStringList waitingNames(const QString& folder, const QString& canonicalRoot)
{
    QStringList waiting;
    (void)entries(folder, canonicalRoot, EntryKind::Folder, {}, &waiting);
    return waiting;
}

// The folders whose contacts are searched (contactFolders): every folder of the root but "Deleted Items" (letter
// case ignored), each followed by its own folders. `before` is told of each folder just before it is read, the root
// first; `visit` gets each folder and, where `withWaiting`, the items a batch left waiting there, from the same pass
// that lists its folders.
void forEachContactFolder(const QString& root, const QString& canonicalRoot, bool withWaiting,
                          const std::function<void(const QString&)>& before,
                          const std::function<void(const QString&, QStringList&&)>& visit)
{
    const auto reading = [&before](const QString& folder) {
        if (before)
            before(folder);
    };
    reading(root);
    const QDir top(root);
    for (const QString& name : subfolders(root, canonicalRoot)) {
        if (name.compare(u"Deleted Items", Qt::CaseInsensitive) == 0)
            continue;
        const QString folder = top.filePath(name);
        reading(folder);
        QStringList waiting;
        const QStringList children =
            entries(folder, canonicalRoot, EntryKind::Folder, {}, withWaiting ? &waiting : nullptr);
        visit(folder, std::move(waiting));
        const QDir dir(folder);
        for (const QString& child : children) {
            const QString path = dir.filePath(child);
            reading(path);
            visit(path, withWaiting ? waitingNames(path, canonicalRoot) : QStringList());
        }
    }
}

// A folder's modification time in nanoseconds, the link followed; nullopt when it cannot be looked at or lies so near
// `now` that a change within the same step of the file clock would leave it as it is.
std::optional<qint64> settledFolderTime(const QString& path, const timespec& now)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        !platform::fileTimeSettled(info.st_mtim, now))
        return std::nullopt;
    return qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

// What a look at the folders says of them: a line "time<TAB>path in the root" for each, in the order read.
class FolderLook
{
public:
    FolderLook(const QString& root, QString* out) : m_root(root), m_out(out)
    {
        ::clock_gettime(CLOCK_REALTIME, &m_now);
    }
    ~FolderLook()
    {
        if (m_out)
            *m_out = m_whole ? m_lines : QString();
    }
    FolderLook(const FolderLook&) = delete;
    FolderLook& operator=(const FolderLook&) = delete;

    // Called just before the folder is read: a name added while it is read, or after, moves the time kept.
    void before(const QString& folder)
    {
        if (!m_out || !m_whole)
            return;
        const std::optional<qint64> time = settledFolderTime(folder, m_now);
        if (!time) {
            m_whole = false;
            return;
        }
        const QString inRoot = m_root.relativeFilePath(folder);
        m_lines += QString::number(*time) + u'\t' + (inRoot.isEmpty() ? QStringLiteral(".") : inRoot) + u'\n';
    }

private:
    QDir m_root;
    QString* m_out;
    QString m_lines;
    timespec m_now{};
    bool m_whole = true;
};

// The item files of a folder, none when the folder itself is a link that leads out of the root.
QStringList itemFiles(const QString& folder, const QString& canonicalRoot, const QStringList& suffixes)
{
    if (!resolvesInside(folder, canonicalRoot))
        return {};
    const QDir dir(folder);
    QStringList files = entries(folder, canonicalRoot, EntryKind::File, suffixes);
    // The folder's part of every path as QDir::filePath puts it before a plain name, made once; a name QDir takes for
    // a path of its own (":name") goes through it.
    const QString probe = dir.filePath(QStringLiteral("x"));
    const QStringView before = QStringView(probe).chopped(1);
    for (QString& file : files) {
        if (file.startsWith(u':')) {
            file = dir.filePath(file);
            continue;
        }
        QString path;
        path.reserve(before.size() + file.size());
        path += before;
        path += file;
        file = std::move(path);
    }
    return files;
}

// Reads the file's bytes into `bytes`, unless it is larger than the store reads (also when it grows while it is
// read); `tooLarge` tells which. Only a regular file is read: the folder is shared with other programs and sync
// tools, and a pipe or device planted under an item's name would block the read for good. The file is opened
// without waiting for a writer and its kind taken from the opened file, before any read. The room of `bytes` is
// kept: a walk of twenty thousand cards that passes the same array for each asks the allocator for it once, where
// a fresh large block per file also made it sweep its free lists each time.
bool readItemInto(const QString& path, bool& tooLarge, QByteArray& bytes, std::optional<FileStamp>* stamp = nullptr)
{
    tooLarge = false;
    // A link is followed only while it stays inside the store, which the walk checks before.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    if (info.st_size > kMaxItemBytes) {
        ::close(fd);
        tooLarge = true;
        return false;
    }
    if (stamp)
        *stamp = settledFileStamp(info);
    // Room for the size the file has and a little more, so that a read that comes back short tells its end without
    // another call; a file that grows meanwhile gets more room, up to the bound.
    bytes.resize(std::max<qsizetype>(static_cast<qsizetype>(info.st_size) + 1, 4096));
    qsizetype size = 0;
    for (;;) {
        if (size == bytes.size()) {
            if (size > kMaxItemBytes) {
                ::close(fd);
                tooLarge = true;
                return false;
            }
            bytes.resize(std::min<qsizetype>(2 * size, kMaxItemBytes + 1));
        }
        const qsizetype asked = bytes.size() - size;
        const ssize_t n = ::read(fd, bytes.data() + size, static_cast<size_t>(asked));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        size += n;
        // A regular file gives less than asked at its end alone.
        if (n == 0 || n < asked)
            break;
    }
    ::close(fd);
    bytes.truncate(size);
    return true;
}

std::optional<QByteArray> readItem(const QString& path, bool& tooLarge)
{
    QByteArray bytes;
    if (!readItemInto(path, tooLarge, bytes))
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> readItem(const QString& path)
{
    bool tooLarge = false;
    return readItem(path, tooLarge);
}

QString stem(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

// A card's entry id: its UID; without one the file's name, followed for the second and later cards of the file
// (an address book's export holds many cards without UIDs) by "#" and the card's place in the file.
QString entryIdOf(const QString& uid, const QString& file, qsizetype index)
{
    if (!uid.isEmpty())
        return uid;
    return index == 0 ? stem(file) : stem(file) + u'#' + QString::number(index + 1);
}

// A UID may hold characters a file name cannot; those become "_". A leading "." would hide the file, which
// sync tools take for their own temporary files.
QString fileNameOf(const QString& uid)
{
    QString name = uid;
    for (QChar& c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20)
            c = u'_';
    }
    if (name.startsWith(u'.'))
        name[0] = u'_';
    return name;
}

QDateTime wholeSeconds(const QDateTime& now)
{
    const QDateTime utc = now.toUTC();
    return QDateTime(utc.date(), QTime(utc.time().hour(), utc.time().minute(), utc.time().second()), Qt::UTC);
}

QString revText(const QDateTime& now)
{
    return now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

bool makeFolder(const QString& path)
{
    if (QFileInfo(path).isDir())
        return true;
    if (!QDir().mkpath(path))
        return false;
    QFile::setPermissions(path, kFolderPermissions);
    return true;
}

// False when the path cannot be synced, with errno left at the reason.
bool syncPath(const QString& path, bool wholeDisk)
{
    // A folder of the store or a file of its own making; never waited on.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool done = (wholeDisk ? ::syncfs(fd) : ::fsync(fd)) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return done;
}

// "… cannot be written to the disk", with the reason when the disk is full.
QString notOnDisk(const QString& what, const QString& path, int error)
{
    const QString text =
        QStringLiteral("The %1 %2 cannot be written to the disk.").arg(what, QDir::toNativeSeparators(path));
    return error == ENOSPC || error == EDQUOT ? text + u' ' + failureText(error) : text;
}

// Writes the bytes into a new private file hidden beside `path`, with the batch's mark in its name; its name, or
// empty with `failure` set.
QString writeHidden(const QString& path, const QString& mark, const QByteArray& bytes, QString& failure)
{
    const QFileInfo info(path);
    const QString hidden = info.dir().filePath(u'.' + info.fileName() + (mark.isEmpty() ? QString() : u'.' + mark) +
                                               QStringLiteral(".part"));
    const QByteArray name = QFile::encodeName(hidden);
    // Made new and private: a file or link left at the waiting name is removed, never written through.
    const auto create = [&name] {
        return ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    };
    int fd = create();
    if (fd < 0 && errno == EEXIST && ::unlink(name.constData()) == 0)
        fd = create();
    int error = fd < 0 ? errno : 0;
    for (qsizetype done = 0; !error && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n == 0 || errno != EINTR)
            error = n == 0 ? EIO : errno;
    }
    if (fd >= 0 && ::close(fd) != 0 && !error)
        error = errno;
    if (error) {
        failure = failureText(error);
        if (fd >= 0)
            ::unlink(name.constData());
        return {};
    }
    return hidden;
}

} // namespace

QString defaultStoreFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("zeltoplan-pim"));
}

QString newUid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool isBatchMark(const QString& mark)
{
    return mark.size() == 16 && std::all_of(mark.cbegin(), mark.cend(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

QString newBatchMark()
{
    return QUuid::createUuid().toString(QUuid::Id128).left(16);
}

PimStore::PimStore(QString root) : m_root(std::move(root)) {}

bool PimStore::isSetUp() const
{
    if (m_root.isEmpty())
        return false;
    const QFileInfo info(m_root);
    return info.isDir() && info.isReadable();
}

QString PimStore::folderPath(DefaultFolder folder) const
{
    switch (folder) {
    case DefaultFolder::Tasks:
        return QDir(m_root).filePath(QStringLiteral("Tasks"));
    case DefaultFolder::Calendar:
        return QDir(m_root).filePath(QStringLiteral("Calendar"));
    case DefaultFolder::Contacts:
        break;
    }
    return QDir(m_root).filePath(QStringLiteral("Contacts"));
}

QStringList PimStore::contactFolders() const
{
    // A batch looks its cards up one by one: the folders are listed once for it, not once for each card (listing a
    // folder of 20,000 cards to find its own folders cost more than the rest of a card's rewrite).
    if (m_batch && m_batchContactFolders)
        return *m_batchContactFolders;
    QStringList folders;
    if (!isSetUp())
        return folders;
    forEachContactFolder(m_root, QFileInfo(m_root).canonicalFilePath(), false, {},
                         [&folders](const QString& folder, QStringList&&) { folders.append(folder); });
    if (m_batch)
        m_batchContactFolders = folders;
    return folders;
}

const QList<StoredContact>& PimStore::listContacts()
{
    m_contacts.clear();
    m_byEntryId.clear();
    static const QStringList suffixes{QStringLiteral(".vcf"), QStringLiteral(".vcard")};
    const QString canonicalRoot = QFileInfo(m_root).canonicalFilePath();
    for (const QString& folder : contactFolders()) {
        for (const QString& file : itemFiles(folder, canonicalRoot, suffixes)) {
            const std::optional<QByteArray> bytes = readItem(file);
            if (!bytes)
                continue;
            QList<VCard> cards = readVCards(*bytes);
            for (qsizetype i = 0; i < cards.size(); ++i) {
                VCard& card = cards[i];
                if (card.isGroup())
                    continue;
                const QString id = entryIdOf(card.uid(), file, i);
                if (!m_byEntryId.contains(id)) // a later duplicate does not hide the first
                    m_byEntryId.insert(id, m_contacts.size());
                m_contacts.append(StoredContact{file, id, std::move(card)});
            }
        }
    }
    m_listed = true;
    return m_contacts;
}

std::optional<StoredContact> PimStore::contact(const QString& entryId)
{
    if (!m_listed)
        (void)listContacts();
    const auto found = m_byEntryId.constFind(entryId);
    if (found == m_byEntryId.constEnd())
        return std::nullopt;
    return m_contacts.at(*found);
}

std::optional<StoredContact> PimStore::findContact(const QString& entryId)
{
    if (!m_listed && !entryId.isEmpty()) {
        const QString name = fileNameOf(entryId) + QStringLiteral(".vcf");
        const QString canonicalRoot = QFileInfo(m_root).canonicalFilePath();
        for (const QString& folder : contactFolders()) {
            const QString file = QDir(folder).filePath(name);
            if (!resolvesInside(file, canonicalRoot))
                continue;
            const std::optional<QByteArray> bytes = readItem(file);
            if (!bytes)
                continue;
            QList<VCard> cards = readVCards(*bytes);
            for (qsizetype i = 0; i < cards.size(); ++i) {
                VCard& card = cards[i];
                const QString id = entryIdOf(card.uid(), file, i);
                if (id == entryId && !card.isGroup())
                    return StoredContact{file, id, std::move(card)};
            }
        }
    }
    return contact(entryId);
}

ContactWalk PimStore::walkContacts() const
{
    ContactWalk walk;
    const auto take = [&walk](StoredContact&& contact) { walk.contacts.append(std::move(contact)); };
    QByteArray bytes; // every file's bytes in turn
    for (const QString& file : contactFiles()) {
        if (!readContactFile(file, bytes, take))
            ++walk.unreadable;
    }
    return walk;
}

QStringList PimStore::contactFiles() const
{
    QStringList files;
    if (!isSetUp())
        return files;
    static const QStringList suffixes{QStringLiteral(".vcf"), QStringLiteral(".vcard")};
    const QString canonicalRoot = QFileInfo(m_root).canonicalFilePath();
    const auto addFolder = [&](const QString& folder, bool ownCards) {
        if (ownCards)
            files += itemFiles(folder, canonicalRoot, suffixes);
    };
    const QDir root(m_root);
    for (const QString& name : subfolders(m_root, canonicalRoot)) {
        const QString folder = root.filePath(name);
        addFolder(folder, name != u"Deleted Items");
        const QDir dir(folder);
        for (const QString& childName : subfolders(folder, canonicalRoot))
            addFolder(dir.filePath(childName), childName != u"Deleted Items");
    }
    return files;
}

bool PimStore::readContactFile(const QString& file, QByteArray& bytes, const std::function<void(StoredContact&&)>& take,
                               qsizetype* faulty, std::optional<FileStamp>* stamp)
{
    if (faulty)
        *faulty = 0;
    bool tooLarge = false;
    if (!readItemInto(file, tooLarge, bytes, stamp))
        return false;
    QList<VCard> cards = readVCards(bytes, nullptr, faulty);
    if (cards.isEmpty())
        return false;
    for (qsizetype i = 0; i < cards.size(); ++i) {
        if (cards[i].isGroup())
            continue;
        const QString id = entryIdOf(cards[i].uid(), file, i);
        take(StoredContact{file, id, std::move(cards[i])});
    }
    return true;
}

std::optional<StoredContact> PimStore::contactInFile(const QString& entryId, const QString& file, QByteArray& bytes,
                                                     const QString& canonicalRoot, qsizetype* cards)
{
    const QString wanted = entryId.left(kLinkedIdLength).toUpper();
    if (cards)
        *cards = 0;
    if (wanted.isEmpty() || file.isEmpty() || canonicalRoot.isEmpty() ||
        !resolvesInside(QFileInfo(file).absolutePath(), canonicalRoot))
        return std::nullopt;
    std::optional<StoredContact> found;
    (void)readContactFile(file, bytes, [&](StoredContact&& contact) {
        if (cards)
            ++*cards;
        if (!found && contact.entryId.left(kLinkedIdLength).toUpper() == wanted)
            found = std::move(contact);
    });
    return found;
}

std::optional<StoredContact> PimStore::locateContact(const QString& entryId, const QString& file)
{
    const QString wanted = entryId.left(kLinkedIdLength).toUpper();
    if (wanted.isEmpty())
        return std::nullopt;
    const auto same = [&wanted](const QString& id) { return id.left(kLinkedIdLength).toUpper() == wanted; };
    if (isSetUp()) {
        QByteArray bytes;
        if (std::optional<StoredContact> found =
                contactInFile(entryId, file, bytes, QFileInfo(m_root).canonicalFilePath()))
            return found;
    }
    // Moved or renamed by another program (or written by an older version under its UID): wherever it is now.
    if (std::optional<StoredContact> named = findContact(entryId); named && same(named->entryId))
        return named;
    if (!m_listed)
        (void)listContacts();
    for (const StoredContact& contact : std::as_const(m_contacts)) {
        if (same(contact.entryId))
            return contact;
    }
    return std::nullopt;
}

std::optional<RewrittenContact> PimStore::rewriteContact(const QString& file, const QString& entryId,
                                                         const std::function<QList<CardEdit>(const VCard&)>& edit,
                                                         const QDateTime& now)
{
    m_lastError.clear();
    if (!isPlainFileInside(file))
        return std::nullopt;
    const std::optional<QByteArray> bytes = readItem(file);
    if (!bytes) {
        m_lastError = QStringLiteral("The card %1 cannot be read.").arg(QDir::toNativeSeparators(file));
        return std::nullopt;
    }
    std::optional<RewrittenContact> edited = editContact(file, *bytes, entryId, edit, now, &m_lastError);
    if (edited && edited->changed && !putEdited(file, edited->bytes))
        return std::nullopt;
    return edited;
}

std::optional<RewrittenContact> PimStore::editContact(const QString& file, const QByteArray& bytes,
                                                      const QString& entryId,
                                                      const std::function<QList<CardEdit>(const VCard&)>& edit,
                                                      const QDateTime& now, QString* error)
{
    QList<CardSpans> spans;
    QList<VCard> cards = readVCards(bytes, spans);
    const QString wanted = entryId.left(kLinkedIdLength).toUpper();
    for (qsizetype i = 0; i < cards.size(); ++i) {
        if (cards[i].isGroup() || entryIdOf(cards[i].uid(), file, i).left(kLinkedIdLength).toUpper() != wanted)
            continue;
        QList<CardEdit> edits = edit(cards[i]);
        const QString replaced =
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        if (edits.isEmpty()) {
            // The time first: the card is moved into the result after.
            const QDateTime modified = contactModified(StoredContact{file, entryId, cards[i]});
            return RewrittenContact{file, std::move(cards[i]), modified, false, replaced, {}};
        }
        // The card's time of change: REV in place, or added.
        const QDateTime utc = now.toUTC();
        const QDateTime whole(utc.date(), QTime(utc.time().hour(), utc.time().minute(), utc.time().second()), Qt::UTC);
        const Property rev = Property::fromText(QStringLiteral("REV"), revText(whole));
        qsizetype revAt = -1;
        for (qsizetype p = 0; p < cards[i].properties.size() && revAt < 0; ++p) {
            if (cards[i].properties[p].name == u"REV")
                revAt = p;
        }
        edits << (revAt >= 0 ? CardEdit{CardEdit::Replace, revAt, rev} : CardEdit{CardEdit::Append, -1, rev});
        QByteArray written = spliceCard(bytes, spans.at(i), edits);
        applyEdits(cards[i], edits);
        return RewrittenContact{file, std::move(cards[i]), whole, true, replaced, std::move(written)};
    }
    if (error)
        *error = QStringLiteral("The file %1 no longer holds the card.").arg(QDir::toNativeSeparators(file));
    return std::nullopt;
}

bool PimStore::putEdited(const QString& file, const QByteArray& bytes)
{
    m_lastError.clear();
    // A batch checks each of its folders once here and once more before its items are put in place.
    const QString folder = QFileInfo(file).absolutePath();
    if (!isPlainFileInside(file, m_batch && m_batchFolders.contains(folder)))
        return false;
    if (m_batch)
        m_batchFolders.insert(folder);
    if ((m_batch ? writeWaiting(file, bytes) : replaceFile(file, bytes)).isEmpty())
        return false;
    m_listed = false;
    return true;
}

bool PimStore::isPlainFileInside(const QString& file, bool folderChecked)
{
    const QString shown = QDir::toNativeSeparators(file);
    if (m_root.isEmpty() ||
        (!folderChecked && !resolvesInside(QFileInfo(file).absolutePath(), QFileInfo(m_root).canonicalFilePath()))) {
        m_lastError = QStringLiteral("The card %1 is not inside the address book folder.").arg(shown);
        return false;
    }
    struct stat info;
    if (::lstat(QFile::encodeName(file).constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        m_lastError = QStringLiteral("The card %1 is not a plain file.").arg(shown);
        return false;
    }
    return true;
}

std::optional<CreatedContact> PimStore::createContact(VCard& card, const QDateTime& now)
{
    const QString file = writeContact(card, {}, wholeSeconds(now));
    if (file.isEmpty())
        return std::nullopt;
    return CreatedContact{file, card.uid(), card.text(QStringLiteral("X-FILE-AS")), wholeSeconds(now)};
}

WaitingContact::WaitingContact(QString file, QString hidden, QString error)
    : m_file(std::move(file)), m_hidden(std::move(hidden)), m_error(std::move(error))
{
}

WaitingContact::WaitingContact(WaitingContact&& other) noexcept
    : m_file(std::exchange(other.m_file, {})), m_hidden(other.release()), m_error(std::exchange(other.m_error, {}))
{
}

WaitingContact& WaitingContact::operator=(WaitingContact&& other) noexcept
{
    if (this != &other) {
        remove();
        m_file = std::exchange(other.m_file, {});
        m_hidden = other.release();
        m_error = std::exchange(other.m_error, {});
    }
    return *this;
}

WaitingContact::~WaitingContact()
{
    remove();
}

void WaitingContact::remove()
{
    if (!m_hidden.isEmpty())
        (void)::unlink(QFile::encodeName(release()).constData());
}

std::optional<NewContactPlace> PimStore::newContactPlace()
{
    m_lastError.clear();
    const QString folder = folderPath(DefaultFolder::Contacts);
    if (m_root.isEmpty() || !m_batch) {
        m_lastError = QStringLiteral("No folder is set for the address book.");
        return std::nullopt;
    }
    if (!m_batchFolders.contains(folder)) {
        if (!checkFolder(folder))
            return std::nullopt;
        m_batchFolders.insert(folder);
    }
    return NewContactPlace{folder, m_mark};
}

QByteArray PimStore::newContactBytes(VCard& card, const QDateTime& now)
{
    if (card.uid().isEmpty())
        card.set(Property::fromText(QStringLiteral("UID"), newUid()));
    card.set(Property::fromText(QStringLiteral("REV"), revText(wholeSeconds(now))));
    return writeVCard(card);
}

WaitingContact PimStore::writeNewContact(const VCard& card, const QByteArray& bytes, const NewContactPlace& place)
{
    const QString path = QDir(place.folder).filePath(fileNameOf(card.uid()) + QStringLiteral(".vcf"));
    QString error;
    QString hidden = writeHidden(path, place.mark, bytes, error);
    return WaitingContact(path, std::move(hidden), std::move(error));
}

std::optional<CreatedContact> PimStore::takeNewContact(const VCard& card, WaitingContact& written, const QDateTime& now)
{
    m_lastError = written.file().isEmpty() && written.error().isEmpty()
                      ? QStringLiteral("The card %1 was not written.").arg(card.text(QStringLiteral("FN")))
                      : written.error();
    if (!m_lastError.isEmpty())
        return std::nullopt;
    m_waiting.insert(written.file(), written.release());
    m_listed = false;
    return CreatedContact{written.file(), card.uid(), card.text(QStringLiteral("X-FILE-AS")), wholeSeconds(now)};
}

bool PimStore::removeItem(const QString& file)
{
    if (const auto waiting = m_waiting.constFind(file); waiting != m_waiting.cend()) {
        const bool removed = QFile::remove(*waiting);
        m_waiting.erase(waiting);
        return removed;
    }
    const QString canonicalRoot = QFileInfo(m_root).canonicalFilePath();
    const QString canonical = QFileInfo(file).canonicalFilePath();
    if (canonicalRoot.isEmpty() || !canonical.startsWith(canonicalRoot + u'/'))
        return false;
    m_listed = false;
    return QFile::remove(canonical);
}

bool PimStore::removeContact(const StoredContact& contact)
{
    m_lastError.clear();
    const QString shown = QDir::toNativeSeparators(contact.file);
    const QString folder = QFileInfo(contact.file).absolutePath();
    if (m_root.isEmpty() || !resolvesInside(folder, QFileInfo(m_root).canonicalFilePath())) {
        m_lastError = QStringLiteral("The card %1 is not inside the address book folder.").arg(shown);
        return false;
    }
    const QByteArray name = QFile::encodeName(contact.file);
    struct stat info;
    if (::lstat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        m_lastError = QStringLiteral("The card %1 is not a plain file.").arg(shown);
        return false;
    }
    // A file of several cards (an export of a whole address book) would take the others with it.
    const std::optional<QByteArray> bytes = readItem(contact.file);
    const QList<VCard> cards = bytes ? readVCards(*bytes) : QList<VCard>();
    if (cards.size() != 1 || entryIdOf(cards.front().uid(), contact.file, 0) != contact.entryId) {
        m_lastError = QStringLiteral("The file %1 holds other cards too, or no longer this one.").arg(shown);
        return false;
    }
    if (::unlink(name.constData()) != 0) {
        m_lastError = QStringLiteral("The card %1 cannot be deleted: %2").arg(shown, failureText(errno));
        return false;
    }
    m_listed = false;
    if (!syncPath(folder, false)) {
        m_lastError = notOnDisk(QStringLiteral("folder"), folder, errno);
        return false;
    }
    return true;
}

QList<StoredAppointment> PimStore::listAppointments() const
{
    QList<StoredAppointment> appointments;
    if (!isSetUp())
        return appointments;
    const QString canonicalRoot = QFileInfo(m_root).canonicalFilePath();
    for (const QString& file :
         itemFiles(folderPath(DefaultFolder::Calendar), canonicalRoot, {QStringLiteral(".ics")})) {
        bool tooLarge = false;
        const std::optional<QByteArray> bytes = readItem(file, tooLarge);
        if (!bytes)
            continue;
        QList<Appointment> read = readAppointments(*bytes);
        for (qsizetype i = 0; i < read.size(); ++i) {
            const QString id = entryIdOf(read[i].uid, file, i);
            appointments.append(StoredAppointment{file, id, std::move(read[i])});
        }
    }
    return appointments;
}

QString PimStore::writeAppointment(Appointment& appointment, const QDateTime& now)
{
    if (appointment.uid.isEmpty())
        appointment.uid = newUid();
    return writeItem(folderPath(DefaultFolder::Calendar), appointment.uid, QStringLiteral(".ics"),
                     pim::writeAppointment(appointment, now));
}

QList<StoredTask> PimStore::listTasks(qsizetype* unreadable) const
{
    QList<StoredTask> tasks;
    if (unreadable)
        *unreadable = 0;
    if (!isSetUp())
        return tasks;
    const QString canonicalRoot = QFileInfo(m_root).canonicalFilePath();
    for (const QString& file : itemFiles(folderPath(DefaultFolder::Tasks), canonicalRoot, {QStringLiteral(".ics")})) {
        const std::optional<QByteArray> bytes = readItem(file);
        QString error;
        QList<Task> read = bytes ? readTasks(*bytes, &error) : QList<Task>();
        if ((!bytes || !error.isEmpty()) && unreadable)
            ++*unreadable;
        for (qsizetype i = 0; i < read.size(); ++i) {
            const QString id = entryIdOf(read[i].uid, file, i);
            tasks.append(StoredTask{file, id, std::move(read[i])});
        }
    }
    return tasks;
}

QString PimStore::writeContact(VCard& card, const QString& folder, const QDateTime& now)
{
    if (card.uid().isEmpty())
        card.set(Property::fromText(QStringLiteral("UID"), newUid()));
    if (m_revText.isNull() || now != m_revTime) { // a batch's cards mostly share one time
        m_revTime = now;
        m_revText = revText(now);
    }
    card.set(Property::fromText(QStringLiteral("REV"), m_revText));
    const QString target = folder.isEmpty() ? folderPath(DefaultFolder::Contacts) : folder;
    const QString written = writeItem(target, card.uid(), QStringLiteral(".vcf"), writeVCard(card));
    if (!written.isEmpty())
        m_listed = false;
    return written;
}

QString PimStore::writeTask(Task& task, const QDateTime& now)
{
    if (task.uid.isEmpty())
        task.uid = newUid();
    const QDateTime utc = now.toUTC();
    task.lastModified =
        QDateTime(utc.date(), QTime(utc.time().hour(), utc.time().minute(), utc.time().second()), Qt::UTC);
    return writeItem(folderPath(DefaultFolder::Tasks), task.uid, QStringLiteral(".ics"), pim::writeTask(task, now));
}

QString PimStore::writeItem(const QString& folder, const QString& uid, const QString& suffix, const QByteArray& bytes)
{
    m_lastError.clear();
    if (m_root.isEmpty()) {
        m_lastError = QStringLiteral("No folder is set for the address book.");
        return {};
    }
    // A batch checks each of its folders once here and once more before its items are put in place.
    if (!m_batch || !m_batchFolders.contains(folder)) {
        if (!checkFolder(folder))
            return {};
        if (m_batch)
            m_batchFolders.insert(folder);
    }
    const QString path = QDir(folder).filePath(fileNameOf(uid) + suffix);
    if (m_batch)
        return writeWaiting(path, bytes);
    return replaceFile(path, bytes);
}

QString PimStore::replaceFile(const QString& path, const QByteArray& bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    // A new private file, then renamed over the old one (a rename replaces a link itself): the item changes in one
    // step and is never readable by others on the way.
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral(".zelto-XXXXXX.tmp")));
    if (!file.open() || !file.setPermissions(kFilePermissions)) {
        m_lastError = file.errorString();
        return {};
    }
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const int error = errno;
        m_lastError = file.error() == QFileDevice::ResourceError || error == ENOSPC || error == EDQUOT || error == EFBIG
                          ? failureText(ENOSPC)
                          : file.errorString();
        return {};
    }
    if (::fsync(file.handle()) != 0 ||
        ::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        m_lastError = failureText(errno);
        return {};
    }
    file.setAutoRemove(false);
    return path;
}

bool PimStore::checkFolder(const QString& folder)
{
    if (!makeFolder(m_root) || !makeFolder(folder)) {
        m_lastError = QStringLiteral("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // A folder that is a link out of the root is not written into, and a link at the item's name is replaced, never
    // written through: either would put the family's data, made private, over a file elsewhere.
    if (!resolvesInside(folder, QFileInfo(m_root).canonicalFilePath())) {
        m_lastError =
            QStringLiteral("The folder %1 leads out of the address book folder.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    return true;
}

QString PimStore::writeWaiting(const QString& path, const QByteArray& bytes)
{
    const QString hidden = writeHidden(path, m_mark, bytes, m_lastError);
    if (hidden.isEmpty())
        return {};
    m_waiting.insert(path, hidden);
    return path;
}

bool PimStore::folderInside(const QString& folder) const
{
    return !m_root.isEmpty() && resolvesInside(folder, QFileInfo(m_root).canonicalFilePath());
}

WaitingContact PimStore::writeAside(const QString& file, const QByteArray& bytes,
                                    const QSet<QString>& checkedFolders) const
{
    const QString shown = QDir::toNativeSeparators(file);
    if (!m_batch || !checkedFolders.contains(QFileInfo(file).absolutePath()))
        return {file, {}, QStringLiteral("The card %1 is not inside the address book folder.").arg(shown)};
    struct stat info;
    if (::lstat(QFile::encodeName(file).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {file, {}, QStringLiteral("The card %1 is not a plain file.").arg(shown)};
    QString error;
    QString hidden = writeHidden(file, m_mark, bytes, error);
    return {file, std::move(hidden), std::move(error)};
}

void PimStore::keepAside(WaitingContact& waiting)
{
    m_batchFolders.insert(QFileInfo(waiting.file()).absolutePath());
    m_waiting.insert(waiting.file(), waiting.release());
    m_listed = false;
}

void PimStore::beginBatch(const QString& mark)
{
    m_mark = isBatchMark(mark) ? mark : QString();
    m_batchContactFolders.reset();
    m_batch = true;
    m_prepared = false;
    m_batchFolders.clear();
}

void PimStore::dropWaiting()
{
    for (const QString& hidden : std::as_const(m_waiting))
        QFile::remove(hidden);
    m_waiting.clear();
}
void PimStore::dropBatch()
{
    m_batch = false;
    m_prepared = false;
    m_batchFolders.clear();
    dropWaiting();
}

bool PimStore::prepareBatch()
{
    m_batch = false;
    const QSet<QString> checked = std::exchange(m_batchFolders, {});
    if (m_waiting.isEmpty() || m_prepared)
        return true;
    // A folder turned into a link out of the root while the batch was written gets none of its items.
    for (const QString& folder : checked) {
        if (!checkFolder(folder)) {
            dropWaiting();
            return false;
        }
    }
    QSet<QString> folders;
    for (auto it = m_waiting.cbegin(); it != m_waiting.cend(); ++it)
        folders.insert(QFileInfo(it.key()).absolutePath());
    // One sync of the store's disk writes every waiting file; where the system cannot, each file is synced.
    bool synced = true;
    for (const QString& folder : std::as_const(folders))
        synced = synced && syncPath(folder, true);
    if (!synced) {
        for (const QString& hidden : std::as_const(m_waiting)) {
            if (!syncPath(hidden, false)) {
                m_lastError = notOnDisk(QStringLiteral("file"), hidden, errno);
                dropWaiting();
                return false;
            }
        }
    }
    m_prepared = true;
    return true;
}

bool PimStore::endBatch()
{
    if (!prepareBatch())
        return false;
    m_prepared = false;
    if (m_waiting.isEmpty())
        return true;
    QSet<QString> folders;
    for (auto it = m_waiting.cbegin(); it != m_waiting.cend(); ++it)
        folders.insert(QFileInfo(it.key()).absolutePath());
    // An item that replaces a file (a card rewritten in place) keeps that file beside it until the whole batch is in
    // place: a batch that fails part way puts every earlier file back and takes away only the files it made.
    QList<std::pair<QString, QString>> placed; // the item's file, and the earlier file kept ("" for a new one)
    const auto undo = [&] {
        for (auto done = placed.crbegin(); done != placed.crend(); ++done) {
            if (done->second.isEmpty())
                QFile::remove(done->first);
            else
                (void)::rename(QFile::encodeName(done->second).constData(), QFile::encodeName(done->first).constData());
        }
    };
    for (auto it = m_waiting.cbegin(); it != m_waiting.cend(); ++it) {
        const QByteArray target = QFile::encodeName(it.key());
        // A new item's name is mostly free: put in place only where no file holds it, without a look first; a name
        // taken (or a disk that cannot rename so) goes the way below.
        if (::renameat2(AT_FDCWD, QFile::encodeName(it.value()).constData(), AT_FDCWD, target.constData(),
                        RENAME_NOREPLACE) == 0) {
            placed.append({it.key(), QString()});
            continue;
        }
        QString kept;
        struct stat info;
        bool ok = true;
        if (::lstat(target.constData(), &info) == 0 && S_ISREG(info.st_mode)) {
            const QFileInfo file(it.key());
            kept = file.dir().filePath(u'.' + file.fileName() + QStringLiteral(".was"));
            const QByteArray keptName = QFile::encodeName(kept);
            (void)::unlink(keptName.constData());
            ok = ::link(target.constData(), keptName.constData()) == 0 || QFile::copy(it.key(), kept);
        }
        ok = ok && ::rename(QFile::encodeName(it.value()).constData(), target.constData()) == 0;
        if (!ok) {
            m_lastError = QStringLiteral("The file %1 cannot be written.").arg(QDir::toNativeSeparators(it.key()));
            if (!kept.isEmpty())
                QFile::remove(kept);
            undo();
            dropWaiting();
            return false;
        }
        placed.append({it.key(), kept});
    }
    for (const auto& [file, kept] : std::as_const(placed)) {
        if (!kept.isEmpty())
            QFile::remove(kept);
    }
    m_waiting.clear();
    m_listed = false;
    for (const QString& folder : std::as_const(folders)) {
        if (!syncPath(folder, false)) {
            m_lastError = notOnDisk(QStringLiteral("folder"), folder, errno);
            return false;
        }
    }
    return true;
}

QList<WaitingItem> PimStore::leftWaiting(DefaultFolder folder, QString* look) const
{
    QList<WaitingItem> left;
    if (look)
        look->clear();
    const QString canonicalRoot = QFileInfo(m_root).canonicalFilePath();
    if (!isSetUp())
        return left;
    FolderLook looked(m_root, look);
    // A card is rewritten in the folder it is in, whichever of the contacts folders that is: the folders of
    // contactFolders(), the contacts folder first, each read once for its own folders and its waiting items alike
    // (listing the twenty thousand cards twice was most of a linked home's look at its start).
    const QString first = folderPath(folder);
    QList<std::pair<QString, QStringList>> listed; // a folder and the waiting names in it
    if (folder == DefaultFolder::Contacts) {
        forEachContactFolder(
            m_root, canonicalRoot, true, [&looked](const QString& path) { looked.before(path); },
            [&listed](const QString& path, QStringList&& waiting) {
                listed.append({path, std::move(waiting)});
            });
    }
    const auto isFirst = [&first](const std::pair<QString, QStringList>& one) {
        return QDir(one.first).absolutePath() == QDir(first).absolutePath();
    };
    if (const auto found = std::find_if(listed.begin(), listed.end(), isFirst); found != listed.end())
        std::rotate(listed.begin(), found, found + 1);
    else {
        looked.before(first);
        listed.prepend(
            {first, resolvesInside(first, canonicalRoot) ? waitingNames(first, canonicalRoot) : QStringList()});
    }
    const QList<QString> own = m_waiting.values();
    const QSet<QString> ours(own.cbegin(), own.cend());
    for (const auto& [path, names] : std::as_const(listed)) {
        if (!resolvesInside(path, canonicalRoot))
            continue;
        const QDir dir(path);
        // Hidden names are this store's own: "." + the item's name + ".part", the batch's mark before ".part" where
        // it gave one.
        for (const QString& name : names) {
            const QString hidden = dir.filePath(name);
            if (ours.contains(hidden))
                continue; // this store's own batch
            QString item = name.sliced(1, name.size() - 1 - 5);
            QString mark;
            if (item.size() > 18 && item.at(item.size() - 17) == u'.' && isBatchMark(item.right(16))) {
                mark = item.right(16);
                item.chop(17);
            }
            left << WaitingItem{hidden, dir.filePath(item), mark};
        }
    }
    return left;
}

bool PimStore::lookHolds(const QString& look) const
{
    if (look.isEmpty() || !isSetUp())
        return false;
    const QDir root(m_root);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    for (const QStringView line : QStringView(look).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(u'\t');
        bool number = false;
        const qint64 time = tab > 0 ? line.first(tab).toLongLong(&number) : 0;
        if (!number || settledFolderTime(root.filePath(line.sliced(tab + 1).toString()), now) != time)
            return false;
    }
    return true;
}

QList<WaitingItem> PimStore::putInPlace(const QList<WaitingItem>& items)
{
    QList<WaitingItem> left;
    QSet<QString> folders;
    for (const WaitingItem& item : items) {
        if (!renameOverNothing(QFile::encodeName(item.hidden), QFile::encodeName(item.file))) {
            left << item;
            continue;
        }
        folders.insert(QFileInfo(item.file).absolutePath());
    }
    if (!folders.isEmpty())
        m_listed = false;
    // One sync per folder, not per item: a killed household export leaves twenty thousand cards to put in place.
    for (const QString& folder : std::as_const(folders))
        (void)syncPath(folder, false);
    return left;
}

QString fileDigest(const QString& file)
{
    const std::optional<QByteArray> bytes = readItem(file);
    if (!bytes) // a file there that cannot be read is still another program's
        return QFileInfo(file).exists() || QFileInfo(file).isSymLink() ? QStringLiteral("-") : QString();
    return QString::fromLatin1(QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex());
}

std::optional<QDateTime> readCardTime(const QString& text)
{
    // ISO 8601 in its basic and extended forms, as vCard gives it: a date, then "T" and hours with or without
    // minutes and seconds, fractions, and "Z" or an offset. Read by hand: the general parser goes through the
    // C library's local time, which looks at the time zone file on every call, and a preview reads thousands.
    const QStringView t = QStringView(text).trimmed();
    qsizetype i = 0;
    const auto number = [&](int count) -> std::optional<int> {
        if (i + count > t.size())
            return std::nullopt;
        int value = 0;
        for (int k = 0; k < count; ++k) {
            if (!t[i + k].isDigit())
                return std::nullopt;
            value = value * 10 + t[i + k].digitValue();
        }
        i += count;
        return value;
    };
    const auto skip = [&](char16_t c) {
        if (i < t.size() && t[i] == c) {
            ++i;
            return true;
        }
        return false;
    };
    const std::optional<int> year = number(4);
    const bool extended = skip(u'-');
    const std::optional<int> month = number(2);
    if (extended)
        skip(u'-');
    const std::optional<int> day = number(2);
    if (!year || !month || !day)
        return std::nullopt;
    const QDate date(*year, *month, *day);
    if (!date.isValid())
        return std::nullopt;
    if (i == t.size())
        return QDateTime(date, QTime(0, 0), Qt::UTC);
    if (!skip(u'T') && !skip(u't') && !skip(u' '))
        return std::nullopt;
    const std::optional<int> hour = number(2);
    if (!hour)
        return std::nullopt;
    int minute = 0;
    int second = 0;
    skip(u':');
    if (const std::optional<int> m = number(2)) {
        minute = *m;
        skip(u':');
        if (const std::optional<int> sec = number(2))
            second = *sec;
    }
    if (skip(u'.') || skip(u',')) {
        while (i < t.size() && t[i].isDigit())
            ++i;
    }
    const QTime time(*hour, minute, second);
    if (!time.isValid())
        return std::nullopt;
    if (i == t.size())
        return QDateTime(date, time, QTimeZone::systemTimeZone()).toUTC();
    if (skip(u'Z') || skip(u'z'))
        return i == t.size() ? std::optional(QDateTime(date, time, Qt::UTC)) : std::nullopt;
    const bool east = t[i] == u'+';
    if (!skip(u'+') && !skip(u'-'))
        return std::nullopt;
    const std::optional<int> offsetHours = number(2);
    skip(u':');
    const int offsetMinutes = number(2).value_or(0);
    if (!offsetHours || *offsetHours > 23 || offsetMinutes > 59 || i != t.size())
        return std::nullopt;
    const int seconds = (*offsetHours * 3600 + offsetMinutes * 60) * (east ? 1 : -1);
    return QDateTime(date, time, QTimeZone(seconds)).toUTC();
}

QDateTime contactModified(const StoredContact& contact)
{
    if (const std::optional<QDateTime> rev = readCardTime(contact.card.text(QStringLiteral("REV"))))
        return *rev;
    const QDateTime file = QFileInfo(contact.file).lastModified().toUTC();
    return QDateTime(file.date(), QTime(file.time().hour(), file.time().minute(), file.time().second()), Qt::UTC);
}

namespace {

// The current locale's date and time separators, looked up again only when the locale changes.
struct Separators
{
    QLocale locale;
    QString date;
    QString time;
};

const Separators& separators()
{
    thread_local Separators cached;
    const QLocale locale;
    if (cached.date.isNull() || !(locale == cached.locale))
        cached = Separators{locale, vb::dateSeparator(locale), vb::timeSeparator(locale)};
    return cached;
}

void appendDigits(QString& out, int value, int digits)
{
    char16_t text[4];
    for (int i = digits - 1; i >= 0; --i, value /= 10)
        text[i] = static_cast<char16_t>(u'0' + value % 10);
    out.append(reinterpret_cast<const QChar*>(text), digits);
}

} // namespace

QString shortDateText(const QDateTime& shown, const QString& shortDateFormat, bool withTime)
{
    // Not copied: the format is one text shared by every thread that reads cards, whose count each copy would write.
    static const QString dayFirstFormat = QStringLiteral("dd/mm/yyyy");
    const QString& pattern = shortDateFormat.isEmpty() ? dayFirstFormat : shortDateFormat;
    const QDate date = shown.date();
    const bool dayFirst = pattern == u"dd/mm/yyyy";
    if ((!dayFirst && pattern != u"mm/dd/yyyy") || !date.isValid() || date.year() < 1 || date.year() > 9999)
        return vb::Format(shown, withTime ? pattern + QStringLiteral(" hh:nn:ss") : pattern);
    // The two short date formats, put together directly: a preview writes two dates for each of thousands of
    // cards, and reading the pattern each time cost more than the rest of a card's date.
    const Separators& s = separators();
    QString out;
    out.reserve(10 + 2 * s.date.size() + (withTime ? 7 + 2 * s.time.size() : 0));
    appendDigits(out, dayFirst ? date.day() : date.month(), 2);
    out += s.date;
    appendDigits(out, dayFirst ? date.month() : date.day(), 2);
    out += s.date;
    appendDigits(out, date.year(), 4);
    if (withTime) {
        const QTime time = shown.time();
        out += u' ';
        appendDigits(out, time.hour(), 2);
        out += s.time;
        appendDigits(out, time.minute(), 2);
        out += s.time;
        appendDigits(out, time.second(), 2);
    }
    return out;
}

QString modificationText(const QDateTime& when, const QString& shortDateFormat)
{
    // Through Qt's own zone data, which it reads once per thread, not the C library's local time.
    thread_local const QTimeZone zone = QTimeZone::systemTimeZone();
    return shortDateText(when.toTimeZone(zone), shortDateFormat, true).left(22);
}

std::optional<QDateTime> readModificationText(const QString& text, const QString& shortDateFormat)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    QString pattern = shortDateFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy") : shortDateFormat;
    pattern.replace(u'm', u'M');
    const QDateTime exact = QDateTime::fromString(text.trimmed(), pattern + QStringLiteral(" HH:mm:ss"));
    if (exact.isValid())
        return exact;
    return vb::CDate(text);
}

} // namespace platform::pim
