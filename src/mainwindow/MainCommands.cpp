/*
 * Turns commands of the main window into lookups over fixed tables: toolbar tags, section codes
 * and control names are matched against entries, and the toolbar and menu bar are handed out as
 * data. Nothing is run here apart from switching toolbar actions on or off; the other functions
 * return a value, and an optional without one where nothing matches. The tables are function-level
 * statics, built on first use and kept until the program ends, so the returned references stay
 * valid. Small builder functions fill the specs by field position and decide what counts as a
 * separator.
 */
#include "mainwindow/MainCommands.h"

#include "common/SectionHelp.h"

#include <QAction>

namespace mainwindow {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The braces fill ToolbarButtonSpec by position, so a field added or moved in the struct must be
// followed here and in separator(). The command is always set, which is what makes isSeparator()
// false.
ToolbarButtonSpec button(int position, const char* tag, const char* toolTip, Command command)
{
    return {position, QString::fromLatin1(tag), QString::fromLatin1(toolTip), command};
}

// The missing command is what marks a separator. It still takes a position, because DisableButtons
// counts separators along with the buttons.
ToolbarButtonSpec separator(int position)
{
    return {position, {}, {}, std::nullopt};
}

// Builds an entry that runs a command, always visible and without a submenu. The values follow the
// field order of MenuEntrySpec: name, caption, shortcut, command, hidden, entries.
MenuEntrySpec item(const char* name, const char* caption, Command command, const char* shortcut = "")
{
    return {QString::fromLatin1(name), QString::fromLatin1(caption), QString::fromLatin1(shortcut), command, false, {}};
}

// A menu separator is an entry with all its defaults: MenuEntrySpec::isSeparator() tests for an
// empty name, whereas the toolbar's test looks for a missing command.
MenuEntrySpec line()
{
    return {};
}

// An entry that opens a submenu has no command, so a missing command must not be read as a
// separator in menus; the name keeps isSeparator() false. The entries are taken by value and moved
// in, which spares a second copy of the list.
MenuEntrySpec submenu(const char* name, const char* caption, std::vector<MenuEntrySpec> entries)
{
    return {QString::fromLatin1(name), QString::fromLatin1(caption), {}, std::nullopt, false, std::move(entries)};
}

// Fills a menu bar item that runs its command directly. Its entries stay empty, and callers tell
// it from a menu() by the command being set.
MenuSpec topCommand(const char* name, const char* caption, Command command, int helpContext = 0)
{
    return {QString::fromLatin1(name), QString::fromLatin1(caption), helpContext, command, {}};
}

// The counterpart of topCommand(): entries but no command. A help context left out stays 0,
// meaning no topic.
MenuSpec menu(const char* name, const char* caption, std::vector<MenuEntrySpec> entries, int helpContext = 0)
{
    return {QString::fromLatin1(name), QString::fromLatin1(caption), helpContext, std::nullopt, std::move(entries)};
}

// The order of the braces is the order on screen, for the bar and inside each menu. Some lists end
// in line(), so a separator can be the last entry of a menu. Braced lists copy their elements into
// the vectors, nested submenus included, which is why menuBar() calls this once and keeps the
// result.
std::vector<MenuSpec> buildMenuBar()
{
    using C = Command;
    // Built apart from the rest because item() always leaves `hidden` false. The flag has to be
    // set before the return below, since the Tools list takes a copy of this entry.
    MenuEntrySpec outlook = item("mnuTasksToOutlook", "Add To Do Tasks  to &Outlook", C::OutlookToDo);
    outlook.hidden = true;
    return {
        topCommand("mnuAdministration", "&Administration", C::Administration),
        menu("mnuFile", "&File",
             {item("mnuAbout", "&About", C::About), item("mnuExportImport", "&Export/Import", C::ExportImport),
              item("mnuExit", "&Exit", C::Exit)},
             310),
        menu("mnuMessages", "&Messages",
             {item("mnuMessagesSent", "&Sent", C::MessagesSent),
              item("mnuMessagesReceived", "&Received", C::MessagesReceived),
              item("mnuMessagesBoth", "&Both", C::MessagesBoth)}),
        menu("mnuPrint", "&Print",
             {item("mnuPrintDeskCopy", "Desk/Fridge Copy", C::PrintDeskCopy),
              line(),
              item("mnuPrintAppointments", "&Appointments", C::PrintAppointments),
              item("mnuPrintBills", "&Bills", C::PrintBills),
              item("mnuPrintBooks", "B&ooks", C::PrintBooks),
              item("mnuPrintAddressBook", "Contacts Addresses", C::PrintContactsAddresses),
              item("mnuPrintLabels", "Contact Address &Labels", C::PrintContactLabels),
              item("mnuPrintXmasList", "&Christmas Card List", C::PrintChristmasCardList),
              item("mnuPrintEmergencyPhoneList", "E&mergency Phone List", C::PrintEmergencyPhoneList),
              item("mnuPrintEvents", "&Events", C::PrintEvents),
              item("mnuPrintFiles", "&Files (Backup)", C::PrintFiles),
              item("mnuPrintHowTo", "&How To", C::PrintHowTo),
              item("mnuPrintInventory", "&Inventory", C::PrintInventory),
              item("mnuPrintJournal", "&Journal", C::PrintJournal),
              item("mnuPrintMovies", "&Movies", C::PrintMovies),
              item("mnuPrintMusic", "M&usic", C::PrintMusic),
              item("mnuPrintNotes", "&Notes", C::PrintNotes),
              item("mnuPrintPasswords", "Pass&words", C::PrintPasswords),
              item("mnuPrintPhone", "&Phone Numbers", C::PrintPhoneNumbers),
              item("mnuPrintShoppingList", "&Shopping List", C::PrintShoppingList),
              item("mnuPrintToDo", "&To Do", C::PrintToDo),
              line()},
             330),
        topCommand("mnuSetup", "&Setup", C::Setup, 320),
        menu("mnuDisplay", "&Display",
             {item("mnuDisplayA", "Appointments", C::DisplayAppointments),
              item("mnuDisplayAB", "Appointments and Bills", C::DisplayAppointmentsBills),
              item("mnuDisplayAE", "Appointments and Events", C::DisplayAppointmentsEvents),
              item("mnuDisplayB", "Bills", C::DisplayBills),
              item("mnuDisplayBE", "Bills and Events", C::DisplayBillsEvents),
              item("mnuDisplayE", "Events", C::DisplayEvents), line()}),
        menu("mnuView", "&View",
             {item("mnuCatNumbers", "&Business Phone Category Numbers", C::ViewBusiness, "F4"),
              item("mnuXmasList", "&Christmas Card List", C::ViewChristmasCards, "F2"),
              item("mnuEmergencyPhone", "&Emergency Phone Numbers", C::ViewEmergency, "F12"),
              item("mnuViewPrivateNums", "&Private Phone Numbers", C::ViewPrivate, "F5"),
              item("mnuViewHowTo", "&How To", C::ViewHowTo, "F7"), item("mnuViewNotes", "&Notes", C::ViewNotes, "F3"),
              item("mnuViewRecipes", "&Recipes", C::ViewRecipes, "F11"), line()}),
        menu("mnuDisplayPeriod", "V&iew Period",
             {item("mnuAll", "&All", C::PeriodAll),
              submenu("mnuPeriodDay", "&Day",
                      {item("mnuToday", "&Today", C::PeriodToday), item("mnuTomorrow", "T&omorrow", C::PeriodTomorrow),
                       item("mnuYesterday", "&Yesterday", C::PeriodYesterday)}),
              submenu("mnuPeriodWeek", "&Week",
                      {item("mnuThisWeek", "&This Week", C::PeriodThisWeek),
                       item("mnuLastWeek", "&Last Week", C::PeriodLastWeek),
                       item("mnuNextweek", "&Next Week", C::PeriodNextWeek)}),
              submenu("mnuPeriodMonth", "&Month",
                      {item("mnuThisMonth", "&This Month", C::PeriodThisMonth),
                       item("mnuLastMonth", "&Last Month", C::PeriodLastMonth),
                       item("mnuNextMonth", "&Next Month", C::PeriodNextMonth)}),
              submenu("mnuPeriodYear", "&Year",
                      {item("mnuThisYear", "&This Year", C::PeriodThisYear),
                       item("mnuLastYear", "&Last Year", C::PeriodLastYear),
                       item("mnuNextYear", "&Next Year", C::PeriodNextYear)}),
              line()},
             340),
        menu("mnuTools", "&Tools",
             {outlook, item("mnuInfoCard", "&Address and Phone Card", C::AddressCard, "Ctrl+A"),
              item("mnuCalculator", "&Calculator", C::Calculator, "F6"),
              item("mnuCalendar", "C&alendar", C::Calendar, "F8"), item("mnuInvoice", "Invoice", C::Invoice),
              item("mnuZeltonote", "&Zeltonote", C::Zeltonote, "Ctrl+S"),
              item("mnuWordpad", "&Wordpad", C::Wordpad, "F9")}),
        topCommand("mnuHelp", "&Help", C::Help),
        topCommand("mnuQuit", "&Quit", C::Quit),
    };
}

} // namespace

