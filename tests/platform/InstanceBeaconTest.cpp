#include "platform/InstanceBeacon.h"

#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

// A caller of the listening copy that sends `request` and no more, then reads what it answers until it hangs up.
QByteArray sendRaw(const QString& path, const QByteArray& request)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    QByteArray answer;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, request.constData(), static_cast<std::size_t>(request.size()), MSG_NOSIGNAL) == request.size() &&
        ::shutdown(fd, SHUT_WR) == 0) {
        char bytes[64];
        for (ssize_t got = 0; (got = ::recv(fd, bytes, sizeof bytes, 0)) > 0;)
            answer.append(bytes, got);
    }
    ::close(fd);
    return answer;
}

TEST_F(InstanceBeaconTest, OnlyARaiseRequestBringsTheCopyForwardAndTheSocketGoesWithIt)
{
    const QString path = platform::beaconPath("zeltoplan", home());
    const QString folder = QFileInfo(path).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    {
        // What a copy that died left at the name: a plain file stands in for its socket.
        QFile left(path);
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    }
    int raised = 0;
    {
        const InstanceBeacon beacon(path);
        ASSERT_TRUE(beacon.isListening());
        EXPECT_EQ(modeOf(path) & 0777, 0700u);
        QObject::connect(&beacon, &InstanceBeacon::raiseRequested, [&raised] { ++raised; });
        struct Case
        {
            const char* what;
            QByteArray request;
            QByteArray answer;
            int raised;
        };
        const Case cases[] = {
            {"another line", "open\n", "ok\n", 0},
            {"a request without its line end, then the hang-up", "raise", "", 0},
            {"more than a request without a line end", QByteArray(100, 'x'), "", 0},
            {"the request", "raise\n", "ok\n", 1},
        };
        for (const Case& c : cases) {
            raised = 0;
            EXPECT_TRUE(answered([&] { return sendRaw(path, c.request) == c.answer; })) << c.what;
            EXPECT_EQ(raised, c.raised) << c.what;
        }
    }
    // The copy's end takes its socket with it: a second start finds nobody and starts itself.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(InstanceBeacon::isAnswering(path));
    EXPECT_FALSE(InstanceBeacon::callRunning(path));
}

} // namespace
