/*
 * Checks the single default row that the settings and entry tables get at a start of the program.
 * WriteDefaultRows takes the globals, a moment and a locale, treats the accounts file and the main
 * file, and returns a list of failures, so an empty list means success. Two functions it relates
 * to are tested apart: fiscalMonthFor derives a month from the short date pattern, and
 * defaultRowDate turns the moment into the date to store. The fixture creates both files; the
 * tests read the rows back, some after altering the files first.
 */
#include "data/DefaultRows.h"

#include "SeedTestFiles.h"
#include "platform/VbRuntime.h"

#include <QFile>
#include <latch>
#include <thread>
#include <vector>

namespace {

using data::DatabaseFile;

// The 15 seconds show whether a format drops them, and 5 March is a date that can also be read as
// 3 May.
const QDateTime kNow(QDate(2024, 3, 5), QTime(9, 30, 15));
const QLocale kMonthFirst(QLocale::English, QLocale::UnitedStates);
const QLocale kDayFirst(QLocale::English, QLocale::UnitedKingdom);

// The month follows from the pattern text alone; no locale is asked, and an empty pattern falls to
// January.
TEST(FiscalMonth, JulyWhenTheShortDateBeginsWithTheDay)
{
    EXPECT_EQ(data::fiscalMonthFor("dd/mm/yyyy"), "July");
    EXPECT_EQ(data::fiscalMonthFor("mm/dd/yyyy"), "January");
    EXPECT_EQ(data::fiscalMonthFor(""), "January");
    EXPECT_EQ(data::fiscalMonthFor("DD/MM/YYYY"), "January"); // the letter's case counts
}

struct DateCase
{
    const char* dateDisplay;
    QLocale locale;
    QDateTime expected;
};

TEST(DefaultRowDate, IsTheMomentAsTheDisplayFormatShowsIt)
{
    // A display format without a time part gives midnight. One with hh:mm keeps 09:30 but loses
    // the 15 seconds, because the format does not show them.
    const QDateTime midnight = vb::makeDate(QDate(2024, 3, 5));
    const DateCase cases[] = {
        {"", kMonthFirst, vb::makeDate(QDate(2024, 3, 5), QTime(9, 30, 15))}, // no format: date and time of day
        {"mm/dd/yyyy", kMonthFirst, midnight},
        {"dd/mm/yyyy", kDayFirst, midnight},
        {"dd mmm yyyy", kMonthFirst, midnight},
        {"dd mmm yyyy hh:mm am/pm", kDayFirst, vb::makeDate(QDate(2024, 3, 5), QTime(9, 30))},
        // 05/03/2024 reads as 3 May in a month-first locale: the day is kept, not swapped.
        {"dd/mm/yyyy", kMonthFirst, midnight},
        // Text that reads as no date at all.
        {"\"today\"", kMonthFirst, midnight},
        {"dd mmm", kMonthFirst, midnight},
    };
    // The pattern is printed on a failure, since all cases run inside one test.
    for (const DateCase& c : cases)
        EXPECT_EQ(data::defaultRowDate(c.dateDisplay, kNow, c.locale), c.expected) << c.dateDisplay;
}

class DefaultRowsTest : public seedtest::SeedTest
{
protected:
    void SetUp() override
    {
        SeedTest::SetUp();
        createFile(DatabaseFile::Accounts);
        createFile(DatabaseFile::Main);
        // Begins with the day, so the new Setup row is expected to hold July as its fiscal month.
        globals.ShortDateFormat = "dd/mm/yyyy";
    }

