/*
 * Describes the record-book views as data: for each one its table, query, caption, looks,
 * permissions and columns. The list is built once, and the lookups by code or category return
 * pointers into it. A view then passes through subjectGridColumns(), which turns its column
 * descriptions into grid columns with their formatters, while subjectStyleSets() supplies the
 * looks that views and row looks call by name. The position of a column is the shared key: query,
 * column list and row looks must agree on it.
 */
#include "mainwindow/SubjectViews.h"

#include "mainwindow/SubjectRowLooks.h"
#include "platform/VbRuntime.h"

namespace mainwindow {

namespace {

using data::DatabaseFile;

// The base of the other column makers. It leaves `bound` at its default; marker() and display()
// are the two that switch it off.
SubjectColumn column(const QString& item, const QString& heading, bool shown, SubjectCell kind = SubjectCell::Text,
                     SubjectAlign align = SubjectAlign::Default, SubjectFormat format = SubjectFormat::None)
{
    SubjectColumn c;
    c.item = item;
    c.heading = heading;
    c.shown = shown;
    c.kind = kind;
    c.align = align;
    c.format = format;
    return c;
}

// Each view's query and column list begin with the ID, so column 0 identifies the record although
// it is not shown.
SubjectColumn id()
{
    return column(QStringLiteral("ID"), QStringLiteral("ID"), false);
}

// The column is not drawn but keeps its place in the grid, so the row looks can read its value by
// number, such as the file name beside a picture marker or the category behind a group heading.
SubjectColumn hidden(const char* item)
{
    return column(QString::fromLatin1(item), QString::fromLatin1(item), false);
}

// Centred unless told otherwise, unlike column(), whose default leaves the alignment to the grid.
SubjectColumn text(const char* item, const char* heading, SubjectAlign align = SubjectAlign::Centre,
                   SubjectFormat format = SubjectFormat::None)
{
    return column(QString::fromLatin1(item), QString::fromLatin1(heading), true, SubjectCell::Text, align, format);
}

SubjectColumn check(const char* item, const char* heading, SubjectAlign align = SubjectAlign::Default)
{
    return column(QString::fromLatin1(item), QString::fromLatin1(heading), true, SubjectCell::Check, align);
}

// The row look decides on the picture by reading the column directly to the right of this one. A
// hidden FILENAME must therefore follow each marker in the column list, and the query must supply
// a constant in the marker's place to keep the later fields in step.
SubjectColumn marker()
{
    SubjectColumn c = column(QStringLiteral("PBUT"), QString(), true, SubjectCell::PictureMarker);
    c.bound = false;
    return c;
}

// A constant column of the query whose text the row looks write (group headings, phone blocks).
SubjectColumn display(const char* item, const char* heading)
{
    SubjectColumn c =
        column(QString::fromLatin1(item), QString::fromLatin1(heading), true, SubjectCell::Text, SubjectAlign::Centre);
    // Unbound, so the grid column gets no field name. The constant in the query still holds the
    // place, which keeps the numbers of the columns after it right.
    c.bound = false;
    return c;
}

// For queries without parameters: the second member, the list of values, stays empty.
data::SqlQuery sql(const char* text)
{
    return {QString::fromLatin1(text), {}};
}

// ('Label' || number), dropped with its line break when the number is Null.
QString phoneLine(const char* label, const char* field, bool first)
{
    // In SQL, joining anything with Null gives Null, so ifnull() turns the whole line into an
    // empty text at once. For the work number this builds ifnull(char(13, 10) || 'Work: ' ||
    // [BUSINESSTELEPHONENUMBER], ''). The break stands inside the ifnull(), otherwise a missing
    // number would leave an empty line.
    return QStringLiteral("ifnull(%1'%2' || [%3], '')")
        .arg(first ? QString() : QStringLiteral("char(13, 10) || "), QString::fromLatin1(label),
             QString::fromLatin1(field));
}

// Columns are listed in the order of the query's fields, one for one, hidden and constant ones
// included. The row looks use fixed column numbers, so a field added in the middle shifts them:
// change the query, the column list and subjectRowLook() together, or add the field at the end.
std::vector<SubjectView> buildViews()
{
    std::vector<SubjectView> views;
    // Takes the view by value: add(v) stores a copy, which leaves `v` free for the next view,
    // while the helpers below move theirs in.
    const auto add = [&](SubjectView view) { views.push_back(std::move(view)); };
    const QString dclick = QStringLiteral("DOUBLE CLICK TO EDIT");

    SubjectView v;
    // The same variable serves several views, so it is reset before each one. Without the reset a
    // view would inherit what it does not set itself, such as the print entry or the white rows of
    // an earlier view.
    v = {};
    v.code = QStringLiteral("MV");
    v.category = QStringLiteral("Vehicle");
    v.button = 22;
    v.file = DatabaseFile::HowTo;
    v.table = QStringLiteral("MOTORVEHICLE");
    // The blank constant PBUT is field 4 and FILENAME field 5, the pair the row look of this code
    // expects.
    v.query = sql("SELECT [ID],[VEHICLEMAKE],[VEHICLEMODEL],[YEAR],' ' AS PBUT,[FILENAME] FROM [MOTORVEHICLE] "
                  "ORDER BY [VEHICLEMAKE],[VEHICLEMODEL],[YEAR]");
    v.caption = QStringLiteral("MOTOR VEHICLE");
    v.style = QStringLiteral("VEHICLE");
    v.rowHeightEntry = LayoutEntry::VEHICLE;
    v.edit = v.add = v.remove = true;
    v.toolTip = dclick;
    v.printButton = true;
    v.columns = {id(),
                 text("VEHICLEMAKE", "MAKE", SubjectAlign::Default),
                 text("VEHICLEMODEL", "MODEL", SubjectAlign::Default),
                 text("YEAR", "YEAR", SubjectAlign::Default),
                 marker(),
                 hidden("FILENAME")};
    add(v);

    v = {};
    v.code = QStringLiteral("M");
    v.category = QStringLiteral("Messages");
    v.button = 13;
    v.table = QStringLiteral("MESSAGES");
    // Reads the whole table. messagesQuery() selects the same six fields for one user's messages,
    // so a change of the fields here must be made there too.
    v.query = sql("SELECT [ID],[Date],[From],[To],[Message],[Read] FROM [Messages] ORDER BY [DATE],[FROM]");
    v.caption = QStringLiteral("MESSAGES");
    v.style = QStringLiteral("MESSAGES");
    v.rowHeightEntry = LayoutEntry::MESSAGES;
    v.edit = v.remove = true;
    v.toolTip = QStringLiteral("DOUBLE CLICK TO MESSAGE");
    v.columns = {id(),
                 text("Date", "DATE", SubjectAlign::Left, SubjectFormat::DateDisplay),
                 text("From", "FROM"),
                 text("To", "TO"),
                 text("Message", "MESSAGE"),
                 check("Read", "READ")};
    add(v);

    v = {};
    v.code = QStringLiteral("W");
    v.category = QStringLiteral("Passwords");
    v.button = 4;
    v.file = DatabaseFile::Passwords;
    v.table = QStringLiteral("PASSWORDS");
    v.query = sql("SELECT [ID],[Organisation],[Username],[Password] FROM [Passwords] ORDER BY [Organisation]");
    v.caption = QStringLiteral("PASSWORDS");
    v.style = QStringLiteral("PASSWORDS");
    v.rowHeightEntry = LayoutEntry::PASSWORDS;
    v.edit = v.add = v.remove = true;
    v.toolTip = dclick;
    v.printEntry = QStringLiteral("mnuPrintPasswords");
    v.printButton = true;
    v.columns = {id(), text("Organisation", "ORGANISATION"), text("Username", "USERNAME"),
                 text("Password", "PASSWORD")};
    add(v);

    v = {};
    v.code = QStringLiteral("F");
    v.category = QStringLiteral("File Backup");
    v.button = 5;
    v.table = QStringLiteral("FILEBACKUP");
    // BACKUPAFTERDAYS is fetched but hidden: together with the two dates it lets the row look work
    // out the age of the backup. That age is shown over the stored DAYS value, and an overdue row
    // turns red in columns 1 to 4, FILENAME to DAYS, so these four must stay directly after the
    // ID.
    v.query = sql("SELECT [ID],[FILENAME],[FILEDATE],[LASTBACKUPDATE],[DAYS],[BACKUPAFTERDAYS],[SOFTWARE],"
                  "[UsersName],[IDNUM],[FILECOPY] FROM [FILEBACKUP] ORDER BY [FILENAME],[FILEDATE],[DAYS]");
    v.caption = QStringLiteral("FILE BACKUP");
    v.style = QStringLiteral("BACKUP");
    v.rowHeightEntry = LayoutEntry::BACKUP;
    v.whiteRows = true;
    v.edit = v.add = v.remove = true;
    v.toolTip = dclick;
    v.printEntry = QStringLiteral("mnuPrintFiles");
    v.printButton = true;
    v.columns = {id(),
                 text("FILENAME", "FILE NAME"),
                 text("FILEDATE", "FILE DATE", SubjectAlign::Default, SubjectFormat::DateDisplay),
                 text("LASTBACKUPDATE", "LAST B/UP", SubjectAlign::Default, SubjectFormat::DateDisplay),
                 text("DAYS", "DAYS", SubjectAlign::Default),
                 hidden("BACKUPAFTERDAYS"),
                 hidden("SOFTWARE"),
                 hidden("UsersName"),
                 hidden("IDNUM"),
                 text("FILECOPY", "FILECOPY", SubjectAlign::Default)};
    add(v);

    // Makes the views that differ only in their texts, file and columns: they can be edited, added
    // to and deleted from, and they have a print button.
    const auto collection = [&](const char* code, const char* category, int button, DatabaseFile file,
                                const char* table, const char* query, const char* caption, LayoutEntry height,
                                const char* print, std::vector<SubjectColumn> columns) {
        SubjectView c;
        c.code = QString::fromLatin1(code);
        c.category = QString::fromLatin1(category);
        c.button = button;
        c.file = file;
        c.table = QString::fromLatin1(table);
        c.query = sql(query);
        c.caption = QString::fromLatin1(caption);
        // The caption doubles as the style name, so a caption passed here must also be a name in
        // subjectStyleNames(), as BOOKS, MUSIC, MOVIES and INVENTORY are. Changing the wording of
        // a caption would lose the view its colours.
        c.style = c.caption;
        c.rowHeightEntry = height;
        c.edit = c.add = c.remove = true;
        c.toolTip = dclick;
        c.printEntry = QString::fromLatin1(print);
        c.printButton = true;
        c.columns = std::move(columns);
        add(std::move(c));
    };
    collection(
        "K", "Books", 9, DatabaseFile::Books, "BOOKS",
        "SELECT [ID],[Title],[Read],[Author],' ' AS PBUT,[FILENAME] FROM [Books] ORDER BY [Title]", "BOOKS",
        LayoutEntry::BOOKS, "mnuPrintBooks",
        {id(), text("Title", "TITLE"), check("Read", "READ"), text("Author", "AUTHOR"), marker(), hidden("FILENAME")});
    // One column fewer than the books, so the marker is column 3 and not 4. subjectRowLook() holds
    // these two numbers per view code.
    collection("U", "Music", 11, DatabaseFile::Music, "MUSIC",
               "SELECT [ID],[TITLE],[ARTIST],' ' AS PBUT,[FILENAME] FROM [MUSIC] ORDER BY [TITLE],[ARTIST]", "MUSIC",
               LayoutEntry::MUSIC, "mnuPrintMusic",
               {id(), text("TITLE", "TITLE"), text("ARTIST", "ARTIST"), marker(), hidden("FILENAME")});
    collection(
        "V", "Movies", 10, DatabaseFile::Movies, "MOVIES",
        "SELECT [ID],[Title],[Seen],[Stars],' ' AS PBUT,[FILENAME] FROM [Movies] ORDER BY [Title]", "MOVIES",
        LayoutEntry::MOVIES, "mnuPrintMovies",
        {id(), text("Title", "TITLE"), check("Seen", "SEEN"), text("Stars", "STARS"), marker(), hidden("FILENAME")});

    v = {};
    v.code = QStringLiteral("G");
    v.category = QStringLiteral("To Do");
    v.button = 18;
    v.table = QStringLiteral("TODO");
    // Sorting by the priority's text works because the entries of priorityList() begin with a
    // digit.
    v.query = sql("SELECT [ID],[TODO],[PRIORITY],[ACTIONED] FROM [TODO] ORDER BY [PRIORITY],[TODO]");
    v.caption = QStringLiteral("To Do's");
    v.style = QStringLiteral("TODO");
    v.rowHeightEntry = LayoutEntry::TODO;
    v.edit = v.add = v.remove = true;
    v.printEntry = QStringLiteral("mnuPrintToDo");
    v.printButton = true;
    {
        // The button in this cell asks for the matching task of the mail program; the text itself
        // stays an ordinary bound field.
        SubjectColumn task = text("TODO", "To Do");
        task.kind = SubjectCell::TextButton;
        SubjectColumn priority = text("PRIORITY", "Priority");
        priority.kind = SubjectCell::DropDown;
        v.columns = {id(), task, priority, check("ACTIONED", "ACT", SubjectAlign::Centre)};
    }
    add(v);

    v = {};
    v.code = QStringLiteral("H");
    v.category = QStringLiteral("Shopping");
    v.button = 14;
    v.table = QStringLiteral("SHOPPING");
    // TOTAL and PICK are the fields ShoppingTotals reads for the caption's sum. They are real
    // columns of the table, so what is shown here and what is summed there come from the same
    // source.
    v.query = sql("SELECT [ID],[ITEM],[STORE],[NUMBER],[LASTCOST],[AMOUNT],[TOTAL],[PICK] FROM [SHOPPING] "
                  "ORDER BY [ITEM]");
    v.caption = QStringLiteral("SHOPPING LIST");
    v.style = QStringLiteral("SHOPPING");
    v.rowHeightEntry = LayoutEntry::SHOPPING;
    v.edit = v.add = v.remove = true;
    v.printEntry = QStringLiteral("mnuPrintShoppingList");
    v.printButton = true;
    {
        // Only marks the column as a drop-down. The choices are the distinct stores that
        // ShoppingTotals::fill() collects from the list itself.
        SubjectColumn store = text("STORE", "STORE");
        store.kind = SubjectCell::DropDown;
        v.columns = {id(),
                     text("ITEM", "ITEM"),
                     store,
                     text("NUMBER", "NO.", SubjectAlign::Default),
                     text("LASTCOST", "LAST", SubjectAlign::Default),
                     text("AMOUNT", "AMT", SubjectAlign::Default, SubjectFormat::NumberFormat),
                     text("TOTAL", "TOTAL", SubjectAlign::Default, SubjectFormat::NumberFormat),
                     check("PICK", "BUY")};
    }
    add(v);

    collection("I", "Inventory", 12, DatabaseFile::Main, "INVENTORY",
               "SELECT [ID],[Item],[SerialNum],[Location],' ' AS PBUT,[FILENAME] FROM [Inventory] ORDER BY [Item]",
               "INVENTORY", LayoutEntry::INVENTORY, "mnuPrintInventory",
               {id(), text("Item", "ITEM"), text("SerialNum", "SERIAL #"), text("Location", "LOCATION"), marker(),
                hidden("FILENAME")});

    // Sets adding and deleting but not `edit`, and no print entry or print button. What the view
    // does with the period buttons is given by `period` instead.
    const auto person = [&](const char* code, const char* category, int button, DatabaseFile file, const char* table,
                            const char* query, const char* caption, const char* style, LayoutEntry height,
                            std::vector<SubjectColumn> columns) {
        SubjectView p;
        p.code = QString::fromLatin1(code);
        p.category = QString::fromLatin1(category);
        p.button = button;
        p.file = file;
        p.table = QString::fromLatin1(table);
        p.query = sql(query);
        p.caption = QString::fromLatin1(caption);
        p.style = QString::fromLatin1(style);
        p.rowHeightEntry = height;
        p.add = p.remove = true;
        p.toolTip = dclick;
        p.period = PeriodButtons::OffWithPrint;
        p.columns = std::move(columns);
        add(std::move(p));
    };
    // Shared by health and golf, whose queries return the same five fields. The date is hidden but
    // still orders the rows, and the marker lands on column 3, where the row look for both codes
    // expects it.
    const std::vector<SubjectColumn> dated = {id(), hidden("DATE"), text("USERNAME", "NAME"), marker(),
                                              hidden("FILENAME")};
    person("O", "Health", 20, DatabaseFile::HowTo, "HEALTH",
           "SELECT [ID],[DATE],[USERNAME],' ' AS PBUT,[FILENAME] FROM [HEALTH] ORDER BY [DATE]", "HEALTH", "HEALTH",
           LayoutEntry::HEALTH, dated);
    person("Q", "Golf", 21, DatabaseFile::Sports, "GENERAL",
           "SELECT [ID],[DATE],[USERNAME],' ' AS PBUT,[FILENAME] FROM [GENERAL] ORDER BY [DATE]", "SPORT - GOLF",
           "SPORT", LayoutEntry::SPORT, dated);
    // Two name fields instead of a hidden date and a name, which again puts the marker on column
    // 3.
    person("L", "Profile", 19, DatabaseFile::Main, "PROFILE",
           "SELECT [ID],[SURNAME],[OTHERNAMES],' ' AS PBUT,[FILENAME] FROM [PROFILE] ORDER BY [SURNAME],[OTHERNAMES]",
           "PROFILE", "PROFILE", LayoutEntry::PROFILE,
           {id(), text("SURNAME", "NAME"), text("OTHERNAMES", "OTHER NAMES"), marker(), hidden("FILENAME")});

    v = {};
    v.code = QStringLiteral("Y");
    v.category = QStringLiteral("HOW TO");
    v.button = 7;
    v.file = DatabaseFile::HowTo;
    v.table = QStringLiteral("HOWTO");
    v.query = sql("SELECT [ID],[SUBJECT],[HOWTO],[SOLUTION] FROM [HowTo] ORDER BY [SUBJECT],[HOWTO]");
    v.caption = QStringLiteral("HOW TO");
    v.style = QStringLiteral("WHITE");
    v.rowHeightEntry = LayoutEntry::HOWTO;
    v.edit = v.add = v.remove = true;
    v.toolTip = dclick;
    v.printEntry = QStringLiteral("mnuPrintHowTo");
    v.printButton = true;
    v.columns = {id(), text("SUBJECT", "SUBJECT"), text("HOWTO", "HOW TO"), text("SOLUTION", "SOLUTION")};
    add(v);

    // For lists with one heading per category. The row look compares each row's category with the
    // row above and writes the heading only where it changes: Cakes, Cakes, Soups shows "Cakes",
    // nothing, "Soups". The query must therefore sort by CATEGORY first, or the same heading would
    // appear again further down.
    const auto grouped = [&](const char* code, const char* category, int button, DatabaseFile file, const char* table,
                             const char* query, const char* caption, LayoutEntry height,
                             std::vector<SubjectColumn> columns) {
        SubjectView g;
        g.code = QString::fromLatin1(code);
        g.category = QString::fromLatin1(category);
        g.button = button;
        g.file = file;
        g.table = QString::fromLatin1(table);
        g.query = sql(query);
        g.caption = QString::fromLatin1(caption);
        g.style = QStringLiteral("WHITE");
        g.rowHeightEntry = height;
        g.blueText = true;
        g.columns = std::move(columns);
        add(std::move(g));
    };
    // GROUPHEAD is an empty constant that the heading text is drawn over, and the real CATEGORY
    // follows it hidden. The marker is column 4.
    grouped("R", "RECIPES", 15, DatabaseFile::Recipe, "RECIPE",
            "SELECT [ID],'' AS GROUPHEAD,[CATEGORY],[TITLE],' ' AS PBUT,[FILENAME] FROM [RECIPE] "
            "ORDER BY [CATEGORY],[TITLE]",
            "RECIPES", LayoutEntry::RECIPE,
            {id(), display("GROUPHEAD", "CATEGORY"), hidden("CATEGORY"), text("TITLE", "TITLE"), marker(),
             hidden("FILENAME")});

    v = {};
    v.code = QStringLiteral("P");
    v.category = QStringLiteral("Contacts");
    v.button = 8;
    v.file = DatabaseFile::Contacts;
    v.table = QStringLiteral("CONTACTS");
    // The last four fields are not shown. The row look needs three of them: FILENAME for the
    // picture mark, NEWIMPORT for a purple name and CONTACT for the person added in brackets, as
    // in "Garage [Ann]". Those brackets are display only and never reach SORTNAME.
    v.query = sql("SELECT [ID],[SORTNAME],[HomeTelephoneNumber],[BusinessTelephoneNumber],[MobileTelephoneNumber],"
                  "[Home2TelephoneNumber],[HomeFaxNumber],[Email1Address],' ' AS PBUT,[FILENAME],[NEWIMPORT],[CONTACT],"
                  "[SORTKEY] FROM [CONTACTS] WHERE [INVISIBLE]=0 ORDER BY [SORTKEY],[SORTNAME]");
    v.caption = QStringLiteral("PHONE NUMBERS AND EMAIL ADDRESSES");
    v.style = QStringLiteral("PHONE");
    v.rowHeightEntry = LayoutEntry::PHONE;
    v.edit = v.remove = true;
    v.printEntry = QStringLiteral("mnuPrintPhone");
    v.printButton = true;
    v.columns = {id(),
                 text("SORTNAME", "CONTACT NAME"),
                 text("HomeTelephoneNumber", "HOME (1)"),
                 text("BusinessTelephoneNumber", "BUSINESS"),
                 text("MobileTelephoneNumber", "MOBILE/CELL"),
                 text("Home2TelephoneNumber", "HOME (2)"),
                 text("HomeFaxNumber", "FAX"),
                 text("Email1Address", "EMAIL"),
                 marker(),
                 hidden("FILENAME"),
                 hidden("NEWIMPORT"),
                 hidden("CONTACT"),
                 hidden("SORTKEY")};
    add(v);

    v = {};
    v.code = QStringLiteral("N");
    v.category = QStringLiteral("Notes");
    v.button = 6;
    v.file = DatabaseFile::Notes;
    v.table = QStringLiteral("NOTES");
    v.query = sql("SELECT [ID],[DATE],[NAME],[NOTES] FROM [NOTES] ORDER BY [DATE]");
    v.caption = QStringLiteral("NOTES");
    v.style = QStringLiteral("WHITE");
    v.rowHeightEntry = LayoutEntry::NOTES;
    v.blueText = true;
    v.edit = v.add = v.remove = true;
    v.printEntry = QStringLiteral("mnuPrintNotes");
    v.printButton = true;
    {
        // The button opens the date picker through the grid's datePickerRequested signal, which
        // carries the cell's text.
        SubjectColumn date = text("DATE", "DATE", SubjectAlign::Centre, SubjectFormat::DateDisplay);
        date.kind = SubjectCell::TextButton;
        v.columns = {id(), date, text("NAME", "NAME"), text("NOTES", "NOTES")};
    }
    add(v);

    v = {};
    v.code = QStringLiteral("J");
    v.category = QStringLiteral("Journal");
    v.button = 17;
    v.file = DatabaseFile::Journal;
    v.table = QStringLiteral("JOURNAL");
    v.query = sql("SELECT [ID],[DATE],[NOTESDISPLAY] FROM [JOURNAL] ORDER BY [DATE]");
    v.caption = QStringLiteral("JOURNAL");
    v.style = QStringLiteral("JOURNAL");
    v.rowHeightEntry = LayoutEntry::JOURNAL;
    v.blueText = true;
    // Only editing is switched on: entries are neither added nor deleted through this view's
    // permissions.
    v.edit = true;
    v.printEntry = QStringLiteral("mnuPrintJournal");
    v.printButton = true;
    {
        // Shown with the date and time pattern, where the notes use the plain date pattern.
        SubjectColumn date = text("DATE", "DATE", SubjectAlign::Left, SubjectFormat::DateTimeFormat);
        date.kind = SubjectCell::TextButton;
        v.columns = {id(), date, text("NOTESDISPLAY", "NOTES", SubjectAlign::Default)};
    }
    add(v);

    // The views that are different selections from the one CONTACTS table. `edit`, `add` and
    // `remove` are not set here. The query comes as a QString, not as a plain literal, because one
    // of them is put together from parts.
    const auto contactList = [&](const char* code, const char* category, const QString& query, const char* caption,
                                 LayoutEntry height, const char* print, std::vector<SubjectColumn> columns) {
        SubjectView c;
        c.code = QString::fromLatin1(code);
        c.category = QString::fromLatin1(category);
        c.file = DatabaseFile::Contacts;
        c.table = QStringLiteral("CONTACTS");
        c.query = {query, {}};
        c.caption = QString::fromLatin1(caption);
        c.style = QStringLiteral("WHITE");
        c.rowHeightEntry = height;
        c.blueText = true;
        c.printEntry = QString::fromLatin1(print);
        // An empty print entry also switches the print button off, as for the business and private
        // numbers below.
        c.printButton = c.printEntry.size() > 0;
        c.period = PeriodButtons::Untouched;
        c.columns = std::move(columns);
        add(std::move(c));
    };
    // The address: street, then the city on its own line (no break without a city), state and postal code, and
    // the country on its own line (none without a country).
    contactList("C", "Christmas Cards",
                QStringLiteral("SELECT [ID],[SORTNAME] AS PERSON,ifnull([MAILINGADDRESSSTREET], '') || "
                               "ifnull(char(13, 10) || [MAILINGADDRESSCITY], '') || ' ' || "
                               "ifnull([MAILINGADDRESSSTATE], '') || ' ' || ifnull([MAILINGADDRESSPOSTALCODE], '') || "
                               "ifnull(char(13, 10) || [MAILINGADDRESSCOUNTRY], '') AS ADDRESS FROM [CONTACTS] "
                               "WHERE [CHRISTMASCARD]<>0 AND [INVISIBLE]=0 ORDER BY [SORTKEY],[SORTNAME]"),
                "CHRISTMAS CARD LIST", LayoutEntry::CARDS, "mnuPrintXmasList",
                {id(), text("PERSON", "NAME"), text("ADDRESS", "ADDRESS")});
    // One line per number; a missing number drops its line and its break.
    contactList("X", "Emergency",
                QStringLiteral("SELECT [ID],[SORTNAME],%1 || %2 || %3 || %4 || char(13, 10) AS PHONENUM "
                               "FROM [CONTACTS] WHERE [EMERGENCY]=-1 AND [INVISIBLE]=0 ORDER BY [LASTNAME]")
                    .arg(phoneLine("Home: ", "HOMETELEPHONENUMBER", true),
                         phoneLine("Work: ", "BUSINESSTELEPHONENUMBER", false),
                         phoneLine("Cell:   ", "MOBILETELEPHONENUMBER", false),
                         phoneLine("Pager: ", "PAGERNUMBER", false)),
                "EMERGENCY PHONE NUMBERS", LayoutEntry::EMERGENCY, "mnuPrintEmergencyPhoneList",
                {id(), text("SORTNAME", "NAME"), text("PHONENUM", "PHONE NUMBERS")});
    // PHONES is a blank constant; phoneBlock() fills it from the hidden columns 5, 6 and 7. A
    // blank second business number gives the label "B :", otherwise the two become "B1 :" and "B2
    // :". The test [CATEGORY]<>'' drops Null categories as well as empty ones, since a comparison
    // with Null is never true.
    contactList("D", "Business",
                QStringLiteral("SELECT [ID],'' AS GROUPHEAD,[CATEGORY],[SORTNAME],' ' AS PHONES,"
                               "[BUSINESSTELEPHONENUMBER],[BUSINESS2TELEPHONENUMBER],[MOBILETELEPHONENUMBER] "
                               "FROM [CONTACTS] WHERE [PRIVATE]=0 AND [CATEGORY]<>'' AND [INVISIBLE]=0 "
                               "ORDER BY [CATEGORY],[SORTKEY],[SORTNAME]"),
                "BUSINESS PHONE NUMBERS", LayoutEntry::BUSCATS, "",
                {id(), display("GROUPHEAD", "CATEGORY"), hidden("CATEGORY"), text("SORTNAME", "NAME"),
                 display("PHONES", "PHONE NUMBER"), hidden("BUSINESSTELEPHONENUMBER"),
                 hidden("BUSINESS2TELEPHONENUMBER"), hidden("MOBILETELEPHONENUMBER")});
    // The hidden numbers stand as home, mobile, second home in columns 3, 4 and 5. phoneBlock()
    // reads them as 3, 5, 4, so that both home numbers come before the mobile one. Reordering them
    // here would put numbers under the wrong labels.
    contactList("T", "Private",
                QStringLiteral("SELECT [ID],[SORTNAME],' ' AS PHONES,[HOMETELEPHONENUMBER],[MOBILETELEPHONENUMBER],"
                               "[HOME2TELEPHONENUMBER] FROM [CONTACTS] WHERE [PRIVATE]=-1 AND [INVISIBLE]=0 "
                               "ORDER BY [SORTKEY],[SORTNAME]"),
                "PRIVATE PHONE NUMBERS", LayoutEntry::EMERGENCY, "",
                {id(), text("SORTNAME", "NAME"), display("PHONES", "PHONE NUMBER/S"), hidden("HOMETELEPHONENUMBER"),
                 hidden("MOBILETELEPHONENUMBER"), hidden("HOME2TELEPHONENUMBER")});

    grouped("Z", "Gardening", 16, DatabaseFile::Garden, "GARDEN",
            "SELECT [ID],'' AS GROUPHEAD,[CATEGORY],[PLANTNAME],' ' AS PBUT,[FILENAME] FROM [GARDEN] "
            "ORDER BY [CATEGORY],[PLANTNAME]",
            "GARDENING", LayoutEntry::GARDEN,
            {id(), display("GROUPHEAD", "CATEGORY"), hidden("CATEGORY"), text("PLANTNAME", "PLANT NAME"), marker(),
             hidden("FILENAME")});
    // Recipes and gardening carry no print entry; recipes keep the print button off like the garden book.
    for (SubjectView& g : views) {
        // Runs after the last add(), because gardening joins the list only just before.
        if (g.code == u"R" || g.code == u"Z")
            g.printButton = false;
    }
    return views;
}

QColor rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

} // namespace

// Built on the first call and constant from then on. The vector never grows again, so pointers to
// its views stay valid while the program runs; SubjectGrid keeps such a pointer as its current
// view.
const std::vector<SubjectView>& subjectViews()
{
    static const std::vector<SubjectView> views = buildViews();
    return views;
}

// The match is exact, including upper and lower case. The result is null for a code without a
// view, such as the diary codes "A" or "B", so callers must test it.
const SubjectView* subjectView(const QString& code)
{
    for (const SubjectView& view : subjectViews()) {
        if (view.code == code)
            return &view;
    }
    return nullptr;
}

// Includes the headings of hidden columns, so that an index in the list is also the grid's column
// number. A picture marker gives an empty heading, and an unknown code an empty list.
QStringList subjectHeadings(const QString& code)
{
    QStringList headings;
    if (const SubjectView* view = subjectView(code)) {
        for (const SubjectColumn& column : view->columns)
            headings << column.heading;
    }
    return headings;
}

// Compares the category's exact spelling, which is not uniform: "Books" but "RECIPES" and "HOW
// TO". Null when nothing matches.
const SubjectView* subjectViewOfCategory(const QString& category)
{
    for (const SubjectView& view : subjectViews()) {
        if (view.category == category)
            return &view;
    }
    return nullptr;
}

// The diary's codes have no entry in the view list, so they are looked up in a table of their own
// first. The pairs "AB", "AE" and "BE" stand for themselves. An unknown code gives an empty text.
QString categoryOfCode(const QString& code)
{
    static const QHash<QString, QString> diary{
        {QStringLiteral("A"), QStringLiteral("Appointments")}, {QStringLiteral("B"), QStringLiteral("Bills")},
        {QStringLiteral("E"), QStringLiteral("Events")},       {QStringLiteral("All"), QStringLiteral("All")},
        {QStringLiteral("AB"), QStringLiteral("AB")},          {QStringLiteral("AE"), QStringLiteral("AE")},
        {QStringLiteral("BE"), QStringLiteral("BE")}};
    if (const auto it = diary.constFind(code); it != diary.cend())
        return *it;
    const SubjectView* view = subjectView(code);
    return view ? view->category : QString();
}

QString subjectCaption(const SubjectView& view, const QString& userName)
{
    // Only the messages belong to a user: with the name Ann the caption reads "MESSAGES for Ann".
    // Without a name it stays "MESSAGES".
    if (view.code == u"M" && !userName.isEmpty())
        return view.caption + QStringLiteral(" for ") + userName;
    return view.caption;
}

// Selects the fields of the "M" view in the same order, because the rows are shown in that view's
// columns. The name travels as a value for the placeholder and not inside the SQL text, so an
// apostrophe in it cannot end a literal.
data::SqlQuery messagesQuery(MessageList list, const QString& userName)
{
    const QString head = QStringLiteral("SELECT [ID],[Date],[From],[To],[Message],[Read] FROM [Messages] WHERE ");
    const QString tail = QStringLiteral(" ORDER BY [DATE],[FROM]");
    switch (list) {
    case MessageList::Sent:
        return {head + QStringLiteral("[FROM]=?") + tail, {userName}};
    case MessageList::Received:
        return {head + QStringLiteral("[To]=?") + tail, {userName}};
    case MessageList::Both:
        // Two placeholders need two values, hence the name twice. A message from a user to himself
        // meets both conditions but is one row and appears once.
        return {head + QStringLiteral("[FROM]=? OR [TO]=?") + tail, {userName, userName}};
    }
    // Reached only by a value outside the cases above; the query is then empty.
    return {};
}

// Makes one grid column for each column of the view, hidden ones too, so that the numbers used by
// the row looks hold in the grid.
QList<common::GridColumn> subjectGridColumns(const SubjectView& view, const SubjectFormats& formats)
{
    QList<common::GridColumn> out;
    for (const SubjectColumn& c : view.columns) {
        common::GridColumn g;
        g.heading = c.heading;
        // An unbound column gets an empty field name, which keeps the query's placeholder constant
        // from being treated as a field of the table.
        g.field = c.bound ? c.item : QString();
        g.visible = c.shown;
        // Permission to edit is a matter of the whole view: without it each of its columns is
        // read-only.
        g.readOnly = !view.edit;
        switch (c.align) {
        case SubjectAlign::Centre:
            g.alignment = Qt::AlignCenter;
            g.headingAlignment = Qt::AlignCenter;
            break;
        case SubjectAlign::Left:
        // Left and Default both keep the alignment a new GridColumn starts with.
        case SubjectAlign::Default:
            break;
        }
        switch (c.kind) {
        case SubjectCell::Text:
            break;
        case SubjectCell::TextButton:
            g.cellButton = true;
            break;
        case SubjectCell::Check:
            g.kind = common::GridColumnKind::Check;
            // Set after the alignment switch, so a check box is centred whatever the column asked
            // for. The heading is centred only when the column itself is Centre, as for ACT but
            // not for READ.
            g.alignment = Qt::AlignCenter;
            break;
        case SubjectCell::PictureMarker:
            g.kind = common::GridColumnKind::Button;
            // A twip is 1/1440 inch, so 195 twips make 13 pixels at 96 dpi.
            g.widthTwips = 195;
            break;
        case SubjectCell::DropDown:
            g.dropDown = true;
            break;
        }
        // The formatters below capture this copy and a copy of the pattern, not `formats`, because
        // the grid calls them long after this function has returned.
        const QLocale locale = formats.locale;
        switch (c.format) {
        case SubjectFormat::None:
            break;
        case SubjectFormat::DateDisplay:
        case SubjectFormat::DateTimeFormat: {
            const QString pattern =
                c.format == SubjectFormat::DateDisplay ? formats.dateDisplay : formats.dateTimeFormat;
            g.format = [pattern, locale](const QVariant& value) {
                const QDateTime date = value.toDateTime();
                // Null shows as an empty cell. A value that cannot be read as a date is shown as
                // its own text, so that the user still sees what is stored.
                if (value.isNull() || !date.isValid())
                    return value.isNull() ? QString() : value.toString();
                // With no pattern set, the General Date format stands in.
                return pattern.isEmpty() ? vb::Format(date, u"General Date", locale)
                                         : vb::Format(date, pattern, locale);
            };
            break;
        }
        case SubjectFormat::NumberFormat: {
            const QString pattern = formats.numberFormat;
            g.format = [pattern, locale](const QVariant& value) {
                // Tested before the conversion, so that a missing amount stays an empty cell and
                // does not turn into a formatted zero.
                if (value.isNull())
                    return QString();
                bool ok = false;
                const double number = value.toDouble(&ok);
                // A text that reads as a number, such as "12.5", is formatted like one; any other
                // text is shown unchanged.
                return ok ? vb::Format(number, pattern, locale) : value.toString();
            };
            break;
        }
        }
        out << g;
    }
    return out;
}

// The same 25 names that subjectStyleSets() fills. Views and row looks refer to them by text, so a
// misspelt name is not caught at compile time; a new style must be entered in both places.
const QStringList& subjectStyleNames()
{
    static const QStringList names{
        QStringLiteral("HILITE"),       QStringLiteral("HILITE2"),   QStringLiteral("MOVIES"),
        QStringLiteral("BACKUP"),       QStringLiteral("JOURNAL"),   QStringLiteral("PROFILE"),
        QStringLiteral("WHITE"),        QStringLiteral("BOOKS"),     QStringLiteral("MESSAGES"),
        QStringLiteral("VEHICLE"),      QStringLiteral("TODO"),      QStringLiteral("XMAS"),
        QStringLiteral("APPOINTMENTS"), QStringLiteral("REDALERT"),  QStringLiteral("SEARCH"),
        QStringLiteral("PHONE"),        QStringLiteral("INVENTORY"), QStringLiteral("PICTURE"),
        QStringLiteral("SHOPPING"),     QStringLiteral("NOTES"),     QStringLiteral("PURPLE"),
        QStringLiteral("HEALTH"),       QStringLiteral("SPORT"),     QStringLiteral("PASSWORDS"),
        QStringLiteral("MUSIC")};
    return names;
}

// Builds the looks anew from the given font and colours, so a change of either takes effect only
// when this is called again. Styles choose between two bold fonts, or bring none.
QHash<QString, common::StyleSet> subjectStyleSets(const QFont& gridFont, const QHash<QString, QColor>& backgrounds)
{
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(9);
    arial.setBold(true);
    // The small bold font of the design is the grid's own font in bold here: a 6.75 pt font is unreadable on
    // today's screens.
    QFont small = gridFont;
    small.setBold(true);
    // An invalid colour means that the style sets none, as for the text of WHITE, XMAS and PHONE.
    const QColor none;
    QHash<QString, common::StyleSet> sets;
    const auto put = [&](const char* name, QColor fg, QColor bg, std::optional<QFont> font, QImage picture = {}) {
        const QString key = QString::fromLatin1(name);
        // A name missing from the hash gives an invalid colour, and the built-in background is
        // used. The user's choice replaces the background alone: with green chosen for BOOKS the
        // text stays white.
        const QColor user = backgrounds.value(key);
        sets.insert(key, {fg, user.isValid() ? user : bg, std::move(font), std::move(picture)});
    };
    put("HILITE", rgb(0, 0, 0), rgb(223, 240, 9), arial);
    put("HILITE2", rgb(0, 0, 0), rgb(255, 255, 0), arial);
    put("MOVIES", rgb(255, 255, 0), rgb(0, 0, 128), small);
    put("BACKUP", rgb(255, 255, 255), rgb(128, 128, 0), small);
    // White: the design's blue on the journal's dark green cannot be read.
    put("JOURNAL", rgb(255, 255, 255), rgb(0, 128, 0), arial);
    put("PROFILE", rgb(0, 0, 0), rgb(185, 255, 185), arial);
    // The paper and snow pictures of the design become plain light colours behind the text.
    put("WHITE", none, rgb(255, 255, 255), small);
    put("BOOKS", rgb(255, 255, 255), rgb(128, 0, 128), small);
    put("MESSAGES", rgb(255, 255, 0), rgb(128, 0, 0), small);
    put("VEHICLE", rgb(255, 255, 255), rgb(128, 128, 0), arial);
    put("TODO", rgb(0, 0, 0), rgb(255, 203, 179), arial);
    put("XMAS", none, rgb(232, 240, 255), small);
    put("APPOINTMENTS", rgb(0, 0, 0), rgb(255, 255, 0), small);
    put("REDALERT", rgb(255, 255, 255), rgb(255, 0, 0), small);
    // No font of its own: the style gives colours only, as does PURPLE, which the row look lays
    // over the name of a newly imported contact.
    put("SEARCH", rgb(0, 0, 0), rgb(0, 255, 0), std::nullopt);
    put("PHONE", none, rgb(0, 255, 255), small);
    put("INVENTORY", rgb(255, 255, 255), rgb(255, 0, 0), small);
    // Brings the drawn mark and neither colours nor a font. The row look sets it on a marker cell
    // when the file name beside it is not blank.
    put("PICTURE", none, none, std::nullopt, pictureMark());
    put("SHOPPING", rgb(0, 0, 0), rgb(220, 210, 35), small);
    put("NOTES", rgb(0, 0, 255), rgb(255, 255, 255), small);
    put("PURPLE", rgb(255, 255, 255), rgb(128, 0, 128), std::nullopt);
    put("HEALTH", rgb(0, 0, 0), rgb(255, 255, 0), arial);
    put("SPORT", rgb(255, 255, 0), rgb(0, 128, 0), arial);
    put("PASSWORDS", rgb(0, 0, 0), rgb(0, 255, 0), small);
    put("MUSIC", rgb(255, 255, 0), rgb(0, 0, 0), small);
    return sets;
}

const QStringList& priorityList()
{
    // The leading digit is part of the stored text and gives the to-do list its order, since the
    // query sorts PRIORITY as text. A new entry needs a digit that fits its rank; from ten on,
    // "10" would sort before "2".
    static const QStringList rows{QStringLiteral("1 - High"), QStringLiteral("2 - Normal"), QStringLiteral("3 - Low"),
                                  QStringLiteral("4 - Short Term"), QStringLiteral("5 - Long Term")};
    return rows;
}

} // namespace mainwindow
