#pragma once

#include <QObject>
#include <QString>
#include <sys/types.h>

class QSocketNotifier;

// How a second start reaches the copy that runs already: a local socket in a folder of the user's own, named
// after the program and its data folder. The running copy listens; a second copy asks it to bring its window to
// the front and ends at once. Either end talks only to a peer of the same user.
namespace platform {

// The folder of the sockets: the session's runtime folder when it is a folder of the user's that no one else may
// enter, else the private folder ".instances" of the data folder, which the listening copy makes. Never a folder
// others can write, where another user could take a socket's name first.
[[nodiscard]] QString beaconFolder(const QString& runtimeFolder, const QString& dataFolder);

// The socket's path for a program ("zeltoplan") and its data folder, in beaconFolder($XDG_RUNTIME_DIR, dataFolder);
// in the runtime folder its name holds a short hash of the data folder's canonical path, so copies of other data
// folders do not meet.
[[nodiscard]] QString beaconPath(const QString& program, const QString& dataFolder);

// The user whose programs meet through the sockets: this process's.
[[nodiscard]] uid_t beaconUser();

class InstanceBeacon : public QObject
{
    Q_OBJECT

public:
    // Listens at the path, in a folder of the user's own (made when missing); the caller holds the instance lock,
    // so a socket file left by a copy that died is removed first. Listening that fails is only logged: the program
    // runs on without it. Only peers of `user` are answered.
    explicit InstanceBeacon(const QString& path, QObject* parent = nullptr, uid_t user = beaconUser());
    ~InstanceBeacon() override;

    [[nodiscard]] bool isListening() const;

    // Asks the copy listening at the path to come to the front; true when it answered.
    [[nodiscard]] static bool callRunning(const QString& path, uid_t user = beaconUser());
    // Whether a copy listens at the path; it is asked for nothing. A listener of another user is none.
    [[nodiscard]] static bool isAnswering(const QString& path, uid_t user = beaconUser());

Q_SIGNALS:
    // A second start asked for the running copy's window.
    void raiseRequested();

private:
    void answer();

    // A plain Unix stream socket, so that the program maps no network library at start for it.
    int m_listener = -1;
    QString m_path;
    QSocketNotifier* m_incoming = nullptr;
    uid_t m_user;
};

} // namespace platform
