/*
 * Checks an encrypted single-file container from outside: tests write through sf::write or build
 * bytes by hand, then compare what sf::read and sf::readBytes report with the raw bytes at the
 * header offsets below. The fixture gives each test a home folder of its own, but derived keys and
 * their counter belong to the whole process. Tests that count derivations therefore work with
 * differences from a starting value, and clear the cache where an earlier key would change the
 * result. Others change process-wide state such as the umask, the CPU affinity or the effective
 * user, and put it back before going on.
 */
#include "platform/dao/SecureFile.h"

#include "platform/dao/DaoTypes.h"
#include "support/FileSizeLimit.h"
#include "support/TempHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sodium.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sf = dao::securefile;

namespace {

// Offsets of the container's header fields.
constexpr int kVersionAt = 8;
// The fields follow each other without gaps: one version byte at 8, three 64-bit little-endian
// numbers at 9, 17 and 25, 16 bytes of salt at 33 and 24 bytes of nonce at 49, which ends at 73.
constexpr int kOpsAt = 9;
constexpr int kMemAt = 17;
constexpr int kLengthAt = 25;
constexpr int kSaltAt = 33;
constexpr int kNonceAt = 49;
constexpr int kHeaderBytes = 73;
// The authentication tag follows the ciphertext, which is as long as the plain image, so a
// container of an empty image has 73 + 0 + 16 = 89 bytes.
constexpr int kTagBytes = 16;

const QString kPassword = QStringLiteral("Kl33ne-Maus");

// The value of a byte depends on its index alone (0 gives 0, 1 gives 131, 7 gives 918 & 0xff =
// 150). Two calls thus agree, and a shorter image is the beginning of a longer one.
QByteArray sampleImage(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 7) & 0xff);
    return bytes;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Overwrites eight bytes in place, so the array must already reach at + 8. The non-const data()
// detaches first, which keeps the array that `bytes` was copied from unchanged.
void setLittleEndian(QByteArray& bytes, int at, quint64 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// Hidden and system entries are listed too, so that a leftover temporary file shows up even under
// a dot name.
QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A container built here from the documented layout, independently of the writer.
QByteArray handMadeContainer(const QByteArray& plain, const QByteArray& password, quint64 ops, quint64 mem)
{
    QByteArray header("ZELTOSEC\x01", 9);
    // resize() does not set the added bytes; the three numbers, the salt and the nonce written
    // below cover 9 to 72 completely.
    header.resize(kHeaderBytes);
    setLittleEndian(header, kOpsAt, ops);
    setLittleEndian(header, kMemAt, mem);
    setLittleEndian(header, kLengthAt, quint64(plain.size()));
    // Taken after the last resize of the header, which could have moved its buffer.
    auto* raw = reinterpret_cast<unsigned char*>(header.data());
    randombytes_buf(raw + kSaltAt, 16);
    randombytes_buf(raw + kNonceAt, 24);
    unsigned char key[32];
    if (crypto_pwhash(key, sizeof key, password.constData(), std::size_t(password.size()), raw + kSaltAt, ops,
                      std::size_t(mem), crypto_pwhash_ALG_ARGON2ID13) != 0)
        ADD_FAILURE() << "key derivation failed";
    // Resizing the copy gives it a buffer of its own, so `raw` still points into `header` and can
    // serve as additional data and nonce source below.
    QByteArray file = header;
    file.resize(kHeaderBytes + plain.size() + kTagBytes);
    // All 73 header bytes go in as additional data: the tag covers them although they stay
    // readable. Ciphertext and tag land directly behind the header in `file`, and the output
    // length is not asked for because it is known to be plain size + 16.
    crypto_aead_xchacha20poly1305_ietf_encrypt(reinterpret_cast<unsigned char*>(file.data()) + kHeaderBytes, nullptr,
                                               reinterpret_cast<const unsigned char*>(plain.constData()),
                                               std::size_t(plain.size()), raw, kHeaderBytes, nullptr, raw + kNonceAt,
                                               key);
    return file;
}

class SecureFileTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // sodium_init() returns 1 instead of 0 once the library is initialised, as from the second
        // test of a process on, so only a negative value is a failure.
        ASSERT_GE(sodium_init(), 0);
        sf::useFastKeyDerivationForTests();
    }

    // Writes a container of `plain` at the app home's DATAP.MDB and returns its path.
    QString writeVault(const QByteArray& plain, const QString& password = kPassword)
    {
        const QString path = homeFile(QStringLiteral("DATAP.MDB"));
        // EXPECT, not ASSERT: the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_EQ(sf::write(path, password, plain), 0);
        return path;
    }
};

