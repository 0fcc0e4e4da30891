#include "data/ContentStamp.h"

#include "platform/IniFile.h"
#include "platform/dao/Dao.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A stamp stands for the file's whole content: none while a write could still hide in the clock's step, for what is
// no plain file, or while the engine keeps part of the content in a file beside it.
TEST(ContentStampTest, AFileIsStampedOnlyWhileItsTimesTellItsWholeContent)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ZELTO.MDB"));
    ASSERT_TRUE(write(file, "rows"));
    EXPECT_TRUE(data::contentStamp(file).isEmpty()) << "just written";
    QThread::msleep(150);
    const QString stamp = data::contentStamp(file);
    EXPECT_FALSE(stamp.isEmpty());
    EXPECT_EQ(data::contentStamp(file), stamp);

    for (const char* suffix : {"-wal", "-journal"}) {
        const QString beside = file + QLatin1String(suffix);
        ASSERT_TRUE(write(beside, "log"));
        EXPECT_TRUE(data::contentStamp(file).isEmpty()) << suffix;
        ASSERT_TRUE(QFile::remove(beside));
    }
    EXPECT_EQ(data::contentStamp(file), stamp);

    const QString link = dir.filePath(QStringLiteral("link.MDB"));
    ASSERT_TRUE(QFile::link(file, link));
    QThread::msleep(150);
    EXPECT_TRUE(data::contentStamp(link).isEmpty()) << "a link";
    EXPECT_TRUE(data::contentStamp(dir.filePath(QStringLiteral("missing.MDB"))).isEmpty());
}

timespec modifiedAt(const QString& path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mtim : timespec{};
}

