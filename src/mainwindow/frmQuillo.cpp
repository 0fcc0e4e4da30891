#include "mainwindow/frmQuillo.h"

#include "common/AdminPrompt.h"
#include "common/AlertSounds.h"
#include "common/BirthdayGreetings.h"
#include "common/ClickablePanel.h"
#include "common/FeatureSwitches.h"
#include "common/FormRegistry.h"
#include "common/Hints.h"
#include "common/OutlookHelpers.h"
#include "common/ProgramVersion.h"
#include "common/ReminderTimer.h"
#include "common/SettingsFile.h"
#include "common/UnreadableFile.h"
#include "common/WallpaperRotation.h"
#include "common/frmCalendarDrop.h"
#include "common/frmInfo.h"
#include "common/frmInformation.h"
#include "mainwindow/DetailsPanel.h"
#include "mainwindow/DueGrids.h"
#include "mainwindow/MainSettings.h"
#include "mainwindow/ProgramLaunch.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/SubjectGrid.h"
#include "mainwindow/frmCalculator.h"
#include "platform/AppHome.h"
#include "platform/DesktopNotification.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "platform/VbRuntime.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <utility>

using mainwindow::DueGrid;
using mainwindow::PeriodChoice;

namespace {

constexpr int kClockIntervalMs = 6000;
constexpr int kMessagesIntervalMs = 60000;
// The window's designed outer size, twips.
constexpr QSize kDesignSize(9870, 7275);

MainWindowServices withDefaults(MainWindowServices s)
{
    if (!s.now)
        s.now = [] { return QDateTime::currentDateTime(); };
    if (s.programFolder.isEmpty())
        s.programFolder = platform::appHome();
    if (s.executablesFolder.isEmpty())
        s.executablesFolder = QCoreApplication::applicationDirPath();
    if (!s.playAlertSound)
        s.playAlertSound = [](int number) { common::PlayAlertSound(number); };
    if (!s.notify)
        s.notify = [](const QString& title, const QString& text) {
            (void)platform::showDesktopNotification(title, text);
        };
    if (!s.shuffledHints)
        s.shuffledHints = [folder = s.programFolder] { return common::GetShuffledHints(folder); };
    if (!s.askAdminPassword && common::adminPromptInstalled())
        s.askAdminPassword = [](frmQuillo& window) { return common::AskAdminAccess(&window); };
    if (!s.endProgram)
        s.endProgram = [] { QCoreApplication::quit(); };
    return s;
}

} // namespace

frmQuillo::frmQuillo(MainWindowServices services, QWidget* parent)
    : QMainWindow(parent), m_services(withDefaults(std::move(services))), m_globals(data::appGlobals()),
      m_look(common::ParseColourNumber(m_globals.DefaultBackColour).value_or(0xFFFFFF))
{
    setObjectName(QStringLiteral("frmQuillo"));
    setWindowTitle(QStringLiteral("Zeltoplan"));
    buildControls();
    connectGrids();
    // A record window that finds its file damaged or set aside offers what the list offers.
    // The book is named: the offer may come from a window of another book (the contacts' tools).
    common::setUnreadableFileTeller([this](const QString& path, const dao::Error& error) {
        QString book;
        for (const mainwindow::SubjectView& view : mainwindow::subjectViews()) {
            if (view.file != data::DatabaseFile::Main && m_globals.databasePath(view.file) == path) {
                book = QStringLiteral("the %1 book ").arg(view.category.toLower());
                break;
            }
        }
        return offerFileRepair(QStringLiteral("records of ") + book + QFileInfo(path).fileName(), path, error);
    });
    Form_Load();
}

frmQuillo::~frmQuillo()
{
    common::setUnreadableFileTeller(nullptr);
}

QDateTime frmQuillo::now() const
{
    return m_services.now();
}

QAction* frmQuillo::periodAction(PeriodChoice choice) const
{
    return m_periodActions[static_cast<std::size_t>(choice)];
}

QAction* frmQuillo::menuAction(const QString& name) const
{
    const auto found = m_menuActions.find(name);
    return found == m_menuActions.end() ? nullptr : found->second;
}