TEST_F(SecureFileTest, RoundTripsImagesOfEverySize)
{
    // Zero checks that an image without content still makes a full container of 89 bytes; 1 << 20
    // gives 1,048,665.
    for (const int size : {0, 1, 4096, 1 << 20}) {
        SCOPED_TRACE(size);
        const QByteArray plain = sampleImage(size);
        const QString path = writeVault(plain);
        EXPECT_TRUE(sf::isContainer(path));
        EXPECT_EQ(QFileInfo(path).size(), kHeaderBytes + size + kTagBytes);
        const sf::ReadResult result = sf::read(path, kPassword);
        EXPECT_EQ(result.error, 0);
        EXPECT_EQ(result.plain, plain);
    }
}

TEST_F(SecureFileTest, OnlyTheExactPasswordOpens)
{
    const QString password = QStringLiteral("Pässwörd 9");
    const QString path = writeVault("journal", password);
    EXPECT_EQ(sf::read(path, password).plain, "journal");
    // The wrong passwords differ in case, in spelling, by being empty and by a trailing blank, so
    // any folding or trimming of the input would let one through.
    for (const QString& wrong :
         {QStringLiteral("pässwörd 9"), QStringLiteral("Passwort 9"), QString(), QStringLiteral("Pässwörd 9 ")}) {
        SCOPED_TRACE(wrong.toStdString());
        const sf::ReadResult result = sf::read(path, wrong);
        EXPECT_EQ(result.error, dao::Err::BadPassword);
        EXPECT_TRUE(result.plain.isEmpty());
    }
}

TEST_F(SecureFileTest, MissingFileAndForeignFiles)
{
    const QString missing = homeFile(QStringLiteral("DATAJ.MDB"));
    EXPECT_EQ(sf::read(missing, kPassword).error, dao::Err::FileNotFound);
    EXPECT_EQ(sf::read(homeFile(QStringLiteral("nofolder/DATAJ.MDB")), kPassword).error, dao::Err::FileNotFound);
    EXPECT_FALSE(sf::isContainer(missing));
    EXPECT_FALSE(sf::isContainer(home()));
    // A folder exists, so it is reported as a wrong kind of file and not as a missing one.
    EXPECT_EQ(sf::read(home(), kPassword).error, dao::Err::NotADatabase);

    const QString sqlite = writeHomeFile(QStringLiteral("plain.mdb"), QByteArray("SQLite format 3\0", 16));
    EXPECT_FALSE(sf::isContainer(sqlite));
    // A container of a later version is still ours, though this build cannot read it.
    QByteArray later = fileBytes(writeVault("x"));
    later[kVersionAt] = 2;
    EXPECT_TRUE(sf::isContainer(writeHomeFile(QStringLiteral("later.mdb"), later)));
}

TEST_F(SecureFileTest, NoClearTextReachesTheFolder)
{
    const QByteArray marker = "MARKER-7f3a-Bankkonto-Geheimzahl";
    // The same 100 pattern bytes stand at the start of the image and again behind the marker, so
    // the search further down would find either copy.
    const QByteArray plain = sampleImage(10000) + marker + sampleImage(100);
    const QString path = writeVault(plain);
    // The second save replaces an existing file; the folder listing at the end shows that neither
    // the old version nor a temporary file stays beside it.
    ASSERT_EQ(sf::write(path, kPassword, plain + marker), 0);
    EXPECT_FALSE(fileBytes(path).contains(marker));
    EXPECT_FALSE(fileBytes(path).contains(sampleImage(100)));
    EXPECT_EQ(folderEntries(home()), QStringList{QStringLiteral("DATAP.MDB")});
}

TEST_F(SecureFileTest, OnceAContainerIsOpenNoCoreFileGetsItsClearImage)
{
    const QString path = writeVault(sampleImage(1000));
    // The flag belongs to the process and an earlier successful read may have cleared it. It is
    // set after the vault is written, so only the two reads below can account for a change.
    ASSERT_EQ(::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0), 0);
    EXPECT_NE(sf::read(path, QStringLiteral("wrong")).error, 0);
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1) << "nothing clear was opened";
    ASSERT_EQ(sf::read(path, kPassword).error, 0);
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
}

