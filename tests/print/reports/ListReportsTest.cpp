/*
 * Fills small test databases, runs one list report at a time and examines the print script it
 * produces. The fixture supplies the globals that hold the database paths and queries, the
 * environment passed to each report and the list of finished jobs; script() and lines() give the
 * printed text to search. Many tests also compare the script with a stored golden file, which
 * fixes the layout, while the separate checks name the rule that matters. A test sets its path,
 * query and ini file first, then inserts rows, then prints, since the report reads them while it
 * runs. Message boxes are answered from a prepared list.
 */
#include "ReportFixture.h"
#include "platform/VbRuntime.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QImage>
#include <QSettings>

using namespace printing;
using testdb::Row;

namespace {

QVariant day(int year, int month, int d)
{
    return vb::makeDate(QDate(year, month, d));
}

class ListReportsTest : public ReportTest
{
};

TEST_F(ListReportsTest, DiaryAppointmentsBreakByPageHeightAndBlankLineBreaks)
{
    globals.DataPath = makeDb(data::DatabaseFile::Main, QStringLiteral("ZELTO.MDB"));
    // The second entry has a line break and a long text, so its row is deeper than the others.
    // With the row height supplied below, the page break depends on the height used and not on a
    // fixed number of rows.
    for (int i = 1; i <= 21; ++i) {
        QString text = QStringLiteral("Appointment %1").arg(i);
        if (i == 2)
            text = QStringLiteral("Dentist\r\nbring the forms and the card from the insurance company, and ask about "
                                  "the bill of last month please");
        testdb::insert(globals.DataPath, QStringLiteral("APPOINTMENTS"),
                       Row{{QStringLiteral("DATE"), day(2015, 2, i)},
                           {QStringLiteral("APPTIME"), QStringLiteral("10:30 AM")},
                           {QStringLiteral("APPOINTMENT"), text},
                           {QStringLiteral("MET"), i % 2 == 0}});
    }
    globals.SectionCode = QStringLiteral("A");
    // A query is its SQL text with a list of parameter values, which is empty here. The report
    // prints what this query returns, in the order it asks for.
    globals.AppointmentsQuery = {QStringLiteral("SELECT * FROM APPOINTMENTS ORDER BY [DATE]"), {}};
    env.appointmentRowTwips = [] { return 255.0; };
    PrintDiaryList(env);
    expectGolden("diary_appointments.tmp");
    EXPECT_FALSE(jobs.last().mailAllowed);
    EXPECT_EQ(lines().count("NEWPAGE"), 1);
}

TEST_F(ListReportsTest, BillsBreakAtTheirRowLimit)
{
    globals.DataPath = makeDb(data::DatabaseFile::Main, QStringLiteral("ZELTO.MDB"));
    // One bill more than a page takes: number 55 must stand before the page break and 56 after it.
    // The numbers have two digits so that sorting them as text gives the order in which they were
    // made.
    for (int i = 1; i <= 56; ++i)
        testdb::insert(globals.DataPath, QStringLiteral("BILLS"),
                       Row{{QStringLiteral("DATE"), day(2015, 3, 1 + i % 28)},
                           {QStringLiteral("BILL"), QStringLiteral("Bill %1").arg(i, 2, 10, QLatin1Char('0'))},
                           {QStringLiteral("AMOUNT"), i == 3 ? QVariant() : QVariant(i * 1.5)},
                           {QStringLiteral("PAID"), i % 2 == 0}});
    globals.SectionCode = QStringLiteral("B");
    globals.BillsQuery = {QStringLiteral("SELECT * FROM BILLS ORDER BY [BILL]"), {}};
    PrintDiaryList(env);
    const QByteArray s = script();
    const qsizetype page = s.indexOf("NEWPAGE");
    ASSERT_GT(page, 0);
    EXPECT_EQ(s.count("NEWPAGE"), 1);
    EXPECT_LT(s.indexOf("\"Bill 55\""), page);
    EXPECT_GT(s.indexOf("\"Bill 56\""), page);
    EXPECT_TRUE(s.contains("\"NUMBER OF RECORDS LISTED: 56\""));
    // A bill without an amount prints no amount cell.
    EXPECT_TRUE(s.contains("\"$1.50\""));
    // 4.50 is what the third bill would cost by the formula 3 * 1.5. Its amount is missing in the
    // table, so neither this figure nor a zero may appear.
    EXPECT_FALSE(s.contains("\"$4.50\""));
    EXPECT_FALSE(s.contains("\"$0.00\""));
}

TEST_F(ListReportsTest, EmptyOrUnreadableReportsStartNoJob)
{
    globals.DataPath = makeDb(data::DatabaseFile::Main, QStringLiteral("ZELTO.MDB"));
    // Points to a database that does not exist, for the phone list at the end. The other three
    // reports find their tables but no rows in them.
    globals.ContactsDBPath = homeFile(QStringLiteral("missing/CONTACTS.MDB"));
    globals.SectionCode = QStringLiteral("B");
    globals.BillsQuery = {QStringLiteral("SELECT * FROM BILLS"), {}};
    testsupport::ScriptedAnswers script;
    // One answer for each of the four reports. The messages are recorded in the order of the
    // calls, so the indexes below follow the order of printing.
    script.answer(dialogs::Answer::OK)
        .answer(dialogs::Answer::OK)
        .answer(dialogs::Answer::OK)
        .answer(dialogs::Answer::OK);
    PrintDiaryList(env);
    PrintToDoList(env);
    PrintInventoryList(env);
    PrintPhoneList(env);
    ASSERT_EQ(script.calls().size(), 4u);
    EXPECT_EQ(script.calls()[0].text, QStringLiteral("No Records to Preview"));
    EXPECT_EQ(script.calls()[1].text, QStringLiteral("No Records to Preview"));
    EXPECT_EQ(script.calls()[2].text, QStringLiteral("No Records Applicable for this Report"));
    EXPECT_TRUE(script.calls()[3].text.contains(QStringLiteral("CONTACTS.MDB")));
    EXPECT_TRUE(jobs.isEmpty());
    // Besides leaving no finished job, a report that gives up must not leave one open, as the next
    // report would then start inside it.
    EXPECT_FALSE(facade->jobOpen());
}

TEST_F(ListReportsTest, ToDoListOf46OpenItemsTakesTwoPages)
{
    globals.DataPath = makeDb(data::DatabaseFile::Main, QStringLiteral("ZELTO.MDB"));
    // Inserted from 46 down to 1, so the order in the table is the reverse of the numbers. Every
    // third item has no priority at all, which must not keep it off the list.
    for (int i = 46; i >= 1; --i)
        testdb::insert(globals.DataPath, QStringLiteral("TODO"),
                       Row{{QStringLiteral("TODO"), QStringLiteral("Task %1").arg(i, 2, 10, QLatin1Char('0'))},
                           {QStringLiteral("PRIORITY"), i % 3 == 0 ? QVariant() : QVariant(i % 5)},
                           {QStringLiteral("ACTIONED"), false}});
    // An item already done must be left out of the list. The row has no priority either, so it is
    // the ACTIONED mark that decides.
    testdb::insert(globals.DataPath, QStringLiteral("TODO"),
                   Row{{QStringLiteral("TODO"), QStringLiteral("Done already")}, {QStringLiteral("ACTIONED"), true}});
    // Stands in for the captions of the list. The used ones are at index 1 and 2, with empty texts
    // around them.
    env.subjectCaptions = [] {
        return QStringList{QString(), QStringLiteral("To Do"), QStringLiteral("PRIORITY"), QString()};
    };
    PrintToDoList(env);
    expectGolden("todo.tmp");
    const QList<QByteArray> got = lines();
    EXPECT_EQ(got.count("NEWPAGE"), 1);
    EXPECT_FALSE(script().contains("Done already"));
    EXPECT_TRUE(got.contains("LPRINT 100,0, \"Task 01\"") || script().contains("\"Task 01\""));
}

TEST_F(ListReportsTest, LabelsFromPosition13GoOnToASecondSheet)
{
    // The labels cover the awkward forms: a city of blanks, missing parts, and a street of several
    // lines with an empty one between them. The golden file shows how each is laid out.
    std::vector<MailingLabel> labels{
        {QStringLiteral("John Roe"),
         QStringLiteral("5 Low Rd"),
         QStringLiteral("  "),
         QStringLiteral("VIC"),
         QStringLiteral("3000"),
         {}},
        {QStringLiteral("Ann Poe"), {}, QStringLiteral("Hobart"), {}, QStringLiteral("7000"), {}},
        {QStringLiteral("Jane Doe"), QStringLiteral("Flat 2\r\n\r\n12 Hill St\r\nB"), QStringLiteral("Springfield"),
         QStringLiteral("NSW"), QStringLiteral("2000"), QStringLiteral("Australia")}};
    // A sheet holds 14 labels. Three labels from position 13 take 13 and 14 and then position 1 of
    // a second sheet. The variable comes back as 2, the next free place, so a later run can go on
    // with the partly used sheet.
    int start = 13;
    PrintMailingLabels(labels, start, env);
    EXPECT_EQ(start, 2);
    expectGolden("labels.tmp");
    const QList<QByteArray> got = lines();
    EXPECT_EQ(got.count("NEWPAGE"), 1);

    // 14 labels from position 1 fill one sheet and no empty one follows.
    jobs.clear();
    // Exactly one full sheet. The next position wraps round to 1, but the page break for it must
    // wait until there is another label, or an empty sheet would come out.
    std::vector<MailingLabel> sheet(14, labels[1]);
    start = 1;
    PrintMailingLabels(sheet, start, env);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(lines().count("NEWPAGE"), 0);
}

TEST_F(ListReportsTest, InventoryTotalsStoredCostsInACommaLocale)
{
    const QLocale previous;
    // The costs are stored as numbers and must be added up as such. Under a German locale the text
    // of a cost has a decimal comma, so a total worked out from texts could go wrong.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    globals.DataPath = makeDb(data::DatabaseFile::Main, QStringLiteral("ZELTO.MDB"));
    testdb::insert(globals.DataPath, QStringLiteral("INVENTORY"),
                   Row{{QStringLiteral("ITEM"), QStringLiteral("Camera")},
                       {QStringLiteral("COST"), 1234.5},
                       {QStringLiteral("LOCATION"), QStringLiteral("A location name longer than thirty characters")}});
    testdb::insert(globals.DataPath, QStringLiteral("INVENTORY"),
                   Row{{QStringLiteral("ITEM"), QStringLiteral("Lamp")}, {QStringLiteral("COST"), 0.25}});
    testdb::insert(globals.DataPath, QStringLiteral("INVENTORY"), Row{{QStringLiteral("ITEM"), QStringLiteral("Rug")}});
    // An item name of blanks still counts as a record, which makes four, but its 99.00 must stay
    // out of the total.
    testdb::insert(globals.DataPath, QStringLiteral("INVENTORY"),
                   Row{{QStringLiteral("ITEM"), QStringLiteral("   ")}, {QStringLiteral("COST"), 99.0}});
    PrintInventoryList(env);
    // Put back before the checks, so the comparison with the golden file runs under the usual
    // locale again.
    QLocale::setDefault(previous);
    expectGolden("inventory_comma.tmp");
    // 1.234,50 + 0,25 and nothing for the row without an item.
    EXPECT_TRUE(script().contains("NUMBER OF RECORDS LISTED:4"));
    EXPECT_TRUE(script().contains("1.234,75"));
}

TEST_F(ListReportsTest, MovieRowIsAsDeepAsItsDeepestWrappedCell)
{
    globals.MovieDBPath = makeDb(data::DatabaseFile::Movies, QStringLiteral("MOVIES.MDB"));
    // The star and director texts need several lines in their columns while the rating needs one.
    // The row must be as deep as the longest of them, or the second film would print over the end
    // of the first. That film has nothing but a title, so its other cells are empty.
    testdb::insert(globals.MovieDBPath, QStringLiteral("MOVIES"),
                   Row{{QStringLiteral("TITLE"), QStringLiteral("The Long Title Of A Film That Goes On And On")},
                       {QStringLiteral("STARS"), QStringLiteral("Anna Actor, Bert Player, Carla Star, Dave Lead, "
                                                                "Eve Support, Fred Cameo, Gina Extra")},
                       {QStringLiteral("PRODUCER"), QStringLiteral("Producer One and Producer Two")},
                       {QStringLiteral("DIRECTOR"), QStringLiteral("Ann Director-Longname, Bob Second, Cy "
                                                                   "Third and Di Fourth who ended it")},
                       {QStringLiteral("SEEN"), true},
                       {QStringLiteral("RATING"), QStringLiteral("PG")}});
    testdb::insert(globals.MovieDBPath, QStringLiteral("MOVIES"),
                   Row{{QStringLiteral("TITLE"), QStringLiteral("Zulu")}});
    PrintMovieList(env);
    expectGolden("movies.tmp");
}

TEST_F(ListReportsTest, ShoppingBlankListAnswers)
{
    globals.DataPath = makeDb(data::DatabaseFile::Main, QStringLiteral("ZELTO.MDB"));
    // The item exists but is not marked for purchase, which is what brings up the question about a
    // blank list.
    testdb::insert(globals.DataPath, QStringLiteral("SHOPPING"),
                   Row{{QStringLiteral("ITEM"), QStringLiteral("Milk")},
                       {QStringLiteral("STORE"), QStringLiteral("Deli")},
                       {QStringLiteral("PICK"), false}});
    {
        // Two questions are asked before the report gives up, and the offer of a blank list is the
        // last. Refusing it must leave no job behind.
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::No).answer(dialogs::Answer::No);
        PrintShoppingList(env);
        EXPECT_TRUE(jobs.isEmpty());
        EXPECT_EQ(script.calls().back().text,
                  QStringLiteral("No Items are marked for Purchase!\r\nDo you wish to print a blank List?"));
    }
    // The same two questions, now answered with yes. The blank list is then printed, with the
    // database unchanged since the first attempt.
    testsupport::ScriptedAnswers answers;
    answers.answer(dialogs::Answer::Yes).answer(dialogs::Answer::Yes);
    PrintShoppingList(env);
    expectGolden("shopping_blank.tmp");
    EXPECT_TRUE(script().contains("NUMBER OF RECORDS LISTED: 1"));
}