const std::array<ToolbarButtonSpec, kToolbarButtonCount>& toolbarButtons()
{
    using C = Command;
    // The outer braces belong to std::array and the inner ones to the array it holds. Each
    // position must be the index plus one. A surplus entry would not compile, but a missing one
    // would leave a default spec at the end, with position 0 and no command, which reads as a
    // separator.
    static const std::array<ToolbarButtonSpec, kToolbarButtonCount> buttons{{
        button(1, "TODAY", "Today", C::PeriodToday),
        button(2, "TOMORROW", "Tomorrow", C::PeriodTomorrow),
        button(3, "YESTERDAY", "Yesterday", C::PeriodYesterday),
        separator(4),
        button(5, "THIS WEEK", "This Week", C::PeriodThisWeek),
        button(6, "NEXT WEEK", "Next Week", C::PeriodNextWeek),
        button(7, "LAST WEEK", "Last Week", C::PeriodLastWeek),
        separator(8),
        button(9, "THIS MONTH", "This Month", C::PeriodThisMonth),
        button(10, "NEXT MONTH", "Next Month", C::PeriodNextMonth),
        button(11, "LAST MONTH", "Last Month", C::PeriodLastMonth),
        separator(12),
        button(13, "THIS YEAR", "This Year", C::PeriodThisYear),
        button(14, "NEXT YEAR", "Next Year", C::PeriodNextYear),
        button(15, "LAST YEAR", "Last Year", C::PeriodLastYear),
        separator(16),
        button(17, "ALL RECORDS", "Display All Records for the current Category ", C::PeriodAll),
        separator(18),
        button(19, "PRINT CURRENT CATEGORY", "Print Current Category", C::PrintCurrentCategory),
        separator(20),
        button(21, "Calendar", "Calendar", C::Calendar),
        button(22, "Calculator", "Calculator", C::Calculator),
    }};
    return buttons;
}