TEST_F(SecureFileTest, ASealedTextOpensWithItsPasswordOnly)
{
    // seal() and readBytes() work on a container held in memory, with no file involved.
    const QByteArray sealed = sf::seal(kPassword, "the other key");
    ASSERT_FALSE(sealed.isEmpty());
    EXPECT_FALSE(sealed.contains("the other key"));
    EXPECT_EQ(sf::readBytes(sealed, kPassword).plain, "the other key");
    EXPECT_EQ(sf::readBytes(sealed, QStringLiteral("kl33ne-maus")).error, dao::Err::BadPassword);
}

TEST_F(SecureFileTest, EveryChangedByteIsRefused)
{
    const QByteArray valid = fileBytes(writeVault(sampleImage(300)));
    const int size = int(valid.size());
    std::vector<int> positions;
    for (int at = 0; at < kHeaderBytes; ++at)
        positions.push_back(at);
    // Behind the header a sample is enough. With 389 bytes in all these are 73, 223 and 372 in the
    // ciphertext (first, inner, last) and 373 and 388, the ends of the tag.
    for (const int at : {kHeaderBytes, kHeaderBytes + 150, size - kTagBytes - 1, size - kTagBytes, size - 1})
        positions.push_back(at);

    for (const int at : positions) {
        SCOPED_TRACE(at);
        QByteArray changed = valid;
        // Flipping all eight bits guarantees a different value whatever the byte was.
        changed[at] = char(changed[at] ^ 0xff);
        const sf::ReadResult result = sf::readBytes(changed, kPassword);
        EXPECT_TRUE(result.plain.isEmpty());
        // Magic, version and length can be judged without a key: at 25 the length 300 (0x012c)
        // becomes 467 (0x01d3) and no longer fits the file. A changed salt leads to another key,
        // and a changed nonce, ciphertext or tag fails authentication, which cannot be told from a
        // wrong password.
        if (at <= kVersionAt || (at >= kLengthAt && at < kSaltAt))
            EXPECT_EQ(result.error, dao::Err::NotADatabase);
        else if (at >= kSaltAt)
            EXPECT_EQ(result.error, dao::Err::BadPassword);
        else // limits: out of bounds, or a different key
            EXPECT_TRUE(result.error == dao::Err::NotADatabase || result.error == dao::Err::BadPassword)
                << result.error;
    }
}

TEST_F(SecureFileTest, TruncatedOrExtendedFilesAreNotContainers)
{
    const QString path = writeVault(sampleImage(500));
    const QByteArray valid = fileBytes(path);
    const qsizetype size = valid.size();
    // The stored length stays 500 throughout, so even the cut to 89 bytes, the size of a complete
    // empty container, does not fit. The answer must be NotADatabase, since BadPassword would
    // blame the user's input for a damaged file.
    for (const qsizetype length :
         {qsizetype(1), qsizetype(8), qsizetype(9), qsizetype(kHeaderBytes - 1), qsizetype(kHeaderBytes),
          qsizetype(kHeaderBytes + kTagBytes - 1), qsizetype(kHeaderBytes + kTagBytes), size / 2, size - 1}) {
        SCOPED_TRACE(length);
        const QString cut = writeHomeFile(QStringLiteral("cut.mdb"), valid.left(length));
        EXPECT_EQ(sf::read(cut, kPassword).error, dao::Err::NotADatabase);
    }
    const QString extended = writeHomeFile(QStringLiteral("long.mdb"), valid + '\0');
    EXPECT_EQ(sf::read(extended, kPassword).error, dao::Err::NotADatabase);
}

