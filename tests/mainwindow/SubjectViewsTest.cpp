/*
 * Checks the list of subject views against database files made from the schema: a view's query has
 * to run and return the view's columns in their declared order. Other tests hold the captions,
 * styles, permissions, headings, cell formats and column numbers against expected values written
 * out here. The fixture makes a database file the first time a view asks for it, and the helpers
 * that read field names and cells go through that same step, so a test can insert rows into the
 * file and then read them back through the view. The contacts test also reads the engine's query
 * plans, before and after dropping one index.
 */
#include "mainwindow/SubjectViews.h"

#include "MainDbFixture.h"
#include "data/DatabaseRegister.h"
#include "data/EngineIndexes.h"
#include "dbsupport/DbFiles.h"

#include <QFile>
#include <QSet>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using mainwindow::SubjectCell;
using mainwindow::SubjectView;
using mainwindow::subjectView;

// Ties a view to a database file on disk. fileOf() makes sure the file is there, and fields() and
// cell() call it themselves, so a test needs no set-up step of its own before reading a view.
class SubjectViewsTest : public mainwindowtest::MainDbFixture
{
protected:
    // A file of the view's schema in the app home, made once per file.
    QString fileOf(const SubjectView& view)
    {
        const data::DatabaseFileSpec spec = data::databaseFileSpec(view.file);
        const QString path = homeFile(spec.fileName);
        // Creation is skipped for a path made earlier in this test or already on disk. Rows a test
        // has inserted therefore stay when another view of the same file, or the same view again,
        // asks for the path.
        if (!made.contains(path) && !QFile::exists(path)) {
            // EXPECT and not ASSERT, because a fatal assertion can stand only in a function
            // returning void. The path is remembered after a failure too, so views sharing the
            // file do not report it again.
            EXPECT_TRUE(testdb::makeDatabase(path, view.file, spec.connect)) << spec.fileName.toStdString();
            made.insert(path);
        }
        return path;
    }

    // The query's field names, or nothing when it does not run.
    QStringList fields(const SubjectView& view, const data::SqlQuery& query)
    {
        auto db =
            dao::Engine::instance().openDatabase(fileOf(view), false, true, data::databaseFileSpec(view.file).connect);
        EXPECT_TRUE(db.ok());
        // EXPECT_TRUE lets the function run on, so this return is what keeps a failed open from
        // being dereferenced below. The empty list then fails the caller's own check.
        if (!db.ok())
            return {};
        auto rs = db->openRecordset(query.sql, dao::RecordsetType::Snapshot, query.params);
        // The streamed text is evaluated only when the expectation fails, so the error is not
        // asked of a recordset that opened.
        EXPECT_TRUE(rs.ok()) << view.code.toStdString() << ": " << rs.error().description.toStdString();
        QStringList out;
        if (rs.ok()) {
            // The names are taken without moving to a row, so a table with no rows serves as well.
            for (int f = 0; f < rs->fieldCount(); ++f)
                out << rs->fieldName(f);
        }
        return out;
    }

    // Runs the view's whole query, finds the row by its ID and gives the field as text. The keys
    // are looked up in upper case, as testdb::rows() delivers them, so the caller may write the
    // field in either case. A missing row fails the test; a misspelt field just reads as an empty
    // string, as a Null does.
    QString cell(const SubjectView& view, qint64 id, const QString& field)
    {
        // The query runs with no parameters here, unlike in fields(), so this helper suits views
        // whose SQL binds none.
        const auto rows = testdb::rows(fileOf(view), view.query.sql, {}, data::databaseFileSpec(view.file).connect);
        for (const QVariantMap& row : rows) {
            if (row.value("ID").toLongLong() == id)
                return row.value(field.toUpper()).toString();
        }
        ADD_FAILURE() << "no row " << id;
        return {};
    }

    // Paths this fixture object has made. GoogleTest builds a new object for each test, so the set
    // starts empty every time.
    QSet<QString> made;
};

