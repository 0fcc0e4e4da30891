#include "platform/SharedLock.h"

#include "platform/AppHomeFile.h"
#include "support/PlantedFiles.h"
#include "support/TempHome.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using platform::SharedLock;

class SharedLockTest : public testsupport::TempHomeTest
{
};

// A pipe or a link planted at a lock's name is refused at once, in words, where Qt's lock file opened it and waited
// for good (or read /dev/zero without end).
TEST_F(SharedLockTest, APlantedPipeOrLinkIsRefusedAtOnce)
{
    for (const testsupport::Planted kind : testsupport::allPlanted()) {
        const QString path = homeFile("zeltoreminder.ini.lock");
        testsupport::plant(path, kind, "planted");
        QElapsedTimer clock;
        clock.start();
        SharedLock lock(path);
        EXPECT_FALSE(lock.lock(2s)) << testsupport::plantedName(kind);
        EXPECT_EQ(lock.state(), SharedLock::State::CannotLock) << testsupport::plantedName(kind);
        EXPECT_FALSE(lock.reason().isEmpty());
        EXPECT_LT(clock.elapsed(), 1000) << testsupport::plantedName(kind);
        testsupport::removePlanted(path);
    }
}

// One holder at a time, among its own kind and Qt's lock files (an earlier version on the same folder): a waiter
// gets it once the holder lets go, and the file is gone when nobody holds it.
TEST_F(SharedLockTest, HoldersTakeTurnsWithEachOtherAndWithQtsLockFiles)
{
    const QString path = homeFile("NAMECASE.RUN.lock");
    {
        auto first = std::make_unique<SharedLock>(path);
        ASSERT_TRUE(first->lock(0ms));
        SharedLock second(path);
        EXPECT_FALSE(second.lock(50ms));
        EXPECT_EQ(second.state(), SharedLock::State::Held);
        QLockFile earlier(path);
        EXPECT_FALSE(earlier.tryLock(100)) << "an earlier version waits for it";
        std::thread release([&first] {
            std::this_thread::sleep_for(100ms);
            first.reset();
        });
        EXPECT_TRUE(second.lock(3s)) << "taken once the holder let go";
        release.join();
        struct stat info
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    EXPECT_FALSE(QFile::exists(path)) << "removed when let go";
    QLockFile earlier(path);
    ASSERT_TRUE(earlier.tryLock(0));
    SharedLock later(path);
    EXPECT_FALSE(later.lock(50ms)) << "Qt's lock of an earlier version is respected";
    earlier.unlock();
    EXPECT_TRUE(later.lock(0ms));
}

// A note read back as the program's own words: only the user's own, owner-only and within its cap.
TEST_F(SharedLockTest, ANoteIsReadOnlyWhenItIsTheUsersOwn)
{
    const QString path = writeHomeFile("KEPT-AT-STOP.TXT", "note");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_TRUE(platform::readOwnHomeFile(path, 100).ok());
    EXPECT_EQ(platform::readOwnHomeFile(path, 2).state, platform::HomeFileState::TooLarge);
    {
        // A huge one is not read at all: 2 GB with nothing in them, as a planted file may be.
        const QString huge = homeFile(".standin-baseline");
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(2) * 1024 * 1024 * 1024));
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(huge).constData(), 0600), 0);
        QElapsedTimer clock;
        clock.start();
        const platform::HomeFileRead read = platform::readOwnHomeFile(huge, 64 * 1024 * 1024);
        EXPECT_EQ(read.state, platform::HomeFileState::TooLarge);
        EXPECT_TRUE(read.bytes.isEmpty());
        EXPECT_LT(clock.elapsed(), 500);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    EXPECT_FALSE(platform::readOwnHomeFile(path, 100).ok());
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        EXPECT_EQ(platform::readOwnHomeFile(path, 100).reason, "it belongs to another user");
    }
    testsupport::plant(path, testsupport::Planted::Fifo);
    EXPECT_EQ(platform::readOwnHomeFile(path, 100).state, platform::HomeFileState::NotAFile);
}

} // namespace
