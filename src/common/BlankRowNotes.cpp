/*
 * Records freshly made blank database rows so that a later run can delete those still unchanged.
 * BlankRowNotes holds this process's rows in memory by handle and puts the whole set into one note
 * file at each change; that file stays open under an flock, so a lock that can be taken means its
 * owner let go. SweepBlankRows walks the folder, takes such notes and has a Sweeper check and
 * delete the rows. Both sides share blankRowDigest, writeNote, the JSON layout and the name
 * patterns, so a change to one of these must fit writer and sweeper alike.
 */
#include "common/BlankRowNotes.h"

#include "common/RecordDetails.h"
#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "data/UnlockCatchUp.h"
#include "data/basDatabase.h"
#include "platform/AppHome.h"
#include "platform/HomeFiles.h"
#include "platform/PrivateFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

namespace {

const QString kKind = QStringLiteral("zeltoplan blank rows");
// noteRows refuses a note with another version, and sweepNote then removes it like a damaged one.
// Raising this number therefore gives up the notes that earlier runs left behind.
constexpr int kVersion = 1;
// A note names a few rows; anything much larger is no note of ours.
constexpr off_t kMostNoteBytes = 1 << 20;

QByteArray folderName()
{
    // The effective user id keeps users who share a home apart: id 1000 gives ".blank-rows-1000".
    return ".blank-rows-" + QByteArray::number(::geteuid());
}

// The notes folder of `home`, made when `create` asks for it; -1 when it is missing, a link, or not this user's
// alone.
int openNotesFolder(const QString& home, bool create)
{
    const int homeFd = ::open(QFile::encodeName(home).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (homeFd < 0)
        return -1;
    const QByteArray name = folderName();
    // A folder that exists already is fine here; whether it can be used is decided by the checks
    // on the opened descriptor below.
    if (create && ::mkdirat(homeFd, name.constData(), S_IRWXU) != 0 && errno != EEXIST) {
        ::close(homeFd);
        return -1;
    }
    // Opened relative to the home's descriptor and checked through its own, so the folder that is
    // checked is the very one used afterwards, whatever happens to the path meanwhile.
    const int fd = ::openat(homeFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(homeFd);
    if (fd < 0)
        return -1;
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QByteArray randomSuffix()
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray out(6, Qt::Uninitialized);
    // The array's size counts the closing zero byte, hence the -1: bounded() then picks an index
    // from 0 to 61, one of the 62 characters.
    for (char& c : out)
        c = kChars[QRandomGenerator::system()->bounded(int(sizeof(kChars) - 1))];
    return out;
}

bool isNoteName(const QByteArray& name)
{
    // Must match the names rewrite() makes, such as "note-4120-aB3xY9": process id, then the six
    // characters of randomSuffix(). A name that does not match is passed over by the sweep.
    static const QRegularExpression pattern(QStringLiteral("^note-[0-9]+-[A-Za-z0-9]{6}$"));
    return pattern.match(QString::fromLatin1(name)).hasMatch();
}

bool isDraftName(const QByteArray& name)
{
    // Must match what writeNote() gets from makeLockedFile(), such as ".draft-aB3xY9"; otherwise
    // leftovers of killed writes would stay in the folder.
    static const QRegularExpression pattern(QStringLiteral("^\\.draft-[A-Za-z0-9]{6}$"));
    return pattern.match(QString::fromLatin1(name)).hasMatch();
}

// The name still names the open file: it was not replaced or removed meanwhile.
bool stillNamed(int folder, const QByteArray& name, int fd)
{
    struct stat named
    {
    };
    struct stat opened
    {
    };
    // Device and inode together identify a file. A link put under the name is compared as itself,
    // not as its target, so it does not count as the open file.
    return ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &opened) == 0 &&
           named.st_ino == opened.st_ino && named.st_dev == opened.st_dev;
}

int lockExclusive(int fd)
{
    int locked;
    // A signal may interrupt the wait for the lock; that is no failure, so the call is made again.
    do
        locked = ::flock(fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    return locked;
}

// A new file in the folder, held locked from the start: a sweep never takes it for a dead process's. -1 on failure.
int makeLockedFile(int folder, const QByteArray& prefix, QByteArray& name)
{
    // Creating and locking are two steps, so a sweep can get in between. Each round uses a fresh
    // random name; a name already taken or a file lost to a sweep costs one of the eight rounds,
    // while another error on opening ends the search at once.
    for (int attempt = 0; attempt < 8; ++attempt) {
        name = prefix + randomSuffix();
        const int fd =
            ::openat(folder, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        // A sweep that took it for a leftover before the lock removed it: made again under another name.
        if (lockExclusive(fd) == 0 && stillNamed(folder, name, fd))
            return fd;
        ::close(fd);
    }
    return -1;
}

// Puts `bytes` under `target` in one step (a locked draft written, synced and renamed); the new file's descriptor,
// still locked, or -1 when nothing changed. A new name never replaces a file that is there.
int writeNote(int folder, const QByteArray& target, const QByteArray& bytes, bool replace)
{
    QByteArray draft;
    const int fd = makeLockedFile(folder, ".draft-", draft);
    if (fd < 0)
        return -1;
    // The mode is set again because the umask may have cut it at creation. The contents are synced
    // before the rename, so that after a power cut the target name does not stand for a file whose
    // bytes never reached the disk.
    const bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && platform::writeAll(fd, bytes) && ::fsync(fd) == 0;
    // The lock belongs to the open file, not to its name, so it lasts through the rename and the
    // note is never seen unlocked under its final name. Without `replace`, an existing target
    // makes the rename fail.
    const bool placed = written && (replace ? ::renameat(folder, draft.constData(), folder, target.constData())
                                            : ::renameat2(folder, draft.constData(), folder, target.constData(),
                                                          RENAME_NOREPLACE)) == 0;
    if (!placed) {
        ::unlinkat(folder, draft.constData(), 0);
        ::close(fd);
        return -1;
    }
    (void)::fsync(folder);
    return fd;
}

QByteArray noteBytes(const QJsonArray& rows)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("kind"), kKind},
                                     {QStringLiteral("version"), kVersion},
                                     {QStringLiteral("rows"), rows}})
        .toJson(QJsonDocument::Compact);
}