// Both sides are put in upper case, so " this week " finds "THIS WEEK" and gives PeriodThisWeek,
// and the mixed-case tag "Calendar" is found too. Only the outer blanks are trimmed; inner ones
// must match.
std::optional<Command> toolbarCommand(const QString& tag)
{
    const QString wanted = tag.trimmed().toUpper();
    // Separators carry empty tags, so an empty request ends here instead of being compared.
    if (wanted.isEmpty())
        return std::nullopt;
    for (const ToolbarButtonSpec& spec : toolbarButtons()) {
        if (!spec.isSeparator() && spec.tag.toUpper() == wanted)
            return spec.command;
    }
    return std::nullopt;
}

// Despite the name it also enables: `enabled` is passed on as it is. With 22 actions and a count
// of 18, positions 1 to 18 are set, which are indexes 0 to 17, and the last four keep their state.
void DisableButtons(const QList<QAction*>& toolbar, int count, bool enabled)
{
    // The cast gives std::min two ints, as the list's size may be a wider type. A count of 0 or
    // less makes `last` smaller than the first position, so the loop does not run.
    const int last = std::min(count, static_cast<int>(toolbar.size()));
    for (int position = 1; position <= last; ++position) {
        // Positions count from 1 and the list from 0. A null entry is skipped but still uses up
        // its position.
        if (QAction* action = toolbar[position - 1])
            action->setEnabled(enabled);
    }
}

// The code must match exactly, case included: "a" finds nothing. The letters are not always
// initials: "G" is the to-do list, "H" the shopping list, "K" books and "U" music. The desk copy,
// contact addresses and contact labels have no code here and are reached by their own commands.
std::optional<Command> printCommandForSection(const QString& code)
{
    using C = Command;
    static const std::vector<std::pair<QString, Command>> table{
        {"A", C::PrintAppointments},
        {"B", C::PrintBills},
        {"E", C::PrintEvents},
        {"F", C::PrintFiles},
        {"G", C::PrintToDo},
        {"P", C::PrintPhoneNumbers},
        {"W", C::PrintPasswords},
        {"I", C::PrintInventory},
        {"J", C::PrintJournal},
        {"K", C::PrintBooks},
        {"U", C::PrintMusic},
        {"V", C::PrintMovies},
        {"Y", C::PrintHowTo},
        {"C", C::PrintChristmasCardList},
        {"X", C::PrintEmergencyPhoneList},
        {"N", C::PrintNotes},
        {"H", C::PrintShoppingList},
    };
    for (const auto& [section, command] : table) {
        if (section == code)
            return command;
    }
    return std::nullopt;
}

// The reverse of printCommandForSection for the three diary codes: "B" gives PrintBills there, and
// PrintBills gives "B" here. The two must be kept in step.
std::optional<QString> diaryPrintSection(Command command)
{
    switch (command) {
    case Command::PrintAppointments:
        return QStringLiteral("A");
    case Command::PrintBills:
        return QStringLiteral("B");
    case Command::PrintEvents:
        return QStringLiteral("E");
    default:
        return std::nullopt;
    }
}

// Ask this about the resolved command. PrintCurrentCategory itself answers false, so it has to go
// through printCommandForSection first: code "W" becomes PrintPasswords, which answers true.
bool printNeedsAdminPassword(Command command)
{
    return command == Command::PrintPasswords || command == Command::PrintJournal;
}

