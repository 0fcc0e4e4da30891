/*
 * Checks, stores and renews the admin password kept in the Setup row, and moves encrypted files
 * from one key to another. A check reads the row, turns away a hash that states more work than the
 * program's own, and compares the text through a small memory of passed checks before it pays for
 * a slow hash. Without a hash the old numeric check value decides. Storing a hash first empties
 * that memory and then clears the old value in the same row update. Rekeying runs under the file's
 * write lock and builds a complete copy beside the file, which a rename then puts in its place.
 */
#include "common/AdminPassword.h"

#include "common/DbValues.h"
#include "data/Globals.h"
#include "data/basDatabase.h"
#include "platform/dao/SecureFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sodium.h>
#include <unistd.h>

namespace common {

namespace {

const QString kSource = QStringLiteral("AdminPassword");
constexpr int kOutOfMemory = 7;

bool sodiumReady()
{
    // sodium_init gives 0 the first time, 1 when the library was ready already and -1 on failure,
    // hence the test for >= 0. The static keeps the first answer for the whole run.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The check value an old program stored: the capitalised password's character codes plus their positions,
// modulo 256. Only read, to take over a password set before hashing.
int legacyCheckValue(const QString& password)
{
    const QByteArray codes = password.toUpper().toLatin1();
    // "abcd" counts as "ABCD": 65+66+67+68 for the codes plus 1+2+3+4 for the positions makes 276,
    // and 276 % 256 leaves 20. The cast in the loop keeps Latin-1 codes above 127 positive where
    // char is signed.
    int sum = 0;
    for (int i = 0; i < codes.size(); ++i)
        sum += static_cast<unsigned char>(codes.at(i)) + i + 1;
    return sum % 256;
}

// Wipes the password's bytes when the check is done.
class SecretBytes
{
public:
    explicit SecretBytes(const QString& text) : m_bytes(text.toUtf8()) {}
    ~SecretBytes() { sodium_memzero(m_bytes.data(), static_cast<std::size_t>(m_bytes.size())); }
    // Copying is barred because a QByteArray shares its buffer: with a second owner, data() in the
    // destructor would detach and wipe only a fresh copy.
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    [[nodiscard]] const char* data() const { return m_bytes.constData(); }
    [[nodiscard]] unsigned long long size() const { return static_cast<unsigned long long>(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

// The checks this run has passed, so that opening the vault again costs no second slow hash. Each entry is a
// digest of the stored hash and the text under a key made for this run alone, kept in locked memory that is
// wiped when the program ends: no password or key is kept, a refused text is never remembered, and a stored
// hash replaced by another (a new password, a planted row) matches no entry.
class PassedChecks
{
public:
    // The library is readied first: a run's first store comes before any check (sodium_malloc aborts otherwise).
    PassedChecks()
        : m_memory(sodiumReady() ? static_cast<unsigned char*>(sodium_malloc(kKeyBytes + kEntries * kDigestBytes))
                                 : nullptr)
    {
        // When no locked memory could be had, m_memory stays null and the cache is simply off:
        // contains() finds nothing, add() does nothing, and each check pays for the slow hash.
        if (m_memory)
            crypto_generichash_keygen(m_memory);
    }
    ~PassedChecks() { sodium_free(m_memory); }
    PassedChecks(const PassedChecks&) = delete;
    PassedChecks& operator=(const PassedChecks&) = delete;

    bool contains(const QByteArray& stored, const SecretBytes& secret)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_memory)
            return false;
        unsigned char digest[kDigestBytes];
        digestOf(stored, secret, digest);
        // Only the first m_count slots hold digests; the rest of the block is not compared.
        bool found = false;
        for (std::size_t i = 0; i < m_count; ++i)
            found = found || sodium_memcmp(entry(i), digest, kDigestBytes) == 0;
        sodium_memzero(digest, sizeof digest);
        return found;
    }

    void add(const QByteArray& stored, const SecretBytes& secret)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_memory)
            return;
        // Oldest first out: a run sees one or two passwords, a change adds one.
        digestOf(stored, secret, entry(m_next));
        // The slots are used as a ring: after four adds m_next is back at 0 and m_count stays at
        // 4, so the fifth digest overwrites the first.
        m_next = (m_next + 1) % kEntries;
        m_count = std::min(m_count + 1, kEntries);
    }

    void clear()
    {
        const std::lock_guard lock(m_mutex);
        // Only the digests are wiped. The key in front of them stays, so the cache goes on working
        // for later checks.
        if (m_memory)
            sodium_memzero(entry(0), kEntries * kDigestBytes);
        m_count = 0;
        m_next = 0;
    }

private:
    static constexpr std::size_t kKeyBytes = crypto_generichash_KEYBYTES;
    static constexpr std::size_t kDigestBytes = crypto_generichash_BYTES;
    static constexpr std::size_t kEntries = 4;

    // The key takes the first 32 bytes and the digests of 32 bytes each follow, so entry(2) starts
    // at 32 + 2 * 32 = 96 and the whole block is 160 bytes.
    unsigned char* entry(std::size_t i) const { return m_memory + kKeyBytes + i * kDigestBytes; }

    // The caller must hold m_mutex and have found m_memory set. The + 1 on the stored length takes
    // in the zero that QByteArray keeps behind its data, which is the divider between hash and
    // text.
    void digestOf(const QByteArray& stored, const SecretBytes& secret, unsigned char* out) const
    {
        crypto_generichash_state state;
        crypto_generichash_init(&state, m_memory, kKeyBytes, kDigestBytes);
        // The hash text never holds a zero byte, so the two parts cannot be shifted into each other.
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(stored.constData()),
                                  static_cast<unsigned long long>(stored.size()) + 1);
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(secret.data()), secret.size());
        crypto_generichash_final(&state, out, kDigestBytes);
        sodium_memzero(&state, sizeof state);
    }

