#pragma once

#include "common/RecordForms.h"
#include "data/Globals.h"
#include "mainwindow/ContextIDs.h"
#include "mainwindow/DueGridColumns.h"
#include "mainwindow/FrameLayout.h"
#include "mainwindow/GridArrangement.h"
#include "mainwindow/GridSearch.h"
#include "mainwindow/GridSettings.h"
#include "mainwindow/MainCommands.h"
#include "mainwindow/PeriodTexts.h"
#include "mainwindow/ReminderCheck.h"
#include "mainwindow/ReminderNotices.h"
#include "mainwindow/ShownCard.h"
#include "mainwindow/SubjectViews.h"
#include "mainwindow/basQueries.h"
#include "platform/dao/Database.h"
#include "platform/dao/Error.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPixmap>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace common {
class DataGrid;
class BusyProgress;
class ClickablePanel;
} // namespace common
class DetailsPanel;
class DueGrids;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolBar;
class QToolButton;
class StatusPanels;
class SubjectGrid;
class QDialog;

// What the main window uses of its surroundings; every part has a default for the running program, and tests
// replace the clock, the sound and the end of the program.
class frmQuillo;

struct MainWindowServices
{
    std::function<QDateTime()> now{}; // local date and time; default the system clock
    QString programFolder{};          // default the app home
    QString executablesFolder{};      // where the outside programs lie; default the program's own folder
    std::function<void(int number)> playAlertSound{}; // default common::PlayAlertSound
    // Shows a reminder in the desktop's notification area; default platform::showDesktopNotification.
    std::function<void(const QString& title, const QString& text)> notify{};
    std::function<QString()> shuffledHints{}; // the tips of the information line; default hints.txt
    std::function<void()> endProgram{};       // default: the application quits
    // Shows the settings dialog modally over the window; default none (the Setup command then only reloads
    // the settings). The program passes it in, since the dialog belongs to the start-up.
    std::function<void(frmQuillo& window)> showSettings{};
    // Asks the admin password before the private books (Passwords, Journal) are shown; true when it was given.
    // Default none: the private books stay closed.
    std::function<bool(frmQuillo& window)> askAdminPassword{};
    // Shows a record form modally and returns when it has closed; default exec().
    std::function<void(QDialog& form)> showRecordForm{};
    // Shows the transfer window modally; `outlookImport` opens it on the store's contacts, ready to import.
    // Default none: the Export/Import command does nothing. The program passes it in.
    std::function<void(frmQuillo& window, bool outlookImport)> showTransfer{};
    // Shows the contact book's maintenance window modally; default none. It belongs to the contacts book.
    std::function<void(frmQuillo& window)> showAdministration{};
};

