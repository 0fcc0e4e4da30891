#include "mainwindow/frmQuillo.h"

#include "common/AlertSounds.h"
#include "common/FormRegistry.h"
#include "mainwindow/DetailsPanel.h"
#include "mainwindow/DueGrids.h"
#include "mainwindow/FeatureSwitches.h"
#include "mainwindow/MainSettings.h"
#include "mainwindow/ProgramLaunch.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/frmCalculator.h"
#include "platform/AppHome.h"
#include "platform/Twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>

using mainwindow::DueGrid;
using mainwindow::PeriodChoice;

namespace {

constexpr int kClockIntervalMs = 6000;
constexpr int kMessagesIntervalMs = 60000;
// The details panel's designed width, twips.
constexpr int kDetailsWidthTwips = 3600;

// The grids' font until the saved grid settings are applied.
QFont defaultGridFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    return font;
}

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
    if (!s.shuffledHints)
        s.shuffledHints = [] { return QString(); };
    if (!s.endProgram)
        s.endProgram = [] { QCoreApplication::quit(); };
    return s;
}

} // namespace

frmQuillo::frmQuillo(MainWindowServices services, QWidget* parent)
    : QMainWindow(parent), m_services(withDefaults(std::move(services))), m_globals(data::appGlobals())
{
    setObjectName(QStringLiteral("frmQuillo"));
    setWindowTitle(QStringLiteral("Zeltoplan"));
    buildControls();
    buildPeriodMenu();
    connectGrids();
    Form_Load();
}

frmQuillo::~frmQuillo() = default;

QDateTime frmQuillo::now() const
{
    return m_services.now();
}

QAction* frmQuillo::periodAction(PeriodChoice choice) const
{
    return m_periodActions[static_cast<std::size_t>(choice)];
}

void frmQuillo::buildControls()
{
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* body = new QHBoxLayout;
    m_gridPanel = new QFrame(central);
    m_gridPanel->setObjectName(QStringLiteral("SSPanel1"));
    m_gridPanel->setFrameShape(QFrame::Panel);
    m_gridPanel->setFrameShadow(QFrame::Raised);
    auto* grids = new QVBoxLayout(m_gridPanel);
    grids->setContentsMargins(2, 2, 2, 2);
    m_grids = new DueGrids(m_gridPanel, m_globals, [this] { return now().date(); });
    grids->addWidget(m_grids->APPOINTMENTSGRID(), 1);
    grids->addWidget(m_grids->BILLSGRID(), 1);
    grids->addWidget(m_grids->EVENTSGRID(), 1);
    body->addWidget(m_gridPanel, 1);

    DetailsPanel::Context context;
    context.programFolder = m_services.programFolder;
    context.today = [this] { return now().date(); };
    m_details = new DetailsPanel(std::move(context), central);
    m_details->setMinimumWidth(kDetailsWidthTwips / 15);
    body->addWidget(m_details);
    outer->addLayout(body, 1);

    m_status = new StatusPanels(central);
    outer->addWidget(m_status);
    setCentralWidget(central);

    m_timer2 = new QTimer(this);
    m_timer2->setObjectName(QStringLiteral("Timer2"));
    m_timer2->setInterval(kClockIntervalMs);
    connect(m_timer2, &QTimer::timeout, this, &frmQuillo::Timer2_Timer);
    m_timerMessages = new QTimer(this);
    m_timerMessages->setObjectName(QStringLiteral("TimerMessages"));
    m_timerMessages->setInterval(kMessagesIntervalMs);
    connect(m_timerMessages, &QTimer::timeout, this, &frmQuillo::TimerMessages_Timer);
    resize(platform::twipsToPixels(QSize(9870, 7275), screen()));
}

