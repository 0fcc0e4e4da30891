#include "platform/dao/SecureFile.h"

#include "platform/AppHomeFile.h"
#include "platform/Fd.h"
#include "platform/PrivateFile.h"
#include "platform/dao/DaoTypes.h"
#include "platform/dao/Engine.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sched.h>
#include <sodium.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace dao::securefile {
namespace {

// Layout: magic, version byte, opslimit, memlimit, plain length (little-endian 64-bit each), salt, nonce;
// then the ciphertext with its tag. The whole header is authenticated as additional data.
constexpr char kMagic[] = "ZELTOSEC";
constexpr qsizetype kMagicBytes = 8;
constexpr quint8 kFormatVersion = 1;
constexpr qsizetype kSaltBytes = crypto_pwhash_SALTBYTES;
constexpr qsizetype kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr qsizetype kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr qsizetype kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr qsizetype kHeaderBytes = kMagicBytes + 1 + 3 * 8 + kSaltBytes + kNonceBytes;
constexpr qint64 kMaxPlainBytes = qint64(1) << 31;

// A damaged or hostile header must not make an open take seconds or exhaust memory.
constexpr quint64 kMaxOpsLimit = 12;
constexpr quint64 kMaxMemLimit = quint64(256) << 20;
// Only two files use the container; a few more entries cover a changed password.
constexpr std::size_t kMaxCachedKeys = 8;

using Salt = std::array<unsigned char, kSaltBytes>;
using Nonce = std::array<unsigned char, kNonceBytes>;

const unsigned char* bytesOf(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

bool sodiumReady()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = sodium_init() >= 0; });
    return ready;
}

// From the first clear image on, a crash must not write the vault or the journal into a core file. Asked at every
// open, since a debugger or a test may have made the process dumpable again.
void keepOutOfCoreDumps()
{
    (void)::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

int errorFromErrno(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return Err::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Err::DiskFull;
    default:
        return Err::Generic;
    }
}

struct Limits
{
    quint64 ops = 0;
    quint64 mem = 0;

    bool withinBounds() const
    {
        return ops >= crypto_pwhash_OPSLIMIT_MIN && ops <= kMaxOpsLimit && mem >= crypto_pwhash_MEMLIMIT_MIN &&
               mem <= kMaxMemLimit;
    }
    bool within(Limits other) const { return ops <= other.ops && mem <= other.mem; }
};

// Under 0.1 s per derivation on a current desktop (see bench_securefile). Sixteen MiB over twelve passes asks
// what the 64 MiB over three passes of the files made before did of a guesser (memory times passes), while a new
// home's first start holds 48 MiB less for it.
constexpr Limits kOwnLimits{12, quint64(16) << 20};
// The limits of the files this program made before: still its own.
constexpr Limits kEarlierOwnLimits{3, quint64(64) << 20};

struct Header
{
    Limits limits;
    qint64 plainBytes = 0;
    Salt salt{};
    Nonce nonce{};

    QByteArray encode() const
    {
        QByteArray out(kHeaderBytes, Qt::Uninitialized);
        auto* p = reinterpret_cast<unsigned char*>(out.data());
        std::memcpy(p, kMagic, kMagicBytes);
        p += kMagicBytes;
        *p++ = kFormatVersion;
        for (const quint64 number : {limits.ops, limits.mem, quint64(plainBytes)}) {
            qToLittleEndian(number, p);
            p += 8;
        }
        std::memcpy(p, salt.data(), salt.size());
        std::memcpy(p + salt.size(), nonce.data(), nonce.size());
        return out;
    }

    // Only headers of our format version with sane limits and length; anything else is not a container.
    static std::optional<Header> parse(const QByteArray& bytes)
    {
        if (bytes.size() < kHeaderBytes || !bytes.startsWith(QByteArrayView(kMagic, kMagicBytes)) ||
            quint8(bytes.at(kMagicBytes)) != kFormatVersion)
            return std::nullopt;
        const unsigned char* p = bytesOf(bytes) + kMagicBytes + 1;
        Header header;
        header.limits.ops = qFromLittleEndian<quint64>(p);
        header.limits.mem = qFromLittleEndian<quint64>(p + 8);
        const auto plainBytes = qFromLittleEndian<quint64>(p + 16);
        if (!header.limits.withinBounds() || plainBytes > quint64(kMaxPlainBytes))
            return std::nullopt;
        header.plainBytes = qint64(plainBytes);
        p += 24;
        std::memcpy(header.salt.data(), p, header.salt.size());
        std::memcpy(header.nonce.data(), p + header.salt.size(), header.nonce.size());
        return header;
    }
};