// Gives nothing for bytes that are no JSON object or have the wrong kind or version, or no array
// of rows. A missing version reads as 0, which is not kVersion. The elements themselves are
// checked later, by Sweeper::sweep().
std::optional<QJsonArray> noteRows(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject top = doc.object();
    if (top.value(QStringLiteral("kind")).toString() != kKind ||
        top.value(QStringLiteral("version")).toInt() != kVersion || !top.value(QStringLiteral("rows")).isArray())
        return std::nullopt;
    return top.value(QStringLiteral("rows")).toArray();
}

bool samePath(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo x(a);
    const QFileInfo y(b);
    // Canonical paths resolve links and can be had only for existing files. If either file is
    // missing, the absolute paths are compared as cleaned text, so "/a/./b.db" still equals
    // "/a/b.db".
    if (x.exists() && y.exists())
        return x.canonicalFilePath() == y.canonicalFilePath();
    return QDir::cleanPath(x.absoluteFilePath()) == QDir::cleanPath(y.absoluteFilePath());
}

// The program's database file at `path` this run.
std::optional<data::DatabaseFile> databaseFileAt(const QString& path)
{
    for (int i = 0; i < data::DatabaseFileCount; ++i) {
        const auto file = static_cast<data::DatabaseFile>(i);
        if (samePath(path, data::appGlobals().databasePath(file)))
            return file;
    }
    return std::nullopt;
}

std::optional<data::DatabaseFile> databaseFileNamed(const QString& defaultName)
{
    const std::span<const data::FileSchema> schemas = data::allFileSchemas();
    // The index in the schema list is used as the DatabaseFile value, so the schemas must stand in
    // the order of that enum.
    for (std::size_t i = 0; i < schemas.size(); ++i) {
        const std::string_view name = schemas[i].defaultFileName;
        if (defaultName.compare(QLatin1String(name.data(), qsizetype(name.size())), Qt::CaseInsensitive) == 0)
            return static_cast<data::DatabaseFile>(i);
    }
    return std::nullopt;
}