TEST_F(ListReportsTest, ShoppingMarkedItemsByStoreWithGrandTotal)
{
    globals.DataPath = makeDb(data::DatabaseFile::Main, QStringLiteral("ZELTO.MDB"));
    // Adds a marked item with the number 2 and half the total as the price of one, so that number
    // times price agrees with the stored total.
    const auto item = [this](const char* name, const char* store, double total) {
        testdb::insert(globals.DataPath, QStringLiteral("SHOPPING"),
                       Row{{QStringLiteral("ITEM"), QString::fromLatin1(name)},
                           {QStringLiteral("STORE"), QString::fromLatin1(store)},
                           {QStringLiteral("NUMBER"), 2},
                           {QStringLiteral("LASTCOST"), total / 2},
                           {QStringLiteral("AMOUNT"), total / 2},
                           {QStringLiteral("TOTAL"), total},
                           {QStringLiteral("PICK"), true}});
    };
    // The items go in against the printed order. Stores come first by name, so Cheese from Alpha
    // Shop leads, and within Zed Mart Apples come before Bread. The grand total is 5.5 + 3.0 +
    // 12.25 = 20.75.
    item("Bread", "Zed Mart", 5.5);
    item("Apples", "Zed Mart", 3.0);
    item("Cheese", "Alpha Shop", 12.25);
    testsupport::ScriptedAnswers answers;
    answers.answer(dialogs::Answer::Yes);
    PrintShoppingList(env);
    expectGolden("shopping_by_store.tmp");
    const QByteArray s = script();
    EXPECT_LT(s.indexOf("Cheese"), s.indexOf("Apples"));
    EXPECT_LT(s.indexOf("Apples"), s.indexOf("Bread"));
    EXPECT_TRUE(s.contains("\"20.75\""));
}