using platform::Fd;

// Reads up to bytes.size() bytes; returns the count read, or -1 with errno set.
qsizetype readUpTo(int fd, QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

Stamp stampOf(const struct stat& info, const QByteArray& head)
{
    Stamp out{qint64(info.st_size),
              qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
              quint64(info.st_ino),
              {}};
    if (head.size() >= kHeaderBytes && head.startsWith(QByteArrayView(kMagic, kMagicBytes)))
        out.nonce = head.mid(kHeaderBytes - kNonceBytes, kNonceBytes);
    return out;
}

// Opens a file for reading; a FIFO at the path must not block. errno tells why when it is not open.
Fd openForReading(const QString& path)
{
    return Fd(platform::openHomeFd(path, O_RDONLY));
}

std::optional<Header> readHeader(const QString& path)
{
    const Fd fd = openForReading(path);
    if (!fd.isOpen())
        return std::nullopt;
    QByteArray bytes(kHeaderBytes, Qt::Uninitialized);
    if (readUpTo(fd.get(), bytes) != kHeaderBytes)
        return std::nullopt;
    return Header::parse(bytes);
}

// A key in guarded memory, wiped when released (sodium_free zeroes before it unmaps).
class SecretKey
{
public:
    SecretKey() : m_bytes(static_cast<unsigned char*>(sodium_malloc(kKeyBytes))) {}
    ~SecretKey() { sodium_free(m_bytes); }
    SecretKey(const SecretKey&) = delete;
    SecretKey& operator=(const SecretKey&) = delete;

    bool isValid() const { return m_bytes != nullptr; }
    unsigned char* data() const { return m_bytes; }

private:
    unsigned char* m_bytes;
};

// The password as UTF-8, wiped when no longer needed.
class PasswordBytes
{
public:
    explicit PasswordBytes(const QString& password) : m_bytes(password.toUtf8()) {}
    ~PasswordBytes() { sodium_memzero(m_bytes.data(), std::size_t(m_bytes.size())); }
    PasswordBytes(const PasswordBytes&) = delete;
    PasswordBytes& operator=(const PasswordBytes&) = delete;

    const char* data() const { return m_bytes.constData(); }
    std::size_t size() const { return std::size_t(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

// Derived keys by (password, salt, limits), so that opening or saving the same file again costs no
// derivation. Entries are found by a keyed hash: the cache holds no password.
class KeyCache
{
public:
    KeyCache()
    {
        if (sodiumReady())
            crypto_generichash_keygen(m_lookupKey.data());
    }

    // Null when memory for the key or the derivation ran out.
    // `locked` is told once the cache is held, so a derivation started elsewhere is found by every later caller.
    std::shared_ptr<const SecretKey> key(const QString& password, const Salt& salt, Limits limits,
                                         const std::function<void()>& locked = {})
    {
        const PasswordBytes secret(password);
        const Digest id = digest(secret, salt, limits);
        const std::lock_guard lock(m_mutex);
        if (locked)
            locked();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (sodium_memcmp(it->first.data(), id.data(), id.size()) == 0) {
                std::rotate(it, it + 1, m_entries.end()); // most recently used last
                return m_entries.back().second;
            }
        }
        auto derived = std::make_shared<SecretKey>();
        if (!derived->isValid() ||
            crypto_pwhash(derived->data(), kKeyBytes, secret.data(), secret.size(), salt.data(), limits.ops,
                          std::size_t(limits.mem), crypto_pwhash_ALG_ARGON2ID13) != 0)
            return nullptr;
        ++m_derivations;
        if (m_entries.size() >= kMaxCachedKeys)
            m_entries.erase(m_entries.begin());
        m_entries.emplace_back(id, derived);
        m_saltByPassword[passwordDigest(secret, limits)] = salt;
        return derived;
    }

    // The salt of a key this process already derived for the password, so that a new file for the same
    // password (a compacted or rebuilt copy, the second protected file) costs no second slow derivation.
    // The files then share their key; every write still takes a fresh random nonce.
    std::optional<Salt> knownSalt(const QString& password, Limits limits) const
    {
        const PasswordBytes secret(password);
        const std::lock_guard lock(m_mutex);
        const auto it = m_saltByPassword.find(passwordDigest(secret, limits));
        if (it == m_saltByPassword.end())
            return std::nullopt;
        return it->second;
    }

    void clear()
    {
        const std::lock_guard lock(m_mutex);
        m_entries.clear();
        m_saltByPassword.clear();
    }

    int derivations() const { return m_derivations.load(); }

private:
    using Digest = std::array<unsigned char, crypto_generichash_BYTES>;

    Digest passwordDigest(const PasswordBytes& secret, Limits limits) const { return digest(secret, Salt{}, limits); }

    Digest digest(const PasswordBytes& secret, const Salt& salt, Limits limits) const
    {
        std::array<unsigned char, 16> limitBytes{};
        qToLittleEndian(limits.ops, limitBytes.data());
        qToLittleEndian(limits.mem, limitBytes.data() + 8);
        crypto_generichash_state state;
        Digest out{};
        crypto_generichash_init(&state, m_lookupKey.data(), m_lookupKey.size(), out.size());
        // The password is the only part of variable length and comes first, so the input is unambiguous.
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(secret.data()), secret.size());
        crypto_generichash_update(&state, salt.data(), salt.size());
        crypto_generichash_update(&state, limitBytes.data(), limitBytes.size());
        crypto_generichash_final(&state, out.data(), out.size());
        sodium_memzero(&state, sizeof state);
        return out;
    }

    std::array<unsigned char, crypto_generichash_KEYBYTES> m_lookupKey{};
    mutable std::mutex m_mutex;
    std::vector<std::pair<Digest, std::shared_ptr<const SecretKey>>> m_entries;
    std::map<Digest, Salt> m_saltByPassword;
    std::atomic<int> m_derivations{0};
};

// What this process shares between all containers it opens.
struct ProcessState
{
    std::atomic<bool> fastKeyDerivation{false};
    KeyCache keys;
    std::atomic<int> keysAhead{0}; // derivations of KeyAhead still running
};

// Shared, so that a key derived ahead keeps what it writes to alive when the program ends before it: the exit
// does not wait for a key nobody will use.
const std::shared_ptr<ProcessState>& sharedProcessState()
{
    static const std::shared_ptr<ProcessState> state = std::make_shared<ProcessState>();
    return state;
}

ProcessState& processState()
{
    return *sharedProcessState();
}

Limits newFileLimits(const ProcessState& state)
{
    return state.fastKeyDerivation ? Limits{crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN} : kOwnLimits;
}

// A temporary file beside the target, owner-only from its creation; removed unless renamed into place.
class TempFile
{
public:
    explicit TempFile(QByteArray pathTemplate)
        : m_path(std::move(pathTemplate)), m_fd(::mkostemp(m_path.data(), O_CLOEXEC)), m_created(m_fd.isOpen())
    {
    }
    ~TempFile()
    {
        if (m_created)
            ::unlink(m_path.constData());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    Fd& fd() { return m_fd; }
    const char* path() const { return m_path.constData(); }
    void renamed() { m_created = false; }

private:
    QByteArray m_path;
    Fd m_fd;
    bool m_created;
};

// Writes through a symbolic link instead of replacing the link with a plain file.
QString resolveTarget(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

int replaceFile(const QString& target, const QByteArray& bytes, Stamp* written)
{
    const QFileInfo info(target);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    TempFile temp(
        QFile::encodeName(info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1String(".XXXXXX")));
    if (!temp.fd().isOpen())
        return errorFromErrno(errno);
    // mkostemp honours the umask, which could leave the file unreadable to its owner.
    if (::fchmod(temp.fd().get(), S_IRUSR | S_IWUSR) != 0 || !platform::writeAll(temp.fd().get(), bytes) ||
        ::fsync(temp.fd().get()) != 0)
        return errorFromErrno(errno);
    struct stat st
    {
    };
    // The rename keeps the inode, size and time, so this is the identity of the file once it is in place.
    if (::fstat(temp.fd().get(), &st) != 0 || !temp.fd().close())
        return errorFromErrno(errno);
    if (::rename(temp.path(), QFile::encodeName(target).constData()) != 0)
        return errorFromErrno(errno);
    temp.renamed();
    if (written)
        *written = stampOf(st, bytes.left(kHeaderBytes));
    // The new content is in place already; a folder that refuses to sync (some network shares) changes nothing.
    const Fd folderFd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.isOpen())
        (void)::fsync(folderFd.get());
    return 0;
}

} // namespace

bool isContainer(const QString& path)
{
    const Fd fd = openForReading(path);
    struct stat info
    {
    };
    if (!fd.isOpen() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    QByteArray magic(kMagicBytes, Qt::Uninitialized);
    return readUpTo(fd.get(), magic) == kMagicBytes && magic == QByteArrayView(kMagic, kMagicBytes);
}

ReadResult read(const QString& path, const QString& password)
{
    const Fd fd = openForReading(path);
    const int error = errno;
    if (!fd.isOpen())
        return {error == ENOENT || error == ENOTDIR ? Err::FileNotFound
                : error == EINVAL || error == ELOOP || error == ENXIO || error == EISDIR
                    ? Err::NotADatabase // a folder, a link, a pipe: nothing of ours
                    : errorFromErrno(error),
                {},
                {}};
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0)
        return {Err::Generic, {}, {}};
    // Checked before allocating: the size on disk bounds everything read below.
    if (!S_ISREG(info.st_mode) || info.st_size < kHeaderBytes + kTagBytes ||
        info.st_size > kHeaderBytes + kMaxPlainBytes + kTagBytes)
        return {Err::NotADatabase, {}, {}};
    QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
    const qsizetype got = readUpTo(fd.get(), bytes);
    if (got < 0)
        return {errorFromErrno(errno), {}, {}};
    bytes.truncate(got); // a file shortened meanwhile reads as truncated
    ReadResult result = readBytes(bytes, password);
    result.stamp = stampOf(info, bytes.left(kHeaderBytes));
    return result;
}

ReadResult readBytes(const QByteArray& container, const QString& password)
{
    if (!sodiumReady())
        return {Err::Generic, {}, {}};
    const std::optional<Header> header = Header::parse(container);
    if (!header || container.size() != kHeaderBytes + header->plainBytes + kTagBytes)
        return {Err::NotADatabase, {}, {}};
    const auto key = processState().keys.key(password, header->salt, header->limits);
    if (!key)
        return {Err::Generic, {}, {}};
    ReadResult result;
    result.plain = QByteArray(header->plainBytes, Qt::Uninitialized);
    unsigned long long plainBytes = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(result.plain.data()), &plainBytes,
                                                   nullptr, bytesOf(container) + kHeaderBytes,
                                                   std::size_t(header->plainBytes + kTagBytes), bytesOf(container),
                                                   kHeaderBytes, header->nonce.data(), key->data()) != 0)
        return {Err::BadPassword, {}, {}};
    keepOutOfCoreDumps();
    return result;
}

