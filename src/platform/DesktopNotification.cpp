#include "platform/DesktopNotification.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace platform {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr int kShownMs = 10000;

} // namespace

bool showDesktopNotification(const QString& title, const QString& body, const QString& soundFile)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(QLatin1String(kService)))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                                       QLatin1String(kService), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(static_cast<uchar>(1)));
    hints.insert(QStringLiteral("category"), QStringLiteral("x-zeltoplan.reminder"));
    if (!soundFile.isEmpty())
        hints.insert(QStringLiteral("sound-file"), soundFile);
    // The body is read as markup by many services: plain text keeps "<" and "&" as typed.
    QString plain = body;
    plain.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    call << QStringLiteral("Zeltoplan") << 0U << QStringLiteral("appointment-soon") << title << plain << QStringList()
         << hints << kShownMs;
    // Not waited for: the reminder must never hold up the clock.
    return bus.send(call);
}

} // namespace platform