QString nameOf(std::string_view name)
{
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// Each piece with its length before it, so no two different rows run together into the same bytes.
void addPiece(QCryptographicHash& hash, const QByteArray& piece)
{
    // The pieces "AB" and "C" are hashed as "2:AB1:C", while "A" and "BC" become "1:A2:BC";
    // without the lengths both would be "ABC".
    hash.addData(QByteArray::number(piece.size()) + ':');
    hash.addData(piece);
}

// Turns a value into bytes that begin with a letter for its kind, so the number 1 ("I1"), the
// truth value ("B1") and the text "1" ("S1") differ, as do Null ("N") and empty text ("S"). The
// writer and a later sweep must get the same bytes for the same stored value: after a change here,
// rows noted before no longer match and are kept.
QByteArray valueBytes(const QVariant& value)
{
    if (value.isNull())
        return QByteArrayLiteral("N");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("B1") : QByteArrayLiteral("B0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return 'I' + QByteArray::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // Seventeen significant digits tell any two different doubles apart, so even the smallest
        // change of a stored number changes the digest.
        return 'D' + QByteArray::number(value.toDouble(), 'g', 17);
    case QMetaType::QDateTime:
        return 'T' + value.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
    case QMetaType::QByteArray:
        return 'X' + value.toByteArray().toHex();
    default:
        return 'S' + value.toString().toUtf8();
    }
}

// Adds the rows `sql` reads, each field by name (in a fixed order) and value; `count` gets how many there were.
dao::Status addRows(QCryptographicHash& hash, dao::Database& database, const QString& sql, qint64 key, int& count)
{
    count = 0;
    return data::forEachRow(database, sql, {key}, [&](const dao::Recordset& rs) {
        QList<std::pair<QString, QVariant>> fields;
        for (int i = 0; i < rs.fieldCount(); ++i)
            fields.append({rs.fieldName(i).toUpper(), rs.value(i).valueOr(QVariant())});
        // Sorted by upper-case name, so the digest depends neither on the order of the table's
        // columns nor on the case in which their names are reported.
        std::sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // Marks where a row begins, so that fields of one row cannot pass for those of the next.
        addPiece(hash, QByteArrayLiteral("row"));
        for (const auto& [name, value] : fields) {
            addPiece(hash, name.toUtf8());
            addPiece(hash, valueBytes(value));
        }
        ++count;
    });
}

// What a sweep does with each noted row; the files it opened stay open for the rows after.
class Sweeper
{
public:
    explicit Sweeper(QString home) : m_home(std::move(home)) {}

    // Only Waiting keeps an entry in its note; after the other three outcomes sweepNote() lets it
    // go. Ignored entries are not counted in the result.
    enum class Outcome { Deleted, Kept, Waiting, Ignored };

    // Checks an entry from the outside in (file, path, table, key field, key, digest, details)
    // before the database is opened, so an entry that does not fit the present schema or settings
    // causes no access to the data.
    Outcome sweep(const QJsonObject& entry)
    {
        const std::optional<data::DatabaseFile> file =
            databaseFileNamed(entry.value(QStringLiteral("file")).toString());
        if (!file)
            return Outcome::Ignored;
        const QString path = data::appGlobals().databasePath(*file);
        // A file of the app home is noted by its name in it, so a copied or moved home keeps to its own file.
        const QString noted = platform::homeFilePath(entry.value(QStringLiteral("path")).toString(), m_home);
        // Only the file the settings name for it now: a file of that name elsewhere is never touched. One that is
        // missing this run (a drive not mounted) is asked about again at a later start.
        if (!samePath(noted, path))
            return QFileInfo::exists(noted) || noted.isEmpty() ? Outcome::Ignored : Outcome::Waiting;
        const data::TableSpec* table =
            data::findTable(data::fileSchema(*file), entry.value(QStringLiteral("table")).toString().toStdString());
        if (!table)
            return Outcome::Ignored;
        const data::FieldSpec* keyField =
            data::findField(*table, entry.value(QStringLiteral("keyField")).toString().toStdString());
        bool numeric = false;
        // The key is stored as text because JSON numbers are read as doubles, which hold whole
        // numbers exactly only up to 2^53. Missing or non-numeric text leaves `numeric` false.
        const qint64 key = entry.value(QStringLiteral("key")).toString().toLongLong(&numeric);
        const QString details = entry.value(QStringLiteral("details")).toString();
        // A SHA-256 digest is 64 hex digits, thus 32 bytes; the size check below turns away a
        // shortened or missing one.
        const QByteArray digest = QByteArray::fromHex(entry.value(QStringLiteral("digest")).toString().toLatin1());
        // The key is the table's counter: it names one row, and no later record takes it over.
        if (!keyField || keyField->adder != data::FieldAdder::AddCounterField || !numeric || key <= 0 ||
            digest.size() != 32 ||
            (!details.isEmpty() && (!hasRecordDetails(details) || !samePath(recordDetailsPath(details), path))))
            return Outcome::Ignored;
        dao::Database* database = open(*file, path);
        if (!database)
            return Outcome::Waiting;
        // The table and key field names are taken from the schema, not from the note, because they
        // are put into the SQL text as they stand.
        const BlankRow row{path, nameOf(table->name), nameOf(keyField->name), key, details};
        return deleteIfAsNoted(*database, row, digest);
    }

    [[nodiscard]] bool lockedFileWaits() const { return m_lockedFileWaits; }

private:
    // Opens a file at most once per sweep. A failure is remembered as an empty entry, so ten rows
    // of an unreadable file give one warning and ten waiting rows. The returned pointer stays good
    // while the Sweeper lives, since adding to a std::map does not move its other elements.
    dao::Database* open(data::DatabaseFile file, const QString& path)
    {
        if (const auto it = m_open.find(file); it != m_open.end())
            return it->second ? &*it->second : nullptr;
        const data::DatabaseFileSpec spec = data::databaseFileSpec(file);
        auto opened = dao::Engine::instance().openDatabase(path, {.connect = spec.connect});
        if (!opened) {
            // A protected file that does not open is taken as one waiting for its password;
            // SweepBlankRows() then asks to be run again after the unlocking.
            if (spec.isProtected())
                m_lockedFileWaits = true;
            qWarning("Blank rows of %s wait: %s", qUtf8Printable(path), qUtf8Printable(opened.error().description));
            m_open[file] = std::nullopt;
            return nullptr;
        }
        m_open[file] = std::move(*opened);
        return &*m_open[file];
    }

    static Outcome deleteIfAsNoted(dao::Database& database, const BlankRow& row, const QByteArray& noted)
    {
        // The transaction starts before the digest is taken, so the comparison and the deletes
        // belong together and a failure in between leaves neither the row nor its detail rows half
        // deleted.
        if (!database.beginTrans())
            return Outcome::Waiting;
        const auto fail = [&database] {
            (void)database.rollback();
            return Outcome::Waiting;
        };
        const dao::Result<QByteArray> now = blankRowDigest(database, row);
        if (!now)
            return fail();
        // An empty digest means that the row is gone. Either way nothing is left to do for it, so
        // the result is Kept and not Waiting.
        if (now->isEmpty() || *now != noted) {
            (void)database.rollback();
            return Outcome::Kept;
        }
        if (!row.details.isEmpty() && !DeleteRecordDetails(database, row.details, std::int32_t(row.key)))
            return fail();
        // Exactly one row must go. Any other count rolls everything back, including the detail
        // rows deleted just before, and the entry waits.
        if (!database.execute(QStringLiteral("DELETE FROM [%1] WHERE [%2]=?").arg(row.table, row.keyField),
                              {row.key}) ||
            database.recordsAffected() != 1)
            return fail();
        if (!database.commitTrans())
            return fail();
        return Outcome::Deleted;
    }

    QString m_home;
    // An entry without a database marks a file whose opening failed in this sweep.
    std::map<data::DatabaseFile, std::optional<dao::Database>> m_open;
    bool m_lockedFileWaits = false;
};

QList<QByteArray> folderEntries(int folder)
{
    QList<QByteArray> names;
    // The stream takes over the descriptor it is given and closedir() closes it, so it gets a
    // duplicate and the caller's stays open. The duplicate shares the read position, hence the
    // rewind before reading.
    const int listed = ::dup(folder);
    if (listed < 0)
        return names;
    DIR* dir = ::fdopendir(listed);
    if (!dir) {
        ::close(listed);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir))
        names << QByteArray(entry->d_name);
    ::closedir(dir);
    return names;
}