namespace {

// The container of `plain` under `header`'s salt and limits with a fresh nonce; empty when no key could be derived.
QByteArray encrypt(Header header, const QString& password, const QByteArray& plain)
{
    randombytes_buf(header.nonce.data(), header.nonce.size());
    header.plainBytes = plain.size();
    const auto key = processState().keys.key(password, header.salt, header.limits);
    if (!key)
        return {};
    const QByteArray head = header.encode();
    QByteArray file = head;
    file.resize(kHeaderBytes + plain.size() + kTagBytes);
    unsigned long long cipherBytes = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(reinterpret_cast<unsigned char*>(file.data()) + kHeaderBytes,
                                               &cipherBytes, bytesOf(plain), std::size_t(plain.size()), bytesOf(head),
                                               std::size_t(head.size()), nullptr, header.nonce.data(), key->data());
    return file;
}

} // namespace

int write(const QString& path, const QString& password, const QByteArray& plain, Stamp* written)
{
    if (!sodiumReady() || plain.size() > kMaxPlainBytes)
        return Err::Generic;
    ProcessState& state = processState();
    const QString target = resolveTarget(path);
    Header header;
    if (const std::optional<Header> existing = readHeader(target)) {
        header.limits = existing->limits;
        header.salt = existing->salt;
    } else {
        header.limits = newFileLimits(state);
        if (const std::optional<Salt> known = state.keys.knownSalt(password, header.limits))
            header.salt = *known;
        else
            randombytes_buf(header.salt.data(), header.salt.size());
    }
    const QByteArray file = encrypt(header, password, plain);
    if (file.isEmpty())
        return Err::Generic;
    return replaceFile(target, file, written);
}

