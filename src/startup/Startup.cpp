#include "startup/Startup.h"

#include "common/KeptAtStop.h"
#include "common/KeptConnection.h"
#include "common/NameCase.h"
#include "common/ProgramVersion.h"
#include "common/SettingsFile.h"
#include "common/SettingsKeys.h"
#include "common/StartPassList.h"
#include "data/ContentStamp.h"
#include "data/Globals.h"
#include "data/InitializeDatabases.h"
#include "platform/AppHome.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "print/PrinterDevice.h"
#include "startup/StandInRecords.h"
#include "startup/StartupPaths.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace startup {

namespace {

// The splash's client area and its labels, in twips.
constexpr QSize kSplashSize(9345, 4785);
constexpr QRect kVersionRect(7650, 4530, 1335, 165);
constexpr QRect kTaglineRect(2790, 4530, 3855, 210);
constexpr QRect kNoticeRect(60, 4530, 2235, 210);
constexpr int kSplashTop = 1500;

QLabel* splashLabel(QWidget* parent, const char* name, const QRect& twips, bool bold)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    font.setBold(bold);
    label->setFont(font);
    label->setGeometry(platform::twipsToPixels(twips));
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

} // namespace

Startup::Startup(StartupHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_hooks(std::move(hooks)),
      m_programFolder(m_hooks.programFolder.isEmpty() ? platform::appHome() : m_hooks.programFolder)
{
    setObjectName(QStringLiteral("Startup"));
    setWindowTitle(QStringLiteral("Zeltoplan"));
    setFixedSize(platform::twipsToPixels(kSplashSize));
    lblVersion = splashLabel(this, "lblVersion", kVersionRect, false);
    Label2 = splashLabel(this, "Label2", kTaglineRect, true);
    Label2->setText(QStringLiteral("Your household, one day at a time"));
    Label1 = splashLabel(this, "Label1", kNoticeRect, false);
    Label1->setText(QStringLiteral("Loading your organiser..."));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(kSplashPauseMs);
    connect(Timer1, &QTimer::timeout, this, &Startup::LoadZelto);
}

Startup::~Startup() = default;

bool Startup::splashPending() const
{
    return Timer1->isActive();
}

void Startup::placeOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->geometry();
    move(area.left() + area.width() / 2 - width() / 2, area.top() + platform::twipsToPixels(kSplashTop, screen));
}

Startup::LoadResult Startup::Load()
{
    m_shownFor.start();
    placeOnScreen();
    m_busy = std::make_unique<platform::WaitCursor>();
    lblVersion->setText(QStringLiteral(" Build #%1").arg(common::kProgramRevision));
    hide();

    data::AppGlobals& globals = data::appGlobals();
    globals.IniPath = QDir(m_programFolder).filePath(platform::settingsFileName());
    (void)common::ReportUnusableSettingsFile(globals.IniPath);
    globals.DateDisplay = common::readSetting(globals.IniPath, "DateDisplay");
    // Read here, not when the contacts book opens: an address-book import done first must follow it too.
    globals.ContactsUpperCase =
        common::truthValue(common::ReadIniSetting(globals.IniPath, QStringLiteral("Settings"),
                                                  QStringLiteral("ContactsUpperCase"), QStringLiteral("True")))
            .value_or(true);

    // A text that is no truth value fails the test, and a failed test counts as true.
    if (common::readTruthSetting(globals.IniPath, "ShowSplashScreen").value_or(true)) {
        show();
        QCoreApplication::processEvents();
    }

    readDatabasePaths();

    // The data file is opened once for the start's look at it and the window's reads after.
    const data::KeptDataConnection keptData{
        [](const QString& path) { return common::db::KeptConnection::instance().open(path); },
        [] { common::db::KeptConnection::instance().forget(); }};
    const data::InitializeOutcome prepared = data::InitializeDatabases(
        globals,
        {.programFolder = m_programFolder, .passwordFilesLater = true, .indexesLater = true, .keptData = keptData});
    if (prepared.closeProgram) {
        m_busy.reset();
        hide();
        return LoadResult::CloseProgram;
    }
    if (globals.DateDisplay.isEmpty())
        globals.DateDisplay = globals.ShortDateFormat;
    // Brought in once the family's files are brought up to this version, so that no field of a record is left out.
    if (const QStringList back = std::exchange(m_standInsBack, {}); !back.isEmpty())
        tellStandInsBack(back);
    // The passes over the family's rows that come before any window lists a book.
    for (const QString& told :
         common::RunStartPasses(common::StartMoment::BeforeWindow, {m_programFolder, QDate::currentDate()}))
        ask(told, dialogs::Icon::Information);
    // What a window held when the last run was ended (a logout) and that was kept only in part.
    common::TellKeptAtStop();

    // Asked when a window first needs to know, so a slow print server does not hold up the start; the main window
    // does not ask, and the start asks once it is over (afterWindowShown).
    globals.PrinterPresent.setProbe(m_hooks.printerPresent ? m_hooks.printerPresent
                                                           : std::function<bool()>(GetPrinter));

    if (m_hooks.loadMainWindow)
        m_mainWindow = m_hooks.loadMainWindow();
    // Said for the whole run where every window starts from: nothing saved now reaches the family's files.
    if (m_mainWindow && m_onStandIns)
        m_mainWindow->setWindowTitle(m_mainWindow->windowTitle() + QStringLiteral(" - ON STAND-IN FILES: the family's "
                                                                                  "files were not found"));
    // A first start's password files, and the files its window does not open, wait until the window is shown; their
    // slow key is derived while the record books among them are made.
    m_makePasswordFiles = prepared.makePasswordFiles;
    m_makeIndexes = prepared.makeIndexes;

    // The pause runs from the splash's appearance, alongside the loading; whatever is left of it runs now.
    Timer1->start(std::max(0, kSplashPauseMs - static_cast<int>(m_shownFor.elapsed())));
    return LoadResult::Continue;
}

