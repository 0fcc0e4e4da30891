// The menu bar, the toolbar, the tool buttons and the commands they run.
#include "common/ClickablePanel.h"
#include "common/FormRegistry.h"
#include "common/OutlookHelpers.h"
#include "common/RecordForms.h"
#include "common/SettingsFile.h"
#include "mainwindow/DetailsPanel.h"
#include "mainwindow/DueGrids.h"
#include "mainwindow/MainMenus.h"
#include "mainwindow/ProgramLaunch.h"
#include "mainwindow/ReportPrinting.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/SubjectGrid.h"
#include "mainwindow/ToDoExport.h"
#include "mainwindow/WindowBackground.h"
#include "mainwindow/frmAbout.h"
#include "mainwindow/frmCalculator.h"
#include "mainwindow/frmQuillo.h"
#include "platform/PictureFile.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QToolBar>

using mainwindow::Command;
using mainwindow::PeriodChoice;

namespace {

// Ties a period command to its period and to the name its menu entry is looked up by. periodOf and
// buildMenus read the same table; a period command without a row here is not taken for a period by
// runCommand and runs on into the category test and the switch.
struct PeriodCommand
{
    Command command;
    PeriodChoice choice;
    const char* menuName;
};

// The names are handed to menuAction as they stand, so keep their spelling, the small w of
// mnuNextweek included.
constexpr PeriodCommand kPeriodCommands[] = {
    {Command::PeriodAll, PeriodChoice::All, "mnuAll"},
    {Command::PeriodToday, PeriodChoice::Today, "mnuToday"},
    {Command::PeriodTomorrow, PeriodChoice::Tomorrow, "mnuTomorrow"},
    {Command::PeriodYesterday, PeriodChoice::Yesterday, "mnuYesterday"},
    {Command::PeriodThisWeek, PeriodChoice::ThisWeek, "mnuThisWeek"},
    {Command::PeriodLastWeek, PeriodChoice::LastWeek, "mnuLastWeek"},
    {Command::PeriodNextWeek, PeriodChoice::NextWeek, "mnuNextweek"},
    {Command::PeriodThisMonth, PeriodChoice::ThisMonth, "mnuThisMonth"},
    {Command::PeriodLastMonth, PeriodChoice::LastMonth, "mnuLastMonth"},
    {Command::PeriodNextMonth, PeriodChoice::NextMonth, "mnuNextMonth"},
    {Command::PeriodThisYear, PeriodChoice::ThisYear, "mnuThisYear"},
    {Command::PeriodLastYear, PeriodChoice::LastYear, "mnuLastYear"},
    {Command::PeriodNextYear, PeriodChoice::NextYear, "mnuNextYear"},
};

// Searches the table from the top. No value means the command chooses no period, which runCommand
// and the tool tip refresh use as their test.
std::optional<PeriodChoice> periodOf(Command command)
{
    for (const PeriodCommand& period : kPeriodCommands) {
        if (period.command == command)
            return period.choice;
    }
    return std::nullopt;
}

// Short texts for the toolbar's buttons, which have no pictures; the tool tips keep the full captions.
const char* toolbarText(const QString& tag)
{
    // The keys are the tags kept in the toolbar actions' data. The comparison is exact, capitals
    // and blanks included: "THIS WEEK" gives "This Wk", while "This Week" would find nothing.
    static const std::pair<const char*, const char*> texts[] = {
        {"TODAY", "Today"},         {"TOMORROW", "Tomorrow"},
        {"YESTERDAY", "Yesterday"}, {"THIS WEEK", "This Wk"},
        {"NEXT WEEK", "Next Wk"},   {"LAST WEEK", "Last Wk"},
        {"THIS MONTH", "This Mth"}, {"NEXT MONTH", "Next Mth"},
        {"LAST MONTH", "Last Mth"}, {"THIS YEAR", "This Yr"},
        {"NEXT YEAR", "Next Yr"},   {"LAST YEAR", "Last Yr"},
        {"ALL RECORDS", "All"},     {"PRINT CURRENT CATEGORY", "Print"},
    };
    for (const auto& [key, text] : texts) {
        if (tag == QLatin1String(key))
            return text;
    }
    // A null result tells buildMenus to leave the button's text as it was built.
    return nullptr;
}

// The category a category button shows, by index; the due lists and "All" are the window's own views.

} // namespace