// Every view's query runs on a file made from the schema and lines up with its columns, item by item.
TEST_F(SubjectViewsTest, EveryQueryRunsAndMatchesItsColumns)
{
    // LookAndPermissionsPerView lists 23 views as well; a view added to the program needs the
    // number changed here and a row there to have its look checked.
    ASSERT_EQ(mainwindow::subjectViews().size(), 23U);
    const QStringList styles = mainwindow::subjectStyleNames();
    for (const SubjectView& view : mainwindow::subjectViews()) {
        SCOPED_TRACE(view.code.toStdString());
        const QStringList names = fields(view, view.query);
        // Has to stop the test, since the loop below reads names by column number and a shorter
        // list would be read past its end.
        ASSERT_EQ(names.size(), static_cast<int>(view.columns.size()));
        for (std::size_t c = 0; c < view.columns.size(); ++c)
            EXPECT_EQ(names[static_cast<int>(c)].toUpper(), view.columns[c].item.toUpper()) << c;
        // Column 0 is the row's key, kept hidden. Column numbers elsewhere count it, and the
        // heading checks skip it with mid(1).
        EXPECT_EQ(view.columns[0].item, "ID");
        EXPECT_FALSE(view.columns[0].shown);
        EXPECT_TRUE(styles.contains(view.style)) << view.style.toStdString();
        // Compares addresses, so the lookup must return the entry of the list itself and not a
        // copy. It also catches a code or a category used twice: one of the two entries would then
        // get the other's address.
        EXPECT_EQ(subjectView(view.code), &view);
        EXPECT_EQ(mainwindow::subjectViewOfCategory(view.category), &view);
        EXPECT_EQ(mainwindow::categoryOfCode(view.code), view.category);
        // Edits go to a table the file has, by the same ID.
        EXPECT_FALSE(fields(view, {QStringLiteral("SELECT [ID] FROM [%1]").arg(view.table), {}}).isEmpty());
        // A picture marker stands before the hidden file name it shows.
        for (std::size_t c = 0; c < view.columns.size(); ++c) {
            if (view.columns[c].kind == SubjectCell::PictureMarker) {
                // Checked before column c + 1 is read; a marker standing last in its view would
                // otherwise send the next lines past the end.
                ASSERT_LT(c + 1, view.columns.size());
                EXPECT_EQ(view.columns[c + 1].item, "FILENAME");
                EXPECT_FALSE(view.columns[c + 1].shown);
            }
        }
    }
    EXPECT_EQ(styles.size(), 25);
    // A set drops duplicates, so an equal size shows that no style name is repeated.
    EXPECT_EQ(QSet<QString>(styles.cbegin(), styles.cend()).size(), 25);
}

// A list shown long is counted before its first rows: the contacts list in the index that holds only whether a
// contact is shown, not in the wide one its rows come from.
TEST_F(SubjectViewsTest, TheContactsListIsCountedInItsSmallIndexAndNoListIsReadOtherwise)
{
    // Gives SQLite's plan for a query as one text, a line for each step. EXPLAIN QUERY PLAN
    // describes how the query would be read and does not return its rows.
    const auto plan = [](const QString& path, const QString& sql) {
        QStringList steps;
        for (const QVariantMap& row : testdb::rows(path, QStringLiteral("EXPLAIN QUERY PLAN ") + sql))
            steps << row.value(QStringLiteral("DETAIL")).toString();
        return steps.join(u'\n');
    };
    // Builds the counting query of a list: the view's SQL without its order, wrapped in a count.
    const auto counted = [](const SubjectView& view) {
        QString unordered = view.query.sql;
        // The last ORDER BY is cut, so one inside a subquery stays. The SQL must have one: without
        // it lastIndexOf gives -1, and truncating at a negative position leaves an empty text.
        unordered.truncate(unordered.lastIndexOf(QLatin1String(" ORDER BY "), -1, Qt::CaseInsensitive));
        return QStringLiteral("SELECT count(*) FROM (%1)").arg(unordered);
    };
    // The plan of each contacts view by its code, taken while all the indexes are there, to be
    // compared once one of them is dropped.
    QHash<QString, QString> plans;
    QString path;
    for (const SubjectView& view : mainwindow::subjectViews()) {
        if (view.file != data::DatabaseFile::Contacts)
            continue;
        // Done once, at the first contacts view: the file is made and given its engine indexes
        // before a plan is asked for. The later views live in the same file and reuse the path.
        if (path.isEmpty()) {
            path = fileOf(view);
            auto db = dao::Engine::instance().openDatabase(path);
            ASSERT_TRUE(db && data::CreateEngineIndexes(*db, data::DatabaseFile::Contacts).ok());
        }
        plans.insert(view.code, plan(path, view.query.sql));
    }
    // Without this view the path could still be empty, and the lookup below gives null for a code
    // it does not know.
    ASSERT_TRUE(plans.contains(QStringLiteral("P")));
    const SubjectView& contacts = *subjectView(QStringLiteral("P"));
    // SQLite writes COVERING INDEX when it answers from the index alone and does not go to the
    // table.
    EXPECT_TRUE(plan(path, counted(contacts)).contains(QLatin1String("COVERING INDEX engine_Contacts_shown")))
        << plan(path, counted(contacts)).toStdString();

    {
        // The index is dropped inside a block of its own, so this connection object is gone before
        // the plans are asked for again.
        auto db = dao::Engine::instance().openDatabase(path);
        ASSERT_TRUE(db && db->execute(QStringLiteral("DROP INDEX [engine_Contacts_shown]")).ok());
    }
    // A list its order's index gives without a sort (read in turns) still comes from there; one sorted anyway may
    // walk the small index, whose pages lie in the order of the rows it looks up.
    int inOrder = 0;
    for (auto it = plans.cbegin(); it != plans.cend(); ++it) {
        // The same list planned again, now without the small index.
        const QString without = plan(path, subjectView(it.key())->query.sql);
        // TEMP B-TREE is how SQLite's plan names a separate sort. A plan without it gets its order
        // straight from an index, and such a plan must be the same whether or not the small index
        // exists.
        if (!without.contains(QLatin1String("TEMP B-TREE"))) {
            EXPECT_EQ(it.value(), without) << it.key().toStdString();
            ++inOrder;
        }
    }
    // Keeps the loop from passing with nothing compared, should every list turn out to be sorted.
    EXPECT_GE(inOrder, 3);
    // With the small index gone the count falls back to the wide one, which shows that the small
    // index made the difference above.
    EXPECT_TRUE(plan(path, counted(contacts)).contains(QLatin1String("engine_Contacts_order")));
}