// The grids live in SSPanel1; every other control of the frame is placed by Form_Resize.
void frmQuillo::buildControls()
{
    m_frame = new QWidget(this);
    m_frame->setObjectName(QStringLiteral("frame"));
    setCentralWidget(m_frame);
    // Below the designed size the side columns of buttons would run under the status bar and out of the window.
    m_frame->setMinimumSize(platform::twipsToPixels(kDesignSize, screen()));

    m_gridPanel = new QFrame(m_frame);
    m_gridPanel->setObjectName(QStringLiteral("SSPanel1"));
    m_gridPanel->setFrameShape(QFrame::Panel);
    m_gridPanel->setFrameShadow(QFrame::Raised);
    m_gridPanel->setAutoFillBackground(true);
    m_grids = new DueGrids(m_gridPanel, m_globals, [this] { return now().date(); });
    m_subjects = new SubjectGrid(m_gridPanel, m_globals, m_sort, [this] { return now().date(); });

    DetailsPanel::Context context;
    context.programFolder = m_services.programFolder;
    context.today = [this] { return now().date(); };
    m_details = new DetailsPanel(std::move(context), m_frame);

    m_status = new StatusPanels(m_frame);
    m_busyProgress = std::make_unique<common::FloodPanelProgress>(*m_status->panInfo);
    connect(m_status->lblTime, &common::ClickablePanel::clicked, this, &frmQuillo::EditDateTime);
    connect(m_status->panAppoint, &common::ClickablePanel::clicked, this, &frmQuillo::panAppoint_Click);
    connect(m_status->panInfo, &InfoLine::pressed, this, &frmQuillo::ShowDefaultDetails);
    connect(m_status->panInfo, &InfoLine::clicked, this, &frmQuillo::panInfo_Click);
    buildFrame(m_frame);

    m_timer2 = new QTimer(this);
    m_timer2->setObjectName(QStringLiteral("Timer2"));
    common::setReminderTimer(m_timer2);
    m_timer2->setInterval(kClockIntervalMs);
    connect(m_timer2, &QTimer::timeout, this, &frmQuillo::Timer2_Timer);
    m_timerMessages = new QTimer(this);
    m_timerMessages->setObjectName(QStringLiteral("TimerMessages"));
    m_timerMessages->setInterval(kMessagesIntervalMs);
    connect(m_timerMessages, &QTimer::timeout, this, &frmQuillo::TimerMessages_Timer);
    buildMenus();
    resize(platform::twipsToPixels(kDesignSize, screen()) + QSize(0, menuBar()->sizeHint().height()));
}

void frmQuillo::pickGridDate(mainwindow::DueGrid grid, const QString& cellText)
{
    common::DatePickerFormats formats = common::DatePickerFormats::current();
    const QDateTime clock = now();
    formats.today = clock.date();
    formats.now = clock.time();
    formats.clock = [this] { return now().time(); };
    const auto write = [this, grid](const QString& text) {
        // The DATE cell holds a date: a text that is none (Cancel on an empty cell) leaves it as it is.
        if (const std::optional<QDateTime> date = vb::CDate(text))
            m_grids->applyPickedDate(grid, date->date());
    };
    common::frmCalendarDrop picker({mainwindow::dueGridLetter(grid), cellText, write}, formats, this);
    picker.exec();
}

void frmQuillo::connectGrids()
{
    connect(m_grids, &DueGrids::headingClicked, this, &frmQuillo::headingClicked);
    connect(m_grids, &DueGrids::editRequested, this, &frmQuillo::editRequested);
    // Queued: the grid finishes its double click before the modal editor opens and the grid is read again.
    connect(m_grids, &DueGrids::editRequested, this, &frmQuillo::openDiaryEditor, Qt::QueuedConnection);
    connect(m_grids, &DueGrids::categoryButtonPressed, this, &frmQuillo::categoryButtonPressed);
    connect(m_grids, &DueGrids::categoryButtonPressed, this, &frmQuillo::categoryClicked);
    connect(m_grids, &DueGrids::datePickerRequested, this, &frmQuillo::datePickerRequested);
    connect(m_grids, &DueGrids::datePickerRequested, this, &frmQuillo::pickGridDate);
    connect(m_grids, &DueGrids::appointmentEditing, this, &frmQuillo::appointmentEditing);
    connect(m_grids, &DueGrids::appointmentWritten, this, [this] {
        CreateAppointsFile();
        CheckAppointments();
        m_timer2->start();
    });
    connect(m_grids, &DueGrids::appointmentDeleted, this, [this] {
        CheckAppointments();
        m_timer2->start();
    });
    connect(m_grids, &DueGrids::eventsFocusLeft, this, &frmQuillo::ShowDefaultDetails);
    connect(m_grids, &DueGrids::rowPointed, this,
            [this](mainwindow::DueGrid which, int x, int y) { SetToolTip(m_grids->grid(which), x, y, 0); });
    for (int n = 0; n < mainwindow::kDueGridCount; ++n) {
        common::DataGrid& grid = m_grids->grid(static_cast<mainwindow::DueGrid>(n));
        connect(&grid.model(), &common::RecordsetModel::rowWritten, this,
                [this, &grid](int row, int) { redrawWrittenCard(grid, row); });
    }
    connectSubjectGrid();
}

