#include "data/ContentStamp.h"

#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