    std::mutex m_mutex;
    unsigned char* m_memory;
    std::size_t m_count = 0;
    std::size_t m_next = 0;
};

// Counted before the outcome is known, so refused texts count too; a check answered from
// passedChecks() does not.
std::atomic<int> slowChecks{0};

PassedChecks& passedChecks()
{
    static PassedChecks checks;
    return checks;
}

bool verifyText(const QByteArray& stored, const QString& text)
{
    const SecretBytes secret(text);
    if (passedChecks().contains(stored, secret))
        return true;
    ++slowChecks;
    // The salt and the cost are read from the stored text itself, so the work done here is
    // whatever that text asks for. That is why verify() tests the cost before it calls this
    // function.
    const bool passed = crypto_pwhash_str_verify(stored.constData(), secret.data(), secret.size()) == 0;
    if (passed)
        passedChecks().add(stored, secret);
    return passed;
}

// The password counts in capitals, so Caps Lock never locks the user out. A hash stored before that was made of
// the text as typed, which is tried second.
bool verify(const QString& hash, const QString& typed)
{
    if (!sodiumReady() || !IsOwnHashCost(hash))
        return false;
    const QByteArray stored = hash.toLatin1();
    const QString capitals = typed.toUpper();
    // Typing "Rose" tries "ROSE" and then "Rose", so a wrong text in mixed case costs two slow
    // hashes. A text typed in capitals is tried once.
    return verifyText(stored, capitals) || (capitals != typed && verifyText(stored, typed));
}

// hasRow tells a missing Setup row from a row without a password. In a row, an empty hash together
// with a legacyValue of 0 means that no password is set.
struct SetupState
{
    bool hasRow = false;
    QString hash;
    double legacyValue = 0;
};