void Startup::readDatabasePaths()
{
    data::AppGlobals& globals = data::appGlobals();
    // The start-up window keeps the desktop's button face; its number is the colour settings' default.
    globals.DefaultBackColour = QStringLiteral("-2147483633");
    const DatabasePathsOutcome paths = ResolveDatabasePaths(globals.IniPath, m_programFolder, globals);
    if (!paths.unwritten.isEmpty())
        qWarning("Database paths not written back to %s: %s", qUtf8Printable(globals.IniPath),
                 qUtf8Printable(paths.unwritten.join(QStringLiteral(", "))));
    if (!paths.otherHome.isEmpty())
        ask(otherHomeNotice(paths.otherHome, m_programFolder), dialogs::Icon::Exclamation);
    // The family's files are back after a run on stand-ins: what was saved then is in the stand-ins alone.
    m_standInsBack = paths.standInsBack;
    // A family's files missing at this start (being made by another start, a drive not mounted) are not given up:
    // only the user's Yes makes the files used now the ones named from now on.
    m_onStandIns = !paths.replaced.isEmpty();
    for (const ReplacedPath& r : paths.replaced)
        m_standIns << r.used;
    if (!paths.replaced.isEmpty() &&
        ask(missingDatabaseNotice(paths.replaced), dialogs::Buttons::YesNo | dialogs::Icon::Exclamation |
                                                       dialogs::DefaultButton::Second) == dialogs::Answer::Yes) {
        m_onStandIns = false;
        m_standIns.clear();
        if (const QStringList unwritten = keepReplacedPaths(globals.IniPath, paths.replaced, m_programFolder);
            !unwritten.isEmpty())
            dialogs::message(QStringLiteral("The new database paths could not be written to %1; the next start "
                                            "asks again.")
                                 .arg(QDir::toNativeSeparators(globals.IniPath)),
                             dialogs::Icon::Exclamation);
    }
}

dialogs::Answer Startup::ask(const QString& text, dialogs::Style style)
{
    // The user is to read this: the splash steps aside and the pointer is the normal one meanwhile.
    const bool splashShown = isVisible();
    hide();
    QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    const dialogs::Answer answer = dialogs::message(text, style);
    QGuiApplication::restoreOverrideCursor();
    if (splashShown)
        show();
    return answer;
}