// Puts the file's modification time back to `time`, as a restore or a copy that keeps the times does.
bool setModified(const QString& path, const timespec& time)
{
    const timespec times[2] = {time, time};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// A home copied whole with its times (a restore, cp -a, a sync) is not looked at again; a write is, the engine's even
// when its modification time was put back after it, and another file of the home with the same times is no copy.
TEST(ContentStampTest, ACopyWithItsTimesKeepsTheStampAWriteDoesNot)
{
    QTemporaryDir home;
    QTemporaryDir copied;
    const QString file = home.filePath(QStringLiteral("SPORTS.MDB"));
    {
        auto db = dao::Engine::instance().createDatabase(file);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(db->execute(QStringLiteral("CREATE TABLE [Golf] ([USERNAME] TEXT)")).ok());
        ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO [Golf] VALUES ('Anna')")).ok());
    }
    QThread::msleep(150);
    const QString stamp = data::contentStamp(file);
    ASSERT_FALSE(stamp.isEmpty());

    const QString copy = copied.filePath(QStringLiteral("SPORTS.MDB"));
    ASSERT_TRUE(QFile::copy(file, copy));
    ASSERT_TRUE(setModified(copy, modifiedAt(file)));
    EXPECT_EQ(data::contentStamp(copy), stamp) << "another folder, inode and change time";
    const QString renamed = copied.filePath(QStringLiteral("MUSIC.MDB"));
    ASSERT_TRUE(QFile::copy(file, renamed));
    ASSERT_TRUE(setModified(renamed, modifiedAt(file)));
    EXPECT_NE(data::contentStamp(renamed), stamp) << "another file of the home";

    // The engine's write leaves the size as it was; its time put back, the header still tells.
    const timespec before = modifiedAt(copy);
    {
        auto db = dao::Engine::instance().openDatabase(copy);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(db->execute(QStringLiteral("UPDATE [Golf] SET [USERNAME]='Anne'")).ok());
    }
    ASSERT_EQ(QFileInfo(copy).size(), QFileInfo(file).size());
    ASSERT_TRUE(setModified(copy, before));
    EXPECT_NE(data::contentStamp(copy), stamp) << "written, its time put back";

    // Another program's write of a byte of the content, the header untouched: its time moved.
    ASSERT_TRUE(QFile::remove(copy) && QFile::copy(file, copy));
    {
        QFile other(copy);
        ASSERT_TRUE(other.open(QIODevice::ReadWrite));
        ASSERT_TRUE(other.seek(other.size() - 1));
        ASSERT_EQ(other.write("x"), 1);
    }
    QThread::msleep(150);
    EXPECT_NE(data::contentStamp(copy), stamp) << "written by another program";
}

// Whether another process would find the engine's read lock on the file taken (the range its readers lock).
bool readLockHeldElsewhere(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(name.constData(), O_RDONLY);
        struct flock asked
        {
        };
        asked.l_type = F_WRLCK;
        asked.l_whence = SEEK_SET;
        asked.l_start = 0x40000002;
        asked.l_len = 510;
        ::_exit(fd >= 0 && ::fcntl(fd, F_GETLK, &asked) == 0 && asked.l_type != F_UNLCK ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Stamping a file a connection of the program is reading, or opening another connection to it, leaves that
// connection's lock: a plain close() of the file would drop it, and another program could then write under the
// reader.
TEST(ContentStampTest, AStampLeavesTheLocksOfTheProgramsConnections)
{
    QTemporaryDir home;
    const QString file = home.filePath(QStringLiteral("ZELTO.MDB"));
    auto db = dao::Engine::instance().createDatabase(file);
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE(db->execute(QStringLiteral("CREATE TABLE [Notes] ([Text] TEXT)")).ok());
    ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO [Notes] VALUES ('milk')")).ok());
    QThread::msleep(150);
    ASSERT_TRUE(db->beginTrans().ok());
    ASSERT_TRUE(db->openRecordset(QStringLiteral("SELECT * FROM [Notes]")).ok());
    ASSERT_TRUE(readLockHeldElsewhere(file));
    EXPECT_FALSE(data::contentStamp(file).isEmpty());
    EXPECT_TRUE(readLockHeldElsewhere(file)) << "the reader's lock dropped by the stamp";
    // The engine's look at what a file is before it opens another connection to it, alike.
    ASSERT_TRUE(dao::Engine::instance().openDatabase(file).ok());
    EXPECT_TRUE(readLockHeldElsewhere(file)) << "the reader's lock dropped by another connection's open";
    ASSERT_TRUE(db->commitTrans().ok());
}

// The passes' stamps wait for one write of the settings once the start is over; a pass of the same key meanwhile
// builds on them, and an end before the write only means the next start looks again.
TEST(ContentStampTest, TheStampsOfAStartAreWrittenInOneWriteOnceItIsOver)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("zeltoreminder.ini"));
    const QString file = dir.filePath(QStringLiteral("ZELTO.MDB"));
    ASSERT_TRUE(write(ini, "[Settings]\r\nKeep=1\r\n"));
    ASSERT_TRUE(write(file, "rows"));
    QThread::msleep(150);
    const auto stored = [&ini](const char* key) {
        return platform::IniFile(ini).readString(u"Settings", QString::fromLatin1(key), {});
    };
    {
        data::CheckedFiles seeded(ini, QStringLiteral("SeedRowsChecked"));
        const data::CheckedFiles::Look look = seeded.begin(file);
        ASSERT_FALSE(seeded.unchanged(look));
        seeded.foundInOrder(look);
        seeded.save();
        data::CheckedFiles details(ini, QStringLiteral("DetailRowsChecked"));
        const data::CheckedFiles::Look again = details.begin(file);
        details.foundInOrder(again);
        details.save();
    }
    EXPECT_EQ(stored("SeedRowsChecked"), QString()) << "not written during the start";
    data::CheckedFiles later(ini, QStringLiteral("SeedRowsChecked"));
    EXPECT_TRUE(later.unchanged(later.begin(file))) << "a pass of the same start sees them";
    const auto inode = [&ini] {
        struct stat info
        {
        };
        return ::stat(QFile::encodeName(ini).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    const ino_t before = inode();
    data::keepCheckedFiles();
    const QString stamp = data::contentStamp(file);
    EXPECT_EQ(stored("SeedRowsChecked"), stamp);
    EXPECT_EQ(stored("DetailRowsChecked"), stamp);
    EXPECT_EQ(stored("Keep"), "1");
    const ino_t written = inode();
    EXPECT_NE(written, before) << "a settings file written anew";
    data::keepCheckedFiles();
    EXPECT_EQ(inode(), written) << "nothing more to write";
}

} // namespace
