/*
 * Decides whether this copy of the program may run and, if so, wires the start-up form to the main
 * window. claimProgramHome goes from folder to lock to socket to shipped files and returns early
 * with an exit code when a step rules the start out. ProgramStart then hands the start-up form a
 * set of callbacks that share m_mainWindow: loadMainWindow fills it, and the others look at it
 * when they are called. They capture this, so the ProgramStart object must stay where it is while
 * the form can call them.
 */
#include "startup/ProgramStart.h"

#include "common/StartPassList.h"
#include "contacts/frmAdmin.h"
#include "diary/DiaryOpeners.h"
#include "diary/frmCalendar.h"
#include "mainwindow/MainWindowFactory.h"
#include "mainwindow/frmQuillo.h"
#include "platform/AppHome.h"
#include "platform/Prompter.h"
#include "startup/MainWindowSetup.h"

#include <QDir>
#include <QFileInfo>

namespace startup {

namespace {

constexpr char kLockFile[] = "zeltoplan.lock";

int refuseStart(const QString& text, int exitCode)
{
    dialogs::message(text, dialogs::Icon::Critical);
    return exitCode;
}

} // namespace

ProgramHome claimProgramHome(const QString& home)
{
    ProgramHome claimed;
    // Only a first copy can find the folder missing, so creating it cannot disturb a running one.
    if (!platform::createAppHome(home)) {
        claimed.exitCode =
            refuseStart(QStringLiteral("Zeltoplan cannot start: its data folder %1 cannot be created.").arg(home), 1);
        return claimed;
    }
    // The lock is taken before the shipped files are copied, so two copies starting together do
    // not both write into the folder.
    claimed.lock = std::make_unique<platform::InstanceLock>(home, QString::fromLatin1(kLockFile));
    const platform::InstanceLockResult locked = claimed.lock->acquire();
    const QString beaconPath = platform::beaconPath(QStringLiteral("zeltoplan"), home);
    if (!locked.acquired()) {
        // Only a lock held by another copy leads to a call over the socket; when that copy
        // answers, this one ends with 0 and no message.
        const bool running = locked.outcome == platform::InstanceLockResult::Outcome::HeldByOther;
        if (running && platform::InstanceBeacon::callRunning(beaconPath)) {
            claimed.exitCode = 0;
            return claimed;
        }
        dialogs::message(platform::instanceLockMessage(locked, QStringLiteral("Zeltoplan")),
                         running ? dialogs::Icon::Information : dialogs::Icon::Critical);
        // A copy that runs already keeps the user's data; this one ends quietly. A lock that cannot be taken
        // is a failure.
        claimed.exitCode = running ? 0 : 1;
        return claimed;
    }
    // A running copy whose lock file was removed (a clean-up tool, a user) still answers at its socket: it keeps
    // the home, and this lock goes back to it.
    if (platform::InstanceBeacon::callRunning(beaconPath)) {
        claimed.lock.reset();
        claimed.exitCode = 0;
        return claimed;
    }
    // The beacon is created only after the call above went unanswered, so that call cannot reach
    // this copy's own beacon.
    claimed.beacon = std::make_unique<platform::InstanceBeacon>(beaconPath);
    if (!platform::prepareAppHome(home, platform::shippedResourcesDir()))
        claimed.exitCode = refuseStart(
            QStringLiteral("Zeltoplan cannot start: the program's files cannot be copied into %1.").arg(home), 1);
    return claimed;
}

// Members are built in declaration order, so m_forms and m_mainWindow already exist when hooks()
// makes the callbacks for m_splash.
ProgramStart::ProgramStart(const QString& programFolder) : m_splash(hooks(programFolder))
{
    diary::registerRecordForms();
    diary::registerCalendarForm();
}

StartupHooks ProgramStart::hooks(const QString& programFolder)
{
    return {
        .loadMainWindow =
            [this] {
                // The cast is unchecked: LoadMainWindow must return a frmQuillo, or using the
                // pointer afterwards is undefined.
                m_mainWindow = &static_cast<frmQuillo&>(mainwindow::LoadMainWindow());
                m_mainWindow->setSetupDialog([](frmQuillo& window) { showSetupOver(window); });
                m_mainWindow->setTransferWindow(
                    [](frmQuillo& window, bool outlookImport) { showTransferOver(window, outlookImport); });
                m_mainWindow->setAdministrationWindow([](frmQuillo& window) {
                    contacts::frmAdmin admin(&window, &window.busyProgress());
                    admin.setBackgroundPicture(window.backgroundPicture());
                    admin.exec();
                });
                // The main window's first activation ends the splash.
                QObject::connect(m_mainWindow, &frmQuillo::activated, &m_splash, &QWidget::close);
                return m_mainWindow.data();
            },
        .disableButtons =
            [this](int count, bool enabled) {
                // m_mainWindow is a QPointer, which turns null once the window is destroyed, so a
                // callback that arrives late does nothing.
                if (m_mainWindow)
                    m_mainWindow->DisableButtons(count, enabled);
            },
        .showCalendar =
            [this] {
                if (m_mainWindow)
                    m_mainWindow->ShowCalendarWindow();
            },
        .shown =
            [this] {
                if (m_mainWindow)
                    m_mainWindow->runShownSteps();
            },
        .printerAnswered =
            [this] {
                if (m_mainWindow)
                    m_mainWindow->printerAnswered();
            },
        .settled =
            [this] {
                if (m_mainWindow)
                    m_mainWindow->prepareAhead();
            },
        .diaryPasses =
            [this, programFolder] {
                // Without a main window the start passes run directly, with today's date, and each
                // text they return is shown in a message of its own.
                if (m_mainWindow)
                    m_mainWindow->runDiaryPasses();
                else
                    for (const QString& told : common::RunStartPasses(common::StartMoment::WindowLoaded,
                                                                      {programFolder, QDate::currentDate()}))
                        dialogs::message(told, dialogs::Icon::Information);
            },
        .booksChanged =
            [this] {
                if (m_mainWindow)
                    m_mainWindow->GetData();
            },
        .protectedFilesPreparing =
            [this](bool preparing) {
                if (m_mainWindow)
                    m_mainWindow->protectedFilesPreparing(preparing);
            },
        .programFolder = programFolder,
    };
}

} // namespace startup