void Startup::tellStandInsBack(const QStringList& standIns)
{
    const data::AppGlobals& globals = data::appGlobals();
    QList<StandInRecord> records = recordsWrittenOnStandIns(m_programFolder, standIns, globals);
    if (records.isEmpty()) {
        // A return stopped after its commits (or after its note was ended): only its last steps are left.
        if (standInRunEnded(m_programFolder) || standInReturnCommitted(m_programFolder, standIns, globals)) {
            forgetStandIns(m_programFolder);
            return;
        }
        if (ask(standInsBackNotice(standIns, m_programFolder, {}),
                dialogs::Buttons::YesNo | dialogs::Icon::Exclamation) == dialogs::Answer::No)
            forgetStandIns(m_programFolder);
        return;
    }
    dialogs::ListRequest question = standInsBackQuestion(standIns, m_programFolder, records);
    question.style = dialogs::Buttons::YesNoCancel | dialogs::Icon::Question | dialogs::DefaultButton::Third;
    const bool splashShown = isVisible();
    hide();
    QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    const dialogs::ListAnswer answer = dialogs::list(question);
    QGuiApplication::restoreOverrideCursor();
    if (splashShown)
        show();
    for (int i = 0; i < records.size(); ++i)
        records[i].remove = records[i].deleted && answer.checked.value(i);
    switch (answer.answer) {
    case dialogs::Answer::Yes:
        if (const BringInOutcome brought = bringInStandInRecords(m_programFolder, standIns, records, globals);
            !brought.problem.isEmpty()) {
            ask(QStringLiteral(
                    "The records could not be brought into the family's files: %1.\n\nThe records not brought "
                    "in stay in the stand-in files, and you are asked about them again at the next start.")
                    .arg(brought.problem),
                dialogs::Icon::Exclamation);
            return;
        } else if (brought.left > 0) {
            ask(QStringLiteral("The other records are in the family's files now. %1 changed in both places %2 left "
                               "as they are, in the family's files and in the stand-in files, and you are asked "
                               "about them again at the next start.")
                    .arg(brought.left == 1 ? QStringLiteral("The record")
                                           : QStringLiteral("The %1 records").arg(brought.left),
                         brought.left == 1 ? QStringLiteral("is") : QStringLiteral("are")),
                dialogs::Icon::Information);
            return;
        }
        forgetStandIns(m_programFolder);
        return;
    case dialogs::Answer::No:
        keepStandInRecordsWhereTheyAre(m_programFolder, standIns, globals);
        forgetStandIns(m_programFolder);
        return;
    default:
        return;
    }
}

void Startup::LoadZelto()
{
    Timer1->stop();
    if (!m_busy)
        m_busy = std::make_unique<platform::WaitCursor>();

    if (m_hooks.diaryPasses)
        m_hooks.diaryPasses();
    else
        for (const QString& told :
             common::RunStartPasses(common::StartMoment::WindowLoaded, {m_programFolder, QDate::currentDate()}))
            dialogs::message(told, dialogs::Icon::Information);
    // After the start's own passes and before any window can save: where the stand-ins' records stand.
    if (m_onStandIns)
        noteStandInBaseline(m_programFolder, m_standIns);

    if (m_makePasswordFiles && m_hooks.protectedFilesPreparing)
        m_hooks.protectedFilesPreparing(true);
    if (m_mainWindow) {
        m_mainWindow->show();
        m_mainWindow->activateWindow();
    }
    // The main window stands in front now; the splash has done its work.
    hide();
    Q_EMIT mainWindowShown();
    // A change of case of the names that a kill or a power cut ended: the user is told whether it was made.
    if (const QString told = common::UnfinishedNameCaseRun(); !told.isEmpty())
        dialogs::message(told, dialogs::Buttons::OK | dialogs::Icon::Information);
    if (!m_makePasswordFiles)
        Q_EMIT filesMade();
    QCoreApplication::processEvents();
    // Painted now, and nothing typed or clicked into it yet.
    runShownPasses();
    if (m_makePasswordFiles)
        QTimer::singleShot(0, this, &Startup::makePasswordFiles);

    const data::AppGlobals& globals = data::appGlobals();
    // The toolbar waits for the calendar only when there is a calendar to show; without one it would stay
    // disabled, since only a record book shown afterwards enables it again.
    if (m_hooks.showCalendar && common::readTruthSetting(globals.IniPath, "CalendarStart").value_or(true)) {
        if (m_hooks.disableButtons)
            m_hooks.disableButtons(20, false);
        m_hooks.showCalendar();
    }

    QCoreApplication::processEvents();
    m_busy.reset();
    afterWindowActive();
}

void Startup::afterWindowActive()
{
    QWidget* window = m_mainWindow;
    if (window == nullptr || !window->isVisible() || windowOnScreenAndActive()) {
        QTimer::singleShot(0, this, &Startup::afterWindowShown);
        return;
    }
    // The display exposes the window and makes it the active one a round trip or two after the show, and the window
    // draws its lists again as it becomes active: the work after the show would hold those paints up, and the last
    // of them ends the user's wait. It waits until the window is on screen, active and has drawn (a short quiet
    // after its last expose, activation or paint), or a moment at most when the desktop leaves it inactive.
    m_waitingForWindow = true;
    window->installEventFilter(this);
    if (QWindow* handle = window->windowHandle())
        handle->installEventFilter(this);
    m_windowQuiet = new QTimer(this);
    m_windowQuiet->setSingleShot(true);
    m_windowQuiet->setInterval(kWindowQuietMs);
    connect(m_windowQuiet, &QTimer::timeout, this, [this] {
        if (windowOnScreenAndActive())
            windowReady();
    });
    m_windowQuiet->start();
    QTimer::singleShot(kActivationWaitMs, this, &Startup::windowReady);
}

