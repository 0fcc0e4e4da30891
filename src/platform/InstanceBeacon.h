#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// How a second start reaches the copy that runs already: a local socket in the session's runtime folder, named
// after the program and its data folder. The running copy listens; a second copy asks it to bring its window to
// the front and ends at once.
namespace platform {

// The socket's path for a program ("zeltoplan") and its data folder: in $XDG_RUNTIME_DIR (else the temporary
// folder), with a short hash of the folder's canonical path, so copies of other data folders do not meet.
[[nodiscard]] QString beaconPath(const QString& program, const QString& dataFolder);

class InstanceBeacon : public QObject
{
    Q_OBJECT

public:
    // Listens at the path; the caller holds the instance lock, so a socket file left by a copy that died is
    // removed first. Listening that fails is only logged: the program runs on without it.
    explicit InstanceBeacon(const QString& path, QObject* parent = nullptr);
    ~InstanceBeacon() override;

    [[nodiscard]] bool isListening() const;

    // Asks the copy listening at the path to come to the front; true when it answered.
    [[nodiscard]] static bool callRunning(const QString& path);
    // Whether a copy listens at the path; it is asked for nothing.
    [[nodiscard]] static bool isAnswering(const QString& path);

Q_SIGNALS:
    // A second start asked for the running copy's window.
    void raiseRequested();

private:
    void answer();

    QLocalServer* m_server = nullptr;
};

} // namespace platform