TEST_F(SecureFileTest, BrokenInputs)
{
    const QByteArray valid = fileBytes(writeVault("abc"));
    // Changes one field in a copy of a valid container, so that a refusal can only come from that
    // field.
    const auto with = [&](int at, quint64 value) {
        QByteArray bytes = valid;
        setLittleEndian(bytes, at, value);
        return bytes;
    };
    QByteArray wrongVersion = valid;
    wrongVersion[kVersionAt] = 0;

    // The image is "abc", so lengths 4 and 2 miss by one in each direction. The largest length
    // matters for the arithmetic: 2^64 - 1 plus the 89 bytes of header and tag wraps round to 88
    // in 64 bits.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty file", QByteArray()},
        {"magic only", QByteArray("ZELTOSEC")},
        {"magic and version only", QByteArray("ZELTOSEC\x01", 9)},
        {"wrong version", wrongVersion},
        {"plain database file", QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\0')},
        {"lower-case magic", QByteArray("zeltosec") + valid.mid(8)},
        {"no passes", with(kOpsAt, 0)},
        {"endless passes", with(kOpsAt, ~quint64(0))},
        {"memory below minimum", with(kMemAt, 1024)},
        {"a terabyte of memory", with(kMemAt, quint64(1) << 40)},
        {"length beyond the file", with(kLengthAt, 4)},
        {"length short of the file", with(kLengthAt, 2)},
        {"length of 16 EiB", with(kLengthAt, ~quint64(0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeHomeFile(QStringLiteral("broken.mdb"), c.bytes);
        const sf::ReadResult result = sf::read(path, kPassword);
        EXPECT_EQ(result.error, dao::Err::NotADatabase);
        EXPECT_TRUE(result.plain.isEmpty());
    }
}

TEST_F(SecureFileTest, ReadsTheLayoutWithTheLimitsStoredInTheFile)
{
    // The right key comes out only if the reader derives it with the two values stored in the
    // header.
    const quint64 ops = 2;
    const quint64 mem = 16 * 1024;
    const QString path =
        writeHomeFile(QStringLiteral("DATAJ.MDB"), handMadeContainer("entry", kPassword.toUtf8(), ops, mem));
    const sf::ReadResult result = sf::read(path, kPassword);
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(result.plain, "entry");

    // Saving keeps the file's salt and limits, with a fresh nonce, and needs no new key.
    const QByteArray before = fileBytes(path);
    // Counted after the first read, which put the key in the cache; the save and the read after it
    // must both manage with that one.
    const int derived = sf::keyDerivationCount();
    ASSERT_EQ(sf::write(path, kPassword, "entry two"), 0);
    const QByteArray after = fileBytes(path);
    // Sixteen bytes from here take in both limits, passes and memory, at eight bytes each.
    EXPECT_EQ(after.mid(kOpsAt, 16), before.mid(kOpsAt, 16));
    EXPECT_EQ(after.mid(kSaltAt, 16), before.mid(kSaltAt, 16));
    EXPECT_NE(after.mid(kNonceAt, 24), before.mid(kNonceAt, 24));
    EXPECT_EQ(sf::read(path, kPassword).plain, "entry two");
    EXPECT_EQ(sf::keyDerivationCount(), derived);
}

TEST_F(SecureFileTest, FilesMadeWithTheEarlierLimitsStillOpenAsTheProgramsOwn)
{
    // Three passes over 64 MiB: what every container of an earlier version of the program carries.
    const QByteArray earlier = handMadeContainer("ledger", kPassword.toUtf8(), 3, quint64(64) << 20);
    EXPECT_EQ(sf::readBytes(earlier, kPassword).plain, "ledger");

    // Makes a container of consistent size, 89 bytes with length 0, whose salt, nonce and tag are
    // not filled in: the cases only ask about its limits and never open it.
    const auto header = [](quint64 ops, quint64 mem) {
        QByteArray bytes("ZELTOSEC\x01", 9);
        bytes.resize(kHeaderBytes + kTagBytes);
        setLittleEndian(bytes, kOpsAt, ops);
        setLittleEndian(bytes, kMemAt, mem);
        setLittleEndian(bytes, kLengthAt, 0);
        return bytes;
    };
    constexpr quint64 MiB = quint64(1) << 20;
    // Neither number decides alone: twelve passes are within the limits at 16 MiB but not at 64,
    // and 64 MiB is within them for three passes but not for four. As passes times MiB, 3 × 64 and
    // 12 × 16 both make 192, while 12 × 17 = 204 already asks more.
    const struct
    {
        const char* name;
        QByteArray container;
        bool asksMore;
    } cases[] = {
        {"the earlier limits", earlier, false},
        {"twelve passes over 16 MiB", header(12, 16 * MiB), false},
        {"fewer passes over less memory", header(2, 8 * MiB), false},
        {"twelve passes over 64 MiB", header(12, 64 * MiB), true},
        {"four passes over 64 MiB", header(4, 64 * MiB), true},
        {"three passes over 128 MiB", header(3, 128 * MiB), true},
        {"twelve passes over 17 MiB", header(12, 17 * MiB), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sf::asksMoreThanOwnLimits(c.container), c.asksMore) << c.name;
}

TEST_F(SecureFileTest, EveryWriteUsesAFreshNonce)
{
    const QString path = writeVault("same");
    const QByteArray first = fileBytes(path);
    ASSERT_EQ(sf::write(path, kPassword, "same"), 0);
    const QByteArray second = fileBytes(path);
    EXPECT_NE(first.mid(kNonceAt, 24), second.mid(kNonceAt, 24));
    // Text and password are the same in both saves, so the fresh nonce has to show in the
    // ciphertext as well. Under one key, a repeated nonce would give away the XOR of two images.
    EXPECT_NE(first.mid(kHeaderBytes), second.mid(kHeaderBytes));
}

TEST_F(SecureFileTest, KeysAreCachedPerPasswordAndSalt)
{
    // Keys earlier tests of this process derived would be taken from the cache and change the counts.
    sf::forgetKeys();
    const int start = sf::keyDerivationCount();
    const QString vault = writeVault("vault");
    const QString journal = homeFile(QStringLiteral("DATAJ.MDB"));
    ASSERT_EQ(sf::write(journal, kPassword, "journal"), 0);
    // A new file for a password this process already derived takes that salt: one slow derivation.
    EXPECT_EQ(sf::keyDerivationCount(), start + 1);

    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(sf::read(vault, kPassword).plain, "vault");
        EXPECT_EQ(sf::read(journal, kPassword).plain, "journal");
    }
    ASSERT_EQ(sf::write(vault, kPassword, "vault 2"), 0);
    EXPECT_EQ(sf::keyDerivationCount(), start + 1);

    // A wrong password is a password not yet derived for this salt, so the attempt costs a
    // derivation although it fails.
    EXPECT_EQ(sf::read(vault, QStringLiteral("other")).error, dao::Err::BadPassword);
    EXPECT_EQ(sf::keyDerivationCount(), start + 2);

    // Another password never borrows the first one's salt.
    const QString other = homeFile(QStringLiteral("OTHER.MDB"));
    ASSERT_EQ(sf::write(other, QStringLiteral("different"), "other"), 0);
    EXPECT_EQ(sf::keyDerivationCount(), start + 3);
    EXPECT_NE(fileBytes(other).mid(kSaltAt, 16), fileBytes(vault).mid(kSaltAt, 16));

    // With the cache empty, the salt stored in the file is all that is needed to derive the same
    // key again.
    sf::forgetKeys();
    EXPECT_EQ(sf::read(vault, kPassword).plain, "vault 2");
    EXPECT_EQ(sf::keyDerivationCount(), start + 4);
}

TEST_F(SecureFileTest, AKeyIsDerivedAheadOnlyWhereAnotherProcessorCanDoIt)
{
    cpu_set_t all;
    // Asks for the processors this thread may use, which can be fewer than the machine has.
    ASSERT_EQ(::sched_getaffinity(0, sizeof(all), &all), 0);
    sf::forgetKeys();
    int start = sf::keyDerivationCount();
    if (CPU_COUNT(&all) > 1) {
        {
            const sf::KeyAhead ahead(kPassword);
        }
        // Its owner gone, the derivation still ends in the cache: the save waits for that key instead of
        // deriving another.
        ASSERT_EQ(sf::write(homeFile(QStringLiteral("DATAP.MDB")), kPassword, "vault"), 0);
        // One derivation in total, whether it had finished before the save began or the save had
        // to wait for it.
        EXPECT_EQ(sf::keyDerivationCount(), start + 1);
        EXPECT_EQ(sf::read(homeFile(QStringLiteral("DATAP.MDB")), kPassword).plain, "vault");
        EXPECT_EQ(sf::keyDerivationCount(), start + 1);
        // The second half needs an empty cache too, or its final save would find the key there and
        // derive nothing.
        sf::forgetKeys();
        start = sf::keyDerivationCount();
    }

    // On one processor the thread would only take the time of the work it was to overlap.
    cpu_set_t one;
    CPU_ZERO(&one);
    // Picks the first processor from the allowed set, as number 0 need not be in it.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(::sched_setaffinity(0, sizeof(one), &one), 0);
    {
        const sf::KeyAhead ahead(kPassword);
    }
    // Restored before the count is checked; the single-processor mask only has to hold while the
    // KeyAhead object exists.
    ASSERT_EQ(::sched_setaffinity(0, sizeof(all), &all), 0);
    EXPECT_EQ(sf::keyDerivationCount(), start);
    // The save derives the key itself.
    ASSERT_EQ(sf::write(homeFile(QStringLiteral("DATAJ.MDB")), kPassword, "journal"), 0);
    EXPECT_EQ(sf::keyDerivationCount(), start + 1);
}

TEST_F(SecureFileTest, ResultIsOwnerOnlyWhateverTheUmaskOrTheOldMode)
{
    const QString path = writeHomeFile(QStringLiteral("DATAP.MDB"), "old plain file");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    // The last mask takes the owner's write bit away: a file created with 0600 would end up as
    // 0600 & ~0277 = 0400. The mode must therefore be right independently of the umask.
    for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(0277)}) {
        SCOPED_TRACE(mask);
        const mode_t previous = ::umask(mask);
        // The result is kept and checked only after the umask is back, because a failing ASSERT
        // leaves the test at once.
        const int error = sf::write(path, kPassword, "secret");
        ::umask(previous);
        ASSERT_EQ(error, 0);
        struct stat info
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_EQ(sf::read(path, kPassword).plain, "secret");
    }
}

TEST_F(SecureFileTest, WritesThroughASymbolicLink)
{
    QDir(home()).mkdir(QStringLiteral("share"));
    const QString real = homeFile(QStringLiteral("share/DATAP.MDB"));
    const QString link = homeFile(QStringLiteral("DATAP.MDB"));
    ASSERT_EQ(sf::write(real, kPassword, "one"), 0);
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_EQ(sf::write(link, kPassword, "two"), 0);
    // A save that renamed its new file over the given path would leave a regular file here and the
    // old content in the shared folder.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(sf::read(real, kPassword).plain, "two");
}

// Makes a folder unwritable for this process; root needs to act as another user for that.
class UnwritableFolder
{
public:
    // The home is opened to 0755 so that the other user can pass through it to the folder. Both
    // modes are set before the switch, while the process still has the right to change them. Root
    // has to switch because permission bits do not stop it.
    explicit UnwritableFolder(const QString& home, const QString& folder)
        : m_home(QFile::encodeName(home)), m_folder(QFile::encodeName(folder))
    {
        ::chmod(m_home.constData(), 0755);
        ::chmod(m_folder.constData(), 0555);
        if (::geteuid() == 0)
            m_switched = ::seteuid(65534) == 0;
    }
    // Goes back to root first, since the other user may not change these modes. That works because
    // only the effective id was switched. The modes set here are fixed values, not the ones found
    // by the constructor.
    ~UnwritableFolder()
    {
        if (m_switched)
            (void)::seteuid(0);
        ::chmod(m_folder.constData(), 0755);
        ::chmod(m_home.constData(), 0700);
    }
    // A copy would undo the switch and the modes a second time, possibly while the other object
    // still relies on them.
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    // AT_EACCESS makes the check use the effective user; by default it would go by the real one,
    // which is still root after the switch.
    bool isUnwritable() const { return ::faccessat(AT_FDCWD, m_folder.constData(), W_OK, AT_EACCESS) != 0; }

private:
    QByteArray m_home;
    QByteArray m_folder;
    bool m_switched = false;
};

TEST_F(SecureFileTest, WriteIntoReadOnlyFolderFailsAndKeepsOldFile)
{
    QDir(home()).mkdir(QStringLiteral("data"));
    const QString folder = homeFile(QStringLiteral("data"));
    const QString path = folder + QStringLiteral("/DATAP.MDB");
    ASSERT_EQ(sf::write(path, kPassword, "old"), 0);
    const QByteArray before = fileBytes(path);
    {
        const UnwritableFolder guard(home(), folder);
        // Holds for instance when root could not switch users. Skipping returns from the test, and
        // the guard's destructor still restores the folder.
        if (!guard.isUnwritable())
            GTEST_SKIP() << "this process may write into any folder";
        EXPECT_EQ(sf::write(path, kPassword, "new"), dao::Err::PermissionDenied);
    }
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(sf::read(path, kPassword).plain, "old");
    EXPECT_EQ(folderEntries(folder), QStringList{QStringLiteral("DATAP.MDB")});
}

TEST_F(SecureFileTest, WriteThatRunsOutOfSpaceKeepsOldFile)
{
    const QString path = writeVault("old");
    const QByteArray before = fileBytes(path);
    {
        // The new container would need 100,089 bytes, so the write breaks off part-way. The block
        // ends the limit before the old file is compared.
        const testsupport::FileSizeLimit limit(4096);
        EXPECT_EQ(sf::write(path, kPassword, sampleImage(100000)), dao::Err::DiskFull);
    }
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(folderEntries(home()), QStringList{QStringLiteral("DATAP.MDB")});
}

TEST_F(SecureFileTest, WriteIntoMissingFolderFails)
{
    // Saving into a missing folder is a general error, whereas reading from one counts as a
    // missing file.
    EXPECT_EQ(sf::write(homeFile(QStringLiteral("gone/DATAP.MDB")), kPassword, "x"), dao::Err::Generic);
}

TEST_F(SecureFileTest, WriteLockExcludesOthersUntilDestroyed)
{
    const QString path = homeFile(QStringLiteral("DATAP.MDB"));
    // The lock is taken on a file beside the container, because every save puts a new inode at the
    // container's own path and a lock on the old one would no longer exclude anybody.
    const QByteArray lockPath = QFile::encodeName(path + QStringLiteral(".lock"));
    // Even a shared claim by another holder must wait while the write lock is held.
    const auto othersCanLock = [&] {
        // flock() belongs to the open file description, so a separate open() competes with the
        // lock even inside one process. Without O_CREAT a missing lock file counts as not
        // lockable.
        const int fd = ::open(lockPath.constData(), O_RDWR | O_CLOEXEC);
        const bool locked = fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0;
        if (fd >= 0)
            ::close(fd);
        return locked;
    };
    {
        const sf::WriteLock lock(path);
        ASSERT_TRUE(lock.isHeld());
        EXPECT_FALSE(othersCanLock());
        struct stat info
        {
        };
        ASSERT_EQ(::stat(lockPath.constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // Another holder, also this very process, is waited for no longer than asked.
        QElapsedTimer waited;
        waited.start();
        const sf::WriteLock waiting(path, std::chrono::milliseconds(150));
        EXPECT_FALSE(waiting.isHeld());
        EXPECT_EQ(waiting.error(), EWOULDBLOCK);
        // Five milliseconds of slack allow for timer rounding; the wide upper bound leaves room
        // for a busy machine.
        EXPECT_GE(waited.elapsed(), 145);
        EXPECT_LT(waited.elapsed(), 1500);
    }
    // Since the helper does not create the file, this also shows that the lock file stays in place
    // after the release.
    EXPECT_TRUE(othersCanLock());
    EXPECT_FALSE(sf::WriteLock(homeFile(QStringLiteral("gone/DATAP.MDB"))).isHeld());
}

TEST_F(SecureFileTest, StampTellsAReplacedFile)
{
    const QString path = homeFile(QStringLiteral("DATAP.MDB"));
    EXPECT_FALSE(sf::stamp(path).has_value());
    ASSERT_EQ(sf::write(path, kPassword, "one"), 0);
    const std::optional<sf::Stamp> first = sf::stamp(path);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->size, QFileInfo(path).size());
    EXPECT_EQ(sf::stamp(path), first);

    // The same size and possibly the same mtime: the new inode still tells.
    ASSERT_EQ(sf::write(path, kPassword, "two"), 0);
    // "one" and "two" are equally long, so both containers have 92 bytes and the size cannot give
    // the change away.
    const std::optional<sf::Stamp> second = sf::stamp(path);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->size, first->size);
    EXPECT_NE(second, first);

    // What a read or a write reports is the identity of the very content read or written.
    sf::Stamp written;
    ASSERT_EQ(sf::write(path, kPassword, "three", &written), 0);
    EXPECT_EQ(sf::stamp(path), written);
    const sf::ReadResult read = sf::read(path, kPassword);
    ASSERT_EQ(read.error, 0);
    EXPECT_EQ(read.stamp, written);
    EXPECT_FALSE(written.nonce.isEmpty());
}

} // namespace