void frmQuillo::connectSubjectGrid()
{
    // Queued: the grid finishes its double click or key before the modal form opens and the grid is read again.
    connect(m_subjects, &SubjectGrid::editRequested, this, &frmQuillo::ShowEdit, Qt::QueuedConnection);
    connect(m_subjects, &SubjectGrid::messagesChanged, this, &frmQuillo::CheckForMessages);
    connect(&m_subjects->grid().model(), &common::RecordsetModel::readFailed, this, &frmQuillo::listReadFailed);
    connect(m_subjects, &SubjectGrid::detailsRowChanged, this,
            [this](int row) { SetToolTip(m_subjects->grid(), 0, 0, row + 1); });
    connect(&m_subjects->grid().model(), &common::RecordsetModel::rowWritten, this,
            [this](int row, int) { redrawWrittenCard(m_subjects->grid(), row); });
    connect(m_subjects, &SubjectGrid::datePickerRequested, this, [this](const QString& cellText) {
        common::DatePickerFormats formats = common::DatePickerFormats::current();
        const QDateTime clock = now();
        formats.today = clock.date();
        formats.now = clock.time();
        formats.clock = [this] { return now().time(); };
        formats.clock = [this] { return now().time(); };
        m_globals.DateRequestCode = m_globals.SectionCode;
        common::DataGrid& grid = m_subjects->grid();
        const int row = grid.currentRow();
        const auto write = [this, row](const QString& text) {
            const std::optional<QDateTime> picked = vb::CDate(text);
            if (!picked)
                return;
            common::RecordsetModel& model = m_subjects->grid().model();
            // The journal's entries keep their time of day: only the date is replaced.
            const QDateTime before = model.value(row, 1).toDateTime();
            const QTime time = m_globals.SectionCode == u"J" && before.isValid() ? before.time() : QTime(0, 0);
            (void)model.writeCell(row, 1, vb::makeDate(picked->date(), time));
        };
        common::frmCalendarDrop picker({m_globals.SectionCode, cellText, write}, formats, this);
        picker.exec();
    });
    connect(m_subjects, &SubjectGrid::taskRequested, this,
            [this](const QString& subject, const QString& priority, bool) {
                QString error;
                if (!common::ShowOutlookTask(m_globals.IniPath, subject, priority, &error) && !error.isEmpty())
                    dialogs::message(error, dialogs::Icon::Exclamation);
            });
    connect(m_panEditS, &common::ClickablePanel::clicked, this, &frmQuillo::panEditS_Click);
    connect(m_panNew, &common::ClickablePanel::clicked, this, &frmQuillo::panNew_Click);
    connect(m_status->panBackup, &common::ClickablePanel::clicked, this,
            [this] { DisplayCategory(QStringLiteral("File Backup")); });
    connect(m_status->panMessages, &common::ClickablePanel::clicked, this,
            [this] { DisplayCategory(QStringLiteral("Messages")); });
}

