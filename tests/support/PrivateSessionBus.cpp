/*
 * Runs a dbus-daemon from a configuration and service files in a temporary folder, and connects to
 * it. addService() writes the file that tells the daemon which program to start for a name;
 * start() writes the configuration, launches the daemon, reads the address it prints and connects
 * there. A step that fails leaves its reason in m_why and ends start() with false. bus() reads an
 * optional that is filled only in the last step, so it needs a start() that succeeded.
 */
#include "support/PrivateSessionBus.h"

#include "support/TestPaths.h"

#include <QDBusError>
#include <QFile>
#include <QStandardPaths>

namespace testsupport {

namespace {

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An `&` or `<` in a folder's path would otherwise break the configuration's XML.
QByteArray xmlText(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

} // namespace

PrivateSessionBus::PrivateSessionBus()
{
    folder().mkdir(QStringLiteral("services"));
}

PrivateSessionBus::~PrivateSessionBus()
{
    // Qt keeps its own reference under the connection's name, so dropping m_bus alone would not
    // close it. Both go before the daemon is killed.
    if (m_bus)
        QDBusConnection::disconnectFromBus(m_bus->name());
    m_bus.reset();
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
}

void PrivateSessionBus::addService(const QString& name, const QString& program, const QStringList& arguments)
{
    QStringList words{builtPath(program)};
    words += arguments;
    // The bus splits Exec at blanks; the test folders hold none.
    (void)write(folder().filePath(QStringLiteral("services/%1.service").arg(name)),
                "[D-BUS Service]\nName=" + name.toUtf8() + "\nExec=" + words.join(QLatin1Char(' ')).toUtf8() + '\n');
}

bool PrivateSessionBus::start()
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
        m_why = QStringLiteral("dbus-daemon is not installed (scripts/setup installs it)");
        return false;
    }
    const QString config = folder().filePath(QStringLiteral("bus.conf"));
    if (!write(config,
               "<busconfig><type>session</type><listen>unix:tmpdir=" + xmlText(m_dir.path()) + "</listen><servicedir>" +
                   xmlText(folder().filePath(QStringLiteral("services"))) +
                   "</servicedir><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                   "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")) {
        m_why = QStringLiteral("the bus configuration could not be written");
        return false;
    }
    // --nofork keeps the daemon as this QProcess's direct child, so state() and kill() act on the
    // bus itself. tmpdir lets the daemon choose its socket name, so the address is known only from
    // what --print-address writes.
    m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config,
                                                   QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!m_daemon.waitForStarted()) {
        m_why = QStringLiteral("dbus-daemon did not start");
        return false;
    }
    // Output may come in pieces: this waits until a whole line is there, the daemon ends, or 30
    // seconds pass with nothing to read.
    while (!m_daemon.canReadLine() && m_daemon.state() == QProcess::Running && m_daemon.waitForReadyRead(30000)) {
    }
    m_address = QString::fromLocal8Bit(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty()) {
        m_why =
            QStringLiteral("dbus-daemon gave no address: ") + QString::fromLocal8Bit(m_daemon.readAllStandardError());
        return false;
    }
    // Qt looks connections up by name, so each bus in the process needs its own:
    // private-session-1, then private-session-2.
    static int count = 0;
    m_bus.emplace(QDBusConnection::connectToBus(m_address, QStringLiteral("private-session-%1").arg(++count)));
    if (!m_bus->isConnected()) {
        m_why = m_bus->lastError().message();
        return false;
    }
    return true;
}

} // namespace testsupport
