#include "platform/ui/StatusNotifierItem.h"

#include "support/PrivateSessionBus.h"
#include "support/TestPaths.h"

#include <QAction>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusReply>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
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
    // Named as Qt's own tray icon names the program; the tip keeps its own text.
    EXPECT_EQ(title.arguments().at(0).value<QDBusVariant>().variant().toString(),
              QGuiApplication::applicationDisplayName());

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

// One item of a menu layout as the panel reads it: (ia{sv}av).
struct LayoutItem
{
    int id = 0;
    QVariantMap properties;
    QList<LayoutItem> children;
};

LayoutItem readLayout(const QDBusArgument& in)
{
    LayoutItem item;
    in.beginStructure();
    in >> item.id >> item.properties;
    in.beginArray();
    while (!in.atEnd()) {
        QDBusVariant child;
        in >> child;
        item.children << readLayout(child.variant().value<QDBusArgument>());
    }
    in.endArray();
    in.endStructure();
    return item;
}

// A panel that draws menus itself reads the note's tray menu over the bus, in the menu protocol, and its clicks
// trigger the menu's actions; a change of the menu is announced.
TEST(StatusNotifierItem, OffersItsMenuToPanelsThatDrawIt)
{
    PrivateSessionBus session;
    ASSERT_TRUE(session.start()) << session.why().toStdString();
    const QString program = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Zeltonote"));
    platform::StatusNotifierItem item(session.bus(), QCoreApplication::applicationName());
    QCoreApplication::setApplicationName(program);
    dress(item);
    QMenu menu;
    int shown = 0;
    int quit = 0;
    QObject::connect(menu.addAction(QStringLiteral("Show Zeltonote")), &QAction::triggered, [&] { ++shown; });
    menu.addSeparator();
    QAction* sub = menu.addMenu(QStringLiteral("&Colour"))->menuAction();
    sub->menu()->addAction(QStringLiteral("Yellow_Green"))->setCheckable(true);
    QAction* later = menu.addAction(QStringLiteral("Print"));
    later->setEnabled(false);
    QObject::connect(menu.addAction(QStringLiteral("&Quit")), &QAction::triggered, [&] { ++quit; });
    item.setContextMenu(&menu);
    item.show();

    const auto call = [&](const QString& path, const QString& interface, const QString& member,
                          const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(item.serviceName(), path, interface, member);
        message.setArguments(arguments);
        return session.bus().call(message);
    };
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QString sni = QStringLiteral("org.kde.StatusNotifierItem");
    const auto sniProperty = [&](const char* name) {
        const QDBusMessage reply =
            call(QStringLiteral("/StatusNotifierItem"), properties, QStringLiteral("Get"), {sni, QLatin1String(name)});
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    };
    EXPECT_EQ(sniProperty("Id").toString(), QStringLiteral("Zeltonote"));
    const QString menuPath = sniProperty("Menu").value<QDBusObjectPath>().path();
    ASSERT_EQ(menuPath, QStringLiteral("/MenuBar"));

    const QString dbusmenu = QStringLiteral("com.canonical.dbusmenu");
    const QDBusMessage version =
        call(menuPath, properties, QStringLiteral("Get"), {dbusmenu, QStringLiteral("Version")});
    EXPECT_EQ(version.arguments().value(0).value<QDBusVariant>().variant().toUInt(), 3U);

    const QDBusMessage layout = call(menuPath, dbusmenu, QStringLiteral("GetLayout"), {0, -1, QStringList()});
    ASSERT_EQ(layout.type(), QDBusMessage::ReplyMessage) << layout.errorMessage().toStdString();
    const uint revision = layout.arguments().at(0).toUInt();
    const LayoutItem root = readLayout(layout.arguments().at(1).value<QDBusArgument>());
    EXPECT_EQ(root.id, 0);
    EXPECT_EQ(root.properties.value(QStringLiteral("children-display")).toString(), QStringLiteral("submenu"));
    ASSERT_EQ(root.children.size(), 5);
    QStringList labels;
    for (const LayoutItem& child : root.children)
        labels << child.properties.value(QStringLiteral("label"), child.properties.value(QStringLiteral("type")))
                      .toString();
    EXPECT_EQ(labels, (QStringList{"Show Zeltonote", "separator", "_Colour", "Print", "_Quit"}));
    ASSERT_EQ(root.children.at(2).children.size(), 1);
    const QVariantMap yellow = root.children.at(2).children.at(0).properties;
    EXPECT_EQ(yellow.value(QStringLiteral("label")).toString(), QStringLiteral("Yellow__Green"));
    EXPECT_EQ(yellow.value(QStringLiteral("toggle-type")).toString(), QStringLiteral("checkmark"));
    EXPECT_EQ(root.children.at(3).properties.value(QStringLiteral("enabled")), QVariant(false));

    // The panel asks for some properties of some items.
    const int quitId = root.children.at(4).id;
    const QDBusMessage group = call(menuPath, dbusmenu, QStringLiteral("GetGroupProperties"),
                                    {QVariant::fromValue(QList<int>{quitId}), QStringList{QStringLiteral("label")}});
    ASSERT_EQ(group.type(), QDBusMessage::ReplyMessage) << group.errorMessage().toStdString();
    const QDBusArgument found = group.arguments().at(0).value<QDBusArgument>();
    found.beginArray();
    ASSERT_FALSE(found.atEnd());
    int id = 0;
    QVariantMap values;
    found.beginStructure();
    found >> id >> values;
    found.endStructure();
    EXPECT_EQ(id, quitId);
    EXPECT_EQ(values, (QVariantMap{{QStringLiteral("label"), QStringLiteral("_Quit")}}));

    const QDBusMessage about = call(menuPath, dbusmenu, QStringLiteral("AboutToShow"), {0});
    ASSERT_EQ(about.type(), QDBusMessage::ReplyMessage) << about.errorMessage().toStdString();
    EXPECT_EQ(about.arguments().value(0), QVariant(false));

    // A click of the panel triggers the action; a disabled one stays still.
    const QDBusVariant nothing(QVariant(0));
    for (const int clicked : {quitId, root.children.at(3).id})
        call(menuPath, dbusmenu, QStringLiteral("Event"),
             {clicked, QStringLiteral("clicked"), QVariant::fromValue(nothing), 0U});
    EXPECT_TRUE(waitFor([&] { return quit == 1; }));
    EXPECT_EQ(shown, 0);

    // A new entry: the panel hears of it and reads the new layout.
    QTimer heard;
    heard.setSingleShot(true);
    heard.setInterval(60000);
    QDBusConnection bus = session.bus();
    ASSERT_TRUE(
        bus.connect(item.serviceName(), menuPath, dbusmenu, QStringLiteral("LayoutUpdated"), &heard, SLOT(start())));
    menu.addAction(QStringLiteral("About"));
    EXPECT_TRUE(waitFor([&] { return heard.isActive(); }));
    const QDBusMessage again = call(menuPath, dbusmenu, QStringLiteral("GetLayout"), {0, 1, QStringList()});
    EXPECT_GT(again.arguments().at(0).toUInt(), revision);
    EXPECT_EQ(readLayout(again.arguments().at(1).value<QDBusArgument>()).children.size(), 6);

    // Hidden, the menu is gone from the bus with the icon.
    item.hide();
    EXPECT_EQ(call(menuPath, dbusmenu, QStringLiteral("GetLayout"), {0, -1, QStringList()}).type(),
              QDBusMessage::ErrorMessage);
}

} // namespace
