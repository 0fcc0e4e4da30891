#include "platform/DesktopNotification.h"

#include "support/TestPaths.h"

#include <QDBusConnection>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A bus of the test's own, as a desktop session has one: it starts the services of its service folder when a
// call names them.
class PrivateSessionBus
{
public:
    explicit PrivateSessionBus(bool withNotificationService)
    {
        const QDir dir(m_dir.path());
        dir.mkdir(QStringLiteral("services"));
        if (withNotificationService) {
            write(dir.filePath(QStringLiteral("services/org.freedesktop.Notifications.service")),
                  "[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=" +
                      QFile::encodeName(testsupport::builtPath(QStringLiteral("fake_notification_service"))) + ' ' +
                      QFile::encodeName(recordFile()) + '\n');
        }
        write(dir.filePath(QStringLiteral("bus.conf")),
              "<busconfig><type>session</type><listen>unix:tmpdir=" + QFile::encodeName(m_dir.path()) +
                  "</listen><servicedir>" + QFile::encodeName(dir.filePath(QStringLiteral("services"))) +
                  "</servicedir><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                  "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + dir.filePath("bus.conf"),
                                                       QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!m_daemon.waitForStarted())
            return;
        while (!m_daemon.canReadLine() && m_daemon.state() == QProcess::Running && m_daemon.waitForReadyRead(20000)) {
        }
        const QString address = QString::fromLocal8Bit(m_daemon.readLine()).trimmed();
        if (!address.isEmpty())
            m_bus.emplace(QDBusConnection::connectToBus(address, QStringLiteral("private-%1").arg(++s_count)));
    }
    ~PrivateSessionBus()
    {
        if (m_bus)
            QDBusConnection::disconnectFromBus(m_bus->name());
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    [[nodiscard]] bool ready() const { return m_bus && m_bus->isConnected(); }
    [[nodiscard]] const QDBusConnection& bus() const { return *m_bus; }
    [[nodiscard]] QString recordFile() const { return QDir(m_dir.path()).filePath(QStringLiteral("shown.txt")); }
    [[nodiscard]] QByteArray shown() const
    {
        QFile file(recordFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    inline static int s_count = 0;
    QTemporaryDir m_dir;
    QProcess m_daemon;
    std::optional<QDBusConnection> m_bus;
};

// Sends one notification and returns what the service answered.
std::optional<bool> notify(const QDBusConnection& bus, const QString& title, const QString& body)
{
    std::optional<bool> answer;
    QEventLoop loop;
    platform::showDesktopNotification(bus, title, body, {}, [&](bool shown) {
        answer = shown;
        loop.quit();
    });
    // A guard only: the bus answers long before, started service or not.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (!answer)
        loop.exec();
    return answer;
}

TEST(DesktopNotification, StartsAServiceThatIsInstalledButNotRunning)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed (scripts/setup installs it)";
    PrivateSessionBus session(true);
    ASSERT_TRUE(session.ready());
    EXPECT_EQ(notify(session.bus(), QStringLiteral("Dentist"), QStringLiteral("10:30 am <Room 4> & X")), true);
    EXPECT_EQ(session.shown(), "Zeltoplan|Dentist|10:30 am &lt;Room 4> &amp; X\n");
}

TEST(DesktopNotification, ReportsWhenNoServiceTakesIt)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed (scripts/setup installs it)";
    PrivateSessionBus session(false);
    ASSERT_TRUE(session.ready());
    EXPECT_EQ(notify(session.bus(), QStringLiteral("Dentist"), QStringLiteral("10:30 am")), false);

    // No bus at all: told at once.
    EXPECT_EQ(notify(QDBusConnection(QStringLiteral("never-connected")), QStringLiteral("x"), QStringLiteral("y")),
              false);
}

} // namespace