// Run this after buildFrame has filled m_toolbarActions: the loop that shortens the button texts
// would otherwise have nothing to work on. Menu entries and toolbar buttons end in the same
// runCommand, so a command behaves alike from both.
void frmQuillo::buildMenus()
{
    m_menuActions = mainwindow::buildMenuBar(
        *menuBar(), [this](Command command) { runCommand(command); },
        [this](int context) { m_help.showHelp(this, context); });
    // The value of PeriodChoice is the index into m_periodActions, so that array needs a place for
    // each choice in the table. The entries are found by name in the menu bar just built, which is
    // why this loop follows buildMenuBar.
    for (const PeriodCommand& period : kPeriodCommands) {
        QAction* action = menuAction(QString::fromLatin1(period.menuName));
        m_periodActions[static_cast<std::size_t>(period.choice)] = action;
    }
    for (QAction* action : std::as_const(m_toolbarActions)) {
        if (const char* text = toolbarText(action->data().toString()))
            action->setText(QString::fromLatin1(text));
    }
    // The period buttons' tool tips follow the dated captions of their menu entries.
    connect(this, &frmQuillo::periodCaptionsChanged, this, [this] {
        // The lambda runs at each periodCaptionsChanged and goes from the button's tag to its
        // command, from there to the period, and takes the present text of that period's menu
        // entry. A button that leads to no period, such as the print button, drops out on the way.
        for (QAction* button : std::as_const(m_toolbarActions)) {
            const std::optional<Command> command = mainwindow::toolbarCommand(button->data().toString());
            const std::optional<PeriodChoice> choice = command ? periodOf(*command) : std::nullopt;
            // The "All" period is left out, so its button keeps the tool tip it was built with.
            if (choice && *choice != PeriodChoice::All)
                button->setToolTip(periodAction(*choice)->text());
        }
    });
}

// A tag that toolbarCommand does not know is ignored.
void frmQuillo::toolbarClicked(const QString& tag)
{
    if (const std::optional<Command> command = mainwindow::toolbarCommand(tag))
        runCommand(*command);
}

void frmQuillo::DisableButtons(int count, bool enabled)
{
    mainwindow::DisableButtons(m_toolbarActions, count, enabled);
}