    // Returns the sole row of a table. A wrong count is recorded but does not end the test;
    // value(0) then gives the first row, or an empty map when there is none.
    QVariantMap only(DatabaseFile file, const char* table) const
    {
        const QList<QVariantMap> rows = rowsOf(file, QStringLiteral("SELECT * FROM [%1]").arg(table));
        EXPECT_EQ(rows.size(), 1) << table;
        return rows.value(0);
    }
};

TEST_F(DefaultRowsTest, NewFilesGetOneDefaultRowInEachTable)
{
    EXPECT_TRUE(data::WriteDefaultRows(globals, kNow, kDayFirst).isEmpty());

    const QVariantMap setup = only(DatabaseFile::Accounts, "Setup");
    EXPECT_EQ(setup["InvoiceHeading"], "Tax Invoice");
    EXPECT_EQ(setup["TAXNAME1"], "GST");
    EXPECT_EQ(setup["TAXNAME2"], "PST");
    EXPECT_EQ(setup["PrintName"], true);
    EXPECT_EQ(setup["FiscalMonth"], "July");
    EXPECT_EQ(setup["SalesTaxSystem"], false);

    const QDateTime startOfDay = vb::makeDate(QDate(2024, 3, 5), QTime(9, 30, 15));
    const QVariantMap invoice = only(DatabaseFile::Accounts, "tblInvoiceDetails");
    EXPECT_EQ(invoice["Include"], true);
    EXPECT_EQ(invoice["AP-Account"], "Sales");
    // G goes with the false SalesTaxSystem in the Setup row; a Setup row with true gives S, as the
    // next test shows.
    EXPECT_EQ(invoice["TaxSystem"], "G");
    EXPECT_EQ(invoice["Date"].toDateTime(), startOfDay); // no display format: the time of day too
    EXPECT_EQ(invoice["InvoiceNumber"], 0);

    const QVariantMap bill = only(DatabaseFile::Accounts, "Bill");
    EXPECT_EQ(bill["AccountType"], "Expense");
    EXPECT_EQ(bill["Date"].toDateTime(), startOfDay);

    const QVariantMap income = only(DatabaseFile::Accounts, "Income");
    EXPECT_EQ(income["AccountType"], "Income");
    EXPECT_EQ(income["AP-Account"], "Payroll Income");
    EXPECT_EQ(income["Date"].toDateTime(), startOfDay);

    const QVariantMap main = only(DatabaseFile::Main, "Setup");
    EXPECT_EQ(main["AdminPassword"], 0.0);
    EXPECT_EQ(main["DeleteAfterDays"], 30);
    EXPECT_EQ(main["BackupAfterDays"], 0);
}

TEST_F(DefaultRowsTest, ExistingRowsAreLeftAsTheyAreAndSetTheInvoiceTaxSystem)
{
    // -1 is how Visual Basic and Access store True. The invoice row does not exist yet, so it is
    // written in this run and takes its tax system from the Setup row found here.
    execute(DatabaseFile::Accounts, "INSERT INTO [Setup] ([InvoiceHeading], [SalesTaxSystem]) VALUES ('', -1)");
    // 7 differs from the default of 30, so an overwritten row would show.
    execute(DatabaseFile::Main, "INSERT INTO [Setup] ([DeleteAfterDays]) VALUES (7)");

    EXPECT_TRUE(data::WriteDefaultRows(globals, kNow, kDayFirst).isEmpty());

    const QVariantMap setup = only(DatabaseFile::Accounts, "Setup");
    EXPECT_EQ(setup["InvoiceHeading"], "");
    EXPECT_FALSE(setup["TAXNAME1"].isValid()); // no field of an existing row is filled in
    EXPECT_EQ(only(DatabaseFile::Accounts, "tblInvoiceDetails")["TaxSystem"], "S");
    EXPECT_EQ(only(DatabaseFile::Main, "Setup")["DeleteAfterDays"], 7);
}

TEST_F(DefaultRowsTest, TableEmptiedByTheUserGetsAFreshRowAtTheNextStart)
{
    ASSERT_TRUE(data::WriteDefaultRows(globals, kNow, kDayFirst).isEmpty());
    execute(DatabaseFile::Accounts, "DELETE FROM [Bill]");
    // With a display format now set, the fresh row holds the bare date: 18:00 on 9 April is stored
    // as midnight.
    globals.DateDisplay = "dd/mm/yyyy";
    const QDateTime later(QDate(2024, 4, 9), QTime(18, 0));

    ASSERT_TRUE(data::WriteDefaultRows(globals, later, kDayFirst).isEmpty());

    const QVariantMap bill = only(DatabaseFile::Accounts, "Bill");
    EXPECT_EQ(bill["AccountType"], "Expense");
    EXPECT_EQ(bill["Date"].toDateTime(), vb::makeDate(QDate(2024, 4, 9)));
    // Income still has its row from the first run and must not get a second.
    EXPECT_EQ(rowsOf(DatabaseFile::Accounts, "SELECT * FROM [Income]").size(), 1);
}

TEST_F(DefaultRowsTest, AccountsFileThatCannotBeOpenedStillLetsTheMainFileBeTreated)
{
    ASSERT_TRUE(QFile::remove(pathOf(DatabaseFile::Accounts)));

    const data::SeedFailures failures = data::WriteDefaultRows(globals, kNow, kDayFirst);

    // The accounts file is reported once as a whole, not once for each of its tables.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].path, pathOf(DatabaseFile::Accounts));
    EXPECT_EQ(failures[0].error.number, dao::Err::FileNotFound);
    EXPECT_EQ(only(DatabaseFile::Main, "Setup")["DeleteAfterDays"], 30);
}

TEST_F(DefaultRowsTest, ProgramsStartingTogetherWriteEachDefaultRowOnce)
{
    constexpr int kPrograms = 4;
    // The threads write to the same files, so each needs time to wait for the others' locks
    // instead of failing as busy.
    dao::Engine::instance().setBusyTimeout(10000);
    // Opens when kPrograms threads have arrived, so they begin at about the same moment. The count
    // must equal the number of threads, or they would wait for ever.
    std::latch start(kPrograms);
    // -1 marks a thread that stored no result. The vector has its full size before the threads
    // start and each writes its own element, so it needs no lock.
    std::vector<qsizetype> failures(kPrograms, -1);
    std::vector<std::thread> programs;
    for (int i = 0; i < kPrograms; ++i) {
        // i is copied because the loop changes it while threads run. The references stay valid
        // because the threads are joined before the test ends.
        programs.emplace_back([&, i] {
            start.arrive_and_wait();
            failures[i] = data::WriteDefaultRows(globals, kNow, kDayFirst).size();
        });
    }
    for (std::thread& t : programs)
        t.join();
    EXPECT_EQ(failures, std::vector<qsizetype>(kPrograms, 0));
    // A second row would mean that two programs both found the table empty before either had
    // written to it.
    for (const char* table : {"Setup", "tblInvoiceDetails", "Bill", "Income"})
        EXPECT_EQ(countOf(DatabaseFile::Accounts, table), 1) << table;
    EXPECT_EQ(countOf(DatabaseFile::Main, "Setup"), 1);
}

} // namespace
