/*
 * Prints the contacts marked for the address book as blocks, each a name on a coloured bar with
 * the filled-in details below it. PrintAddressBook reads the rows, makeEntry turns each into
 * finished lines and a line count, and the entries are then sorted and laid out by the values of
 * readLayout. Page breaks rest on that count and a budget of lines, not on the measured height of
 * the text, so a change to what makeEntry counts moves the breaks.
 */
#include "common/LocaleOrder.h"
#include "common/SettingsFile.h"
#include "common/TextHelpers.h"
#include "data/Globals.h"
#include "platform/VbRuntime.h"
#include "print/PrintCells.h"
#include "print/PrintFacade.h"
#include "print/reports/Reports.h"

namespace printing {

namespace {

// These starting values are the layout used without settings, where readLayout replaces just the
// font and the size.
struct AddressLayout
{
    QString font;
    int size = 10;
    int budget = 48;
    int topMargin = 800;
    int leftMargin = 1000;
    int barColour = 14;
    // Zero prints the name in colour 0, any other value prints it white.
    int nameColour = 0;
};

// A whole number of the settings file; a text that is none gives the default.
int wholeSetting(const QString& iniPath, const char* key, int fallback, int low, int high)
{
    // A number out of range is not clamped but replaced by the default: AddressLinesPerPage set to
    // 0, below its lowest value 1, gives 48.
    bool ok = false;
    const int value =
        common::ReadIniSetting(iniPath, QStringLiteral("Settings"), QLatin1String(key), QString::number(fallback))
            .trimmed()
            .toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

// A margin is the setting's number times 28. A missing setting counts as 5 and gives 140, not the
// 800 or 1000 AddressLayout starts with.
int marginSetting(const QString& iniPath, const char* key)
{
    const QString text =
        common::ReadIniSetting(iniPath, QStringLiteral("Settings"), QLatin1String(key), QStringLiteral("5"));
    return roundEven(vb::Val(text) * 28);
}

AddressLayout readLayout(const QString& iniPath, bool withSettings)
{
    AddressLayout layout;
    layout.font = common::ReadIniSetting(iniPath, QStringLiteral("Settings"), QStringLiteral("AddressBookFont"),
                                         QStringLiteral("Arial"));
    layout.size = wholeSetting(iniPath, "AddressBookSize", 10, 0, 200);
    if (withSettings) {
        layout.budget = wholeSetting(iniPath, "AddressLinesPerPage", 48, 1, 32767);
        layout.topMargin = marginSetting(iniPath, "AddressTopMargin");
        layout.leftMargin = marginSetting(iniPath, "AddressLeftMargin");
        layout.barColour = wholeSetting(iniPath, "AddressHeadingColor", 14, 0, 15);
        layout.nameColour = wholeSetting(iniPath, "AddressHeadingFontColor", 0, -32768, 32767);
    }
    return layout;
}

// Blanks and commas do not count in the comparison, so "1 High St, Leeds" equals "1 High St
// Leeds". Two empty addresses are equal as well.
bool sameAddress(const QString& a, const QString& b)
{
    return common::StripBlanksAndCommas(a) == common::StripBlanksAndCommas(b);
}

// One contact's entry: what it prints, in order, and how many budget lines it needs.
struct Entry
{
    struct Line
    {
        QString text;
        bool wrapped = false;
    };
    QString name;
    std::vector<Line> lines;
    // Starts at 1 for the name; each counted value adds one, however many lines a wrapped text
    // takes on paper.
    int need = 1;
};

// The order of the add calls is the order on paper. The three address texts are put together
// beforehand because they decide which address blocks would repeat another.
Entry makeEntry(const dao::Recordset& r)
{
    const auto field = [&r](const char* name) { return fieldText(r, name); };
    const auto trimmed = [&r](const char* name) { return vb::Trim(fieldText(r, name)); };
    const auto townOf = [&field](const char* city, const char* code) {
        // The outer trim removes the blank left when the city or the code is missing; with both
        // missing the town is empty and add drops it.
        return vb::Trim(field(city) + QLatin1Char(' ') + field(code));
    };
    const auto blockText = [&](const char* street, const QString& town, const char* country) {
        return trimmed(street) + town + trimmed(country);
    };
    Entry entry;
    const bool person = r.get("PRIVATE").toBool();
    // A person's name holds at least the comma, so only a company's entry can have a blank name,
    // which PrintAddressBook passes over.
    entry.name = person ? field("LASTNAME") + QStringLiteral(", ") + field("FIRSTNAME") : field("COMPANYNAME");

    const QString homeTown = townOf("HOMEADDRESSCITY", "HOMEADDRESSPOSTALCODE");
    const QString businessTown = townOf("BUSINESSADDRESSCITY", "BUSINESSADDRESSPOSTALCODE");
    const QString mailingTown = townOf("MAILINGADDRESSCITY", "MAILINGADDRESSPOSTALCODE");
    const QString homeText = blockText("HOMEADDRESSSTREET", homeTown, "HOMEADDRESSCOUNTRY");
    const QString businessText = blockText("BUSINESSADDRESSSTREET", businessTown, "BUSINESSADDRESSCOUNTRY");
    const QString mailingText = blockText("MAILINGADDRESSSTREET", mailingTown, "MAILINGADDRESSCOUNTRY");

    // Printing and counting are separate: a business address equal to the home address takes
    // budget lines without being printed. An empty value does neither, so the calls below need no
    // test of their own.
    const auto add = [&entry](const QString& label, const QString& value, bool print, bool count, bool wrapped) {
        if (value.isEmpty())
            return;
        if (count)
            ++entry.need;
        if (print)
            entry.lines.push_back({label + value, wrapped});
    };
    add({}, trimmed("HOMEADDRESSSTREET"), true, true, true);
    add({}, homeTown, true, true, true);
    add({}, trimmed("HOMEADDRESSCOUNTRY"), true, true, true);
    add(QStringLiteral("Home: "), trimmed("HOMETELEPHONENUMBER"), true, true, false);
    add(QStringLiteral("Home: "), trimmed("HOME2TELEPHONENUMBER"), true, true, false);
    add(QStringLiteral("Birthday: "), trimmed("BIRTHDAY"), true, true, false);
    // The further birthdays the contact keeps (partner, children), each with whose it is.
    for (int n = 2; n <= 8; ++n) {
        // BIRTHDAY is the first date, so the numbered fields start at 2: DOB2 belongs with
        // DOBOTHERNAME2 and DOBSURNAME2.
        const QByteArray number = QByteArray::number(n);
        const QString date = trimmed(QByteArray("DOB" + number).constData());
        // Without this test a name that has no date would still be printed, because a value such
        // as " (Ann Lee)" is not empty.
        if (date.isEmpty())
            continue;
        const QString whose = vb::Trim(field(QByteArray("DOBOTHERNAME" + number).constData()) + QLatin1Char(' ') +
                                       field(QByteArray("DOBSURNAME" + number).constData()));
        add(QStringLiteral("Birthday: "), whose.isEmpty() ? date : date + QStringLiteral(" (") + whose + u')', true,
            true, false);
    }
    // The list may hold line breaks, which have no place in a cell that is not wrapped.
    add(QStringLiteral("Children: "), common::BlankOutChars(field("CHILDREN"), QStringLiteral("\r\n")), true, true,
        false);
    add(QStringLiteral("Web: "), trimmed("PERSONALHOMEPAGE"), true, true, false);
    add(QStringLiteral("Contact: "), trimmed("CONTACT"), !person, true, false);
    const bool business = !sameAddress(businessText, homeText);
    add({}, trimmed("BUSINESSADDRESSSTREET"), business, true, true);
    add({}, businessTown, business, true, true);
    add({}, trimmed("BUSINESSADDRESSCOUNTRY"), business, true, true);
    add(QStringLiteral("Business: "), trimmed("BUSINESSTELEPHONENUMBER"), true, true, false);
    add(QStringLiteral("Business: "), trimmed("BUSINESS2TELEPHONENUMBER"), true, true, false);
    // A web page equal to the personal one, upper and lower case aside, is neither printed nor
    // counted.
    const bool ownWeb = trimmed("WEBPAGE").toUpper() != trimmed("PERSONALHOMEPAGE").toUpper();
    add(QStringLiteral("Web: "), trimmed("WEBPAGE"), ownWeb, ownWeb, false);
    const bool mailing = !sameAddress(mailingText, homeText) && !sameAddress(mailingText, businessText);
    const int before = entry.need;
    add(QStringLiteral("Mailing: "), trimmed("MAILINGADDRESSSTREET"), mailing, true, false);
    add({}, mailingTown, mailing, true, false);
    add({}, trimmed("MAILINGADDRESSCOUNTRY"), mailing, true, false);
    // The budget lines the mailing address has just added, 0 to 3. A person whose mailing address
    // is the home address gets them back: with street, town and country filled, 3 lines that are
    // not printed.
    const int m = entry.need - before;
    if (person) {
        if (sameAddress(homeText, mailingText))
            entry.need -= m;
    } else {
        if (sameAddress(homeText, businessText))
            entry.need -= m;
        if (sameAddress(businessText, mailingText))
            entry.need -= m;
    }
    add(QStringLiteral("Email: "), trimmed("EMAIL1ADDRESS"), true, true, false);
    add({}, trimmed("EMAIL2ADDRESS"), true, true, false);
    return entry;
}

} // namespace

void PrintAddressBook(bool booklet, bool withSettings, const ReportEnv& env)
{
    if (!printerReady(env))
        return;
    WaitPointer wait;
    wait.show();
    const data::AppGlobals& globals = globalsOf(env);
    std::optional<ReportRows> rows = openReportRows(
        {globals.ContactsDBPath},
        QStringLiteral("SELECT * FROM [Contacts] WHERE [PRINTADDRESSBOOK]=? ORDER BY [SORTNAME]"), {true});
    if (!rows)
        return;
    dao::Recordset& r = rows->rows;
    if (r.recordCount() < 1) {
        noRecordsMessage();
        return;
    }
    // The entries in the order of the user's language: ŠKODA beside SKÁLA, not after Z.
    QList<std::pair<QString, Entry>> entries;
    entries.reserve(r.recordCount());
    // Every row is read before printing starts, since the sort needs the whole list; its order by
    // SORTNAME then replaces the query's.
    for ((void)r.moveFirst(); !r.eof(); (void)r.moveNext())
        entries.append({fieldText(r, "SORTNAME"), makeEntry(r)});
    common::sortByLocale(entries, [](const auto& entry) { return QStringList{entry.first}; });
    AddressLayout layout = readLayout(globals.IniPath, withSettings);
    ReportKit kit(facadeOf(env), pageOptionsOf(env, wait));
    PrintFacade& facade = kit.facade();
    int scale = 1;
    int orientation = 1;
    kit.StartReport(layout.font, layout.size, scale, orientation);
    facade.SetDocumentTitle(QStringLiteral("Address Book"));
    facade.SetPreviewBooklet(booklet);
    const int w = roundEven(facade.GetPrintScaleWidth());
    int x = layout.leftMargin;
    // Counts budget lines on the current page; 1 means that no entry stands on it yet.
    int line = 1;
    facade.SetPrintFontSize(layout.size);
    const QString left = QStringLiteral("L");
    for (const auto& named : entries) {
        const Entry& entry = named.second;
        if (vb::Trim(entry.name).isEmpty())
            continue;
        // A block too big for any page still starts on the page it opens, which would otherwise stay empty.
        if (line > 1 && line >= layout.budget - entry.need) {
            // With a budget of 48, an entry that needs 6 opens a new page once line has reached
            // 42; at 41 it still fits and leaves line at 47.
            facade.PrintNewPage();
            facade.SetPrintCurrentY(layout.topMargin);
            line = 1;
        }
        // With settings, a booklet puts the entries of even pages half the page width further
        // right: a width of 10000 and a margin of 140 give 5140. This is worked out for each
        // entry, as the page may just have changed.
        if (!withSettings)
            x = layout.leftMargin;
        else if (booklet)
            x = IsOddNumber(facade.GetPrintPageNumber()) ? layout.leftMargin : roundEven(0.5 * w + layout.leftMargin);
        if (line == 1)
            facade.SetPrintCurrentY(layout.topMargin);
        else
            kit.cell(x, left, QString(), true);
        // The bar is drawn first and the position then set back to its top, so that the name lies
        // over it; in the other order the filled bar would cover the name.
        const int y = roundEven(facade.GetPrintCurrentY());
        facade.DrawPrintLine(x - 50, y, QStringLiteral("STEP"), 0.4 * w, facade.GetPrintTextHeight(QString()),
                             layout.barColour, QStringLiteral("BF"));
        facade.SetPrintCurrentY(y);
        facade.SetPrintForeColor(layout.nameColour == 0 ? 0 : 0xFFFFFF);
        kit.cell(x, left, entry.name, true);
        // Without this the details would be printed in the name's white.
        facade.SetPrintForeColor(0);
        for (const Entry::Line& printed : entry.lines) {
            if (printed.wrapped)
                PrintWrappedCell(facade, left, x, 85, printed.text);
            else
                kit.cell(x, left, printed.text, true);
        }
        // The empty line put between two entries is not part of need, so the budget has to leave
        // room for it.
        line += entry.need;
    }
    facade.PrintEndDoc();
}

} // namespace printing
