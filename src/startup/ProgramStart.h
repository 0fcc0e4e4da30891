#pragma once

#include "common/FormRegistry.h"
#include "mainwindow/frmQuillo.h"
#include "platform/InstanceBeacon.h"
#include "platform/InstanceLock.h"
#include "startup/Startup.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

namespace startup {

// The app home made ready for this copy of the program: the folder, the single-instance lock, the shipped files.
struct ProgramHome
{
    // Held for the whole run.
    std::unique_ptr<platform::InstanceLock> lock;
    // Where a second start asks this copy to come to the front; main() connects its raiseRequested.
    std::unique_ptr<platform::InstanceBeacon> beacon;
    // Set when the program must end: the user has been told why. 0 when another copy is already running (it
    // has the user's data), 1 when the folder cannot be used.
    std::optional<int> exitCode;
};

// Claims the app home before anything in it is touched. A copy that finds another one running asks it to come to
// the front and ends at once, without a word and without touching any file; only when the running copy does not
// answer (it runs on another machine over a shared folder, or hangs) is the user told in words.
[[nodiscard]] ProgramHome claimProgramHome(const QString& home);

// The program as main() starts it once it holds the single-instance lock: the form registry, the start-up form
// and the main window loaded through it, with the settings dialog and the toolbar wired between them.
class ProgramStart
{
public:
    explicit ProgramStart(const QString& programFolder);

    // The start-up form's load handler; LoadZelto follows on the splash timer.
    [[nodiscard]] Startup::LoadResult load() { return m_splash.Load(); }

    [[nodiscard]] Startup& splash() { return m_splash; }
    // Null until load() has loaded it, and after it was closed.
    [[nodiscard]] frmQuillo* mainWindow() const { return m_mainWindow.data(); }

private:
    StartupHooks hooks(const QString& programFolder);

    const common::FormRegistry m_forms;
    QPointer<frmQuillo> m_mainWindow;
    Startup m_splash;
};

} // namespace startup
