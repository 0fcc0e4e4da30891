/*
 * Checks that a desktop notification reaches a service on a private session bus and that the
 * sender learns whether it was shown. The helper turns the callback into a return value by running
 * an event loop. One test has the bus start a fake service that records what it gets; the other
 * has no service, then no connection.
 */
#include "platform/DesktopNotification.h"

#include "support/PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Sends one notification and returns what the service answered.
std::optional<bool> notify(const QDBusConnection& bus, const QString& title, const QString& body)
{
    // Stays empty if the callback never runs, so a timeout fails a test that expects false as well
    // as one that expects true.
    std::optional<bool> answer;
    QEventLoop loop;
    platform::showDesktopNotification(bus, title, body, {}, [&](bool shown) {
        answer = shown;
        loop.quit();
    });
    // A guard only: the bus answers long before, started service or not.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    // The callback may already have run inside the call above. Its quit() then came before exec()
    // and is lost, so entering the loop would last until the guard.
    if (!answer)
        loop.exec();
    return answer;
}

using testsupport::PrivateSessionBus;

TEST(DesktopNotification, StartsAServiceThatIsInstalledButNotRunning)
{
    PrivateSessionBus session;
    const QString shown = session.folder().filePath(QStringLiteral("shown.txt"));
    session.addService(QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("fake_notification_service"),
                       {shown});
    ASSERT_TRUE(session.start()) << session.why().toStdString();
    // Sent in the name of the program that sends it.
    const QString program = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Zeltonote"));
    const std::optional<bool> answer =
        notify(session.bus(), QStringLiteral("Dentist"), QStringLiteral("10:30 am <Room 4> & X"));
    // Put back before the first assertion that can leave the test.
    QCoreApplication::setApplicationName(program);
    EXPECT_EQ(answer, true);
    QFile record(shown);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_EQ(record.readAll(), "Zeltonote|Dentist|10:30 am &lt;Room 4> &amp; X\n");
}

TEST(DesktopNotification, ReportsWhenNoServiceTakesIt)
{
    PrivateSessionBus session;
    ASSERT_TRUE(session.start()) << session.why().toStdString();
    EXPECT_EQ(notify(session.bus(), QStringLiteral("Dentist"), QStringLiteral("10:30 am")), false);

    // No bus at all: told at once.
    EXPECT_EQ(notify(QDBusConnection(QStringLiteral("never-connected")), QStringLiteral("x"), QStringLiteral("y")),
              false);
}

} // namespace
