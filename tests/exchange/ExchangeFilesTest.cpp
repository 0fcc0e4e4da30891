#include "exchange/ExchangeFiles.h"

#include "platform/PrivateFile.h"
#include "support/FileSizeLimit.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

class ExchangeFilesTest : public testsupport::TempHomeTest
{
};

TEST_F(ExchangeFilesTest, WritesCapitalsAndFindsAnyCase)
{
    EXPECT_EQ(exchange::writePath(home(), QStringLiteral("Birthday.txt")), homeFile(QStringLiteral("BIRTHDAY.TXT")));
    EXPECT_TRUE(exchange::findFile(home(), QStringLiteral("APPOINTS.TXT")).isEmpty());

    const QString mailed = writeHomeFile(QStringLiteral("appoints.txt"), "x");
    EXPECT_EQ(exchange::findFile(home(), QStringLiteral("APPOINTS.TXT")), mailed);
    // A name that only starts the same is another file.
    writeHomeFile(QStringLiteral("APPOINTS.TXT.bak"), "y");
    EXPECT_EQ(exchange::findFile(home(), QStringLiteral("Appoints.Txt")), mailed);

    const QString own = writeHomeFile(QStringLiteral("APPOINTS.TXT"), "z");
    EXPECT_EQ(exchange::findFile(home(), QStringLiteral("appoints.txt")), own);
    // A folder of that name is no file.
    ASSERT_TRUE(QDir(home()).mkdir(QStringLiteral("events.txt")));
    EXPECT_TRUE(exchange::findFile(home(), QStringLiteral("EVENTS.TXT")).isEmpty());
}

TEST_F(ExchangeFilesTest, SavesForTheOwnerOnlyAndReplacesWhole)
{
    const QString path = exchange::writePath(home(), QStringLiteral("APPOINTS.TXT"));
    writeHomeFile(QStringLiteral("APPOINTS.TXT"), "an older and longer file");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));

    EXPECT_EQ(exchange::saveFile(path, "new"), QString());
    EXPECT_EQ(readHomeFile(QStringLiteral("APPOINTS.TXT")), "new");
    const QFileDevice::Permissions permissions = QFileInfo(path).permissions();
    EXPECT_TRUE(permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(permissions &
                 (QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                  QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));

    EXPECT_NE(exchange::saveFile(homeFile(QStringLiteral("missing/APPOINTS.TXT")), "x"), QString());
}

// A disk that fills during the write says so, whether the file is larger than a write's buffer (a contacts file)
// or smaller (a few books), and leaves the old file whole.
TEST_F(ExchangeFilesTest, AFullDiskIsNamedAndKeepsTheOldFile)
{
    const QString path = writeHomeFile(QStringLiteral("BOOKS.TXT"), "old");
    for (const qsizetype size : {qsizetype(2 * 3475), qsizetype(3 * 12807)}) {
        SCOPED_TRACE(size);
        QString error;
        {
            const testsupport::FileSizeLimit limit(4096);
            error = exchange::saveFile(path, QByteArray(size, 'b'));
        }
        EXPECT_EQ(error, QStringLiteral("Disk full."));
        EXPECT_EQ(readHomeFile(QStringLiteral("BOOKS.TXT")), "old");
        EXPECT_EQ(QDir(home()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("BOOKS.TXT")});
        // The same when the disk itself has no room left (ENOSPC), for one file or a pair.
        {
            const platform::DiskRoomLimit full(4096);
            error = exchange::saveFile(path, QByteArray(size, 'b'));
        }
        EXPECT_EQ(error, QStringLiteral("Disk full."));
        {
            const platform::DiskRoomLimit full(size + 10);
            error = exchange::saveFiles(
                {{homeFile(QStringLiteral("RECIPESA.TXT")), QByteArray(size, 'a')}, {path, QByteArray(size, 'b')}});
        }
        EXPECT_EQ(error, path + QStringLiteral(": Disk full."));
        EXPECT_EQ(readHomeFile(QStringLiteral("BOOKS.TXT")), "old");
        EXPECT_EQ(QDir(home()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("BOOKS.TXT")});
    }
}

// A link planted at an exchange file's name is replaced by the export, never written through to its target.
TEST_F(ExchangeFilesTest, AnExportReplacesALinkAtItsNameAndLeavesTheTargetAlone)
{
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("own.rc"));
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mine");
    }
    const QString path = homeFile(QStringLiteral("CONTACTS.TXT"));
    ASSERT_TRUE(QFile::link(target, path));
    EXPECT_EQ(exchange::saveFile(path, "\"card\"\r\n"), QString());
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(readHomeFile(QStringLiteral("CONTACTS.TXT")), "\"card\"\r\n");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "mine");
}

