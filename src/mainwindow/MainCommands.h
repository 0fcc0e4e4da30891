#pragma once

#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <vector>

class QAction;

// The commands of the main window's toolbar, menus and tool buttons as data: which tag, entry or key runs
// what. The window runs a Command; the routing and the captions live here.
namespace mainwindow {

enum class Command {
    // View Period
    PeriodAll,
    PeriodToday,
    PeriodTomorrow,
    PeriodYesterday,
    PeriodThisWeek,
    PeriodLastWeek,
    PeriodNextWeek,
    PeriodThisMonth,
    PeriodLastMonth,
    PeriodNextMonth,
    PeriodThisYear,
    PeriodLastYear,
    PeriodNextYear,
    // Top-level commands and File
    Administration,
    About,
    ExportImport,
    Exit,
    Setup,
    Help,
    Quit,
    // Messages
    MessagesSent,
    MessagesReceived,
    MessagesBoth,
    // Print
    PrintCurrentCategory,
    PrintDeskCopy,
    PrintAppointments,
    PrintBills,
    PrintBooks,
    PrintContactsAddresses,
    PrintContactLabels,
    PrintChristmasCardList,
    PrintEmergencyPhoneList,
    PrintEvents,
    PrintFiles,
    PrintHowTo,
    PrintInventory,
    PrintJournal,
    PrintMovies,
    PrintMusic,
    PrintNotes,
    PrintPasswords,
    PrintPhoneNumbers,
    PrintShoppingList,
    PrintToDo,
    // Display and View: show a category
    DisplayAppointments,
    DisplayAppointmentsBills,
    DisplayAppointmentsEvents,
    DisplayBills,
    DisplayBillsEvents,
    DisplayEvents,
    ViewBusiness,
    ViewChristmasCards,
    ViewEmergency,
    ViewPrivate,
    ViewHowTo,
    ViewNotes,
    ViewRecipes,
    // Tools and tool buttons
    OutlookToDo,
    AddressCard,
    Calculator,
    Calendar,
    Invoice,
    Zeltonote,
    Wordpad,
    Zeltoscene,
    Email,
    NextBackground,
    WindowColour,
    Zeltoquiet,
    EditDateTime,
};

// --- Toolbar ---

inline constexpr int kToolbarButtonCount = 22;

struct ToolbarButtonSpec
{
    int position = 0;               // 1 to 22; separators count
    QString tag;                    // empty for a separator
    QString toolTip;                // the design's; the period buttons get dated ones at run time
    std::optional<Command> command; // none for a separator
    [[nodiscard]] bool isSeparator() const { return !command.has_value(); }
};

[[nodiscard]] const std::array<ToolbarButtonSpec, kToolbarButtonCount>& toolbarButtons();

// The command of a clicked toolbar button: its tag trimmed and compared without regard to case. No value for
// a tag that matches nothing.
[[nodiscard]] std::optional<Command> toolbarCommand(const QString& tag);

// `DisableButtons`: the toolbar buttons at positions 1 to `count` (separators included) take `enabled`; a
// count below 1 changes nothing and one beyond the toolbar stops at its end.
void DisableButtons(const QList<QAction*>& toolbar, int count, bool enabled);

// Positions of the period buttons and ALL RECORDS, which go with the due lists.
inline constexpr int kPeriodButtonsLastPosition = 18;

// --- Print ---

// What "PRINT CURRENT CATEGORY" prints for the code on show; no value where there is nothing to print (the
// combined due lists, contact views "D" and "T", recipes, profile, health, golf, garden, vehicle, messages,
// accounts).
[[nodiscard]] std::optional<Command> printCommandForSection(const QString& sectionCode);

// The code the diary print entries set before printing ("A", "B", "E"); no value for the other commands.
[[nodiscard]] std::optional<QString> diaryPrintSection(Command command);

// The Print entries that show the admin password prompt first, as the category buttons of their books do.
[[nodiscard]] bool printNeedsAdminPassword(Command command);

// --- Menus ---

struct MenuEntrySpec
{
    QString name;     // object name of the action ("mnuCalculator"); empty for a separator
    QString caption;  // with its access key
    QString shortcut; // portable text ("F4", "Ctrl+A"); empty for none
    std::optional<Command> command;
    bool hidden = false;                // invisible until code shows it
    std::vector<MenuEntrySpec> entries; // a submenu's

    [[nodiscard]] bool isSeparator() const { return name.isEmpty(); }
};

struct MenuSpec
{
    QString name;                   // "mnuFile"
    QString caption;                // "&File"
    int helpContext = 0;            // topic of the help window, 0 for none
    std::optional<Command> command; // a top-level command has no entries
    std::vector<MenuEntrySpec> entries;
};

// The menu bar, in order.
[[nodiscard]] const std::vector<MenuSpec>& menuBar();

// The category that a Display, View or tool command shows in the main grid ("AB", "Christmas Cards",
// "Calculator"); no value for other commands.
[[nodiscard]] std::optional<QString> categoryOf(Command command);

// --- Hover hints of the tool buttons ---

struct HoverHint
{
    QString heading; // printed bold in blue
    QString text;    // lines joined by CR LF, printed in black
};

// The hint of a button by its object name; no value for a button without one.
[[nodiscard]] std::optional<HoverHint> hoverHint(const QString& controlName);

// --- Background pictures and the mail client ---

// The next default background (1 to 10, wrapping after 10).
[[nodiscard]] int nextBackgroundNumber(int current);
// "defaultscreen<n>.jpg", a file of the program folder.
[[nodiscard]] QString defaultBackgroundFile(int number);

// Whether the EmailClient setting names a mail client (exactly "Outlook Express" or "Outlook").
[[nodiscard]] bool isKnownEmailClient(const QString& setting);
[[nodiscard]] QString chooseEmailClientMessage();
// The message of the Help command when the program has no help file.
[[nodiscard]] QString noHelpMessage();

} // namespace mainwindow