// The main window: the due lists of the chosen period, the clock and the appointment reminder, the checks for
// messages and backups, and the pop-up feed. Loading it (constructing) runs the start-up steps: settings, the
// default period, the subject list, the checks and the feed; it is shown by the start-up form. Closing it saves
// what the window keeps and ends the program.
//
// The start-up form loads it through the form registry, common::defaultInstance<frmQuillo>(), and shows it after
// the splash; connect to activated() to close the splash on the first activation.
class frmQuillo : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmQuillo(MainWindowServices services = {}, QWidget* parent = nullptr);
    ~frmQuillo() override;

    // ---- Period and due lists ----
    // The date labels, the dated period captions, then the default period of the settings (DisplayPeriod).
    void DisplayDates();
    // A period menu entry (or its toolbar button): the period's queries, then GetData.
    void mnuPeriod_Click(mainwindow::PeriodChoice choice);
    // Reloads the three due grids from the period queries, writes the caption, checks the backups.
    void GetData();
    void DisplayCaption();
    // Reloads the due grids without changing the period (nothing for the codes Y, MV, N, H, P, L, J and All).
    void RefreshData();
    // Sorts the grid of SectionCode by SortClause (asked for when empty).
    void SortData();
    // Record selectors and bold font of the grids from the settings.
    void DefaultMenu();
    // The subject list of the events grid.
    void GetSubjectList();
    // Draws the details card of the grid's row `row` (1 for the first; 0 or less: the row under yTwips) and
    // sets the grid's tool tip. A file that cannot be read gives the book's no-record view.
    void SetToolTip(common::DataGrid& grid, int xTwips, int yTwips, int row);
    // The row whose card was drawn last (1 for the first, 0 none).
    int DetailsRow = 0;
    // A row typed over in a list draws its card again when it is the card on show: no pointer moves meanwhile.
    void redrawWrittenCard(common::DataGrid& grid, int row);

    // ---- The diary editor ----
    // The editor on the grid's current row, or on a new row when the grid has none; the grid is read again after.
    void EditAppointment();
    void EditBill();
    // Nothing when the current column is a card box (Buy or Sent).
    void EditEvent();

    // ---- Reminders and checks ----
    void Timer2_Timer();
    void TimerMessages_Timer();
    void CheckAppointments();
    void CheckForMessages();
    // `listsReadAt`: the stamp the due lists were read at just now, when they were.
    void CheckForBackupFiles(const std::optional<dao::ChangeStamp>& listsReadAt = std::nullopt);
    void ScrollMessages();
    void SoundReminder();
    // With the pop-up alerts on (Zeltoquiet), the reminder also goes to the desktop's notification area, where it
    // stays after the program has closed.
    void NotifyReminder();
    // Rewrites POPAPPS.TXT from the period's appointments and starts the pop-up program when it is there.
    void CreateAppointsFile();
    void ShowDefaultDetails();
    // A click on the reminder panel: the appointment in its grid and the whole reminder text.
    void panAppoint_Click();
    // The tips window over the main window, modally.
    void panInfo_Click();

    // ---- Frame, grid settings and switches ----
    // Places the frame for the window's size, paints the background, redraws the details and sizes the grids.
    void Form_Resize();
    // Arranges the grids inside SSPanel1 for SectionCode.
    void SizeGrids();
    // Widens the shown book's columns still at their design widths to what their rows need.
    void fitDesignWidths();
    // Keeps the shown grid's row height and column widths in the layout table.
    void UpdateRowHeight();
    void LoadGridSettings();
    // The grid settings, with `alongside` in the same update of the settings file.
    void SaveGridSettings(const QList<std::pair<QString, QString>>& alongside = {});
    void ApplyFeatureSwitches();
    // The grid font as the settings dialog changes it, and its bold style.
    void applyGridFont(const QFont& font);
    void applyGridBold(bool bold);

    // ---- Commands ----
    // The settings dialog of the Setup command (see MainWindowServices::showSettings).
    void setSetupDialog(std::function<void(frmQuillo& window)> show) { m_services.showSettings = std::move(show); }
    // The transfer window of the Export/Import command (see MainWindowServices::showTransfer).
    void setTransferWindow(std::function<void(frmQuillo& window, bool outlookImport)> show)
    {
        m_services.showTransfer = std::move(show);
    }
    // The Export/Import command: the transfer window, then the subjects and the due lists read again.
    void mnuExportImport_Click(bool outlookImport = false);
    // The to-do list into the tasks of the address store; a failure names the count added before it.
    void mnuTasksToOutlook_Click();
    void setAdministrationWindow(std::function<void(frmQuillo& window)> show)
    {
        m_services.showAdministration = std::move(show);
    }
    void runCommand(mainwindow::Command command);
    // Toolbar buttons 1 to `count` take `enabled`.
    void DisableButtons(int count, bool enabled);
    // Shows a category by its exact name: a due-list view, a record book ("Books", "HOW TO") or a tool
    // ("Calculator"), and lays the grids out. Passwords and Journal need the admin password's grant.
    void DisplayCategory(const QString& category);
    // The calendar window, modally over this one; the toolbar is left as it is.
    void ShowCalendarWindow();
    // Shows the category of SectionCode again (after a tool window closed).
    void RedisplayCategory();
    // The printer has been asked for (the start asks once the window is on screen): a category shown while it was
    // not known offered printing, and is shown again when printing turns out not to be there.
    void printerAnswered();
    // The steps of a start that change nothing the window shows, run once it is on screen: the pop-up feed, the
    // wallpaper rotation and the birthday greetings. Once a load; later calls do nothing.
    void runShownSteps();
    // The start's diary passes (roll-forward and purge) on the window's day; the due grids, filled before them, are
    // read again so that no row the passes moved or deleted stays on show.
    void runDiaryPasses();
    // Once the start has settled: reads the due lists of this month and the months beside it ahead, and makes the
    // cards' fonts ready, so that the first change of period and the first card drawn wait for neither.
    void prepareAhead();
    // The record form of the book shown, on the grid's current row (a new record when there is none).
    void ShowEdit();
    void ClearShoppingChecks();
    // The Messages menu: the messages sent, received, or both, of the user.
    void mnuMessages_Click(mainwindow::MessageList list);
    void panEditS_Click();
    // Tells why `what` (a book's list, a record window's records) cannot be read from its damaged or set-aside
    // file and offers the repair and the backup the start offers; true when the user let them run.
    bool offerFileRepair(const QString& what, const QString& path, const dao::Error& error);
    // The rest of the book's list could not be read: a damaged file is said in the list, in New and Edit, and mended
    // when the user wants.
    void listReadFailed(const dao::Error& error);
    // Enter in the search box: the edit panel's action, but on the shopping list only after the user agrees to
    // lose the ticks.
    void txtSearch_Enter();
    void panNew_Click();
    // The category names of the 25 category buttons, by index.
    [[nodiscard]] static const QStringList& categoryTags();
    // The category the window shows at start for the saved setting: a diary view, else "All".
    [[nodiscard]] static QString startCategory(const QString& saved);
    // The category button shown as chosen; -1 none.
    [[nodiscard]] int markedCategoryButton() const;
    void Zeltoquiet();
    void EditDateTime();

    // ---- Parts for the window's other code ----
    [[nodiscard]] DueGrids& dueGrids() const { return *m_grids; }
    [[nodiscard]] SubjectGrid& subjectGrid() const { return *m_subjects; }
    [[nodiscard]] QLineEdit& txtSearch() const { return *m_txtSearch; }
    [[nodiscard]] common::ClickablePanel& panEditS() const { return *m_panEditS; }
    [[nodiscard]] common::ClickablePanel& panNew() const { return *m_panNew; }
    [[nodiscard]] StatusPanels& statusPanels() const { return *m_status; }
    [[nodiscard]] DetailsPanel& picDetails() const { return *m_details; }
    [[nodiscard]] QFrame& SSPanel1() const { return *m_gridPanel; }
    [[nodiscard]] QTimer& Timer2() const { return *m_timer2; }
    [[nodiscard]] QTimer& TimerMessages() const { return *m_timerMessages; }
    // The busy indicator of long runs over many rows: the flood bar of the information line.
    [[nodiscard]] common::BusyProgress& busyProgress() const { return *m_busyProgress; }
    [[nodiscard]] QAction* periodAction(mainwindow::PeriodChoice choice) const;
    // A menu entry, a menu's own action or a top-level command by object name; null when there is none.
    [[nodiscard]] QAction* menuAction(const QString& name) const;
    [[nodiscard]] const QList<QAction*>& toolbarButtons() const { return m_toolbarActions; }
    [[nodiscard]] QPushButton* cmdCat(int index) const { return m_cmdCat.at(static_cast<std::size_t>(index)); }
    [[nodiscard]] QWidget* frameControl(const QString& name) const;
    [[nodiscard]] const mainwindow::GridSettingsState& gridLook() const { return m_look; }
    [[nodiscard]] const mainwindow::GridLayouts& gridLayouts() const { return m_layouts; }
    [[nodiscard]] mainwindow::ContextIDs& helpContext() { return m_help; }
    // The background picture (imgScreen); null when none is shown.
    [[nodiscard]] const QPixmap& backgroundPicture() const { return m_background; }
    [[nodiscard]] const mainwindow::HeadingSort& headingSort() const { return m_sort; }
    // The period captions with their dates, for the toolbar's period buttons.
    [[nodiscard]] const mainwindow::PeriodMenuCaptions& periodCaptions() const { return m_captions; }
    // Whether the journal (DATAJ.MDB) and the vault (DATAP.MDB) were there at start: their buttons stay off when not.
    [[nodiscard]] bool journalAvailable() const { return m_journalAvailable; }
    [[nodiscard]] bool vaultAvailable() const { return m_vaultAvailable; }
    // While true (a first start makes the password and journal files after the window shows) their buttons answer
    // that the files are being prepared; false enables them as the files are there.
    void protectedFilesPreparing(bool preparing);
    // The pop-up program has been started at least once (its closer's button is then on).
    [[nodiscard]] bool popupProgramStarted() const { return m_popupStarted; }
    // The current date and time as the window's clock gives it.
    [[nodiscard]] QDateTime now() const;

