// A StatusNotifier host as a desktop panel brings it: it owns org.kde.StatusNotifierWatcher on the session bus,
// says a host is there, and prints "item SERVICE" on stdout for each tray icon that registers with it.
// Ends when its standard input closes.
//   fake_tray_host [--host-later]
// --host-later: the watcher has no host until a line arrives on standard input (a panel whose watcher starts
// before its host).
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSocketNotifier>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>
#include <unistd.h>

namespace {

const QString kInterface = QStringLiteral("org.kde.StatusNotifierWatcher");

class Watcher final : public QDBusVirtualObject
{
public:
    explicit Watcher(bool hasHost) : m_hasHost(hasHost) {}

    void hostCame(const QDBusConnection& connection)
    {
        m_hasHost = true;
        connection.send(QDBusMessage::createSignal(QStringLiteral("/StatusNotifierWatcher"), kInterface,
                                                   QStringLiteral("StatusNotifierHostRegistered")));
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        if (member == QLatin1String("RegisterStatusNotifierItem") && message.arguments().size() == 1) {
            QString item = message.arguments().at(0).toString();
            // An item may name only its object path; its service is then the caller.
            if (item.startsWith(QLatin1Char('/')))
                item = message.service() + item;
            m_items << item;
            std::printf("item %s\n", qPrintable(item));
            std::fflush(stdout);
            connection.send(message.createReply());
            return true;
        }
        if (member == QLatin1String("RegisterStatusNotifierHost")) {
            connection.send(message.createReply());
            return true;
        }
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
            const QVariantMap all{{QStringLiteral("IsStatusNotifierHostRegistered"), m_hasHost},
                                  {QStringLiteral("ProtocolVersion"), 0},
                                  {QStringLiteral("RegisteredStatusNotifierItems"), m_items}};
            if (member == QLatin1String("GetAll")) {
                connection.send(message.createReply(all));
                return true;
            }
            if (member == QLatin1String("Get") && message.arguments().size() == 2) {
                connection.send(message.createReply(
                    QVariant::fromValue(QDBusVariant(all.value(message.arguments().at(1).toString())))));
                return true;
            }
        }
        return false;
    }

private:
    bool m_hasHost = true;
    QStringList m_items;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    Watcher watcher(!app.arguments().contains(QStringLiteral("--host-later")));
    if (!bus.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &watcher) ||
        !bus.registerService(kInterface))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char bytes[64];
        if (::read(STDIN_FILENO, bytes, sizeof bytes) <= 0)
            app.quit();
        else
            watcher.hostCame(bus);
    });
    const int status = app.exec();
    bus.unregisterService(kInterface);
    return status;
}