dao::Result<SetupState> readSetup(dao::Database& database)
{
    auto rows = database.openRecordset(QStringLiteral("SELECT [AdminPassword], [AdminPasswordHash] FROM [Setup]"),
                                       dao::RecordsetType::Snapshot);
    if (!rows)
        return rows.error();
    data::RefreshDbCache();
    SetupState state;
    // A missing row is no error here, since the callers differ: CheckAdminPassword and
    // IsAdminPasswordSet answer false, while readStoredHash turns it into an error.
    if (rows->recordCount() == 0)
        return state;
    state.hasRow = true;
    state.hash = db::text(rows->get(QStringLiteral("AdminPasswordHash")));
    state.legacyValue = db::number(rows->get(QStringLiteral("AdminPassword")));
    return state;
}

// Writes the hash (empty: none) and the hint, and clears an old program's check value.
dao::Status writeSetup(dao::Database& database, const QString& hash, const QString& hint)
{
    auto rows = database.openRecordset(QStringLiteral("SELECT * FROM [Setup]"), dao::RecordsetType::Dynaset);
    if (!rows)
        return rows.status();
    dao::Recordset& rs = *rows;
    if (rs.recordCount() == 0)
        return db::error(dao::Err::NoCurrentRecord, kSource, QStringLiteral("There is no Setup row."));
    // Each step runs only when the one before succeeded, so s keeps the first failure. The three
    // fields go out in one update, and a failure on the way cancels them together.
    dao::Status s = rs.moveFirst();
    if (s)
        s = rs.edit();
    if (s)
        s = rs.setValue(QStringLiteral("AdminPasswordHash"), db::textParam(hash));
    // Without this, removing a password would leave the old check value behind, and
    // CheckAdminPassword would fall back to it as soon as the hash is empty.
    if (s)
        s = rs.setValue(QStringLiteral("AdminPassword"), 0.0);
    if (s)
        s = rs.setValue(QStringLiteral("PasswordHint"), db::textParam(hint));
    if (s)
        s = rs.update();
    if (!s)
        rs.cancelUpdate();
    return s;
}

} // namespace

void ForgetPassedAdminChecks()
{
    passedChecks().clear();
}

int AdminPasswordSlowChecks()
{
    return slowChecks.load();
}

