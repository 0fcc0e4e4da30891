#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Starting outside programs and handing files and links to the desktop. Programs get an argument list,
// never a shell line, so names with blanks, quotes or ";" reach them as they are.
namespace platform {

class Launcher
{
public:
    virtual ~Launcher() = default;

    // Starts the program on its own (it outlives us). A bare name is looked up on PATH; an empty
    // workingDir keeps ours. False when it could not be started.
    [[nodiscard]] virtual bool start(const QString& program, const QStringList& arguments,
                                     const QString& workingDir = {}) = 0;
    // Opens a file, web page or mail address in the desktop's program for it (see urlFor).
    [[nodiscard]] virtual bool open(const QString& fileOrLink) = 0;
};

// The real one: QProcess::startDetached and QDesktopServices.
class DesktopLauncher final : public Launcher
{
public:
    [[nodiscard]] bool start(const QString& program, const QStringList& arguments,
                             const QString& workingDir = {}) override;
    [[nodiscard]] bool open(const QString& fileOrLink) override;
};

// The installed launcher; the desktop one unless a test installed a recorder.
Launcher& launcher();
// Installs a launcher (nullptr: back to the desktop one); returns the one it replaces. The caller keeps
// ownership and restores the previous one before destroying its own.
Launcher* setLauncher(Launcher* launcher);

// What open() hands to the desktop: an http, https, ftp, mailto or file link as given (a mail address
// keeps its blanks and line breaks, sent percent-encoded); anything else is a file path, made absolute.
QUrl urlFor(const QString& fileOrLink);

// True when the program can be started: a path to an executable file, or a bare name found on PATH.
bool isProgramAvailable(const QString& program);

} // namespace platform