TEST_F(ExchangeFilesTest, AFileAboveTheCapIsRefusedByNameBeforeItIsRead)
{
    QByteArray bytes;
    const QString small = writeHomeFile(QStringLiteral("APPOINTS.TXT"), "\"a\"\r\n");
    EXPECT_EQ(exchange::readExchangeFile(small, bytes), QString());
    EXPECT_EQ(bytes, "\"a\"\r\n");

    const QString big = homeFile(QStringLiteral("CONTACTS.CSV"));
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(exchange::kLargestExchangeFile)); // sparse: the cap itself is read
    file.close();
    EXPECT_EQ(exchange::readExchangeFile(big, bytes), QString());
    EXPECT_EQ(bytes.size(), exchange::kLargestExchangeFile);
    ASSERT_TRUE(QFile::resize(big, exchange::kLargestExchangeFile + 1));
    const QString error = exchange::readExchangeFile(big, bytes);
    EXPECT_TRUE(error.contains(QStringLiteral("CONTACTS.CSV")) && error.contains(QStringLiteral("16 MB")))
        << error.toStdString();
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_TRUE(exchange::readExchangeFile(homeFile(QStringLiteral("NONE.TXT")), bytes).contains("NONE.TXT"));
    // An export refuses what the import would, in its words.
    EXPECT_EQ(exchange::tooLargeFile(big, exchange::kLargestExchangeFile, QStringLiteral("written")), QString());
    EXPECT_EQ(exchange::tooLargeFile(big, exchange::kLargestExchangeFile + 1, QStringLiteral("written")),
              QString(error).replace(QStringLiteral("not read"), QStringLiteral("not written")));
}

} // namespace

namespace {

// A killed export left its hidden draft beside the file; the next export of that file removes it, and only it.
TEST_F(ExchangeFilesTest, AnExportRemovesTheDraftsAKilledExportOfItsFileLeft)
{
    const QString path = homeFile(QStringLiteral("BOOKS.TXT"));
    QTemporaryDir elsewhere;
    const QString outside = QDir(elsewhere.path()).filePath(QStringLiteral("secret"));
    writeHomeFile(QStringLiteral("outside"), "x");
    QFile(homeFile(QStringLiteral("outside"))).copy(outside);
    const struct
    {
        const char* name;
        bool removed;
    } cases[] = {
        {".BOOKS.TXT.a1B2c3", true},     // a killed export's
        {".BOOKS.TXT.w1W2w3", false},    // another copy's export, writing it now
        {".MOVIES.TXT.a1B2c3", false},   // another file's: left to its own export or the next start
        {"BOOKS.TXT.a1B2c3", false},     // not hidden: not ours
        {".BOOKS.TXT.a1B2c3.x", false},  // not the pattern
        {".BOOKS.TXT.l1n2k3", false},    // a link: neither it nor its target
        {"sub/.BOOKS.TXT.a1B2c3", false} // another folder
    };
    QDir(home()).mkdir(QStringLiteral("sub"));
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        if (name.endsWith(QLatin1String("l1n2k3")))
            ASSERT_TRUE(QFile::link(outside, homeFile(name)));
        else
            writeHomeFile(name, QByteArray(64 << 10, 'd'));
    }
    const int writing =
        ::open(QFile::encodeName(homeFile(QStringLiteral(".BOOKS.TXT.w1W2w3"))).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writing, 0);
    ASSERT_EQ(::flock(writing, LOCK_EX), 0);

    EXPECT_EQ(exchange::saveFile(path, "\"book\"\r\n"), QString());

    ::close(writing);
    EXPECT_EQ(readHomeFile(QStringLiteral("BOOKS.TXT")), "\"book\"\r\n");
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo(homeFile(QString::fromLatin1(c.name))).isSymLink() ||
                      QFileInfo::exists(homeFile(QString::fromLatin1(c.name))),
                  !c.removed)
            << c.name;
    QFile target(outside);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), "x");
    // The export left no draft of its own.
    EXPECT_EQ(QDir(home()).entryList({QStringLiteral(".BOOKS.TXT.*")}, QDir::Files | QDir::Hidden),
              QStringList({".BOOKS.TXT.a1B2c3.x", ".BOOKS.TXT.l1n2k3", ".BOOKS.TXT.w1W2w3"}));
}

} // namespace

namespace {

// A date in numbers is read in the locale's day order, a two-digit year before 30 in this century; a text that is
// not three such numbers goes to the general reader.
TEST(IsDateText, ReadsNumbersInTheLocalesDayOrder)
{
    const QLocale before;
    struct Case
    {
        QLocale::Country country;
        const char* text;
        bool date;
    };
    const Case cases[] = {
        {QLocale::UnitedKingdom, "03/04/1970", true},  {QLocale::UnitedKingdom, " 3.4.70 ", true},
        {QLocale::UnitedKingdom, "31-12-1999", true},  {QLocale::UnitedKingdom, "31/02/2000", false},
        {QLocale::UnitedKingdom, "13/13/2000", false}, {QLocale::UnitedKingdom, "29/02/00", true},
        {QLocale::UnitedKingdom, "29/02/30", false},   {QLocale::UnitedKingdom, "", false},
        {QLocale::UnitedStates, "12/31/1999", true},   {QLocale::UnitedStates, "31/12/1999", false},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(QLocale(QLocale::English, c.country));
        EXPECT_EQ(exchange::isDateText(QString::fromUtf8(c.text)), c.date) << c.text;
    }
    QLocale::setDefault(before);
}

} // namespace
