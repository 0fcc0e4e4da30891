// A notification service as a desktop starts it on demand: the bus starts it for the first call to
// org.freedesktop.Notifications, it writes each notification's summary and body to FILE, answers, and ends.
//   fake_notification_service FILE
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QTimer>

namespace {

class Notifications final : public QDBusVirtualObject
{
public:
    explicit Notifications(QString record) : m_record(std::move(record)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != QLatin1String("Notify") || message.arguments().size() != 8)
            return false;
        {
            // Closed before the answer, so the caller finds it written.
            QFile record(m_record);
            const QList<QVariant> args = message.arguments();
            if (record.open(QIODevice::Append))
                record.write((args.at(0).toString() + QLatin1Char('|') + args.at(3).toString() + QLatin1Char('|') +
                              args.at(4).toString() + QLatin1Char('\n'))
                                 .toUtf8());
        }
        connection.send(message.createReply(QVariant::fromValue(1U)));
        // A call to the bus itself returns only after the answer above has gone out on the same connection.
        (void)connection.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return true;
    }

private:
    QString m_record;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    // The bus that started this program.
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::ActivationBus, QStringLiteral("starter"));
    Notifications service{QString::fromLocal8Bit(argv[1])};
    if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &service) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications")))
        return 1;
    const int status = app.exec();
    bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    QDBusConnection::disconnectFromBus(bus.name());
    return status;
}
