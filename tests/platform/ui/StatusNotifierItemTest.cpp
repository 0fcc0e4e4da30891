#include "platform/ui/StatusNotifierItem.h"

#include "support/PrivateSessionBus.h"
#include "support/TestPaths.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusReply>
#include <QEventLoop>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testsupport::PrivateSessionBus;

// Runs the event loop until `done` holds; a guard ends it if it never does.
bool waitFor(const std::function<bool()>& done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

// A panel started on the bus: the fake host owns the watcher until it is destroyed.
class Panel
{
public:
    explicit Panel(const PrivateSessionBus& session, const QStringList& arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session.address());
        m_process.setProcessEnvironment(environment);
        m_process.start(testsupport::builtPath(QStringLiteral("fake_tray_host")), arguments);
        m_process.waitForStarted();
    }
    ~Panel()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    // The panel's host starts after its watcher.
    void startHost() { m_process.write("host\n"); }
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    // The icons registered with it so far.
    QStringList items()
    {
        m_output += m_process.readAllStandardOutput();
        QStringList found;
        for (const QByteArray& line : m_output.split('\n')) {
            if (line.startsWith("item "))
                found << QString::fromUtf8(line.mid(5));
        }
        return found;
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

// The note's icon (a red square) and tip.
void dress(platform::StatusNotifierItem& item)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0));
    item.setIcon(QIcon(QPixmap::fromImage(image)));
    item.setToolTip(QStringLiteral(" Zeltonote 2005 "));
}

TEST(StatusNotifierItem, RegistersWithAPanelThatStartsLater)
{
    PrivateSessionBus session;
    ASSERT_TRUE(session.start()) << session.why().toStdString();
    platform::StatusNotifierItem item(session.bus(), QStringLiteral("zeltonote"));
    dress(item);
    int arrivals = 0;
    QObject::connect(&item, &platform::StatusNotifierItem::hostArrived, [&] { ++arrivals; });
    item.show();
    EXPECT_FALSE(item.watcherPresent());
    EXPECT_FALSE(item.isRegistered());

    {
        Panel panel(session);
        ASSERT_TRUE(waitFor([&] { return item.isRegistered(); }));
        EXPECT_EQ(arrivals, 1);
        EXPECT_EQ(panel.items(), QStringList{item.serviceName()});
    }
    // The panel restarts: the icon goes to the new one too.
    ASSERT_TRUE(waitFor([&] { return !item.watcherPresent(); }));
    Panel again(session);
    ASSERT_TRUE(waitFor([&] { return again.items() == QStringList{item.serviceName()}; }));
    EXPECT_EQ(arrivals, 2);
}

TEST(StatusNotifierItem, TellsWhenTheWatcherGetsItsHost)
{
    PrivateSessionBus session;
    ASSERT_TRUE(session.start()) << session.why().toStdString();
    platform::StatusNotifierItem item(session.bus(), QStringLiteral("zeltonote"));
    int arrivals = 0;
    QObject::connect(&item, &platform::StatusNotifierItem::hostArrived, [&] { ++arrivals; });
    EXPECT_FALSE(item.hostPresent());
    Panel panel(session, {QStringLiteral("--host-later")});
    ASSERT_TRUE(waitFor([&] { return arrivals == 1; }));
    EXPECT_TRUE(item.watcherPresent());
    EXPECT_FALSE(item.hostPresent());
    panel.startHost();
    ASSERT_TRUE(waitFor([&] { return arrivals == 2; }));
    EXPECT_TRUE(item.hostPresent());
}

TEST(StatusNotifierItem, AnswersThePanelsQuestionsAndClicks)
{
    PrivateSessionBus session;
    ASSERT_TRUE(session.start()) << session.why().toStdString();
    platform::StatusNotifierItem item(session.bus(), QStringLiteral("zeltonote"));
    dress(item);
    item.show();
    int clicks = 0;
    QObject::connect(&item, &platform::StatusNotifierItem::activated, [&] { ++clicks; });

    const auto call = [&](const QString& interface, const QString& member, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(item.serviceName(), QStringLiteral("/StatusNotifierItem"),
                                                              interface, member);
        message.setArguments(arguments);
        return session.bus().call(message);
    };
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QString sni = QStringLiteral("org.kde.StatusNotifierItem");
    const QDBusMessage title = call(properties, QStringLiteral("Get"), {sni, QStringLiteral("Title")});
    ASSERT_EQ(title.type(), QDBusMessage::ReplyMessage) << title.errorMessage().toStdString();
    EXPECT_EQ(title.arguments().at(0).value<QDBusVariant>().variant().toString(), QStringLiteral("Zeltonote 2005"));

    // The picture goes as ARGB in network byte order: an opaque red pixel reads FF FF 00 00.
    const QDBusMessage pixmaps = call(properties, QStringLiteral("Get"), {sni, QStringLiteral("IconPixmap")});
    ASSERT_EQ(pixmaps.type(), QDBusMessage::ReplyMessage) << pixmaps.errorMessage().toStdString();
    const QDBusArgument list = pixmaps.arguments().at(0).value<QDBusVariant>().variant().value<QDBusArgument>();
    list.beginArray();
    ASSERT_FALSE(list.atEnd());
    int width = 0;
    int height = 0;
    QByteArray argb;
    list.beginStructure();
    list >> width >> height >> argb;
    list.endStructure();
    EXPECT_EQ(width, 16);
    EXPECT_EQ(argb.size(), width * height * 4);
    EXPECT_EQ(argb.left(4), QByteArray("\xFF\xFF\x00\x00", 4));

    const QDBusMessage activate = call(sni, QStringLiteral("Activate"), {10, 10});
    EXPECT_EQ(activate.type(), QDBusMessage::ReplyMessage) << activate.errorMessage().toStdString();
    EXPECT_TRUE(waitFor([&] { return clicks == 1; }));

    // Hidden, it is gone from the bus.
    item.hide();
    EXPECT_EQ(call(properties, QStringLiteral("Get"), {sni, QStringLiteral("Title")}).type(),
              QDBusMessage::ErrorMessage);
}

} // namespace
