#pragma once

#include <QDBusConnection>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

namespace testsupport {

// A D-Bus session bus of the test's own, as a desktop session has one: it starts the services given with
// addService when a call names them. Stopped with the object.
class PrivateSessionBus
{
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Before start(): the bus starts the built test program `program` with `arguments` for a call to `name`.
    void addService(const QString& name, const QString& program, const QStringList& arguments);
    // Starts the bus and connects to it; false (why() tells) when it could not.
    [[nodiscard]] bool start();
    [[nodiscard]] QString why() const { return m_why; }
    [[nodiscard]] const QDBusConnection& bus() const { return *m_bus; }
    [[nodiscard]] QString address() const { return m_address; }
    // A folder that lives as long as the bus, for the services' files.
    [[nodiscard]] QDir folder() const { return QDir(m_dir.path()); }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QString m_why;
    std::optional<QDBusConnection> m_bus;
};

} // namespace testsupport