// Decides in a fixed order: pending edits, then periods, then categories, then the switch. If an
// edit cannot be stored the command is dropped, whichever it is, Exit and Quit included, so the
// user stays with the unfinished cell. The due grids are asked first, and if they refuse the
// subject grid is not asked.
void frmQuillo::runCommand(Command command)
{
    // A command may reload or rearrange the grids: what the user is typing is stored first.
    if (!m_grids->commitPendingEdits() || !m_subjects->grid().commitPendingEdit())
        return;
    if (const std::optional<PeriodChoice> choice = periodOf(command)) {
        mnuPeriod_Click(*choice);
        return;
    }
    // A command that stands for a category is finished here, so a case for it in the switch below
    // would not be reached.
    if (const std::optional<QString> category = mainwindow::categoryOf(command)) {
        DisplayCategory(*category);
        return;
    }
    switch (command) {
    case Command::About:
        frmAbout::showAbout(this, &m_help, m_services.programFolder);
        break;
    case Command::Exit:
        close();
        break;
    // Quit calls Form_Unload directly, while Exit goes through close() and so through Qt's close
    // event.
    case Command::Quit:
        Form_Unload();
        break;
    case Command::Setup:
        mnuSetup_Click();
        break;
    case Command::Help:
        m_help.showHelp(this);
        break;
    // The shown section picks the print command. A section for which printCommandForSection has no
    // answer prints nothing.
    case Command::PrintCurrentCategory:
        if (const std::optional<Command> print = mainwindow::printCommandForSection(m_globals.SectionCode))
            printCommand(*print);
        break;
    case Command::Zeltonote:
        mainwindow::startSiblingProgram(mainwindow::SiblingProgram::Zeltonote, m_services.executablesFolder);
        break;
    case Command::Zeltoscene:
        mainwindow::startSiblingProgram(mainwindow::SiblingProgram::Zeltoscene, m_services.executablesFolder);
        break;
    case Command::Zeltoquiet:
        Zeltoquiet();
        break;
    case Command::Wordpad:
        mainwindow::startFirstAvailable(mainwindow::wordProcessors());
        break;
    case Command::EditDateTime:
        EditDateTime();
        break;
    // The mail client is read from the settings file at each click, so a changed entry counts at
    // once. Without the entry an empty text is passed on.
    case Command::Email:
        mainwindow::startMailClient(
            common::ReadIniSetting(m_globals.IniPath, QStringLiteral("Settings"), QStringLiteral("EmailClient"), {}));
        break;
    case Command::NextBackground:
        nextBackground();
        break;
    case Command::WindowColour:
        chooseColour();
        break;
    // The lists are read again after the administration callback has returned. The section code
    // picks the way: contacts and "All" have their own reload, and other sections go through
    // RefreshData.
    case Command::Administration:
        if (m_services.showAdministration)
            m_services.showAdministration(*this);
        // The maintenance window rewrites contacts (their names' case) and any table: the list shown reads again,
        // the contacts and "All" too, which RefreshData leaves alone.
        if (m_globals.SectionCode == u"P")
            reloadSubjects();
        else if (m_globals.SectionCode == u"All")
            loadDueGrids(true, QStringLiteral("Error:"));
        else
            RefreshData();
        break;
    case Command::ExportImport:
        mnuExportImport_Click();
        break;
    case Command::MessagesSent:
        mnuMessages_Click(mainwindow::MessageList::Sent);
        break;
    case Command::MessagesReceived:
        mnuMessages_Click(mainwindow::MessageList::Received);
        break;
    case Command::MessagesBoth:
        mnuMessages_Click(mainwindow::MessageList::Both);
        break;
    // The form is reached through the registry by its code. If no opener is registered under it,
    // nothing happens.
    case Command::AddressCard:
        if (const common::RecordFormOpener* open =
                common::RecordForms::instance().registered(QStringLiteral("InfoCard")))
            (*open)({.parent = this}, 0);
        break;
    // Works as the address card does: the opener comes from the registry, the main window is the
    // parent and the id passed is 0.
    case Command::Invoice:
        if (const common::RecordFormOpener* open =
                common::RecordForms::instance().registered(QString::fromUtf16(common::kInvoiceForm)))
            (*open)({.parent = this}, 0);
        update(); // the background picture again over the whole window
        break;
    case Command::OutlookToDo:
        mnuTasksToOutlook_Click();
        break;
    // What has no case above is taken for a print command, so a new command that does something
    // else needs its own case.
    default:
        printCommand(command);
        break;
    }
}

// Says nothing on success. On an error it reports how many tasks went over before it: 3 added and
// then a failure gives "Only 3 To Do Tasks were added", followed by the error text.
void frmQuillo::mnuTasksToOutlook_Click()
{
    platform::pim::PimStore store = common::OutlookStore(m_globals.IniPath);
    const mainwindow::ToDoExportResult sent = mainwindow::exportToDoTasks(m_globals.DataPath, store);
    if (!sent.error.isEmpty())
        dialogs::message(QStringLiteral("Only %1 To Do Tasks were added to the address book folder: %2")
                             .arg(sent.added)
                             .arg(sent.error),
                         dialogs::Icon::Exclamation);
}

// For a diary report the section code is changed first, and it stays changed after printing. The
// printer also gets the present row height of the Appointments grid, in twips.
void frmQuillo::printCommand(Command command)
{
    if (const std::optional<QString> section = mainwindow::diaryPrintSection(command))
        m_globals.SectionCode = *section;
    // The printer is a replaceable function; while none is set, nothing is printed, though the
    // section code above has already been switched.
    if (const mainwindow::ReportPrinter& print = mainwindow::reportPrinter())
        print({command, static_cast<double>(m_grids->grid(mainwindow::DueGrid::Appointments).rowHeightTwips())});
}