// A draft a write killed before its rename left: removed once no one holds it.
void removeLeftoverDraft(int folder, const QByteArray& name)
{
    // O_NONBLOCK keeps the open from hanging on a pipe that lies under this name; the regular-file
    // check then turns it away.
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info
    {
    };
    // The lock is tried without waiting: a draft still being written is held by its writer and
    // stays. The name is checked after locking because the writer may have renamed the draft in
    // the meantime.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(folder, name, fd))
        ::unlinkat(folder, name.constData(), 0);
    ::close(fd);
}

QByteArray readAll(int fd, off_t size)
{
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    qsizetype done = 0;
    // One read may deliver less than asked, so it goes on until the size is reached. At an early
    // end or an error the bytes read so far are returned, and a note cut short this way fails as
    // JSON in noteRows().
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    bytes.truncate(done);
    return bytes;
}

// Takes over one note if its lock is free, sweeps its rows and then removes it, leaves it or
// shortens it. The lock is held to the end, so two programs starting together do not work on the
// same note.
void sweepNote(int folder, const QByteArray& name, Sweeper& sweeper, BlankRowSweep& result)
{
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info
    {
    };
    // Another user's file, or one open to others, is no note of ours; a locked one is a running process's.
    const bool ours = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                      (info.st_mode & (S_IRWXG | S_IRWXO)) == 0 && info.st_size <= kMostNoteBytes;
    if (!ours || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || !stillNamed(folder, name, fd)) {
        ::close(fd);
        return;
    }
    const std::optional<QJsonArray> rows = noteRows(readAll(fd, info.st_size));
    QJsonArray waiting;
    if (rows) {
        for (const QJsonValue& value : *rows) {
            switch (sweeper.sweep(value.toObject())) {
            case Sweeper::Outcome::Deleted:
                ++result.deleted;
                break;
            case Sweeper::Outcome::Kept:
                ++result.kept;
                break;
            case Sweeper::Outcome::Waiting:
                ++result.waiting;
                waiting.append(value);
                break;
            case Sweeper::Outcome::Ignored:
                break;
            }
        }
    }
    // A damaged note names nothing to act on, and goes; rows that wait keep their note, and only theirs.
    if (waiting.isEmpty())
        ::unlinkat(folder, name.constData(), 0);
    else if (waiting.size() != rows->size()) {
        // With three rows of which one waits, the note is rewritten with that one; if all three
        // wait, it is left untouched. The new file comes back locked and is closed at once, so
        // that a later sweep can take it. If the write fails, the old note stays, and its deleted
        // rows are found gone next time.
        if (const int rewritten = writeNote(folder, name, noteBytes(waiting), true); rewritten >= 0)
            ::close(rewritten);
    }
    ::close(fd);
}

} // namespace