void frmQuillo::buildPeriodMenu()
{
    m_periodMenu = menuBar()->addMenu(QStringLiteral("V&iew Period"));
    m_periodMenu->setObjectName(QStringLiteral("mnuPeriod"));
    const auto add = [this](QMenu* menu, PeriodChoice choice, const char* name) {
        QAction* action = menu->addAction(mainwindow::periodMenuDesignCaption(choice));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, choice] { mnuPeriod_Click(choice); });
        m_periodActions[static_cast<std::size_t>(choice)] = action;
    };
    add(m_periodMenu, PeriodChoice::All, "mnuAll");
    QMenu* day = m_periodMenu->addMenu(QStringLiteral("&Day"));
    add(day, PeriodChoice::Today, "mnuToday");
    add(day, PeriodChoice::Tomorrow, "mnuTomorrow");
    add(day, PeriodChoice::Yesterday, "mnuYesterday");
    QMenu* week = m_periodMenu->addMenu(QStringLiteral("&Week"));
    add(week, PeriodChoice::ThisWeek, "mnuThisWeek");
    add(week, PeriodChoice::LastWeek, "mnuLastWeek");
    add(week, PeriodChoice::NextWeek, "mnuNextweek");
    QMenu* month = m_periodMenu->addMenu(QStringLiteral("&Month"));
    add(month, PeriodChoice::ThisMonth, "mnuThisMonth");
    add(month, PeriodChoice::LastMonth, "mnuLastMonth");
    add(month, PeriodChoice::NextMonth, "mnuNextMonth");
    QMenu* year = m_periodMenu->addMenu(QStringLiteral("&Year"));
    add(year, PeriodChoice::ThisYear, "mnuThisYear");
    add(year, PeriodChoice::LastYear, "mnuLastYear");
    add(year, PeriodChoice::NextYear, "mnuNextYear");
}

void frmQuillo::connectGrids()
{
    connect(m_grids, &DueGrids::headingClicked, this, &frmQuillo::headingClicked);
    connect(m_grids, &DueGrids::editRequested, this, &frmQuillo::editRequested);
    connect(m_grids, &DueGrids::categoryButtonPressed, this, &frmQuillo::categoryButtonPressed);
    connect(m_grids, &DueGrids::datePickerRequested, this, &frmQuillo::datePickerRequested);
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
}

// Every step runs in turn; one that fails leaves what it could not do and the next one runs.
void frmQuillo::Form_Load()
{
    const QDate today = now().date();
    m_details->MiniCalendarDate = today;

    const mainwindow::StartupChoices choices = mainwindow::LoadMainWindowSettings(m_globals, m_services.programFolder);
    // The switches decide, among others, whether the backup check runs.
    const mainwindow::FeatureFlags previous{m_globals.FeatureFlags};
    m_globals.FeatureFlags = mainwindow::ReadFeatureSwitches(m_globals.IniPath, previous).on;

    const dao::Status setup = mainwindow::LoadSetupDays(m_globals);
    if (!setup.ok())
        qWarning("frmQuillo: the Setup row could not be read: %s", qPrintable(setup.error().description));

    m_grids->setUpColumns(defaultGridFont());
    DisplayDates();

    m_globals.PeriodDay = static_cast<std::int16_t>(today.day());
    m_globals.PeriodMonth = static_cast<std::int16_t>(today.month());
    m_globals.PeriodYear = static_cast<std::int16_t>(today.year());
    mainwindow::SetToday(m_globals, today);

    // The record-book browser shows the saved category (startCategory()); until it does, the three due lists
    // are the combined view "All".
    m_startCategory = choices.category;
    m_globals.SectionCode = QStringLiteral("All");
    if (choices.maximised)
        setWindowState(windowState() | Qt::WindowMaximized);

    m_timerMessages->setInterval(kMessagesIntervalMs);
    if (m_globals.Network)
        m_timerMessages->start();
    else
        m_timerMessages->stop();

    DefaultMenu();
    GetSubjectList();
    ScrollMessages();
    CheckForMessages();

    m_details->setBackgroundPicture(QDir(m_services.programFolder).filePath(QStringLiteral("Paper.jpg")));
    m_journalAvailable = QFileInfo::exists(m_globals.DataJDBPath);
    m_vaultAvailable = QFileInfo::exists(m_globals.DataPDBPath);

    CreateAppointsFile();
    m_timer2->start();
    Timer2_Timer();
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
        ShowDefaultDetails();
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
    if (m_globals.Zeltoquiet)
        mainwindow::startSiblingProgram(mainwindow::SiblingProgram::Zeltoquiet, m_services.executablesFolder);
    m_services.endProgram();
}

void frmQuillo::ShowDefaultDetails()
{
    m_details->ShowDefaultDetails();
}

void frmQuillo::appointmentEditing(bool editing)
{
    // The clock and the reminder wait while a cell of the appointments grid is being typed in.
    if (editing)
        m_timer2->stop();
    else
        m_timer2->start();
}