// Every step runs in turn; one that fails leaves what it could not do and the next one runs.
void frmQuillo::Form_Load()
{
    const QDate today = now().date();
    m_details->MiniCalendarDate = today;

    m_picAd2->hide();

    const mainwindow::StartupChoices choices = mainwindow::LoadMainWindowSettings(m_globals, m_services.programFolder);
    // Also the switches, which decide, among others, whether the backup check runs.
    LoadGridSettings();

    const dao::Status setup = mainwindow::LoadSetupDays(m_globals);
    if (!setup.ok())
        qWarning("frmQuillo: the Setup row could not be read: %s", qPrintable(setup.error().description));

    DisplayDates();

    m_globals.PeriodDay = static_cast<std::int16_t>(today.day());
    m_globals.PeriodMonth = static_cast<std::int16_t>(today.month());
    m_globals.PeriodYear = static_cast<std::int16_t>(today.year());
    mainwindow::SetToday(m_globals, today);

    // The saved category; the settings dialog offers diary views only, so nothing else opens at start.
    m_globals.SectionCode = QStringLiteral("All");
    DisplayCategory(startCategory(choices.category));
    restoreWindowPlace();
    if (choices.maximised)
        setWindowState(windowState() | Qt::WindowMaximized);

    m_timerMessages->setInterval(kMessagesIntervalMs);
    if (m_globals.Network)
        m_timerMessages->start();
    else
        m_timerMessages->stop();

    DefaultMenu();
    m_help.InitHelp(this, m_services.programFolder);
    GetSubjectList();
    ScrollMessages();
    CheckForMessages();

    m_details->setBackgroundPicture(QDir(m_services.programFolder).filePath(QStringLiteral("Paper.jpg")));
    protectedFilesPreparing(false);

    m_timer2->start();
    Timer2_Timer();
    m_shownStepsDue = true;
}

void frmQuillo::runShownSteps()
{
    if (!std::exchange(m_shownStepsDue, false))
        return;
    CreateAppointsFile();
    // The desktop and mail steps of every start, after the due lists hold the period; each ends quietly on its
    // own failure and the start goes on.
    const QDate today = now().date();
    common::WallpaperRun wallpaper;
    wallpaper.iniPath = m_globals.IniPath;
    wallpaper.programFolder = m_services.programFolder;
    wallpaper.today = today;
    wallpaper.shortDateFormat = m_globals.ShortDateFormat;
    common::RotateWallpaper(wallpaper);
    common::SendBirthdayGreetings(today);
}

void frmQuillo::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    // Tools shown over the window start afresh each time they are opened.
    common::unloadForm<frmCalculator>();
    Q_EMIT activated();
}

void frmQuillo::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The details panel has its size once the window is first shown.
    if (!m_shownOnce) {
        m_shownOnce = true;
        Form_Resize();
    }
}

void frmQuillo::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    QMainWindow::closeEvent(event);
}

void frmQuillo::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_timer2->stop();
    m_timerMessages->stop();
    common::unloadForm<frmCalculator>();
    m_help.CloseHelp();
    UpdateRowHeight();
    // One update of the settings file, each of which costs two synced writes.
    SaveGridSettings(windowPlace());
    if (m_globals.Zeltoquiet)
        Zeltoquiet();
    m_services.endProgram();
}

void frmQuillo::ShowDefaultDetails()
{
    m_details->ShowDefaultDetails();
}

void frmQuillo::panInfo_Click()
{
    // Read afresh: with the tips off the information line never read them.
    common::HintTable& hints = common::HintList();
    common::ReadHintsFile(QDir(m_services.programFolder).filePath(QStringLiteral("hints.txt")), hints);
    // The window deletes itself when it closes.
    const QPointer<frmInfo> info = new frmInfo(hints, common::kProgramMajorVersion, common::kProgramRevision, this);
    if (m_services.showRecordForm)
        m_services.showRecordForm(*info);
    else
        info->exec();
    if (info)
        info->deleteLater();
}

void frmQuillo::panAppoint_Click()
{
    if (m_globals.ReminderAppointmentID <= 0)
        return;
    common::DataGrid& grid = *m_grids->APPOINTMENTSGRID();
    const int row = grid.model().rowOfId(static_cast<qint64>(m_globals.ReminderAppointmentID));
    if (row >= 0) {
        grid.setCurrentCell(row, std::max(grid.currentColumn(), 0));
        grid.view().scrollTo(grid.model().index(row, 0));
    }
    common::ShowAppointmentWarning(m_status->reminderTag());
    // A reminder that fell due while the clock waited has now been seen.
    if (m_showsMissed) {
        m_missed.removeAll(m_globals.ReminderAppointmentID);
        CheckAppointments();
    }
}

void frmQuillo::appointmentEditing(bool editing)
{
    // The clock and the reminder wait while a cell of the appointments grid is being typed in.
    if (editing)
        m_timer2->stop();
    else
        m_timer2->start();
}