TEST_F(ListReportsTest, AddressBookBookletWithSettingsPutsEvenPagesRight)
{
    globals.ContactsDBPath = makeDb(data::DatabaseFile::Contacts, QStringLiteral("CONTACTS.MDB"));
    {
        // The settings have to be in the ini file before the report starts. The inner block closes
        // the file, so the text is written out by the time it is read.
        QFile ini(globals.IniPath);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Settings]\r\nAddressBookFont=Arial\r\nAddressBookSize=9\r\nAddressLinesPerPage=12\r\n"
                  "AddressTopMargin=10\r\nAddressLeftMargin=3\r\nAddressHeadingColor=9\r\n"
                  "AddressHeadingFontColor=1\r\n");
    }
    // Takes the row by value because it adds the mark that puts the contact into the address book.
    const auto contact = [this](Row row) {
        row << std::pair{QStringLiteral("PRINTADDRESSBOOK"), QVariant(true)};
        testdb::insert(globals.ContactsDBPath, QStringLiteral("Contacts"), row);
    };
    // The mailing address differs from the business address only in capitals and a comma, so it
    // counts as the same and is not printed a second time.
    contact({{QStringLiteral("SORTNAME"), QStringLiteral("Acme")},
             {QStringLiteral("PRIVATE"), false},
             {QStringLiteral("COMPANYNAME"), QStringLiteral("Acme Pty Ltd")},
             {QStringLiteral("CONTACT"), QStringLiteral("Wile")},
             {QStringLiteral("BUSINESSADDRESSSTREET"), QStringLiteral("1 Road")},
             {QStringLiteral("BUSINESSADDRESSCITY"), QStringLiteral("Desert")},
             {QStringLiteral("MAILINGADDRESSSTREET"), QStringLiteral("1 road,")},
             {QStringLiteral("MAILINGADDRESSCITY"), QStringLiteral("DESERT")},
             {QStringLiteral("BUSINESSTELEPHONENUMBER"), QStringLiteral("555 1000")}});
    // The two web addresses are equal apart from blanks and capitals and must give one line. The
    // line break between the children becomes two blanks, one for each of its characters.
    contact({{QStringLiteral("SORTNAME"), QStringLiteral("Doe")},
             {QStringLiteral("PRIVATE"), true},
             {QStringLiteral("LASTNAME"), QStringLiteral("Doe")},
             {QStringLiteral("FIRSTNAME"), QStringLiteral("Jane")},
             {QStringLiteral("HOMEADDRESSSTREET"), QStringLiteral("12 Hill St")},
             {QStringLiteral("HOMEADDRESSCITY"), QStringLiteral("Springfield")},
             {QStringLiteral("HOMEADDRESSPOSTALCODE"), QStringLiteral("2000")},
             {QStringLiteral("CHILDREN"), QStringLiteral("Tom\r\nSue")},
             {QStringLiteral("PERSONALHOMEPAGE"), QStringLiteral("jane.example")},
             {QStringLiteral("WEBPAGE"), QStringLiteral(" JANE.example ")},
             {QStringLiteral("EMAIL1ADDRESS"), QStringLiteral("jane@example.org")}});
    // A contact with nothing but blanks for a name. The golden file settles what becomes of it.
    contact({{QStringLiteral("SORTNAME"), QStringLiteral("Empty")},
             {QStringLiteral("PRIVATE"), false},
             {QStringLiteral("COMPANYNAME"), QStringLiteral("  ")}});
    contact({{QStringLiteral("SORTNAME"), QStringLiteral("Roe")},
             {QStringLiteral("PRIVATE"), true},
             {QStringLiteral("LASTNAME"), QStringLiteral("Roe")},
             {QStringLiteral("MAILINGADDRESSSTREET"), QStringLiteral("PO Box 9")}});
    // The first run passes true for both flags and the second one, below, false for both. The job
    // may be printed as a booklet after the first and not after the second.
    PrintAddressBook(true, true, env);
    expectGolden("address_booklet_settings.tmp");
    EXPECT_TRUE(jobs.last().bookletAllowed);
    const QByteArray s = script();
    EXPECT_FALSE(s.contains("Mailing: 1 road")); // the same as the business address
    EXPECT_EQ(s.count("Web: "), 1);
    EXPECT_TRUE(s.contains("Children: Tom  Sue"));

    jobs.clear();
    PrintAddressBook(false, false, env);
    EXPECT_FALSE(jobs.last().bookletAllowed);
}

