/*
 * Pins down what reading a file from the app home under a byte cap gives back: a state, the bytes
 * and a reason. The first test runs a table of regular files of different sizes through one path
 * in the fixture's home folder, then asks for two paths that do not exist. The second puts other
 * kinds of file system entries in the way and expects a refusal with no bytes.
 */
#include "platform/AppHomeFile.h"

#include "support/PlantedFiles.h"
#include "support/TempHome.h"

#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using platform::HomeFileState;
using platform::readAppHomeFile;

class AppHomeFileTest : public testsupport::TempHomeTest
{
};

TEST_F(AppHomeFileTest, ReadsARegularFileUpToItsCap)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        qint64 cap;
        HomeFileState state;
        QByteArray read;
    };
    // The size is 307,207 bytes; being odd, it ends in a partial block for a reader that works in
    // blocks of an even size.
    const QByteArray large(300 * 1024 + 7, 'z'); // several reads
    // The cap is inclusive: 16 bytes under a cap of 16 are Read, 17 are TooLarge. The bytes up to
    // the cap still come back then, so callers must check the state and not just whether bytes
    // arrived.
    const Case cases[] = {
        {"a normal file", "hello", 16, HomeFileState::Read, "hello"},
        {"an empty file", "", 16, HomeFileState::Read, ""},
        {"a file of the cap exactly", QByteArray(16, 'a'), 16, HomeFileState::Read, QByteArray(16, 'a')},
        {"a file one byte over", QByteArray(16, 'a') + 'b', 16, HomeFileState::TooLarge, QByteArray(16, 'a')},
        {"a large file within its cap", large, large.size(), HomeFileState::Read, large},
        {"a large file over its cap", large, 100'000, HomeFileState::TooLarge, large.left(100'000)},
    };
    for (const Case& c : cases) {
        const platform::HomeFileRead read = readAppHomeFile(writeHomeFile("file.txt", c.bytes), c.cap);
        EXPECT_EQ(read.state, c.state) << c.what;
        EXPECT_EQ(read.bytes, c.read) << c.what;
        EXPECT_EQ(read.reason.isEmpty(), c.state == HomeFileState::Read) << c.what;
    }
    // A missing parent folder counts the same as a missing file.
    EXPECT_EQ(readAppHomeFile(homeFile("none.txt"), 16).state, HomeFileState::Missing);
    EXPECT_EQ(readAppHomeFile(homeFile("no-folder/none.txt"), 16).state, HomeFileState::Missing);
}

TEST_F(AppHomeFileTest, NothingButARegularFileIsRead)
{
    // None of them may wait or read without end: each is refused before a byte is read.
    for (const testsupport::Planted kind : testsupport::allPlanted()) {
        const QString path = homeFile("POPAPPS.TXT");
        testsupport::plant(path, kind, "\"planted\"");
        const platform::HomeFileRead read = readAppHomeFile(path, 1024);
        EXPECT_EQ(read.state, HomeFileState::NotAFile) << testsupport::plantedName(kind);
        EXPECT_TRUE(read.bytes.isEmpty()) << testsupport::plantedName(kind);
        EXPECT_FALSE(read.reason.isEmpty()) << testsupport::plantedName(kind);
    }
    // A dangling link is no missing file either: nothing may be written through it.
    ASSERT_EQ(::symlink("/nowhere/at/all", QFile::encodeName(homeFile("dangling")).constData()), 0);
    // Opening through a dangling link fails with the same "no such entry" error as a missing file,
    // so telling them apart takes a look at the link itself.
    EXPECT_EQ(readAppHomeFile(homeFile("dangling"), 16).state, HomeFileState::NotAFile);
}

} // namespace