QByteArray seal(const QString& password, const QByteArray& plain)
{
    if (!sodiumReady() || plain.size() > kMaxPlainBytes)
        return {};
    Header header;
    header.limits = newFileLimits(processState());
    randombytes_buf(header.salt.data(), header.salt.size());
    return encrypt(header, password, plain);
}

bool asksMoreThanOwnLimits(const QByteArray& container)
{
    const std::optional<Header> header = Header::parse(container);
    return header && !header->limits.within(kOwnLimits) && !header->limits.within(kEarlierOwnLimits);
}

std::optional<Stamp> stamp(const QString& path)
{
    const Fd fd = openForReading(path);
    struct stat info
    {
    };
    if (!fd.isOpen() || ::fstat(fd.get(), &info) != 0)
        return std::nullopt;
    QByteArray head(kHeaderBytes, Qt::Uninitialized);
    const qsizetype got = S_ISREG(info.st_mode) ? readUpTo(fd.get(), head) : 0;
    head.truncate(std::max<qsizetype>(got, 0));
    return stampOf(info, head);
}

WriteLock::WriteLock(const QString& path) : WriteLock(path, std::chrono::milliseconds(Engine::instance().busyTimeout()))
{
}

WriteLock::WriteLock(const QString& path, std::chrono::milliseconds wait)
{
    Fd fd(platform::openHomeFd(path + QLatin1String(".lock"), O_RDWR | O_CREAT));
    if (!fd.isOpen()) {
        m_error = errno;
        return;
    }
    // Bounded: another connection, also one of this process, may hold it for good.
    if (!platform::lockHomeFile(fd.get(), wait)) {
        m_error = errno == 0 || errno == EINTR ? EWOULDBLOCK : errno;
        return;
    }
    m_fd = fd.release();
}