// Does nothing when the window was given no transfer callback. Otherwise the callback runs first
// and the lists are read after it returns, so they show what it brought in. outlookImport is
// passed on unchanged.
void frmQuillo::mnuExportImport_Click(bool outlookImport)
{
    if (!m_services.showTransfer)
        return;
    m_services.showTransfer(*this, outlookImport);
    GetSubjectList();
    // The shown book too: imported contacts or records are listed at once, not at the next switch.
    reloadSubjects();
    // Imported appointments and events show at once, in the "All" view too, which RefreshData leaves alone.
    if (!m_globals.AppointmentsQuery.isEmpty())
        loadDueGrids(true, QStringLiteral("Error:"));
    else
        RefreshData();
}

void frmQuillo::Zeltoquiet()
{
    mainwindow::startSiblingProgram(mainwindow::SiblingProgram::Zeltoquiet, m_services.executablesFolder);
}

void frmQuillo::EditDateTime()
{
    mainwindow::startFirstAvailable(mainwindow::dateTimeSettings());
}

// Stores the present grid look, lets the settings callback run, then reads everything back and
// redraws. The order matters: LoadGridSettings sets the grids from the file, so widths and heights
// the user has just dragged would be lost if they were not saved first.
void frmQuillo::mnuSetup_Click()
{
    // Puts the present row heights and widths into m_layouts, which SaveGridSettings then writes.
    // In the other order the file would get the older heights.
    UpdateRowHeight();
    SaveGridSettings();
    if (m_services.showSettings)
        m_services.showSettings(*this);
    LoadGridSettings();
    DisplayDates();
    CheckAppointments();
    RefreshData();
    DisplayCaption();
    ScrollMessages();
    CheckForMessages();
    // The messages menu follows the network switch, which the settings may have changed.
    // menuAction may find no entry, hence the test.
    if (QAction* messages = menuAction(QStringLiteral("mnuMessages"))) {
        messages->setVisible(m_globals.Network);
        messages->setEnabled(m_globals.Network);
    }
    // Calling start() on a running timer begins its interval anew, so leaving the settings with
    // the network on also restarts the wait for the next check.
    if (m_globals.Network)
        m_timerMessages->start();
    else
        m_timerMessages->stop();
    // Comes last so the frame and the grids are laid out with the settings just read.
    Form_Resize();
}

// Steps on from the number of the background shown last.
void frmQuillo::nextBackground()
{
    const mainwindow::DefaultBackground next =
        mainwindow::nextDefaultBackground(m_globals.IniPath, m_services.programFolder, m_backgroundNumber);
    // The number is kept even when the picture did not load, so the next click goes on from there
    // instead of starting from the same number again.
    m_backgroundNumber = next.number;
    // Without a loaded picture the present background stays. With one, Form_Resize also runs
    // applyBackground, which sets anew whether the colour button can be used.
    if (next.loaded) {
        m_background = QPixmap::fromImage(platform::readPicture(next.file));
        Form_Resize();
    }
}

// Without a value from the chooser, the colour and the window stay as they are. Otherwise
// paintEvent uses the new number at the next repaint, provided no background picture covers it.
void frmQuillo::chooseColour()
{
    if (const std::optional<std::int32_t> colour = mainwindow::chooseWindowColour(m_globals.IniPath, m_screenColour)) {
        m_screenColour = *colour;
        update();
    }
}

// Gets the object name of the control under the pointer from the watchers set up in
// buildToolButtons. The calendar and information buttons have their own panels; other names are
// looked up as hints, and a name without a hint leaves the details panel untouched.
void frmQuillo::showHover(const QString& controlName)
{
    if (controlName == QLatin1String("cmdCalendar")) {
        m_details->ShowCalendarInfo();
        return;
    }
    if (controlName == QLatin1String("cmdInfo")) {
        // bounded(2) gives 0 or 1, so the two panels turn up equally often, chosen anew each time
        // the pointer enters.
        if (QRandomGenerator::global()->bounded(2) == 0)
            m_details->ShowKangarooPanel();
        else
            m_details->ShowKoalaPanel();
        return;
    }
    if (const std::optional<mainwindow::HoverHint> hint = mainwindow::hoverHint(controlName)) {
        // The default details come first and the hint after them; the other way round they would
        // replace the hint.
        ShowDefaultDetails();
        m_details->showHoverHint(*hint);
    }
}