TEST_F(ListReportsTest, AddressBookBlockTooBigForAPageLeavesNoEmptyPage)
{
    globals.ContactsDBPath = makeDb(data::DatabaseFile::Contacts, QStringLiteral("CONTACTS.MDB"));
    // Three lines a page are fewer than this contact's block needs. It cannot fit on any page, so
    // moving it to a new one would gain nothing and would leave an empty page in front of it.
    writeHomeFile(QStringLiteral("zeltoreminder.ini"), "[Settings]\r\nAddressLinesPerPage=3\r\nAddressBookSize=x\r\n");
    testdb::insert(globals.ContactsDBPath, QStringLiteral("Contacts"),
                   Row{{QStringLiteral("PRINTADDRESSBOOK"), true},
                       {QStringLiteral("PRIVATE"), true},
                       {QStringLiteral("LASTNAME"), QStringLiteral("Doe")},
                       {QStringLiteral("HOMEADDRESSSTREET"), QStringLiteral("12 Hill St")},
                       {QStringLiteral("HOMEADDRESSCITY"), QStringLiteral("Springfield")},
                       {QStringLiteral("EMAIL1ADDRESS"), QStringLiteral("doe@example.org")}});
    PrintAddressBook(false, true, env);
    EXPECT_EQ(lines().count("NEWPAGE"), 0);
    // A size that is no number takes the default 10.
    EXPECT_EQ(lines().at(1), "FONTSIZE = 10");
}