Q_SIGNALS:
    // Each time the window becomes the active window; the first one closes the splash.
    void activated();
    // DisplayDates wrote new period captions (the toolbar copies them into its tool tips).
    void periodCaptionsChanged();
    // A double click on a due grid's row: the diary editor on that row (0: a new row).
    void editRequested(mainwindow::DueGrid grid, qint64 id);
    // A due grid's heading zone was double-clicked: the category button to press (0-2 a due list, 3 All).
    void categoryButtonPressed(int index);
    // The date cell button of a due grid: the date picker for DateRequestCode.
    void datePickerRequested(mainwindow::DueGrid grid, const QString& cellText);
    // CreateAppointsFile started the pop-up program.
    void popupProgramLaunched();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The date cell button of a due grid: the date picker writes into that grid's current row.
    void pickGridDate(mainwindow::DueGrid grid, const QString& cellText);
    void buildControls();
    void buildFrame(QWidget* frame);
    void buildToolButtons();
    void buildGridPanels();
    // The place and size the window was left at; on a first start most of the screen, centred.
    void restoreWindowPlace();
    // The key of the window's place, saved with the grid settings at the close; none for a maximised window.
    [[nodiscard]] QList<std::pair<QString, QString>> windowPlace() const;
    void placeGridPanels(const mainwindow::GridArrangement& arranged);
    void buildMenus();
    void placeFrame();
    void applyBackground();
    void applyButtonTextColour(std::int32_t colour);
    void applyGridLook();
    void toolbarClicked(const QString& tag);
    void printCommand(mainwindow::Command command);
    void mnuSetup_Click();
    void nextBackground();
    void chooseColour();
    void showHover(const QString& controlName);
    void categoryClicked(int index);
    void connectGrids();
    void Form_Load();
    void Form_Unload();
    void headingClicked(mainwindow::DueGrid grid, int column);
    void sortGrid(mainwindow::DueGrid grid);
    void loadDueGrids(bool showErrors, const QString& errorPrefix);
    void appointmentEditing(bool editing);
    void reportFeedFailure(const dao::Error& error);
    // Opens the editor modally on row `id` of the grid's period (0: a new row), then reads the grid again.
    void openDiaryEditor(mainwindow::DueGrid grid, qint64 id);
    // The diary windows' host: this window, its clock and its program folder.
    void prepareDiaryHost();
    // The steps of DisplayCategory inside its guard.
    void displayCategory(const QString& category);
    bool displayDiary(const QString& category);
    // Whether the print commands are offered: a printer not asked for yet counts as there until printerAnswered().
    [[nodiscard]] bool printerOffered();
    void displayBook(const mainwindow::SubjectView& view);
    void openTool(const QString& code);
    void setMenuEnabled(const char* name, bool enabled) const;
    void setToolbarButton(int position, bool enabled) const;
    void markCategoryButton(int index);
    void unmarkCategoryButtons();
    void clearCategoryMark();
    void showMissingContactsNote();
    [[nodiscard]] common::RecordFormContext recordFormContext();
    void AddBlankRecord();
    void openRecordForm(bool blank);
    bool tellBookProblem(); // says why the book in view takes no record, if it does not
    [[nodiscard]] bool recordStillThere(const mainwindow::SubjectView& view, qint64 id) const;
    // Reads the record-book grid again from its BookQuery and stands on CurrentRecordID.
    void reloadSubjects();
    void connectSubjectGrid();
    // The search box: typing searches from the first row, the arrow button and the Right key find the next match.
    void wireSearch();
    void SearchGrid(common::DataGrid& grid);
    // Marks the search's match, or the first row when there is none.
    void showSearchResult(common::DataGrid& grid, const mainwindow::GridSearchResult& result);
    [[nodiscard]] common::DataGrid& searchedGrid() const;

    MainWindowServices m_services;
    // Why the book shown has an empty list: its file is damaged or set aside; empty when it was read.
    QString m_bookFileProblem;
    QString m_bookFileProblemCode; // the book it was met in
    // The diary's file was told damaged or set aside by the due grids: told again only once it was read since.
    bool m_dueFileProblemTold = false;
    // The backup check's last answer and the file's stamp and day it was given for.
    struct BackupChecked
    {
        QString path;
        dao::ChangeStamp stamp;
        QDate day;
        bool due = false;
    };
    std::optional<BackupChecked> m_backupChecked;
    data::AppGlobals& m_globals;

    DueGrids* m_grids = nullptr;
    SubjectGrid* m_subjects = nullptr;
    bool m_displaying = false;     // a category switch or a record form is under way
    bool m_redisplaying = false;   // the category is shown again after a tool window
    bool m_printerAssumed = false; // a category was shown before the printer was asked for
    struct PausedTimers
    {
        bool messages = false;
        bool clock = false;
    };
    std::vector<PausedTimers> m_pausedTimers;
    StatusPanels* m_status = nullptr;
    DetailsPanel* m_details = nullptr;
    // The record card the panel shows, what it was drawn from and the panel's drawings after it.
    struct ShownRecordCard
    {
        mainwindow::ShownCard card;
        mainwindow::ShownPicture picture;
        std::optional<QString> pickerPath; // the picker's folder the card's picture left, when it loaded one
        quint64 drawings = 0;
    };
    std::optional<ShownRecordCard> m_shownCard;
    // The list whose row DetailsRow is; none when the panel shows no row's card.
    const common::DataGrid* m_detailsGrid = nullptr;
    // What a record card of the book `code` drawn now for row `id` would be drawn from; none when it is not a
    // record card or its file's state cannot be told.
    [[nodiscard]] std::optional<mainwindow::ShownCard> recordCard(const QString& code, qint64 id,
                                                                  const common::RecordsetModel& model) const;
    QFrame* m_gridPanel = nullptr;
    QTimer* m_timer2 = nullptr;
    QTimer* m_timerMessages = nullptr;
    std::unique_ptr<common::BusyProgress> m_busyProgress;
    QWidget* m_frame = nullptr;
    QToolBar* m_toolbar = nullptr;
    QList<QAction*> m_toolbarActions;
    std::map<QString, QAction*> m_menuActions;
    std::array<QAction*, 13> m_periodActions{};
    std::array<QPushButton*, mainwindow::kCategoryButtonCount> m_cmdCat{};
    QPushButton* m_cmdInvoice = nullptr;
    QPushButton* m_cmdCalendar = nullptr;
    QPushButton* m_cmdCalculator = nullptr;
    std::array<QToolButton*, 5> m_toolButtons{}; // by mainwindow::ToolButton
    QToolButton* m_cmdInfo = nullptr;
    QToolButton* m_cmdBackground = nullptr;
    common::ClickablePanel* m_picAd2 = nullptr;
    QLabel* m_panelCaption = nullptr; // SSPanel1's caption, shown when no due list is on
    // The New/Edit panels over the three due grids, the subject grid's Edit and New panels, and the search box.
    std::array<common::ClickablePanel*, 3> m_panEdit{};
    common::ClickablePanel* m_panEditS = nullptr;
    common::ClickablePanel* m_panNew = nullptr;
    QFrame* m_panSearch = nullptr;
    QLineEdit* m_txtSearch = nullptr;
    QToolButton* m_cmdNext = nullptr;
    // Where the next find-next starts looking (0 for the first row).
    int SearchStartRow = 0;
    mainwindow::ReadingGridSearch* m_search = nullptr;

    mainwindow::GridSettingsState m_look;
    mainwindow::GridLayouts m_layouts;
    mainwindow::ContextIDs m_help;
    QPixmap m_background; // imgScreen
    std::int32_t m_screenColour = 0xFFFFFF;
    int m_backgroundNumber = 0; // BackgroundNumber

    mainwindow::PeriodMenuCaptions m_captions{};
    mainwindow::HeadingSort m_sort;
    mainwindow::ReminderPanel m_reminder;
    double m_soundedAppointment = 0;
    // The notices sent on this data folder, by this program or another, so each is sent once.
    mainwindow::ReminderNoticeRecord m_notices;
    // The pop-up feed's failure was told; told again only after the feed has been written since.
    bool m_feedFailureTold = false;
    QDateTime m_lastCheck;      // when the appointments were last checked
    QList<double> m_missed;     // reminders that fell due while the clock waited, until each is opened
    bool m_showsMissed = false; // the panel shows the last of them
    bool m_journalAvailable = true;
    bool m_vaultAvailable = true;
    bool m_protectedFilesPreparing = false;
    bool m_popupStarted = false;
    bool m_unloaded = false;
    bool m_shownOnce = false;
    bool m_shownStepsDue = false; // loaded, and the steps once on screen not yet run
};
