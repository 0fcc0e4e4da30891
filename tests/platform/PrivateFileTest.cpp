#include "platform/PrivateFile.h"

#include "support/FileSizeLimit.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class PrivateFileTest : public testsupport::TempHomeTest
{
protected:
    static struct stat statOf(const QString& path)
    {
        struct stat info
        {
        };
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
        return info;
    }
};

TEST_F(PrivateFileTest, RewritesOnlyWhatChangedOrIsNotPrivate)
{
    const QString path = homeFile("POPAPPS.TXT");
    ASSERT_TRUE(platform::writePrivateFile(path, "first"));
    const struct stat made = statOf(path);
    EXPECT_EQ(made.st_mode & 0777, 0600u);

    // The same bytes again: the file stays the one it was.
    ASSERT_TRUE(platform::writePrivateFile(path, "first"));
    EXPECT_EQ(statOf(path).st_ino, made.st_ino);

    struct Case
    {
        const char* what;
        std::function<void()> before;
        QByteArray bytes;
    };
    const QString elsewhere = homeFile("elsewhere.txt");
    const Case cases[] = {
        {"other bytes", [] {}, "second"},
        {"same length, other bytes", [] {}, "sec0nd"},
        {"readable by others",
         [&] { QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther); }, "sec0nd"},
        {"a link to a file with these bytes",
         [&] {
             writeHomeFile("elsewhere.txt", "linked");
             QFile::remove(path);
             QFile::link(elsewhere, path);
         },
         "linked"},
        {"empty", [] {}, ""},
        {"a FIFO, which must not block the write",
         [&] {
             QFile::remove(path);
             ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         },
         "after"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        const ino_t old = statOf(path).st_ino;
        ASSERT_TRUE(platform::writePrivateFile(path, c.bytes));
        const struct stat now = statOf(path);
        EXPECT_NE(now.st_ino, old);
        EXPECT_TRUE(S_ISREG(now.st_mode));
        EXPECT_EQ(now.st_mode & 0777, 0600u);
        EXPECT_EQ(readHomeFile("POPAPPS.TXT"), c.bytes);
    }
    EXPECT_EQ(readHomeFile("elsewhere.txt"), "linked") << "a link is replaced, never written through";
}

// Files that belong together: a write that fails, of the first file or of a later one, leaves every old file as
// it was and no new one behind; otherwise all are replaced.
TEST_F(PrivateFileTest, FilesThatBelongTogetherAreReplacedAllOrNone)
{
    const QByteArray tooLarge(8192, 'n'); // past the limit below
    for (const qsizetype failing : {qsizetype(-1), qsizetype(0), qsizetype(1)}) {
        SCOPED_TRACE(failing);
        writeHomeFile("A.TXT", "old a");
        writeHomeFile("B.TXT", "old b");
        const QList<platform::PrivateFileContent> files{{homeFile("A.TXT"), failing == 0 ? tooLarge : "new a"},
                                                        {homeFile("B.TXT"), failing == 1 ? tooLarge : "new b"}};
        qsizetype failed = -1;
        int error = 0;
        {
            const testsupport::FileSizeLimit limit(4096);
            error = platform::writePrivateFilesError(files, &failed);
        }
        EXPECT_EQ(error, failing < 0 ? 0 : EFBIG);
        EXPECT_EQ(failed, failing);
        EXPECT_EQ(readHomeFile("A.TXT"), failing < 0 ? "new a" : "old a");
        EXPECT_EQ(readHomeFile("B.TXT"), failing < 0 ? "new b" : "old b");
        EXPECT_EQ(QDir(home()).entryList(QDir::Files | QDir::Hidden), (QStringList{"A.TXT", "B.TXT"}));
    }
}

// A write killed before its draft took the file's place (a logout, a power cut) leaves the draft beside it: the next
// write of that file removes it, whatever the file (the stand-ins' note, a list, the settings). A draft another copy
// holds while it writes, and another file's, stay.
TEST_F(PrivateFileTest, TheNextWriteOfAFileRemovesTheDraftAKilledWriteLeft)
{
    writeHomeFile(".standin-baseline", "#run\tkey.1\n");
    writeHomeFile("..standin-baseline.Ab12Cd", "#home\tkey.1\n"); // left by a kill
    writeHomeFile("..standin-baseline.Zz98Yx", "being written");  // a running copy's
    writeHomeFile("..standin-files.Qq11Ww", "ZELTO.MDB\n");       // another file's
    const int held = ::open(QFile::encodeName(homeFile("..standin-baseline.Zz98Yx")).constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_TRUE(platform::writePrivateFile(homeFile(".standin-baseline"), "#home\tkey.1\n"));
    ::close(held);
    EXPECT_EQ(readHomeFile(".standin-baseline"), "#home\tkey.1\n");
    EXPECT_EQ(QDir(home()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"..standin-baseline.Zz98Yx", "..standin-files.Qq11Ww", ".standin-baseline"}));
}

} // namespace
