#include "platform/DesktopNotification.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QStringList>
#include <QVariantMap>

namespace platform {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr int kShownMs = 10000;
// A service that is started for the call may take a while to come up; the answer is waited for in the background.
constexpr int kAnswerMs = 30000;

} // namespace

void showDesktopNotification(const QString& title, const QString& body, const QString& soundFile, NotificationDone done)
{
    showDesktopNotification(QDBusConnection::sessionBus(), title, body, soundFile, std::move(done));
}

void showDesktopNotification(const QDBusConnection& bus, const QString& title, const QString& body,
                             const QString& soundFile, NotificationDone done)
{
    if (!bus.isConnected()) {
        if (done)
            done(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                                       QLatin1String(kService), QStringLiteral("Notify"));
    // Many desktops start their notification service only when the first notification is sent.
    call.setAutoStartService(true);
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(static_cast<uchar>(1)));
    hints.insert(QStringLiteral("category"), QStringLiteral("x-zeltoplan.reminder"));
    if (!soundFile.isEmpty())
        hints.insert(QStringLiteral("sound-file"), soundFile);
    // The body is read as markup by many services: plain text keeps "<" and "&" as typed.
    QString plain = body;
    plain.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    // The sending program's own name: the note's notices are the note's.
    const QString program = QCoreApplication::applicationName();
    call << (program.isEmpty() ? QStringLiteral("Zeltoplan") : program) << 0U << QStringLiteral("appointment-soon")
         << title << plain << QStringList() << hints << kShownMs;
    // Not waited for: the reminder must never hold up the clock.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kAnswerMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [done = std::move(done)](QDBusPendingCallWatcher* answered) {
                         if (answered->isError())
                             qWarning("notification not shown: %s", qPrintable(answered->error().message()));
                         if (done)
                             done(!answered->isError());
                         answered->deleteLater();
                     });
}

} // namespace platform
