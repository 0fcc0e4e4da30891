/*
 * Prints vehicle log books and expense reports from a temporary database and reads back the
 * recorded print script, then tests the panel that collects the print options. Tests insert rows
 * with trip() and expense(), print them for the fixture's vehicle, and use pages() and perPage()
 * to count the drawing commands on each page. The database path and date format reach the prints
 * through the application globals, which the fixture saves and puts back. The panel tests replace
 * the clock and the print callbacks, and the last test goes from the window's own button through
 * the panel to the script.
 */
#include "books/VehiclePrints.h"

#include "books/VehiclePrintPanel.h"
#include "books/frmVehicle.h"
#include "common/DisplayDate.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "print/PrintScript.h"
#include "print/reports/ReportRunTest.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using books::PeriodChoice;

TEST(VehiclePeriod, FirstAndLastDayOfEachChoice)
{
    // A fixed day keeps the Today and All results the same whenever the test runs.
    const QDate today(2026, 7, 9);
    struct Case
    {
        PeriodChoice choice;
        QString month;
        QString year;
        std::optional<std::pair<QDate, QDate>> expected;
    };
    // 2028 is a leap year and 2027 is not, so February ends on the 29th and the 28th. Year ignores
    // the month and accepts spaces around the number, while All runs from 1 January 2000 to today.
    // User has no dates of its own to work out, and an unknown month or a blank year gives no
    // period either.
    const Case cases[] = {
        {PeriodChoice::Month, "Feb", "2028", std::pair{QDate(2028, 2, 1), QDate(2028, 2, 29)}},
        {PeriodChoice::Month, "Feb", "2027", std::pair{QDate(2027, 2, 1), QDate(2027, 2, 28)}},
        {PeriodChoice::Month, "Dec", "2026", std::pair{QDate(2026, 12, 1), QDate(2026, 12, 31)}},
        {PeriodChoice::Year, "Dec", " 2027 ", std::pair{QDate(2027, 1, 1), QDate(2027, 12, 31)}},
        {PeriodChoice::Today, "", "", std::pair{today, today}},
        {PeriodChoice::All, "", "", std::pair{QDate(2000, 1, 1), today}},
        {PeriodChoice::User, "Jan", "2026", std::nullopt},
        {PeriodChoice::Month, "Foo", "2026", std::nullopt},
        {PeriodChoice::Month, "Jan", "", std::nullopt},
        {PeriodChoice::Year, "", "  ", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(books::periodDates(c.choice, c.month, c.year, today), c.expected)
            << int(c.choice) << " " << c.month.toStdString() << " " << c.year.toStdString();
    // Built as dates, so a month-first display writes the right day.
    const auto feb = books::periodDates(PeriodChoice::Month, "Feb", "2028", today);
    EXPECT_EQ(common::displayDate(feb->second, "mm/dd/yyyy"), "02/29/2028");
}

TEST(VehiclePeriod, PanelBoxesStayInRange)
{
    // Each row holds the text, the lines per page and the log pages expected from it. Lines stay
    // within 1 to 57 and pages within 1 to 999, so 40000 becomes 57 and 999. Leading digits count
    // and the rest is dropped, 12abc giving 12; an empty text gives the lowest value, 1.
    for (const auto& [text, lines, pages] : std::initializer_list<std::tuple<QString, int, int>>{{"58", 57, 58},
                                                                                                 {"", 1, 1},
                                                                                                 {"0", 1, 1},
                                                                                                 {"1", 1, 1},
                                                                                                 {"-3", 1, 1},
                                                                                                 {"12abc", 12, 12},
                                                                                                 {"40000", 57, 999}}) {
        EXPECT_EQ(books::clampLinesPerPage(text), lines) << text.toStdString();
        EXPECT_EQ(books::clampLogPages(text), pages) << text.toStdString();
    }
}

// Gives each test a HOWTO.MDB of its own and a Ford Falcon whose period is the year 2015. Year,
// colour, licence number and picture stay unset, so a test that wants them on paper has to fill
// them in.
class VehiclePrintsTest : public testreports::ReportRunTest<testsupport::TempHomeTest>
{
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        data::AppGlobals& g = data::appGlobals();
        // The globals are shared by the whole process, so the copy has to be taken before the
        // first change; TearDown() puts it back, and later tests do not see this test's database
        // path.
        m_saved = g;
        g.DateDisplay = "dd/mm/yyyy";
        g.HowToDBPath = homeFile("HOWTO.MDB");
        ASSERT_TRUE(testdb::makeDatabase(g.HowToDBPath, data::DatabaseFile::HowTo));
        // The same ID that trip() and expense() use by default, so rows inserted without an ID
        // belong to this vehicle.
        vehicle.vehicleId = 7;
        vehicle.make = "Ford";
        vehicle.model = "Falcon";
        vehicle.licenceCaption = "Rego";
        vehicle.from = "01/01/2015";
        vehicle.to = "31/12/2015";
    }
    void TearDown() override
    {
        data::appGlobals() = m_saved;
        ReportRunTest::TearDown();
    }
    // The date is passed on as text, which lets a test store one that is no date, such as
    // "someday". PERSONAL is the opposite of BUSINESS, so exactly one of the two is set, and
    // another ID gives the trip to another vehicle.
    void trip(const QString& date, const QString& reason, bool business = false, int id = 7) const
    {
        testdb::insert(data::appGlobals().HowToDBPath, "VehicleLogData",
                       {{"ID", id},
                        {"DATE", date},
                        {"START", "1000"},
                        {"FINISH", "1042"},
                        {"BUSINESS", business},
                        {"PERSONAL", !business},
                        {"REASON", reason}});
    }
    // The total is stored as given and not worked out from the parts, so the caller keeps the sum
    // right: 2.5 + 40 + 4.25 is passed with 46.75.
    void expense(const QString& date, double parts, double labour, double gst, double pst, double total,
                 const QString& reason = "Service", int id = 7) const
    {
        testdb::insert(data::appGlobals().HowToDBPath, "VehicleServiceData",
                       {{"ID", id},
                        {"DATE", date},
                        {"GARAGENAME", "Bob's Garage"},
                        {"PARTSCOST", parts},
                        {"LABOURCOST", labour},
                        {"GST", gst},
                        {"PST", pst},
                        {"TOTALCOST", total},
                        {"EXPENSEREASON", reason}});
    }
    // The script's pages, each its lines after the header.
    QList<QList<QByteArray>> pages() const
    {
        // Starts with one empty page, since NEWPAGE stands between pages: a script with one
        // NEWPAGE gives two lists. The NEWPAGE lines and blank lines are not kept.
        QList<QList<QByteArray>> out{{}};
        const QList<QByteArray> all = script().split('\n');
        for (qsizetype i = 4; i < all.size(); ++i) {
            const QByteArray line = all[i].trimmed();
            if (line == "NEWPAGE")
                out << QList<QByteArray>();
            else if (!line.isEmpty())
                out.last() << line;
        }
        return out;
    }
    // Lines of each page that start with `prefix` and do not contain `except`.
    QList<int> perPage(const QByteArray& prefix, const QByteArray& except = "\x01") const
    {
        // A page without a match still gets its 0, so the list is as long as the number of pages.
        // The default exclusion is a control character not expected in a script line, which means
        // that nothing is excluded.
        QList<int> out;
        for (const QList<QByteArray>& page : pages())
            out << int(std::count_if(page.begin(), page.end(),
                                     [&](const QByteArray& l) { return l.startsWith(prefix) && !l.contains(except); }));
        return out;
    }

    books::VehiclePrintDetails vehicle;
    data::AppGlobals m_saved;
};

TEST_F(VehiclePrintsTest, SmallLogBookWithFaceSheetMatchesItsScript)
{
    vehicle.year = "2009";
    vehicle.licenceNumber = "ABC123";
    // The trips go in out of date order and three of the five must drop out: one has no real date,
    // one lies after 31/12/2015, and one belongs to vehicle 8 though its date fits. That leaves
    // the count of 2 checked below, with 01/02 printed before 03/02.
    trip("03/02/2015", "Client visit", true);
    trip("01/02/2015", "Shops");
    trip("someday", "undated: left out");
    trip("05/05/2016", "after the period");
    trip("02/02/2015", "another car", false, 8);
    // After the vehicle come the blank log switch, the number of blank pages, the lines per page
    // and the face sheet switch.
    books::PrintLogBook(env, vehicle, false, 10, 57, true);
    const QByteArray s = script();
    EXPECT_TRUE(s.contains("\"VEHICLE LOG as at 13/02/2015 Ford Falcon 2009 Rego: ABC123\""));
    EXPECT_FALSE(s.contains("left out") || s.contains("after the period") || s.contains("another car"));
    EXPECT_LT(s.indexOf("01/02/2015"), s.indexOf("03/02/2015"));
    EXPECT_TRUE(s.contains("NUMBER OF RECORDS LISTED:2\""));
    expectGolden("vehicle_log.tmp");
}

TEST_F(VehiclePrintsTest, FaceSheetLeavesOutEmptyLinesAndAMissingPicture)
{
    vehicle.pictureFile = homeFile("missing.jpg");
    vehicle.licenceNumber = "  ";
    trip("01/02/2015", "Shops");
    books::PrintLogBook(env, vehicle, false, 10, 57, true);
    const QList<QByteArray> face = pages().first();
    const QByteArray text = face.join('\n');
    EXPECT_TRUE(text.contains("\"Make:\"") && text.contains("\"Model:\""));
    // Year, colour and serial number were never set, the licence number is only spaces and the
    // picture file does not exist. Each loses its label or drawing command altogether, not just
    // its value.
    for (const char* label : {"\"Year:\"", "\"Colour:\"", "\"Serial Number:\"", "\"Rego:\"", "PAINTPICTURE"})
        EXPECT_FALSE(text.contains(label)) << label;
    EXPECT_EQ(pages().size(), 2);
}

TEST_F(VehiclePrintsTest, TripsFillPagesOfTheGivenLinesEachWithItsHeadingAndColumnLines)
{
    // The day is 1 + i % 28, so it runs from 01 to 28 and starts again at i = 28, which keeps each
    // date valid in March. 58 trips are one more than a page of 57 lines holds, and only the first
    // is a business trip.
    for (int i = 0; i < 58; ++i)
        trip(QStringLiteral("%1/03/2015").arg(1 + i % 28, 2, 10, QLatin1Char('0')), QStringLiteral("trip %1").arg(i),
             i == 0);
    // The 10 plays no part here: with real trips their number decides the pages, and 58 trips at
    // 57 lines need two.
    books::PrintLogBook(env, vehicle, false, 10, 57, false);
    // Date cells at column 0 (x 110), the heading and the count left aside.
    EXPECT_EQ(perPage("LPRINT 110,", "DATE\""), QList<int>({57, 2})) << "57 trips, then the 58th and the count";
    EXPECT_EQ(perPage("CPRINT").size(), 2);
    EXPECT_EQ(perPage("CPRINT"), QList<int>({1, 1}));
    // Seven column lines on each page.
    EXPECT_EQ(perPage("LINE (", "STEP"), QList<int>({7, 7}));
    EXPECT_TRUE(script().contains("NUMBER OF RECORDS LISTED:58\""));
    // BUSINESS marked, PRIVATE empty on the first trip.
    EXPECT_TRUE(script().contains("LPRINT 3740,")) << "X under BUSINESS";
}

TEST_F(VehiclePrintsTest, BlankLogPrintsRuledPagesWithoutCountAndNeedsNoTrip)
{
    books::PrintLogBook(env, vehicle, true, 3, 57, false);
    // Two heading rules, 56 row rules, and the closing rule on the last page.
    EXPECT_EQ(perPage("LINE (0.5,"), QList<int>({58, 58, 59}));
    // The rules counted above also begin with "LINE (", so lines with STEP are excluded to leave
    // the seven column lines.
    EXPECT_EQ(perPage("LINE (", "STEP"), QList<int>({7, 7, 7}));
    EXPECT_FALSE(script().contains("NUMBER OF RECORDS"));
    // Drops the first print's job so that the page count below belongs to the second print alone.
    jobs.clear();
    books::PrintLogBook(env, vehicle, true, 0, 57, true);
    EXPECT_EQ(pages().size(), 2) << "the face sheet and the closing page, no log page";
}

TEST_F(VehiclePrintsTest, ANearlyFullLastPageGetsTheFooterAndTheCountAlone)
{
    // Forty one-line rows and the totals end within five lines of the bottom of a landscape page of 11000.
    for (int i = 0; i < 40; ++i)
        expense("01/03/2015", 1, 0, 0, 0, 1, QStringLiteral("oil %1").arg(i));
    // Forty rows are well under the 57 lines allowed, so the second page comes from the height
    // left on the paper and not from the line limit.
    books::PrintExpenseReport(env, vehicle, 57);
    const QList<QList<QByteArray>> all = pages();
    ASSERT_EQ(all.size(), 2);
    EXPECT_TRUE(all[0].join('\n').contains("PAGE: 1      Dated:  13/02/2015"));
    EXPECT_TRUE(all[1].join('\n').contains("NUMBER OF RECORDS LISTED:40"));
    EXPECT_FALSE(all[1].join('\n').contains("oil"));
}

TEST_F(VehiclePrintsTest, NoTripInThePeriodShowsTheMessageAndStartsNoJob)
{
    // The fixture's period is 2015, so this trip exists for the vehicle but does not fall within
    // it.
    trip("01/02/2014", "last year");
    testsupport::ScriptedAnswers answers;
    answers.answer(dialogs::Answer::OK);
    books::PrintLogBook(env, vehicle, false, 10, 57, true);
    EXPECT_TRUE(jobs.isEmpty());
}

TEST_F(VehiclePrintsTest, SmallExpensesReportTotalsAndMatchesItsScript)
{
    // The two dated rows add up to the totals looked for below: parts 10 + 2.5 = 12.50, labour 0 +
    // 40 = 40.00, GST 1 + 4.25 = 5.25 and total 11 + 46.75 = 57.75. The row dated "junk" must stay
    // out of the sums and the count, which is why 99.00 may not appear.
    expense("10/03/2015", 10, 0, 1, 0, 11);
    expense("02/03/2015", 2.5, 40, 4.25, 0, 46.75, "");
    expense("junk", 99, 0, 0, 0, 99);
    vehicle.from = "01/03/2015";
    vehicle.to = "31/03/2015";
    books::PrintExpenseReport(env, vehicle, 57);
    const QByteArray s = script();
    EXPECT_TRUE(s.contains("ORIENTATION = 2"));
    // Year and licence number are unset, and the title keeps their separators: two spaces after
    // Falcon and one after the colon.
    EXPECT_TRUE(s.contains("\"VEHICLE EXPENSES for the period 01/03/2015 to 31/03/2015 Ford Falcon  Rego: \""));
    for (const char* total : {"\"12.50\"", "\"40.00\"", "\"5.25\"", "\"57.75\"", "LISTED:2\""})
        EXPECT_TRUE(s.contains(total)) << total;
    EXPECT_FALSE(s.contains("99.00"));
    expectGolden("vehicle_expenses.tmp");
}

TEST_F(VehiclePrintsTest, ExpenseRowsTaxAWrappedReasonAndPagesOfTheGivenLines)
{
    QString reason;
    // The phrase has 13 characters, so the loop stops at 156 after twelve rounds and the cut below
    // brings it to exactly 150.
    while (reason.size() < 150)
        reason += QStringLiteral("replace pads ");
    reason.truncate(150);
    expense("01/01/2015", 0, 0, 1.5, 2, 3.5, reason);
    // With the long one this makes 25 rows, which at 10 a page fill two pages and leave 5 for the
    // third. The long row has the earliest date and so lands on the first page.
    for (int i = 0; i < 24; ++i)
        expense("05/01/2015", 1, 1, 0, 0, 2);
    books::PrintExpenseReport(env, vehicle, 10);
    const QByteArray s = script();
    EXPECT_TRUE(s.contains("\"3.50\""));
    // Columns at 1% (x 170) and 64% (x 10880) of a landscape page of 17000.
    EXPECT_EQ(perPage("LPRINT 170,", "DATE\""), QList<int>({10, 10, 6})) << "10, 10 and 5 rows, then the count";
    // Twelve printed reason lines for ten rows: the limit per page counts records, not lines on
    // paper.
    EXPECT_EQ(perPage("LPRINT 10880,", "REASON\"")[0], 3 + 9) << "the long reason on three lines counts once";
    EXPECT_EQ(perPage("LINE (", "STEP"), QList<int>({8, 8, 8}));
    EXPECT_TRUE(s.contains("NUMBER OF RECORDS LISTED:25\""));
}

// --- The print panel ---

template <typename T> T* child(QWidget& parent, const char* name)
{
    // Gives null when no child has both this name and this type, and the tests use the result at
    // once, so the names here must match the controls' object names.
    return parent.findChild<T*>(QLatin1String(name));
}

QRadioButton* option(QWidget& panel, int index)
{
    // The period buttons share one object name and are told apart by their "index" property. In
    // the tests below 0 is Month, 2 is User, 3 is Today and 4 is All.
    for (QRadioButton* b : panel.findChildren<QRadioButton*>(QStringLiteral("OPT_Period")))
        if (b->property("index").toInt() == index)
            return b;
    return nullptr;
}

TEST_F(VehiclePrintsTest, PanelOpensOnThisYearAndFollowsTheOptionsAndLists)
{
    books::VehiclePrintPanel panel;
    // The panel takes the day and the date format from these callbacks, so they are set before
    // ShowPrintOptions() fills the lists and boxes.
    panel.today = [] { return QDate(2026, 1, 20); };
    panel.dateDisplay = [] { return QStringLiteral("dd/mm/yyyy"); };
    // The first argument asks for a blank log; the second chooses the log book when true and the
    // expenses when false.
    panel.ShowPrintOptions(false, true);
    EXPECT_FALSE(panel.isHidden());
    EXPECT_EQ(child<QLabel>(panel, "lblAction")->text(), "Log Book Print Out Options");
    EXPECT_EQ(child<QComboBox>(panel, "cmbMonth")->currentText(), "Jan");
    auto* years = child<QComboBox>(panel, "cmbYear");
    // The list starts with the current year and goes six years on, 2026 to 2032.
    EXPECT_EQ(years->count(), 7);
    EXPECT_EQ(years->currentText(), "2026");
    EXPECT_EQ(years->itemText(6), "2032");
    auto* from = child<QLineEdit>(panel, "txtFrom");
    auto* to = child<QLineEdit>(panel, "txtTo");
    EXPECT_EQ(from->text(), "01/01/2026");
    EXPECT_EQ(to->text(), "31/12/2026");
    EXPECT_TRUE(child<QLineEdit>(panel, "txtLogPages")->isHidden());

    option(panel, 0)->click();
    // The second month and the third year are February 2028, a leap year, so the period must end
    // on the 29th.
    child<QComboBox>(panel, "cmbMonth")->setCurrentIndex(1);
    years->setCurrentIndex(2);
    panel.GetPeriod();
    EXPECT_EQ(from->text(), "01/02/2028");
    EXPECT_EQ(to->text(), "29/02/2028");
    EXPECT_FALSE(from->isEnabled());
    option(panel, 3)->click();
    // Joining the two texts checks both boxes in one comparison; for Today they hold the same day.
    EXPECT_EQ(from->text() + to->text(), "20/01/202620/01/2026");
    option(panel, 4)->click();
    EXPECT_EQ(from->text() + to->text(), "01/01/200020/01/2026");
    // User unlocks the boxes without changing them, so they still show the dates that All put
    // there.
    option(panel, 2)->click();
    EXPECT_TRUE(from->isEnabled());
    EXPECT_EQ(from->text(), "01/01/2000") << "User keeps the boxes";
}

TEST_F(VehiclePrintsTest, PanelKeepsItsBoxesInRangeAndChecksBeforePrinting)
{
    books::VehiclePrintPanel panel;
    panel.today = [] { return QDate(2026, 5, 2); };
    panel.dateDisplay = [] { return QStringLiteral("dd/mm/yyyy"); };
    QList<QList<int>> logs;
    QList<int> expenses;
    // The callbacks only note their arguments, the switches as 0 or 1, so the panel is tested
    // without printing anything.
    panel.printLog = [&](bool blank, int pages, int lines, bool face) {
        logs << QList<int>{blank, pages, lines, face};
    };
    panel.printExpenses = [&](int lines) { expenses << lines; };
    auto* lpp = child<QLineEdit>(panel, "txtLPP");
    auto* pages = child<QLineEdit>(panel, "txtLogPages");
    // The box corrects itself as soon as its text changes, so no button or change of focus is
    // needed. Emptying it leaves 1, the value the blank log below is printed with.
    lpp->setText("58");
    EXPECT_EQ(lpp->text(), "57");
    lpp->setText("");
    EXPECT_EQ(lpp->text(), "1");
    pages->setText("0");
    EXPECT_EQ(pages->text(), "1");

    // Blank log: no period, the pages box shown, no date check.
    panel.ShowPrintOptions(true, true);
    EXPECT_TRUE(child<QGroupBox>(panel, "fraPeriod")->isHidden());
    EXPECT_FALSE(pages->isHidden());
    child<QLineEdit>(panel, "txtFrom")->setText("not a date");
    pages->setText("3");
    child<QPushButton>(panel, "cmdPrintLog")->click();
    // One call with blank on, 3 pages, 1 line per page left over from above, and the face sheet
    // on. The bad date in the hidden period box did not stop it.
    EXPECT_EQ(logs, QList<QList<int>>({{1, 3, 1, 1}}));

    // Trips: a period box that holds no date prints nothing.
    panel.ShowPrintOptions(false, true);
    option(panel, 2)->click();
    // February has no 31st, so the text looks like a date but is none; the count stays at the one
    // call of the blank log.
    child<QLineEdit>(panel, "txtTo")->setText("31/02/2026");
    child<QPushButton>(panel, "cmdPrintLog")->click();
    EXPECT_EQ(logs.size(), 1);

    // Expenses: no face sheet, the lines per page only.
    panel.ShowPrintOptions(false, false);
    option(panel, 1)->click(); // the User choice stays until another is made
    EXPECT_EQ(child<QLabel>(panel, "lblAction")->text(), "Expenses Print Out Options");
    EXPECT_TRUE(child<QCheckBox>(panel, "chkFaceSheet")->isHidden());
    lpp->setText("10");
    child<QPushButton>(panel, "cmdPrintLog")->click();
    EXPECT_EQ(expenses, QList<int>({10}));
    child<QPushButton>(panel, "cmdCancel")->click();
    EXPECT_TRUE(panel.isHidden());
}

TEST_F(VehiclePrintsTest, TheWindowsPrintButtonPrintsTheShownVehiclesExpenses)
{
    testdb::insert(data::appGlobals().HowToDBPath, "MotorVehicle",
                   {{"VEHICLEMAKE", "Holden"}, {"VEHICLEMODEL", "Astra"}, {"YEAR", "2011"}});
    // The database gives the new vehicle its ID, so it is read back here and the expense is
    // attached to it. The table holds only this row, so the first is the right one.
    const int id =
        testdb::rows(data::appGlobals().HowToDBPath, "SELECT [ID] FROM [MotorVehicle]").first().value("ID").toInt();
    // The window's panel is not given a fixed day here, and it opens on the current year, so the
    // expense is dated today to fall inside the period.
    expense(common::displayDate(QDate::currentDate(), "dd/mm/yyyy"), 5, 5, 0, 0, 10, "Tyres", id);
    books::frmVehicle form;
    // Sends the window's prints to the test's environment, where script() can read them; it has to
    // be set before a print starts.
    form.setReportEnv(&env);
    form.ShowInfo(3);
    EXPECT_FALSE(form.control<QPushButton>("cmdPrint")->isEnabled());
    form.ShowInfo(4);
    EXPECT_TRUE(form.control("cmdPrintBlank")->isHidden());
    // The first click only opens the options panel; the panel's own button then starts the print.
    form.control<QPushButton>("cmdPrint")->click();
    child<QPushButton>(form, "cmdPrintLog")->click();
    const QByteArray s = script();
    EXPECT_TRUE(s.contains("Holden Astra 2011")) << s.toStdString();
    EXPECT_TRUE(s.contains("\"Tyres\""));
    EXPECT_TRUE(s.contains("NUMBER OF RECORDS LISTED:1\""));
}

} // namespace