TEST_F(ListReportsTest, AddressBookFollowsTheLanguagesOrderOfSortNames)
{
    const QLocale saved;
    // The order of names depends on the locale, so the test sets one and puts the old one back
    // right after printing.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    globals.ContactsDBPath = makeDb(data::DatabaseFile::Contacts, QStringLiteral("CONTACTS.MDB"));
    // Given in mixed order. Sorted by character codes, ŠKODA would come after Zeman, because Š
    // lies beyond the plain letters. By the rules of the language it stands with S, and Skála
    // comes before it since a goes before o. Cyrillic and Japanese names follow the Latin ones.
    for (const char* name : {"Zeman", "ŠKODA", "山田", "ДАЛЬ", "Skála", "Adams"}) {
        testdb::insert(globals.ContactsDBPath, QStringLiteral("Contacts"),
                       Row{{QStringLiteral("PRINTADDRESSBOOK"), true},
                           {QStringLiteral("PRIVATE"), false},
                           {QStringLiteral("SORTNAME"), QString::fromUtf8(name)},
                           {QStringLiteral("COMPANYNAME"), QStringLiteral("Firm ") + QString::fromUtf8(name)}});
    }
    PrintAddressBook(false, true, env);
    QLocale::setDefault(saved);
    const QString printed = QString::fromUtf8(script());
    // Each name has to be found further on than the one before. A name that is missing gives -1,
    // which is never greater than the last position, so it fails the same check.
    qsizetype last = -1;
    for (const char* name : {"Adams", "Skála", "ŠKODA", "Zeman", "ДАЛЬ", "山田"}) {
        const qsizetype at = printed.indexOf(QStringLiteral("Firm ") + QString::fromUtf8(name));
        EXPECT_GT(at, last) << name;
        last = at;
    }
}

// Every birthday a contact keeps is printed, the further ones with whose they are.
TEST_F(ListReportsTest, AddressBookPrintsEachBirthdayOfAContact)
{
    globals.ContactsDBPath = makeDb(data::DatabaseFile::Contacts, QStringLiteral("CONTACTS.MDB"));
    // Three dates: the contact's own, one with a name and one without. The third field of the
    // series is left empty, so a gap must not end the search for further birthdays.
    testdb::insert(globals.ContactsDBPath, QStringLiteral("Contacts"),
                   Row{{QStringLiteral("PRINTADDRESSBOOK"), true},
                       {QStringLiteral("PRIVATE"), true},
                       {QStringLiteral("LASTNAME"), QStringLiteral("Doe")},
                       {QStringLiteral("BIRTHDAY"), QStringLiteral("03/05/1960")},
                       {QStringLiteral("DOB2"), QStringLiteral("12/08/1962")},
                       {QStringLiteral("DOBOTHERNAME2"), QStringLiteral("Mary")},
                       {QStringLiteral("DOBSURNAME2"), QStringLiteral("Doe")},
                       {QStringLiteral("DOB4"), QStringLiteral("01/01/1990")}});
    PrintAddressBook(false, false, env);
    const QByteArray s = script();
    EXPECT_TRUE(s.contains("Birthday: 03/05/1960"));
    EXPECT_TRUE(s.contains("Birthday: 12/08/1962 (Mary Doe)"));
    // The closing quote directly after the date shows that no empty brackets are printed when the
    // name is missing.
    EXPECT_TRUE(s.contains("Birthday: 01/01/1990\""));
    EXPECT_EQ(s.count("Birthday: "), 3);
}

TEST_F(ListReportsTest, PasswordListNeedsAdminAndStaysInMemory)
{
    // This database is opened with a password, so both creating it and inserting into it need the
    // same connection text.
    globals.DataPDBPath = makeDb(data::DatabaseFile::Passwords, QStringLiteral("DATAP.MDB"),
                                 QStringLiteral(";pwd=") + globals.DatabasePassword);
    testdb::insert(globals.DataPDBPath, QStringLiteral("PASSWORDS"),
                   Row{{QStringLiteral("ORGANISATION"), QStringLiteral("Bank")},
                       {QStringLiteral("USERNAME"), QStringLiteral("jane")},
                       {QStringLiteral("PASSWORD"), QStringLiteral("s3cret")}},
                   QStringLiteral(";pwd=") + globals.DatabasePassword);
    {
        testsupport::ScriptedAnswers script;
        // Without the administrator's permission the report shows one message and starts no job.
        script.answer(dialogs::Answer::OK);
        PrintPasswordList(env);
        EXPECT_TRUE(jobs.isEmpty());
    }
    env.adminGranted = [] { return true; };
    // Starts with a value that is not empty, so the check for an empty path below can pass only if
    // the handler really ran.
    QString scriptPathDuringPlay = QStringLiteral("unset");
    // Takes the place of the fixture's handler, so it must add the job to the list itself for the
    // checks that follow. It reads the script path while the job is being handed over, the moment
    // at which a script kept in a file would have one.
    facade->setJobHandler([&](const PrintJob& job, const QString&) {
        jobs << job;
        scriptPathDuringPlay = facade->ScriptPath();
    });
    PrintPasswordList(env);
    EXPECT_TRUE(script().contains("s3cret"));
    EXPECT_TRUE(scriptPathDuringPlay.isEmpty());
    EXPECT_FALSE(jobs.last().mailAllowed);
    // No print file may be left in the home folder either, since the script holds the passwords as
    // plain text.
    EXPECT_TRUE(QDir(home()).entryList({QStringLiteral("PRINT*")}).isEmpty());
}