PasswordHashCost PasswordHashCost::interactive()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordHashCost PasswordHashCost::minimum()
{
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

// The result is empty when the library is not ready or the hash fails, for instance for want of
// memory; callers must test for that. The cost must not exceed interactive(), because verify()
// refuses a hash that states more. Each call draws a new salt, so the same password gives a
// different text every time.
QString HashAdminPassword(const QString& password, PasswordHashCost cost)
{
    if (!sodiumReady())
        return {};
    char out[crypto_pwhash_STRBYTES] = {};
    const SecretBytes secret(password.toUpper());
    if (crypto_pwhash_str(out, secret.data(), secret.size(), cost.operations, cost.memoryBytes) != 0)
        return {};
    return QString::fromLatin1(out);
}

namespace {

// The work a hash of ours states in its text; none for another kind of text.
std::optional<PasswordHashCost> costOf(const QString& hash)
{
    // A hash with m=65536,t=2 gives two operations and 65536 KiB, which times 1024 is 67108864
    // bytes. The text states memory before operations, while PasswordHashCost takes operations
    // first, so the captures are swapped below. Ten digits at most keep the numbers within 64
    // bits.
    static const QRegularExpression cost(QStringLiteral("^\\$argon2id\\$v=19\\$m=(\\d{1,10}),t=(\\d{1,10}),p=1\\$"));
    const QRegularExpressionMatch match = cost.match(hash);
    if (!match.hasMatch())
        return std::nullopt;
    return PasswordHashCost{match.captured(2).toULongLong(), std::size_t(match.captured(1).toULongLong()) * 1024};
}

} // namespace

// Both limits must hold: with an own cost of two operations and 64 MiB, m=65536,t=3 is refused for
// its operations alone. A text that costOf cannot read is refused as well.
bool IsOwnHashCost(const QString& hash)
{
    const std::optional<PasswordHashCost> cost = costOf(hash);
    const PasswordHashCost own = PasswordHashCost::interactive();
    return cost && cost->memoryBytes <= own.memoryBytes && cost->operations <= own.operations;
}

dao::Result<bool> CheckAdminPassword(const QString& dataPath, const QString& typed)
{
    auto opened = db::open(dataPath);
    if (!opened)
        return opened.error();
    const dao::Result<SetupState> state = readSetup(*opened);
    if (!state)
        return state.error();
    if (!state->hasRow)
        return false;
    // This is reported as an error of its own, because verify() would answer false and the user
    // would take it for a mistyped password.
    if (!state->hash.isEmpty() && !IsOwnHashCost(state->hash))
        return db::error(dao::Err::Generic, kSource,
                         QStringLiteral("The admin password stored in %1 asks for far more work to be checked than "
                                        "this program ever gives it, so it was not checked. Someone may have changed "
                                        "it there.")
                             .arg(QDir::toNativeSeparators(dataPath)));
    if (!state->hash.isEmpty())
        return verify(state->hash, typed);
    // The row is there but holds neither a hash nor a check value, so no password is set and the
    // check passes whatever was typed. A missing row, in contrast, was answered with false above.
    if (state->legacyValue == 0)
        return true;
    return legacyCheckValue(typed) == static_cast<int>(state->legacyValue);
}

dao::Result<bool> CheckAdminPassword(const QString& typed)
{
    return CheckAdminPassword(data::appGlobals().DataPath, typed);
}

dao::Result<bool> IsAdminPasswordSet(const QString& dataPath)
{
    auto opened = db::open(dataPath);
    if (!opened)
        return opened.error();
    const dao::Result<SetupState> state = readSetup(*opened);
    if (!state)
        return state.error();
    // A hash that IsOwnHashCost would refuse still counts as a password that is set; only checking
    // it fails.
    return !state->hash.isEmpty() || state->legacyValue != 0;
}

namespace {

// The stored hash of the Setup row; a file without the row is an error.
dao::Result<QString> readStoredHash(const QString& dataPath)
{
    auto opened = db::open(dataPath);
    if (!opened)
        return opened.error();
    const dao::Result<SetupState> state = readSetup(*opened);
    if (!state)
        return state.error();
    if (!state->hasRow)
        return db::error(dao::Err::NoCurrentRecord, kSource, QStringLiteral("There is no Setup row."));
    return state->hash;
}

} // namespace

// A file that holds only an old check value gives false here, although IsAdminPasswordSet gives
// true for it.
dao::Result<bool> IsAdminPasswordHashed(const QString& dataPath)
{
    const dao::Result<QString> hash = readStoredHash(dataPath);
    if (!hash)
        return hash.error();
    return !hash->isEmpty();
}

dao::Result<QString> StoredAdminHash(const QString& dataPath)
{
    return readStoredHash(dataPath);
}

// An empty hash matches nothing here, unlike in CheckAdminPassword, where a row without a password
// lets the typed text through.
bool MatchesAdminHash(const QString& hash, const QString& typed)
{
    return !hash.isEmpty() && verify(hash, typed);
}

dao::Status SetAdminPassword(const QString& dataPath, const QString& newPassword, const QString& hint,
                             PasswordHashCost cost)
{
    QString hash;
    // An empty new password skips the hashing and stores an empty hash, which removes the
    // password; the hint is written all the same.
    if (!newPassword.isEmpty()) {
        hash = HashAdminPassword(newPassword, cost);
        // A failed hash must stop here: stored as it is, the empty text would mean that no
        // password is set.
        if (hash.isEmpty())
            return db::error(kOutOfMemory, kSource, QStringLiteral("The password could not be protected."));
    }
    return StoreAdminHash(dataPath, hash, hint);
}

// Replaces the stored hash by a new one of the same password and cost with another salt, after the
// typed text has proved right. A hash made of the text as typed turns into one of the capitals on
// the way. False covers every failure, a wrong password included.
bool RenewAdminHash(const QString& dataPath, const QString& typed)
{
    auto opened = db::open(dataPath);
    if (!opened)
        return false;
    const dao::Result<SetupState> state = readSetup(*opened);
    if (!state || !state->hasRow || !MatchesAdminHash(state->hash, typed))
        return false;
    // costOf holds a value here, because MatchesAdminHash succeeds only for a hash that passed
    // IsOwnHashCost.
    const QString renewed = HashAdminPassword(typed, *costOf(state->hash));
    if (renewed.isEmpty())
        return false;
    auto rows = opened->openRecordset(QStringLiteral("SELECT * FROM [Setup]"), dao::RecordsetType::Dynaset);
    if (!rows || rows->recordCount() == 0)
        return false;
    dao::Recordset& rs = *rows;
    dao::Status s = rs.moveFirst();
    if (s)
        s = rs.edit();
    // Only the hash changes; the hint stays. The remembered checks need no clearing, since their
    // digests include the old hash text and cannot match the new one.
    if (s)
        s = rs.setValue(QStringLiteral("AdminPasswordHash"), db::textParam(renewed));
    if (s)
        s = rs.update();
    if (!s) {
        rs.cancelUpdate();
        return false;
    }
    // A failed close counts as a failed renewal, even though the update itself went through.
    return static_cast<bool>(opened->close());
}

// The hash is written as given, without a look at its form or cost, so it should come from
// HashAdminPassword or StoredAdminHash, or be empty for no password.
dao::Status StoreAdminHash(const QString& dataPath, const QString& hash, const QString& hint)
{
    // Done before the file is opened, so the memory is emptied even when the write then fails;
    // that costs no more than another slow hash.
    ForgetPassedAdminChecks();
    auto opened = db::open(dataPath);
    if (!opened)
        return opened.status();
    if (dao::Status s = writeSetup(*opened, hash, hint); !s)
        return s;
    return opened->close();
}

dao::Status SetAdminPassword(const QString& newPassword, const QString& hint)
{
    return SetAdminPassword(data::appGlobals().DataPath, newPassword, hint);
}

dao::Result<QString> GetPasswordHint(const QString& dataPath)
{
    auto opened = db::open(dataPath);
    if (!opened)
        return opened.error();
    auto rows =
        opened->openRecordset(QStringLiteral("SELECT [PasswordHint] FROM [Setup]"), dao::RecordsetType::Snapshot);
    if (!rows)
        return rows.error();
    data::RefreshDbCache();
    if (rows->recordCount() == 0)
        return QStringLiteral(" You can enter a password hint in the Setup area ");
    // The hint comes framed by one space on each side, like the default text above, so an empty
    // hint gives two spaces and not an empty text.
    return u' ' + db::text(rows->get(QStringLiteral("PasswordHint"))) + u' ';
}

dao::Result<QString> GetPasswordHint()
{
    return GetPasswordHint(data::appGlobals().DataPath);
}

// Capitals as in HashAdminPassword, so a file's key does not depend on the case in which the
// password was typed.
QString adminFileKey(const QString& adminPassword)
{
    return adminPassword.toUpper();
}

namespace {

// The content read under an old key, wiped when it is no longer needed.
class PlainImage
{
public:
    // Pass the bytes with std::move. A buffer still shared with the caller would be detached by
    // data() in the destructor, and only the copy would be wiped.
    explicit PlainImage(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    ~PlainImage() { sodium_memzero(m_bytes.data(), static_cast<std::size_t>(m_bytes.size())); }
    PlainImage(const PlainImage&) = delete;
    PlainImage& operator=(const PlainImage&) = delete;
    [[nodiscard]] const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// A rename is an entry in the folder, so the folder itself must be synced for the rename to
// outlast a power cut. This is a best effort: a failure is not reported.
void syncFolderOf(const QString& path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// What a stopped run leaves beside a file: its ".rekey" copy and the half-written save copies of the file and of
// that copy. Only called under the file's write lock, so no save is writing them now.
void removeLeftoverCopies(const QString& path)
{
    const QFileInfo info(path);
    QFile::remove(path + QStringLiteral(".rekey"));
    const QDir folder = info.absoluteDir();
    const QString name = QRegularExpression::escape(info.fileName());
    // For "a.dat" this matches ".a.dat.Ab12Cd" and ".a.dat.rekey.Ab12Cd" but not ".a.dat.bak",
    // whose ending has three characters instead of six. Escaping keeps the dots of the name
    // literal.
    const QRegularExpression saveCopy(QStringLiteral("^\\.") + name + QStringLiteral("(\\.rekey)?\\.[A-Za-z0-9]{6}$"));
    // The save copies begin with a dot, so without QDir::Hidden the listing would leave them out.
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (saveCopy.match(entry).hasMatch())
            QFile::remove(folder.filePath(entry));
    }
}

} // namespace

// Gives the index of the first key that opens the file, -1 when none does and -2 when there is no
// file. Any read error counts as not opening, so -1 can also mean a file that could not be read.
// The content is wiped after each try.
int protectedFileKey(const QString& path, const QStringList& keys)
{
    if (!QFileInfo::exists(path))
        return -2;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        dao::securefile::ReadResult read = dao::securefile::read(path, keys.at(i));
        const bool opens = read.error == 0;
        sodium_memzero(read.plain.data(), static_cast<std::size_t>(read.plain.size()));
        if (opens)
            return static_cast<int>(i);
    }
    return -1;
}

dao::Status RekeyProtectedFile(const QString& path, const QStringList& oldKeys, const QString& newKey,
                               const RekeyHook& hook)
{
    // A file that is not there needs no new key, so this counts as success.
    if (!QFileInfo(path).isFile())
        return {};
    // Held until the function returns, so no other save that takes this lock can fall between the
    // read and the rename and be lost.
    const dao::securefile::WriteLock lock(path);
    if (!lock.isHeld())
        return db::error(dao::Err::FileLocked, kSource,
                         QStringLiteral("%1 is being saved by another program right now; try again in a moment.")
                             .arg(QFileInfo(path).fileName()));
    // The new key is tried first, which makes the call repeatable: after a stop, the same call can
    // run over all files again and passes those already changed.
    dao::securefile::ReadResult read = dao::securefile::read(path, newKey);
    if (read.error == 0) {
        removeLeftoverCopies(path);
        return {}; // done already, by a change that stopped before its end
    }
    read = {};
    // Only a wrong key leads on to the next one. Success ends the loop, and so does any other
    // error, which another key would not cure. When every key fails, BadPassword is what remains.
    for (const QString& key : oldKeys) {
        read = dao::securefile::read(path, key);
        if (read.error != dao::Err::BadPassword)
            break;
    }
    if (read.error != 0)
        return db::error(read.error, kSource,
                         read.error == dao::Err::BadPassword ? QStringLiteral("No key in force opens the file: ") + path
                                                             : QStringLiteral("The file could not be read: ") + path);
    // From here on every way out wipes the plain content, the early returns included.
    const PlainImage plain(std::move(read.plain));
    if (hook)
        hook(RekeyStep::Read);
    // A new file takes a new salt; the old one stays whole until the rename.
    const QString next = path + QStringLiteral(".rekey");
    // This has to come before the write: it deletes the ".rekey" name too and would otherwise take
    // the fresh copy with it.
    removeLeftoverCopies(path);
    if (const int error = dao::securefile::write(next, newKey, plain.bytes()); error != 0) {
        QFile::remove(next);
        return db::error(error, kSource, QStringLiteral("The file could not be written anew: ") + path);
    }
    if (hook)
        hook(RekeyStep::NewWritten);
    // std::rename replaces an existing file in one step on POSIX systems, whereas QFile::rename
    // refuses when the target exists. Both names lie in the same folder, so the move does not
    // cross file systems. If it fails, the file is still whole under its old key.
    if (std::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(next);
        return db::error(dao::Err::Generic, kSource, QStringLiteral("The file could not be replaced: ") + path);
    }
    syncFolderOf(path);
    // Reported only after the folder sync was tried, so the hook sees this step last.
    if (hook)
        hook(RekeyStep::Replaced);
    return {};
}

} // namespace common
