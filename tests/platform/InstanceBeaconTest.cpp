#include "platform/InstanceBeacon.h"

#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::InstanceBeacon;

class InstanceBeaconTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        m_runtime = qgetenv("XDG_RUNTIME_DIR");
    }

    void TearDown() override
    {
        if (m_hadRuntime)
            qputenv("XDG_RUNTIME_DIR", m_runtime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        TempHomeTest::TearDown();
    }

    // A folder standing in for the session's runtime folder, with the given mode.
    QString runtimeFolder(const char* name, mode_t mode)
    {
        const QString folder = homeFile(QString::fromLatin1(name));
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_EQ(::chmod(QFile::encodeName(folder).constData(), mode), 0);
        return folder;
    }

    static mode_t modeOf(const QString& path)
    {
        struct stat info
        {
        };
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
        return info.st_mode & 07777;
    }

    // Runs a caller in a thread of its own while this one answers for the listening copy.
    static bool answered(const std::function<bool()>& call)
    {
        auto result = std::async(std::launch::async, call);
        while (result.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return result.get();
    }

private:
    bool m_hadRuntime = false;
    QByteArray m_runtime;
};

TEST_F(InstanceBeaconTest, TheSocketLiesOnlyInAFolderOfTheUsersAlone)
{
    const QString data = homeFile("data");
    const QString own = QDir(data).filePath(".instances");
    const QString shared = runtimeFolder("shared", 0755);
    const QString group = runtimeFolder("group", 0770);
    const QString sticky = runtimeFolder("tmp", 01777);
    const QString privateRuntime = runtimeFolder("runtime", 0700);
    const QString link = homeFile("link-to-runtime");
    ASSERT_EQ(::symlink(QFile::encodeName(privateRuntime).constData(), QFile::encodeName(link).constData()), 0);
    struct Case
    {
        const char* what;
        QString runtime;
        QString folder;
    };
    const Case cases[] = {
        {"no runtime folder", QString(), own},
        {"a runtime folder others may read", shared, own},
        {"a runtime folder of a group", group, own},
        {"a shared temporary folder", sticky, own},
        {"a runtime folder that is missing", homeFile("missing"), own},
        {"a link to a private folder", link, own},
        {"a private runtime folder", privateRuntime, privateRuntime},
    };
    for (const Case& c : cases) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(c.runtime));
        EXPECT_EQ(QFileInfo(platform::beaconPath("zeltoplan", data)).absolutePath(), c.folder) << c.what;
    }
    if (::geteuid() == 0) {
        // Root can give the folder away: a private folder of another user is not ours either.
        const QString others = runtimeFolder("others", 0700);
        ASSERT_EQ(::chown(QFile::encodeName(others).constData(), 65534, 65534), 0);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(others));
        EXPECT_EQ(QFileInfo(platform::beaconPath("zeltoplan", data)).absolutePath(), own);
    }

    // The first copy makes the data folder's own folder, closed to others; a second start finds it there.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(shared));
    ASSERT_TRUE(QDir().mkpath(data));
    {
        const InstanceBeacon first(platform::beaconPath("zeltoplan", data));
        ASSERT_TRUE(first.isListening());
        EXPECT_EQ(modeOf(own), 0700u);
        EXPECT_TRUE(InstanceBeacon::isAnswering(platform::beaconPath("zeltoplan", data)));
        EXPECT_TRUE(QDir(shared).isEmpty());
    }
    // One that others may enter is not made private behind their back, and not listened in.
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0777), 0);
    const InstanceBeacon open(platform::beaconPath("zeltoplan", data));
    EXPECT_FALSE(open.isListening());
    EXPECT_EQ(modeOf(own), 0777u);
}

TEST_F(InstanceBeaconTest, EitherEndTalksOnlyToAPeerOfTheSameUser)
{
    const QString path = platform::beaconPath("zeltoplan", home());
    const uid_t stranger = platform::beaconUser() + 1;
    {
        // A listener that answers another user's programs only: this user's second start gets nothing from it.
        const InstanceBeacon foreign(path, nullptr, stranger);
        ASSERT_TRUE(foreign.isListening());
        int raised = 0;
        QObject::connect(&foreign, &InstanceBeacon::raiseRequested, [&raised] { ++raised; });
        EXPECT_FALSE(answered([&path] { return InstanceBeacon::callRunning(path); }));
        EXPECT_EQ(raised, 0);
    }
    // A listener of this user, seen by a caller that expects another user's: taken for a squatter.
    const InstanceBeacon own(path);
    ASSERT_TRUE(own.isListening());
    int raised = 0;
    QObject::connect(&own, &InstanceBeacon::raiseRequested, [&raised] { ++raised; });
    EXPECT_FALSE(InstanceBeacon::isAnswering(path, stranger));
    EXPECT_FALSE(answered([&] { return InstanceBeacon::callRunning(path, stranger); }));
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(InstanceBeacon::isAnswering(path));
    EXPECT_TRUE(answered([&path] { return InstanceBeacon::callRunning(path); }));
    EXPECT_EQ(raised, 1);
}

} // namespace