// Needs no database, so it is a plain TEST. It computes the contrast of the journal's default text
// and background colours from their relative luminance.
TEST(SubjectStyles, JournalRowsReadOnTheirDefaultBackground)
{
    // Contrast ratio of the usual accessibility rules; 4.5 and above reads as body text.
    const auto luminance = [](const QColor& c) {
        // Turns a channel from 0 to 1 into linear light: 0.5 becomes about 0.214. Very dark values
        // take the straight part of the curve.
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        // The weights add up to 1, so white gives 1 and black gives 0.
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const common::StyleSet journal = mainwindow::subjectStyleSets(QFont(), {}).value(QStringLiteral("JOURNAL"));
    // The added 0.05 keeps the ratio finite for black: black on white gives 1.05 / 0.05 = 21.
    const double a = luminance(journal.foreground) + 0.05;
    const double b = luminance(journal.background) + 0.05;
    // The lighter value is divided by the darker, so the check holds for dark text on light and
    // for light on dark.
    EXPECT_GE(std::max(a, b) / std::min(a, b), 4.5);
}

TEST_F(SubjectViewsTest, LookAndPermissionsPerView)
{
    // What one view must look like. The table below fills it by position, so a field moved here
    // has to move in each row too.
    struct Case
    {
        const char* code;
        const char* caption;
        const char* style;
        mainwindow::LayoutEntry height;
        // The four flags in table order: blue text, then whether rows may be edited, added and
        // removed.
        bool blue, edit, add, remove;
        const char* toolTip;
    };
    using E = mainwindow::LayoutEntry;
    const char* dc = "DOUBLE CLICK TO EDIT";
    const Case cases[] = {
        {"MV", "MOTOR VEHICLE", "VEHICLE", E::VEHICLE, false, true, true, true, dc},
        {"M", "MESSAGES", "MESSAGES", E::MESSAGES, false, true, false, true, "DOUBLE CLICK TO MESSAGE"},
        {"W", "PASSWORDS", "PASSWORDS", E::PASSWORDS, false, true, true, true, dc},
        {"F", "FILE BACKUP", "BACKUP", E::BACKUP, false, true, true, true, dc},
        {"K", "BOOKS", "BOOKS", E::BOOKS, false, true, true, true, dc},
        {"U", "MUSIC", "MUSIC", E::MUSIC, false, true, true, true, dc},
        {"V", "MOVIES", "MOVIES", E::MOVIES, false, true, true, true, dc},
        {"G", "To Do's", "TODO", E::TODO, false, true, true, true, ""},
        {"H", "SHOPPING LIST", "SHOPPING", E::SHOPPING, false, true, true, true, ""},
        {"I", "INVENTORY", "INVENTORY", E::INVENTORY, false, true, true, true, dc},
        {"O", "HEALTH", "HEALTH", E::HEALTH, false, false, true, true, dc},
        {"Q", "SPORT - GOLF", "SPORT", E::SPORT, false, false, true, true, dc},
        {"L", "PROFILE", "PROFILE", E::PROFILE, false, false, true, true, dc},
        {"Y", "HOW TO", "WHITE", E::HOWTO, false, true, true, true, dc},
        {"R", "RECIPES", "WHITE", E::RECIPE, true, false, false, false, ""},
        {"P", "PHONE NUMBERS AND EMAIL ADDRESSES", "PHONE", E::PHONE, false, true, false, true, ""},
        {"N", "NOTES", "WHITE", E::NOTES, true, true, true, true, ""},
        {"J", "JOURNAL", "JOURNAL", E::JOURNAL, true, true, false, false, ""},
        {"C", "CHRISTMAS CARD LIST", "WHITE", E::CARDS, true, false, false, false, ""},
        {"X", "EMERGENCY PHONE NUMBERS", "WHITE", E::EMERGENCY, true, false, false, false, ""},
        {"D", "BUSINESS PHONE NUMBERS", "WHITE", E::BUSCATS, true, false, false, false, ""},
        // The private numbers share the emergency view's row height.
        {"T", "PRIVATE PHONE NUMBERS", "WHITE", E::EMERGENCY, true, false, false, false, ""},
        {"Z", "GARDENING", "WHITE", E::GARDEN, true, false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const SubjectView* view = subjectView(QString::fromLatin1(c.code));
        // Ends the test at the first unknown code, because the lines below read through the
        // pointer.
        ASSERT_NE(view, nullptr);
        // With an empty name the caption stands alone; the check after the loop shows what a name
        // adds.
        EXPECT_EQ(mainwindow::subjectCaption(*view, {}), c.caption);
        EXPECT_EQ(view->style, c.style);
        EXPECT_EQ(view->rowHeightEntry, c.height);
        EXPECT_EQ(view->blueText, c.blue);
        EXPECT_EQ(std::tuple(view->edit, view->add, view->remove), std::tuple(c.edit, c.add, c.remove));
        EXPECT_EQ(view->toolTip, c.toolTip);
        // White rows are expected for the file backup view and for no other in the table.
        EXPECT_EQ(view->whiteRows, view->code == "F");
    }
    EXPECT_EQ(mainwindow::subjectCaption(*subjectView("M"), "Ann"), "MESSAGES for Ann");
    // Codes match exactly, case included: "P" and "MV" are views while "p" and "mv" are not. The
    // longer codes and the empty one have no subject view either.
    for (const char* none : {"A", "B", "E", "All", "AB", "AE", "BE", "EX", "IN", "", "p", "mv"})
        EXPECT_EQ(subjectView(QString::fromLatin1(none)), nullptr) << none;
    EXPECT_EQ(mainwindow::categoryOfCode("IN"), "");
    // A code can have a category without having a subject view: "AB" gives itself here, yet
    // subjectView() gives null for it above.
    EXPECT_EQ(mainwindow::categoryOfCode("AB"), "AB");
}

TEST_F(SubjectViewsTest, ColumnsHeadingsKindsAndFormats)
{
    data::appGlobals().UserName = "Ann";
    // Formats and locale are fixed here, so the expected texts do not depend on the machine's
    // regional settings.
    mainwindow::SubjectFormats formats;
    formats.dateDisplay = "dd/mm/yyyy";
    formats.dateTimeFormat = "dd mmm yyyy hh:mm am/pm";
    formats.locale = QLocale::c();

    const auto columns = [&](const char* code) { return mainwindow::subjectGridColumns(*subjectView(code), formats); };
    const QList<common::GridColumn> shopping = columns("H");
    QStringList headings;
    for (const common::GridColumn& c : shopping)
        headings << c.heading;
    // mid(1) leaves out the hidden ID. Counting that as 0, STORE is column 2, AMT is 5 and BUY is
    // 7, the numbers used below.
    EXPECT_EQ(headings.mid(1), QStringList({"ITEM", "STORE", "NO.", "LAST", "AMT", "TOTAL", "BUY"}));
    // The list reports print the captions of the view the grid shows.
    EXPECT_EQ(mainwindow::subjectHeadings("H"), headings);
    EXPECT_EQ(mainwindow::subjectHeadings("G").mid(1, 2), QStringList({"To Do", "Priority"}));
    EXPECT_TRUE(mainwindow::subjectHeadings("A").isEmpty());
    EXPECT_TRUE(shopping[2].dropDown);
    EXPECT_EQ(shopping[7].kind, common::GridColumnKind::Check);
    EXPECT_EQ(shopping[5].format(QVariant(2.5)), "2.50");

    const QList<common::GridColumn> journal = columns("J");
    EXPECT_TRUE(journal[1].cellButton);
    // The same letters mean two things in this format: mmm after the day is the month, and mm
    // after the hour is the minutes, so 14:30 on 5 March gives "05 Mar 2004 02:30 pm".
    EXPECT_EQ(journal[1].format(QVariant(mainwindowtest::at(2004, 3, 5, 14, 30))), "05 Mar 2004 02:30 pm");
    // Notes take the date format and the journal takes the one with the time. 5 March reads
    // "05/03/2004", day first.
    EXPECT_EQ(columns("N")[1].format(QVariant(mainwindowtest::at(2004, 3, 5))), "05/03/2004");
    EXPECT_EQ(columns("F")[9].heading, "FILECOPY");

    // The picture markers: an unbound narrow button column without heading.
    const QList<common::GridColumn> books = columns("K");
    EXPECT_EQ(books[4].kind, common::GridColumnKind::Button);
    // A twip is 1/1440 inch, so 195 of them are 13 pixels at 96 dots per inch.
    EXPECT_EQ(books[4].widthTwips, 195);
    EXPECT_TRUE(books[4].heading.isEmpty());
    EXPECT_TRUE(books[4].field.isEmpty());
    // The file name that belongs to the marker in column 4 sits right behind it, hidden.
    EXPECT_FALSE(books[5].visible);

    // A view without cell edits has every column read-only.
    for (const common::GridColumn& c : columns("R"))
        EXPECT_TRUE(c.readOnly);
    // The contacts view allows edits, so this column stays open to them.
    EXPECT_FALSE(columns("P")[2].readOnly);
    // Group headings and phone blocks are display texts, not fields.
    EXPECT_TRUE(columns("D")[1].field.isEmpty());
    EXPECT_TRUE(columns("D")[4].field.isEmpty());
    EXPECT_EQ(columns("D")[4].heading, "PHONE NUMBER");
    EXPECT_TRUE(columns("G")[1].cellButton);
    EXPECT_TRUE(columns("G")[2].dropDown);
    EXPECT_EQ(mainwindow::priorityList().size(), 5);
}

// Every column the row looks, the shopping list and the grid events address exists in its view.
TEST_F(SubjectViewsTest, AddressedColumnsExist)
{
    namespace S = mainwindow::SubjectColumns;
    // Names the item at a column number. A number past the end gives an empty text, so a wrong
    // constant fails its comparison and does not read outside the list.
    const auto item = [](const char* code, int column) {
        const SubjectView* view = subjectView(QString::fromLatin1(code));
        return column < static_cast<int>(view->columns.size()) ? view->columns[column].item : QString();
    };
    // The constants are plain positions in the view's columns. A column inserted into a view
    // shifts those behind it, and the constants must then move with them.
    EXPECT_EQ(item("G", S::ToDo::Actioned), "ACTIONED");
    EXPECT_EQ(item("G", S::ToDo::Priority), "PRIORITY");
    EXPECT_EQ(item("H", S::Shopping::Pick), "PICK");
    EXPECT_EQ(item("H", S::Shopping::Total), "TOTAL");
    EXPECT_EQ(item("H", S::Shopping::LastCost), "LASTCOST");
    EXPECT_EQ(item("F", S::Backup::LastBackup), "LASTBACKUPDATE");
    EXPECT_EQ(item("F", S::Backup::AfterDays), "BACKUPAFTERDAYS");
    EXPECT_EQ(item("P", S::Contacts::NewImport), "NEWIMPORT");
    EXPECT_EQ(item("P", S::Contacts::Contact), "CONTACT");
    EXPECT_EQ(item("P", S::Contacts::Marker), "PBUT");
    EXPECT_EQ(item("M", S::Messages::Read), "Read");
    for (const char* code : {"R", "Z", "D"})
        EXPECT_EQ(item(code, S::Group::Category), "CATEGORY") << code;
    EXPECT_EQ(item("T", 5), "HOME2TELEPHONENUMBER");
    EXPECT_EQ(item("D", 7), "MOBILETELEPHONENUMBER");
}

// The address and phone texts drop a line with its break when the field is Null, as the books stored them.
TEST_F(SubjectViewsTest, ChristmasAndEmergencyTextsFollowTheNullRules)
{
    const SubjectView& cards = *subjectView("C");
    const QString path = fileOf(cards);
    // Has the whole address but, of the phone numbers, only the home and the pager one.
    const qint64 full = testdb::insert(path, "CONTACTS",
                                       {{"SORTNAME", "Ames"},
                                        {"CHRISTMASCARD", true},
                                        {"EMERGENCY", true},
                                        {"MAILINGADDRESSSTREET", "1 Elm St"},
                                        {"MAILINGADDRESSCITY", "Ashby"},
                                        {"MAILINGADDRESSSTATE", "NSW"},
                                        {"MAILINGADDRESSPOSTALCODE", "2000"},
                                        {"MAILINGADDRESSCOUNTRY", "Australia"},
                                        {"HOMETELEPHONENUMBER", "111"},
                                        {"PAGERNUMBER", "999"}});
    // Has a street and a mobile number and leaves the rest Null, to show what remains of the texts
    // then.
    const qint64 bare = testdb::insert(path, "CONTACTS",
                                       {{"SORTNAME", "Bell"},
                                        {"CHRISTMASCARD", true},
                                        {"EMERGENCY", true},
                                        {"MAILINGADDRESSSTREET", "2 Oak Rd"},
                                        {"MOBILETELEPHONENUMBER", "555"}});
    testdb::insert(path, "CONTACTS", {{"SORTNAME", "Hidden"}, {"CHRISTMASCARD", true}, {"INVISIBLE", true}});
    EXPECT_EQ(cell(cards, full, "ADDRESS"), "1 Elm St\r\nAshby NSW 2000\r\nAustralia");
    // The breaks before the city and the country go with their Null fields, but the two spaces
    // that join city, state and postcode stay, so the text ends in two blanks.
    EXPECT_EQ(cell(cards, bare, "ADDRESS"), "2 Oak Rd  ");
    // Three cards are in the table; the one marked INVISIBLE is left out.
    EXPECT_EQ(testdb::rows(path, cards.query.sql).size(), 2);

    const SubjectView& emergency = *subjectView("X");
    EXPECT_EQ(cell(emergency, full, "PHONENUM"), "Home: 111\r\nPager: 999\r\n");
    // The break after the home number stays even when that number is Null, so this text begins
    // with an empty line. The cell and pager lines go together with their breaks.
    EXPECT_EQ(cell(emergency, bare, "PHONENUM"), "\r\nCell:   555\r\n");
}

TEST_F(SubjectViewsTest, MessagesListsKeepSixColumnsAndBindTheUser)
{
    const SubjectView& messages = *subjectView("M");
    const QString path = fileOf(messages);
    const auto add = [&](const char* from, const char* to) {
        return testdb::insert(path, "MESSAGES", {{"From", from}, {"To", to}, {"Message", "hi"}});
    };
    // One message sent, one received, one to oneself and one between two other people, which must
    // show in no list. The apostrophe in the name would end a quoted SQL text early if the name
    // were pasted into the query.
    const qint64 sent = add("Ann O'Neil", "Bob");
    const qint64 received = add("Bob", "Ann O'Neil");
    const qint64 self = add("Ann O'Neil", "Ann O'Neil");
    add("Bob", "Cy");
    // Runs one kind of list for the user, checks its six columns and gives the IDs of its rows.
    const auto ids = [&](mainwindow::MessageList list) {
        const data::SqlQuery query = mainwindow::messagesQuery(list, "Ann O'Neil");
        EXPECT_EQ(fields(messages, query).size(), 6);
        QList<qint64> out;
        for (const QVariantMap& row : testdb::rows(path, query.sql, query.params))
            out << row.value("ID").toLongLong();
        // Sorted, because the order of the rows is not what is checked. The expected lists are in
        // insertion order, which relies on later rows getting higher IDs.
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(ids(mainwindow::MessageList::Sent), QList<qint64>({sent, self}));
    EXPECT_EQ(ids(mainwindow::MessageList::Received), QList<qint64>({received, self}));
    // The message to oneself is in both lists above, yet appears once here.
    EXPECT_EQ(ids(mainwindow::MessageList::Both), QList<qint64>({sent, received, self}));
}

} // namespace