// Gives each month page test the same database, with rows chosen to fall inside and outside the
// months printed. Tests that need more add their own rows in September 2015.
class MonthPageTest : public ReportTest
{
protected:
    void SetUp() override
    {
        // The base has to be set up first, as it prepares the home folder and the globals that the
        // database path is stored in.
        ReportTest::SetUp();
        globals.DataPath = makeDb(data::DatabaseFile::Main, QStringLiteral("ZELTO.MDB"));
        // The end date is a text in the order month, day, year, as the field stores it, and not a
        // date value like the start.
        const auto event = [this](QVariant date, const char* subject, const char* text, const char* dateTo = "",
                                  bool recurring = false) {
            testdb::insert(globals.DataPath, QStringLiteral("EVENTS"),
                           Row{{QStringLiteral("DATE"), date},
                               {QStringLiteral("SUBJECT"), QString::fromLatin1(subject)},
                               {QStringLiteral("EVENT"), QString::fromLatin1(text)},
                               {QStringLiteral("DATETO"), QString::fromLatin1(dateTo)},
                               {QStringLiteral("RECURRING"), recurring}});
        };
        // The year of an anniversary, a birthday or a recurring event is ignored when a month is
        // printed, so the wedding of 1990 appears in 2015. The party of 1990 is none of these and
        // must stay away.
        event(day(1990, 2, 12), "ANNIVERSARY", "Wedding day");
        event(day(1988, 2, 29), "BIRTHDAY", "Leap-day birthday");
        event(day(1990, 8, 12), "ANNIVERSARY", "Summer anniversary");
        // The three ranges differ in their end: within the month, in the next month, and on the
        // starting day itself. They print as "3 - 7", "Aug 30 - Sep 2" and plain "20".
        event(day(2015, 8, 3), "Holiday",
              "Camping at the lake with the whole family and the dog, if the weather "
              "holds and the car is back from the garage",
              "08/07/2015");
        event(day(2015, 8, 30), "Trip", "Away", "09/02/2015");
        event(day(2015, 8, 20), "Meeting", "Same day", "08/20/2015");
        event(day(2014, 8, 5), "Club", "Monthly club", "", true);
        event(day(1990, 8, 9), "Party", "Not recurring");
        testdb::insert(globals.DataPath, QStringLiteral("APPOINTMENTS"),
                       Row{{QStringLiteral("DATE"), day(2015, 8, 4)},
                           {QStringLiteral("APPTIME"), QStringLiteral("9:00 AM")},
                           {QStringLiteral("APPOINTMENT"), QStringLiteral("Doctor")}});
        testdb::insert(globals.DataPath, QStringLiteral("BILLS"),
                       Row{{QStringLiteral("DATE"), day(2015, 8, 15)},
                           {QStringLiteral("BILL"), QStringLiteral("Power")},
                           {QStringLiteral("AMOUNT"), 123.45}});
        testdb::insert(globals.DataPath, QStringLiteral("TODO"),
                       Row{{QStringLiteral("TODO"), QStringLiteral("Paint\r\nthe fence")},
                           {QStringLiteral("PRIORITY"), 1},
                           {QStringLiteral("ACTIONED"), false}});
    }
};

TEST_F(MonthPageTest, February2015FillsFourWeekRows)
{
    // This February has 28 days and begins on a Sunday, so it fills exactly four rows of a
    // calendar whose weeks start on Sunday.
    PrintMonthCalendar(2, 2015, {}, env);
    expectGolden("month_2015_02.tmp");
    const QByteArray s = script();
    EXPECT_TRUE(s.contains("\"February 2015\""));
    EXPECT_TRUE(s.contains("Wedding day"));
    EXPECT_FALSE(s.contains("Leap-day birthday")); // 29 February 2015 is 1 March
    // The line break in the stored text becomes two blanks, so the item stays on one line of the
    // script.
    EXPECT_TRUE(s.contains("Paint  the fence"));
}

TEST_F(MonthPageTest, August2015StartsOnSaturdayWithRangesAndAnniversaries)
{
    // The shape of 4 to 3 matters for the expected size at the end of the test, as the picture
    // must keep it when it is fitted.
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString picturePath = homeFile(QStringLiteral("august.jpg"));
    ASSERT_TRUE(picture.save(picturePath));
    // Each month has its own key for a picture. The one for January is present but empty and has
    // no part in an August page.
    writeHomeFile(QStringLiteral("zeltoreminder.ini"),
                  "[Settings]\r\nAugPicFile=" + picturePath.toUtf8() + "\r\nJanPicFile=\r\n");
    // This month begins on a Saturday, so its 31 days spread over six rows of weeks that start on
    // Sunday, the most a month can need. The strip with the year is switched off.
    PrintMonthCalendar(8, 2015, {.yearStrip = false}, env);
    expectGolden("month_2015_08.tmp");
    const QByteArray s = script();
    EXPECT_TRUE(s.contains("\"3 - 7\""));
    EXPECT_TRUE(s.contains("\"Aug 30 - Sep 2\""));
    EXPECT_TRUE(s.contains("\"20\""));
    EXPECT_TRUE(s.contains("Summer anniversary"));
    EXPECT_TRUE(s.contains("Monthly club"));
    EXPECT_FALSE(s.contains("Not recurring"));
    EXPECT_TRUE(s.contains("\"123.45\""));
    EXPECT_EQ(lines().count("NEWPAGE"), 0);
    // Fitted into 5800 x 5000 and printed at 60 %, centred on three quarters of the page width.
    EXPECT_TRUE(lines().contains("PAINTPICTURE [" + picturePath.toUtf8() + "](6510)<100,3480,2610"));
}

