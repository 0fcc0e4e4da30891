#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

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
    // As start, and `ended` is told the program's exit status once it ends (-1 when it crashed): for a helper whose
    // failure the user must hear of. This one starts it and never tells.
    [[nodiscard]] virtual bool startWatched(const QString& program, const QStringList& arguments,
                                            std::function<void(int exitCode)> ended);
};

// The real one: QProcess::startDetached, and the desktop's opener (xdg-open) for files and links. The opener
// starting says nothing about a program for the file: it is watched, and when it ends in failure (no program
// for the file, the file gone, the program failing) the user is told in words. Where the opener is not
// installed, QDesktopServices tries the desktop's own ways.
class DesktopLauncher final : public Launcher
{
public:
    // `opener`: the program given the file or link as its one argument.
    explicit DesktopLauncher(QString opener = QStringLiteral("xdg-open")) : m_opener(std::move(opener)) {}

    [[nodiscard]] bool start(const QString& program, const QStringList& arguments,
                             const QString& workingDir = {}) override;
    [[nodiscard]] bool open(const QString& fileOrLink) override;
    [[nodiscard]] bool startWatched(const QString& program, const QStringList& arguments,
                                    std::function<void(int exitCode)> ended) override;

private:
    QString m_opener;
};

// The words that tell the user why a file or link did not open; `openerExit` is the desktop opener's exit
// status (its documented codes: 2 the file does not exist, 3 no program for it, 4 the program failed), -1 when
// nothing could be started for it at all.
[[nodiscard]] QString openFailureText(const QString& fileOrLink, int openerExit);
// Where a late failure of the desktop's opener is told: a message box unless a test installed its own;
// returns the one it replaces (empty: the message box).
using OpenFailureReporter = std::function<void(const QString& words)>;
OpenFailureReporter setOpenFailureReporter(OpenFailureReporter reporter);

// The installed launcher; the desktop one unless a test installed a recorder.
Launcher& launcher();
// Installs a launcher (nullptr: back to the desktop one); returns the one it replaces. The caller keeps
// ownership and restores the previous one before destroying its own.
Launcher* setLauncher(Launcher* launcher);

// What open() hands to the desktop: an http, https, ftp, mailto or file link as given (a mail address
// keeps its blanks and line breaks, sent percent-encoded); anything else is a file path, made absolute.
QUrl urlFor(const QString& fileOrLink);

// Whether a file named by stored data may be handed to the desktop as a picture: a regular file whose content is a
// picture, and whose name, and that of the file a link leads to, makes it no other kind of file to a program that
// goes by the name. A desktop entry, a program or a script is none, whatever it is called.
[[nodiscard]] bool isPictureFile(const QString& path);

// True when the program can be started: a path to an executable file, or a bare name found on PATH.
bool isProgramAvailable(const QString& program);

} // namespace platform