bool Startup::windowOnScreenAndActive() const
{
    const QWidget* window = m_mainWindow;
    return window != nullptr && window->isActiveWindow() && window->windowHandle() != nullptr &&
           window->windowHandle()->isExposed();
}

bool Startup::eventFilter(QObject* watched, QEvent* event)
{
    if (m_waitingForWindow && m_windowQuiet != nullptr) {
        switch (event->type()) {
        case QEvent::Expose:
        case QEvent::UpdateRequest:
        case QEvent::WindowActivate:
            m_windowQuiet->start();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Startup::windowReady()
{
    if (!std::exchange(m_waitingForWindow, false))
        return;
    if (QWidget* window = m_mainWindow) {
        window->removeEventFilter(this);
        if (QWindow* handle = window->windowHandle())
            handle->removeEventFilter(this);
    }
    delete std::exchange(m_windowQuiet, nullptr);
    afterWindowShown();
}

void Startup::runShownPasses()
{
    const QStringList told =
        common::RunStartPasses(common::StartMoment::WindowShown, {m_programFolder, QDate::currentDate()});
    if (told.isEmpty())
        return;
    // A pass with something to tell made records: the window lists them before the user reads why.
    if (m_hooks.booksChanged)
        m_hooks.booksChanged();
    for (const QString& text : told)
        ask(text, dialogs::Icon::Information);
}

void Startup::makePasswordFiles()
{
    const std::function<bool()> make = std::exchange(m_makePasswordFiles, {});
    // A main window closed already ends the program: the files would be new and empty, the next start makes them,
    // and the end would wait for them and their key.
    if (make && m_hooks.loadMainWindow && (!m_mainWindow || !m_mainWindow->isVisible()))
        return;
    if (make && !make()) {
        // The user chose to close at a file that could not be made, as during the splash.
        if (m_mainWindow)
            m_mainWindow->hide();
        QCoreApplication::exit(0);
        return;
    }
    if (m_hooks.protectedFilesPreparing)
        m_hooks.protectedFilesPreparing(false);
    // The stand-ins made only now start their count here.
    if (make && m_onStandIns)
        noteStandInBaseline(m_programFolder, m_standIns);
    Q_EMIT filesMade();
}

void Startup::afterWindowShown()
{
    Q_EMIT startOver();
    if (m_hooks.shown)
        m_hooks.shown();
    // Loading the print system costs more than the main window's whole first show: it is done once the window is
    // on screen, and the window follows the answer.
    (void)static_cast<bool>(data::appGlobals().PrinterPresent);
    if (m_hooks.printerAnswered)
        m_hooks.printerAnswered();
    // Before the read ahead, which they speed up.
    if (const std::function<void()> make = std::exchange(m_makeIndexes, {}))
        make();
    if (m_hooks.settled)
        QTimer::singleShot(0, this, m_hooks.settled);
    // The stamps of the files the start's looks found in order, written once the window is up and has read ahead.
    QTimer::singleShot(0, this, [] { data::keepCheckedFiles(); });
}

bool Startup::GetPrinter()
{
    return printing::PrinterPresent();
}

void Startup::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0.0, QColor(0x1d, 0x4e, 0x7a));
    sky.setColorAt(0.75, QColor(0x3f, 0x8f, 0x6e));
    sky.setColorAt(1.0, QColor(0x24, 0x3b, 0x2c));
    painter.fillRect(rect(), sky);

    QFont title(QStringLiteral("Arial"));
    title.setPointSize(34);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(0, 0, 0, -height() / 4), Qt::AlignCenter, QStringLiteral("Zeltoplan"));

    QFont subtitle(QStringLiteral("Arial"));
    subtitle.setPointSize(12);
    painter.setFont(subtitle);
    painter.drawText(rect().adjusted(0, height() / 3, 0, -height() / 8), Qt::AlignCenter,
                     QStringLiteral("Diary  \u00b7  Bills  \u00b7  Events  \u00b7  Record books  \u00b7  Accounts"));
}

} // namespace startup