// A day's appointments come in the order of the day, and a time with seconds prints whole: the appointment column
// moves right for it.
TEST_F(MonthPageTest, ADaysAppointmentsComeByTimeWithTheirWholeTimes)
{
    // Sorted as text these times would come as 11:00, 5:03 and 9:15, which is wrong for the day.
    // They are inserted in yet another order, so the right sequence can come only from comparing
    // them as times.
    for (const auto& [time, text] :
         {std::pair{"5:03:00 PM", "Accountant"}, std::pair{"9:15:00 AM", "Yoga"}, std::pair{"11:00:00 AM", "Zoo"}})
        testdb::insert(globals.DataPath, QStringLiteral("APPOINTMENTS"),
                       Row{{QStringLiteral("DATE"), day(2015, 9, 4)},
                           {QStringLiteral("APPTIME"), QString::fromLatin1(time)},
                           {QStringLiteral("APPOINTMENT"), QString::fromLatin1(text)}});
    PrintMonthCalendar(9, 2015, {.yearStrip = false}, env);
    const QByteArray s = script();
    EXPECT_TRUE(s.contains("\"5:03:00 PM\""));
    EXPECT_TRUE(s.contains("\"11:00:00 AM\""));
    const qsizetype yoga = s.indexOf("Yoga");
    const qsizetype zoo = s.indexOf("Zoo");
    const qsizetype accountant = s.indexOf("Accountant");
    // Makes sure the first text is there at all, as a position of -1 would pass the comparison
    // that follows.
    ASSERT_GE(yoga, 0);
    EXPECT_LT(yoga, zoo);
    EXPECT_LT(zoo, accountant);
}

// Every time of the locale prints whole, whatever its hour, also when the printer measures a fraction of a twip
// more than the column's whole twips; and the appointment column leaves room for the locale's longest time even
// when the month's times are short.
TEST_F(MonthPageTest, TimesOfEveryHourPrintWhole)
{
    // An odd width is chosen so that a text ends on a fraction of a twip. If the column were cut
    // to 1104 whole twips, the longest time would count as too wide and lose its end.
    device.charWidth = 10.04; // "12:40:00 PM" measures 1104.4 twips at size 10
    for (const char* time : {"9:05:00 AM", "10:30:00 AM", "11:15:00 AM", "12:40:00 PM", "6:00:00 PM"})
        testdb::insert(globals.DataPath, QStringLiteral("APPOINTMENTS"),
                       Row{{QStringLiteral("DATE"), day(2015, 9, 7)},
                           {QStringLiteral("APPTIME"), QString::fromLatin1(time)},
                           {QStringLiteral("APPOINTMENT"), QStringLiteral("Piano")}});
    PrintMonthCalendar(9, 2015, {.yearStrip = false}, env);
    const QByteArray s = script();
    for (const char* time :
         {"\"9:05:00 AM\"", "\"10:30:00 AM\"", "\"11:15:00 AM\"", "\"12:40:00 PM\"", "\"6:00:00 PM\""})
        EXPECT_TRUE(s.contains(time)) << time;
    // This character is the ellipsis that marks a cut text. None may appear on the page, in a time
    // or elsewhere.
    EXPECT_FALSE(s.contains("\u2026"));

    // Only a short time in the month: the column still fits "12:00:00 PM" and its gap.
    jobs.clear();
    // Back to 10, so that 11 characters at size 10 measure 1100. Starting at 700 they end at 1800,
    // and a gap of 100 puts the next column at 1900, although the one time in August is shorter
    // than that.
    device.charWidth = 10;
    PrintMonthCalendar(8, 2015, {.yearStrip = false}, env);
    bool found = false;
    for (const QByteArray& line : lines())
        if (line.startsWith("LPRINT 1900,") && line.endsWith("\"Appointment\""))
            found = true;
    EXPECT_TRUE(found) << "the appointment heading stands at 700 + 11 characters + the gap";
    EXPECT_TRUE(found);
}

