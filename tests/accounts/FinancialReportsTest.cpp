/*
 * Runs the printed financial reports against a small accounts database and inspects the print
 * script they produce. Each test inserts bills, income or deductions, calls one print function
 * with the fixture's env, and then compares the script with a golden file or searches its lines.
 * The period is the same quarter throughout, with a fiscal year from July, so the period and year
 * columns can differ.
 */
#include "accounts/FinancialReports.h"

#include "AccountsReportFixture.h"
#include "support/ScriptedDialogs.h"

#include <QFile>

namespace {

using accounts::Period;

QDateTime at(QDate date)
{
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

class FinancialReportsTest : public accountstest::AccountsReportFixture
{
protected:
    void SetUp() override
    {
        // The base must run first: it creates the database that the Setup row goes into.
        AccountsReportFixture::SetUp();
        // July as the fiscal month makes the year column start on 1 July 2025 for the quarter used
        // here. Only the first tax is switched on.
        insert(m_accounts, QStringLiteral("Setup"),
               {{"FiscalMonth", "July"}, {"GST", true}, {"PST", false}, {"TAXNAME1", "GST"}, {"TAXNAME2", "PST"}});
    }
    void account(const QString& name, const QString& type)
    {
        insert(m_accounts, QStringLiteral("Accounts"), {{"Name", name}, {"Type", type}});
    }
    // The bill is dated and paid on the same day, so the tests place it in a column with one date.
    void paidBill(const QString& account, QDate paidOn, double amount, double gst = 0)
    {
        insert(m_accounts, QStringLiteral("Bill"),
               {{"AP-Account", account},
                {"Date", at(paidOn)},
                {"DatePaid", at(paidOn)},
                {"Paid", true},
                {"Amount", amount},
                {"GST", gst}});
    }
    // The slot picks the pair of columns: slot 2 fills DeductionName2 and DeductionAmt2.
    void deduction(QDate date, int slot, const QString& name, double amount)
    {
        insert(m_accounts, QStringLiteral("Income"),
               {{"Date", at(date)},
                {QStringLiteral("DeductionName%1").arg(slot), name},
                {QStringLiteral("DeductionAmt%1").arg(slot), amount}});
    }
    // The lines of the script from the first that holds `from`.
    QList<QByteArray> linesFrom(const QByteArray& from) const
    {
        const QList<QByteArray> all = script().split('\n');
        for (qsizetype i = 0; i < all.size(); ++i)
            if (all[i].contains(from))
                return all.mid(i);
        // This failure doesn't stop the test, and the caller gets an empty list; check its size
        // before indexing.
        ADD_FAILURE() << "no line with " << from.toStdString();
        return {};
    }

    const Period m_quarter{QDate(2025, 10, 1), QDate(2025, 12, 31)};
};

TEST_F(FinancialReportsTest, ExpenseReportPrintsAccountsTotalsAndGroupedAmounts)
{
    account(QStringLiteral("Electricity"), QStringLiteral("Expense"));
    account(QStringLiteral("Telephone"), QStringLiteral("Expense"));
    // An account without bills, to show what the report does with it.
    account(QStringLiteral("Water"), QStringLiteral("Expense"));
    paidBill(QStringLiteral("Electricity"), QDate(2025, 11, 3), 100);
    // August lies before the quarter but after 1 July.
    paidBill(QStringLiteral("Telephone"), QDate(2025, 8, 3), 1234.5); // the year column only
    accounts::PrintIncomeExpenseReport(true, m_quarter, env);
    expectGolden("expense_report.tmp");
    EXPECT_TRUE(script().contains("\"Bills count on the days they were paid, each part payment on its own day.\""));
}

TEST_F(FinancialReportsTest, IncomeReportWithoutRowsPrintsZeroTotals)
{
    accounts::PrintIncomeExpenseReport(false, m_quarter, env);
    const QByteArray s = script();
    EXPECT_TRUE(s.contains("\"INCOME REPORT - 01/10/2025 to 31/12/2025\""));
    EXPECT_TRUE(s.contains("\"Income counts on its date; an invoice counts each payment on the day it came in.\""))
        << "the page says on which day what counts";
    EXPECT_FALSE(s.contains("\"Income\""));
    // One zero for the period total and one for the year total; with no rows there is no "Income"
    // line either.
    EXPECT_EQ(s.count("\"$0.00\""), 2);
    EXPECT_TRUE(s.contains("\"END REPORT\""));
}

TEST_F(FinancialReportsTest, ProfitAndLossShowsANetLossInParentheses)
{
    account(QStringLiteral("Electricity"), QStringLiteral("Expense"));
    paidBill(QStringLiteral("Electricity"), QDate(2025, 11, 3), 250);
    insert(m_accounts, QStringLiteral("Income"),
           {{"Date", at(QDate(2025, 8, 1))}, {"AP-Account", "Interest"}, {"AccountType", "Income"}, {"Amount", 40}});
    accounts::PrintProfitAndLoss(m_quarter, true, QStringLiteral("1/10/25"), QStringLiteral("31/12/2025"), env);
    expectGolden("profit_and_loss.tmp");
    EXPECT_TRUE(script().contains("\"Invoices and bills count on the days they were paid, each part payment on its own "
                                  "day; other income on its date.\""));
    // The amounts follow their label as separate print commands, the period at 8400 and the year
    // at 11400. The quarter has only the bill, 0 - 250 = -250; the year also has the August
    // interest, 40 - 250 = -210.
    const QList<QByteArray> net = linesFrom("\"NET PROFIT/(LOSS)\"");
    ASSERT_GE(net.size(), 4);
    EXPECT_TRUE(net[2].startsWith("RPRINT 8400,") && net[2].contains("\"($250.00)\"")) << net[2].toStdString();
    EXPECT_TRUE(net[3].startsWith("RPRINT 11400,") && net[3].contains("\"($210.00)\"")) << net[3].toStdString();
}

TEST_F(FinancialReportsTest, DeductionsReportListsNamesRowsAndTotals)
{
    deduction(QDate(2025, 10, 5), 2, QStringLiteral("Union Dues"), 10);
    // Another slot, lower case and a trailing blank: the sums still treat this as the "Union Dues"
    // above, 10 + 12 = 22 in total.
    deduction(QDate(2025, 10, 12), 5, QStringLiteral("union dues "), 12);
    deduction(QDate(2025, 10, 20), 1, QStringLiteral("Refund"), -30);
    accounts::PrintDeductionsReport(m_quarter, env);
    expectGolden("deductions.tmp");
}

TEST_F(FinancialReportsTest, DeductionsBreakPagesAtTheFortyNinthCountedLine)
{
    // 48 rows and a total fill the first page; the total's check starts the second page (counting 1), which the
    // next name's first row then opens below the heading; its 48th row is the 49th count and opens a third.
    for (int day = 0; day < 48; ++day)
        deduction(QDate(2025, 10, 1).addDays(day), 1, QStringLiteral("Alpha"), 1);
    // Day 0 is 1 October, so the 48th row falls on 17 November and the 49th on 18 November, all
    // within the quarter.
    for (int day = 0; day < 49; ++day)
        deduction(QDate(2025, 10, 1).addDays(day), 2, QStringLiteral("Beta"), -1);
    accounts::PrintDeductionsReport(m_quarter, env);
    const QByteArray s = script();
    EXPECT_EQ(s.count("NEWPAGE"), 2);
    // The heading is printed once on each of the three pages.
    EXPECT_EQ(s.count("PAYROLL DEDUCTIONS REPORT - 01/10/2025 to 31/12/2025"), 3);

    const QList<QByteArray> second = linesFrom("NEWPAGE");
    ASSERT_FALSE(second.isEmpty());
    // The total of 48 stays on the first page, before the break.
    EXPECT_TRUE(s.indexOf("\"$48.00\"") < s.indexOf("NEWPAGE"));
    // On the second page, the heading, then Beta's name with its first row.
    qsizetype beta = -1;
    // The list runs from the first page break to the end of the script, so it covers the third
    // page as well; the name isn't repeated there, as checked below.
    for (qsizetype i = 0; i < second.size(); ++i)
        if (second[i].contains("\"Beta\""))
            beta = i;
    // Index 0 is the page break itself, so a name that was found lies above 0; -1 means it wasn't.
    ASSERT_GT(beta, 0);
    EXPECT_TRUE(second[beta + 1].contains("\"01/10/2025\"")) << second[beta + 1].toStdString();
    const QByteArray third = s.mid(s.lastIndexOf("NEWPAGE"));
    EXPECT_TRUE(third.contains("\"17/11/2025\"")); // Beta's 48th row
    EXPECT_FALSE(third.contains("\"16/11/2025\""));
    EXPECT_FALSE(third.contains("\"Beta\""));
    // Alpha's 48 less Beta's 49 leaves -1.
    EXPECT_TRUE(third.contains("\"($1.00)\"")); // the grand total, alone
}

TEST_F(FinancialReportsTest, AFailingReadShowsOneMessageAndStartsNoJob)
{
    ASSERT_TRUE(QFile::remove(m_accounts));
    // Leaves an empty file at the path: it exists but is no database, so the report's read fails.
    ASSERT_TRUE(QFile(m_accounts).open(QIODevice::WriteOnly));
    testsupport::ScriptedAnswers answers;
    // The answer must be queued before the report runs, because the error message is shown during
    // the call.
    answers.answer(dialogs::Answer::OK);
    accounts::PrintDeductionsReport(m_quarter, env);
    // The data is read before a print job starts, so a failed read leaves no partial job behind.
    EXPECT_TRUE(jobs.isEmpty());
    EXPECT_TRUE(answers.lastMessage().startsWith(QStringLiteral("Error: "))) << answers.lastMessage().toStdString();
}

} // namespace