// The list is shared and const, so `hidden` only tells how an entry starts out; showing it later
// is a matter for the action made from it.
const std::vector<MenuSpec>& menuBar()
{
    static const std::vector<MenuSpec> menus = buildMenuBar();
    return menus;
}

// The texts differ in style ("HOW TO", "RECIPES", "Christmas Cards", "AB") and are returned
// exactly as written, so code comparing them with regard to case must use the same spelling. A
// command added to the enum falls into the default branch and has no category until it gets a case
// here.
std::optional<QString> categoryOf(Command command)
{
    switch (command) {
    case Command::DisplayAppointments:
        return QStringLiteral("Appointments");
    case Command::DisplayBills:
        return QStringLiteral("Bills");
    case Command::DisplayEvents:
        return QStringLiteral("Events");
    case Command::DisplayAppointmentsBills:
        return QStringLiteral("AB");
    case Command::DisplayAppointmentsEvents:
        return QStringLiteral("AE");
    case Command::DisplayBillsEvents:
        return QStringLiteral("BE");
    case Command::ViewBusiness:
        return QStringLiteral("Business");
    case Command::ViewChristmasCards:
        return QStringLiteral("Christmas Cards");
    case Command::ViewEmergency:
        return QStringLiteral("Emergency");
    case Command::ViewPrivate:
        return QStringLiteral("Private");
    case Command::ViewHowTo:
        return QStringLiteral("HOW TO");
    case Command::ViewNotes:
        return QStringLiteral("Notes");
    case Command::ViewRecipes:
        return QStringLiteral("RECIPES");
    case Command::Calculator:
        return QStringLiteral("Calculator");
    case Command::Calendar:
        return QStringLiteral("Calendar");
    default:
        return std::nullopt;
    }
}

// The name must match exactly, with regard to case. The caller gets its own copy of the hint, so
// changing it leaves the table alone.
std::optional<HoverHint> hoverHint(const QString& controlName)
{
    // Filled on the first call and then kept, so the invoice text from GetSectionHint is fetched
    // once and stays the same for the rest of the run.
    static const std::vector<std::pair<QString, HoverHint>> hints{
        {"cmdBackground",
         {"SCREEN BACKGROUND PICTURES",
          QStringList{" Click this button to change the background of this screen",
                      " There are 10 different default backgrounds, but you can use your own",
                      " Go to the Setup Page to Colours and Fonts and click on the picture box."}
              .join(kCrLf)}},
        {"cmdCalculator", {"CALCULATOR", " Standard calculation with provision for your favourite picture."}},
        {"cmdZeltoquiet",
         {"ZELTO APPOINTMENTS POPUP",
          QStringList{" Click this button to disable the Zelto Appointments Pop Up",
                      " Go to the setup screen to activate/deactivate this feature. By setting the before",
                      " option to e.g. 4 it will remind you 4 minutes prior to the appointment, and if you",
                      " set the after to e.g. 1 it will remind you up to 1 minute after the appointment."}
              .join(kCrLf)}},
        {"cmdEmail", {"EMAIL", " Click to launch your email client software."}},
        {"cmdInvoice", {"INVOICE", common::GetSectionHint(25)}},
        {"cmdSticky", {"ZELTONOTE", " Click to Launch your personal desktop note software"}},
        {"cmdWallpaper",
         {"ZELTOSCENE", QStringList{" Click to launch the Zeltoscene.",
                                    " This feature will allow to select the automatic changing of your",
                                    " desktops wallpaper using your selected pictures at an interval of your choice."}
                            .join(kCrLf)}},
    };
    for (const auto& [name, hint] : hints) {
        if (name == controlName)
            return hint;
    }
    return std::nullopt;
}

// Any result outside 1 to 10 becomes 1, so a number that was never set is accepted as well: 3
// gives 4, 10 gives 1, 0 gives 1 and -5 gives 1.
int nextBackgroundNumber(int current)
{
    const int next = current + 1;
    return next > 10 || next < 1 ? 1 : next;
}

// The number goes in without padding or a range check, so 7 gives "defaultscreen7.jpg". The result
// is a bare file name; the caller adds the folder.
QString defaultBackgroundFile(int number)
{
    return QStringLiteral("defaultscreen%1.jpg").arg(number);
}

// The whole text must match, case and blanks included: "outlook" and an empty setting both give
// false.
bool isKnownEmailClient(const QString& setting)
{
    return setting == QLatin1String("Outlook Express") || setting == QLatin1String("Outlook");
}

QString chooseEmailClientMessage()
{
    return QStringLiteral("Go to Setup and Select your Email Client from the List");
}

QString noHelpMessage()
{
    return QStringLiteral("Unable to display Help Contents. There is no Help associated with this project.");
}

} // namespace mainwindow