// An overlong text is cut with an ellipsis before the next column (or the page edge), and a date range wider
// than its column ends on the line below; every other cell prints whole.
TEST_F(MonthPageTest, OverlongCellsEndBeforeTheNextColumn)
{
    const QString longText = QStringLiteral("Anniversary of a very long friendship between the two families of "
                                            "the street, with cake");
    const QString subject = QStringLiteral("Wedding anniversary party"); // as long as the field takes
    // Longer than the other text but with the same beginning. A cut appointment therefore also
    // matches the start of the shared text, which the check below allows.
    const QString appointment = longText + QStringLiteral(", and songs for everybody who comes along the road");
    const auto insert = [this](const char* table, Row row) {
        testdb::insert(globals.DataPath, QString::fromLatin1(table), row);
    };
    insert("EVENTS", Row{{QStringLiteral("DATE"), day(2015, 9, 28)},
                         {QStringLiteral("SUBJECT"), subject},
                         {QStringLiteral("EVENT"), QStringLiteral("Wedding")},
                         {QStringLiteral("DATETO"), QStringLiteral("10/03/2015")}});
    insert("APPOINTMENTS", Row{{QStringLiteral("DATE"), day(2015, 9, 4)},
                               {QStringLiteral("APPTIME"), QStringLiteral("9:00 AM")},
                               {QStringLiteral("APPOINTMENT"), appointment}});
    insert("BILLS", Row{{QStringLiteral("DATE"), day(2015, 9, 15)},
                        {QStringLiteral("BILL"), longText},
                        {QStringLiteral("AMOUNT"), 12.5}});
    insert(
        "TODO",
        Row{{QStringLiteral("TODO"), longText}, {QStringLiteral("PRIORITY"), 2}, {QStringLiteral("ACTIONED"), false}});
    // Each report comes with the number of cells it has to shorten. The diary lists print one of
    // the long texts each, and the month page prints the event, the appointment, the bill and the
    // to-do item together.
    struct Case
    {
        const char* name;
        std::function<void()> print;
        int cutCells; // cells cut with an ellipsis
    };
    const std::vector<Case> cases{
        {"diary events",
         [this] {
             globals.SectionCode = QStringLiteral("E");
             globals.EventsQuery = {QStringLiteral("SELECT * FROM EVENTS WHERE [DATE]=?"), {day(2015, 9, 28)}};
             PrintDiaryList(env);
         },
         1},
        {"diary bills",
         [this] {
             globals.SectionCode = QStringLiteral("B");
             globals.BillsQuery = {QStringLiteral("SELECT * FROM BILLS"), {}};
             PrintDiaryList(env);
         },
         1},
        {"month page", [this] { PrintMonthCalendar(9, 2015, {.yearStrip = false}, env); }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the job of the case before, so that the script examined belongs to this report.
        jobs.clear();
        c.print();
        // Splitting at the line feed leaves the carriage return at the end of each line, so the
        // size is trimmed before it is converted and the text is taken up to its last quote.
        const QList<QByteArray> all = script().split('\n');
        // Each left cell with the font size it prints in and the x of the next cell on its line.
        double size = 0;
        int cut = 0;
        for (qsizetype i = 0; i < all.size(); ++i) {
            const QByteArray& line = all[i];
            // The size holds for the lines that follow until it is set again, so the loop has to
            // carry it along while it walks through the script.
            if (line.startsWith("FONTSIZE = "))
                size = line.mid(11).trimmed().toDouble();
            if (!line.startsWith("LPRINT "))
                continue;
            // Takes an LPRINT line apart: x stands between the 7 characters of the command and the
            // first comma, y between the first two commas, and the text between the first and the
            // last quote. y stays text, as it is only compared for equality.
            const qsizetype comma = line.indexOf(',');
            const qsizetype open = line.indexOf('"');
            const double x = line.mid(7, comma - 7).toDouble();
            const QByteArray y = line.mid(comma + 1, line.indexOf(',', comma + 1) - comma - 1);
            const QString text = QString::fromUtf8(line.mid(open + 1, line.lastIndexOf('"') - open - 1));
            // Without a neighbour on the same line the cell may run up to the edge of the page.
            double edge = facade->GetPrintScaleWidth();
            // Looks ahead through the LPRINT lines that follow directly; any other command ends
            // the row. The first one with the same y is the neighbour, and its x is the limit.
            for (qsizetype j = i + 1; j < all.size() && all[j].startsWith("LPRINT "); ++j) {
                const QByteArray next = all[j];
                const qsizetype nextComma = next.indexOf(',');
                // The comma is compared along with y, so that 417 is not taken for the beginning
                // of 4176.
                if (next.mid(nextComma + 1, y.size() + 1) == y + ',') {
                    edge = next.mid(7, nextComma - 7).toDouble();
                    break;
                }
            }
            // The width of a text depends on the font size now set, so the size the cell was
            // printed in has to be set before measuring.
            facade->SetPrintFontSize(size);
            EXPECT_LE(x + facade->GetPrintTextWidth(text), edge) << line.toStdString();
            if (text.endsWith(QChar(0x2026))) {
                ++cut;
                // Without the ellipsis the text must be the beginning of one of the long texts,
                // which shows that it was cut at its end and that nothing else was changed.
                const QString head = text.chopped(1);
                EXPECT_TRUE(longText.startsWith(head) || subject.startsWith(head) || appointment.startsWith(head))
                    << line.toStdString();
            }
        }
        EXPECT_EQ(cut, c.cutCells);
        EXPECT_FALSE(script().contains(subject.toUtf8()));
        EXPECT_FALSE(script().contains(appointment.toUtf8()));
    }
    // The range whole in its widened column, the details whole at theirs.
    const QByteArray month = script();
    // At 100 twips a character the 14 characters of the date range run from 100 to 1500, and with
    // a gap of 100 the subject starts at 1600. Its 13 characters, ellipsis included, end at 2900,
    // a gap before the details at 3000.
    EXPECT_TRUE(month.contains("LPRINT 100,4176, \"Sep 28 - Oct 3\"\r\nLPRINT 1600,4176, \"Wedding anni…\""));
    EXPECT_TRUE(month.contains("LPRINT 3000,4176, \"Wedding\""));
}

} // namespace