dao::Result<QByteArray> blankRowDigest(dao::Database& database, const BlankRow& row)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    int count = 0;
    if (const dao::Status s =
            addRows(hash, database, QStringLiteral("SELECT * FROM [%1] WHERE [%2]=?").arg(row.table, row.keyField),
                    row.key, count);
        !s)
        return s.error();
    // Tested before the detail tables are read, because addRows() sets `count` anew for each
    // query.
    if (count == 0)
        return QByteArray();
    for (const RecordDetailTable& detail : recordDetailTables(row.details)) {
        // The table's name goes in even when it has no rows for the key, so the same row in
        // another detail table gives another digest. The rowid order in the query keeps the digest
        // from depending on how the engine happens to return the rows.
        addPiece(hash, detail.table.toUtf8());
        if (const dao::Status s = addRows(
                hash, database,
                QStringLiteral("SELECT * FROM [%1] WHERE [%2]=? ORDER BY rowid").arg(detail.table, detail.keyField),
                row.key, count);
            !s)
            return s.error();
    }
    return hash.result();
}

BlankRowNotes::BlankRowNotes(const QString& home) : m_home(home) {}

BlankRowNotes::~BlankRowNotes()
{
    if (m_file >= 0)
        ::close(m_file);
    if (m_folder >= 0)
        ::close(m_folder);
}

// A changed app home brings a new object, and the old one closes its file. Call this each time
// instead of keeping the reference: it ends with the old object, and handles given out by that one
// mean nothing to the new.
BlankRowNotes& BlankRowNotes::forThisProcess()
{
    static std::unique_ptr<BlankRowNotes> notes;
    const QString home = platform::appHome();
    if (!notes || notes->m_home != home)
        notes = std::make_unique<BlankRowNotes>(home);
    return *notes;
}

QString BlankRowNotes::fileName() const
{
    if (m_file < 0)
        return {};
    return QDir(m_home).filePath(QFile::decodeName(folderName() + '/' + m_name));
}