WriteLock::~WriteLock()
{
    // Closing the descriptor releases the lock; the lock file stays so that waiting processes lock the same file.
    if (m_fd >= 0)
        ::close(m_fd);
}

// The process may run on one processor only: a thread ahead would take its time from the work it was to overlap,
// and the derivation's memory, mapped and filled in one go, holds up every mapping the other thread asks for.
bool KeyAhead::oneCore()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    return ::sched_getaffinity(0, sizeof(allowed), &allowed) == 0 && CPU_COUNT(&allowed) == 1;
}

KeyAhead::KeyAhead(const QString& password)
{
    ProcessState& state = processState();
    const Limits limits = newFileLimits(state);
    // One started earlier is still deriving (a first start begins one before it knows its files): asking the
    // cache would wait for it here, and the save that needs the key waits for it anyway.
    if (!sodiumReady() || state.keysAhead.load() > 0 || state.keys.knownSalt(password, limits) || oneCore())
        return;
    std::promise<void> held;
    std::future<void> heldNow = held.get_future();
    ++state.keysAhead;
    std::thread([shared = sharedProcessState(), password, limits, held = std::move(held)]() mutable {
        // Behind the thread that builds the window: on a single core the window comes first, and whoever needs
        // the key later waits for it with the core to itself.
        (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
        Salt salt;
        randombytes_buf(salt.data(), salt.size());
        (void)shared->keys.key(password, salt, limits, [&held] { held.set_value(); });
        --shared->keysAhead;
    }).detach();
    // From here on the cache is held until the key is in it: a save that needs the key waits for it there.
    heldNow.wait();
}

void useFastKeyDerivationForTests()
{
    processState().fastKeyDerivation = true;
}

void forgetKeys()
{
    processState().keys.clear();
}

int keyDerivationCount()
{
    return processState().keys.derivations();
}

} // namespace dao::securefile
