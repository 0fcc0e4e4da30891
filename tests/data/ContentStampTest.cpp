#include "data/ContentStamp.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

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

} // namespace