bool BlankRowNotes::openFolder()
{
    // The folder is made with the first note and then stays open; a failed try is repeated at the
    // next call.
    if (m_folder < 0)
        m_folder = openNotesFolder(m_home, true);
    return m_folder >= 0;
}

int BlankRowNotes::note(int handle, dao::Database& database, const BlankRow& row)
{
    const std::optional<data::DatabaseFile> file = databaseFileAt(row.path);
    // A file the settings do not name, or a key that is not positive, gets an empty digest and so
    // no note; sweep() would ignore such an entry anyway.
    const dao::Result<QByteArray> digest =
        file && row.key > 0 ? blankRowDigest(database, row) : dao::Result<QByteArray>(QByteArray());
    if (!digest || digest->isEmpty()) {
        // What the handle noted before is dropped as well, since it no longer describes the row as
        // stored.
        drop(handle);
        return 0;
    }
    // Handles count from 1, which leaves 0 free to mean "no note". A handle passed in keeps its
    // number and its entry is replaced.
    const int noted = handle > 0 ? handle : m_next++;
    m_rows.insert(noted, QJsonObject{{QStringLiteral("file"), nameOf(data::fileSchema(*file).defaultFileName)},
                                     {QStringLiteral("path"),
                                      platform::storedHomeFile(QFileInfo(row.path).absoluteFilePath(), m_home)},
                                     {QStringLiteral("table"), row.table},
                                     {QStringLiteral("keyField"), row.keyField},
                                     {QStringLiteral("key"), QString::number(row.key)},
                                     {QStringLiteral("details"), row.details},
                                     {QStringLiteral("digest"), QString::fromLatin1(digest->toHex())}});
    if (rewrite())
        return noted;
    m_rows.remove(noted);
    return 0;
}

void BlankRowNotes::drop(int handle)
{
    if (handle > 0 && m_rows.remove(handle) > 0)
        (void)rewrite();
}

// Brings the file in line with m_rows: no rows, no file; otherwise a complete new file takes the
// old one's place. On failure m_file and m_name are unchanged.
bool BlankRowNotes::rewrite()
{
    if (m_rows.isEmpty()) {
        if (m_file >= 0) {
            // Removed while still locked, so no sweep takes it meanwhile.
            ::unlinkat(m_folder, m_name.constData(), 0);
            ::close(m_file);
            m_file = -1;
            m_name.clear();
        }
        return true;
    }
    if (!openFolder()) {
        qWarning("The notes of new blank rows cannot be kept in %s", qUtf8Printable(m_home));
        return false;
    }
    QJsonArray rows;
    for (const QJsonObject& row : std::as_const(m_rows))
        rows.append(row);
    // The first write picks a fresh name such as "note-4120-aB3xY9" and must not displace a file
    // already there; later writes replace this process's own file under the same name.
    const bool replace = m_file >= 0;
    const QByteArray target = replace ? m_name : "note-" + QByteArray::number(::getpid()) + '-' + randomSuffix();
    const int fd = writeNote(m_folder, target, noteBytes(rows), replace);
    if (fd < 0) {
        qWarning("The note of a new blank row could not be written: %s", std::strerror(errno));
        return false;
    }
    // The old file, now nameless, is let go of only once the new one holds the name, locked.
    if (m_file >= 0)
        ::close(m_file);
    m_file = fd;
    m_name = target;
    return true;
}

BlankRowSweep SweepBlankRows(const QString& home)
{
    BlankRowSweep result;
    const int folder = openNotesFolder(home, false);
    if (folder < 0)
        return result;
    Sweeper sweeper(home);
    // The names are collected before the first note is touched, so files made or renamed during
    // the sweep do not disturb the walk.
    for (const QByteArray& name : folderEntries(folder)) {
        if (isDraftName(name))
            removeLeftoverDraft(folder, name);
        else if (isNoteName(name))
            sweepNote(folder, name, sweeper, result);
    }
    ::close(folder);
    // One repeat covers the whole folder, however many rows wait. The home is copied into the
    // callback, which runs after this call has returned.
    if (sweeper.lockedFileWaits())
        data::deferUntilUnlocked(QStringLiteral("blank rows"), [home] { (void)SweepBlankRows(home); });
    return result;
}

} // namespace common
