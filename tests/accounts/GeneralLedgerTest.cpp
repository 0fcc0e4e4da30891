/*
 * Checks a general ledger at two levels: the figures computed from database rows, and the printed
 * output built from them. A test inserts bills, payments, invoices or receipts through the
 * fixture, then either reads a ledger section for one account and compares its lines and totals,
 * or runs the print routine and inspects the output or the message it raises. The same quarter of
 * data feeds several tests, so its amounts and dates are tied to the expected figures in more than
 * one place. Reading gives a nested result: the outer level tells whether the read succeeded, the
 * inner one whether the account has a section at all.
 */
#include "accounts/GeneralLedger.h"

#include "AccountsReportFixture.h"
#include "accounts/AccountsReports.h"
#include "accounts/basCreateAccountsDB.h"
#include "data/Globals.h"
#include "data/SeedSupport.h"
#include "support/ScriptedDialogs.h"

#include <QRegularExpression>

namespace {

using accounts::Currency;
using accounts::Period;

// Takes whole currency units, so money(60) is 6000 cents. An amount with a fraction has to go
// through fromCents directly, as 206.25 does with 20625.
Currency money(std::int64_t whole)
{
    return Currency::fromCents(whole * 100);
}

class GeneralLedgerTest : public accountstest::AccountsReportFixture
{
protected:
    void SetUp() override
    {
        // The override hides the base version, so the base setup runs only because it is called
        // here.
        AccountsReportFixture::SetUp();
        // The print tests depend on this day-first format: they look for 5 October as
        // "05/10/2025".
        data::appGlobals().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        insert(m_accounts, QStringLiteral("Setup"), {{"FiscalMonth", "July"}});
    }
    // Returns the id of the new row, which pay() needs to attach a payment to it. Type 0 ends up
    // in the debit column and type 1 in the credit column. The vendor carries a trailing space on
    // purpose, because a test expects the name back without it.
    qint64 bill(const QString& account, QDate date, double total, const QString& reference, int type = 0)
    {
        return insert(m_accounts, QStringLiteral("Bill"),
                      {{"AP-Account", account},
                       {"Date", date},
                       {"Vendor", QStringLiteral("FERRO TILING ")},
                       {"Reference", reference},
                       {"TotalAmount", total},
                       {"Type", type}});
    }
    // The payment belongs to its bill through the id alone; its reference is free to differ from
    // the bill's and its date may fall outside the bill's period.
    void pay(qint64 id, QDate date, double amount, const QString& reference)
    {
        insert(m_accounts, QStringLiteral("Payments"),
               {{"ID", id}, {"Date", date}, {"Amount", amount}, {"Reference", reference}});
    }
    // A quarter of the July year: an earlier bill part paid, one paid the same day, one paid twice later (once
    // under another reference), once more after the quarter, and a credit.
    void quarter()
    {
        const QString power = QStringLiteral("ELECTRICITY");
        // Dated before the quarter but after 1 July, so this pair shows up only as an opening
        // balance of 100 - 40 = 60.
        pay(bill(power, QDate(2025, 8, 10), 100, QStringLiteral("A")), QDate(2025, 8, 20), 40, QStringLiteral("A"));
        pay(bill(power, QDate(2025, 10, 5), 100, QStringLiteral("B")), QDate(2025, 10, 5), 100, QStringLiteral("B"));
        // The id is kept because three payments hang on this bill. The two inside the quarter
        // become lines of their own, while the 25 of January must not count.
        const qint64 c = bill(power, QDate(2025, 10, 10), 200, QStringLiteral("C"));
        pay(c, QDate(2025, 11, 1), 50, QStringLiteral("CHQ1"));
        pay(c, QDate(2025, 11, 15), 50, QStringLiteral("C-renamed"));
        pay(c, QDate(2026, 1, 5), 25, QStringLiteral("late"));
        bill(power, QDate(2025, 12, 1), 30, QStringLiteral("D"), 1);
        bill(QStringLiteral("WATER"), QDate(2025, 10, 7), 999, QStringLiteral("W"));
    }
    // Both end dates belong to the period; rows dated 1 October and 31 December are expected among
    // its lines.
    const Period m_quarter{QDate(2025, 10, 1), QDate(2025, 12, 31)};
    // The first callable reads the fiscal month from the Setup row that SetUp() inserts. The other
    // two are stubs: one answers false, the other does nothing.
    const accounts::FiscalStartSeams m_fiscal{[] { return accounts::GetAccountsSetup(QStringLiteral("FiscalMonth")); },
                                              [] { return false; }, [] {}};
};

TEST_F(GeneralLedgerTest, PaymentsByBillUpToThePeriodEndAndAnOpeningBalance)
{
    quarter();
    dao::Result<dao::Database> db = data::openShared(m_accounts);
    ASSERT_TRUE(db);
    const auto section = accounts::readLedger(*db, QStringLiteral("ELECTRICITY"), m_quarter, QDate(2025, 7, 1));
    ASSERT_TRUE(section && *section);
    const accounts::LedgerSection& s = **section;
    EXPECT_EQ(s.opening, money(60));
    struct Line
    {
        QDate date;
        const char* reference;
        std::optional<Currency> debit;
        std::optional<Currency> credit;
        Currency balance;
    };
    // The balance runs on from the opening 60: 60 + 100 - 100 = 60, then 260, 210, 160 and 130.
    // The payment of B, with the same date and reference, shares the bill's line. An empty debit
    // means the line has none, which differs from the zero credit shown on the unpaid line of C.
    const Line expected[] = {
        {QDate(2025, 10, 5), "B", money(100), money(100), money(60)},
        {QDate(2025, 10, 10), "C", money(200), money(0), money(260)},
        {QDate(2025, 11, 1), "CHQ1", {}, money(50), money(210)},
        {QDate(2025, 11, 15), "C-renamed", {}, money(50), money(160)},
        {QDate(2025, 12, 1), "D", {}, money(30), money(130)},
    };
    // Must stop the test on a mismatch, since the loop below indexes the lines by the length of
    // the expected table.
    ASSERT_EQ(s.lines.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const accounts::LedgerLine& l = s.lines[static_cast<qsizetype>(i)];
        EXPECT_EQ(l.date, expected[i].date) << i;
        EXPECT_EQ(l.reference, QString::fromLatin1(expected[i].reference)) << i;
        EXPECT_EQ(l.debit, expected[i].debit) << i;
        EXPECT_EQ(l.credit, expected[i].credit) << i;
        EXPECT_EQ(l.balance, expected[i].balance) << i;
    }
    EXPECT_EQ(s.lines[0].name, QStringLiteral("FERRO TILING"));
    // The totals agree with the lines: opening + debits - credits.
    EXPECT_EQ(s.debitTotal, money(300));
    EXPECT_EQ(s.creditTotal, money(230));
    EXPECT_EQ(s.balance, money(130));

    // Without a fiscal start there is no opening balance; an account without rows in the period has no section.
    const auto noStart = accounts::readLedger(*db, QStringLiteral("ELECTRICITY"), m_quarter, QDate());
    ASSERT_TRUE(noStart && *noStart);
    EXPECT_EQ((*noStart)->opening, Currency());
    // The lines are the same but start from zero: 300 - 230 = 70.
    EXPECT_EQ((*noStart)->balance, money(70));
    const auto none = accounts::readLedger(*db, QStringLiteral("GAS"), m_quarter, QDate(2025, 7, 1));
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    // An apostrophe in the account name is only a character.
    const auto quoted = accounts::readLedger(*db, QStringLiteral("O'Hara's"), m_quarter, QDate());
    ASSERT_TRUE(quoted);
    EXPECT_FALSE(*quoted);
}

// Nearly every amount is a different power of two, so a sum reveals which rows went into it. The
// opening 3 is 1 + 2, and the balance 15 adds 4 and 8; the 1000 from before the fiscal year and
// the 16 from after the quarter would be plain to see.
TEST_F(GeneralLedgerTest, RowsOnTheEdgesFallOnTheirSideOfThePeriodStart)
{
    const QString gas = QStringLiteral("GAS");
    bill(gas, QDate(2025, 6, 30), 1000, QStringLiteral("before the year"));
    bill(gas, QDate(2025, 7, 1), 1, QStringLiteral("year start"));
    bill(gas, QDate(2025, 9, 30), 2, QStringLiteral("eve"));
    bill(gas, QDate(2025, 10, 1), 4, QStringLiteral("first day"));
    bill(gas, QDate(2025, 12, 31), 8, QStringLiteral("last day"));
    bill(gas, QDate(2026, 1, 1), 16, QStringLiteral("after"));
    bill(QStringLiteral("WATER"), QDate(2025, 9, 1), 5, QStringLiteral("only before"));
    dao::Result<dao::Database> db = data::openShared(m_accounts);
    ASSERT_TRUE(db);
    const auto section = accounts::readLedger(*db, gas, m_quarter, QDate(2025, 7, 1));
    ASSERT_TRUE(section && *section);
    EXPECT_EQ((*section)->opening, money(3));
    ASSERT_EQ((*section)->lines.size(), 2);
    EXPECT_EQ((*section)->lines[0].reference, QStringLiteral("first day"));
    EXPECT_EQ((*section)->lines[1].reference, QStringLiteral("last day"));
    EXPECT_EQ((*section)->balance, money(15));
    // Rows before the period alone make no section.
    const auto water = accounts::readLedger(*db, QStringLiteral("WATER"), m_quarter, QDate(2025, 7, 1));
    ASSERT_TRUE(water);
    EXPECT_FALSE(*water);
}

TEST_F(GeneralLedgerTest, AnOrdinaryInvoiceShowsInTheLedgerOfSales)
{
    // A finalised invoice of 206.25 booked to "Sales" with a part payment of 100.00 in the quarter.
    insert(m_accounts, QStringLiteral("tblInvoiceDetails"),
           {{"InvoiceNumber", 31},
            {"Name", QStringLiteral("Ferro Tiling")},
            {"AP-Account", QStringLiteral("Sales")},
            {"InvoiceStatus", true},
            {"Invisible", false},
            {"Total", 206.25},
            {"Date", QDate(2025, 10, 3)}});
    // The receipt carries the invoice number as a floating-point value while the invoice holds an
    // integer, and the two still have to match.
    insert(m_accounts, QStringLiteral("Income"),
           {{"InvoiceNumber", 31.0},
            {"Amount", 100.0},
            {"Reference", QStringLiteral("31")},
            {"Date", QDate(2025, 11, 3)}});
    dao::Result<dao::Database> db = data::openShared(m_accounts);
    ASSERT_TRUE(db);
    const auto section = accounts::readLedger(*db, QStringLiteral("Sales"), m_quarter, QDate(2025, 7, 1));
    ASSERT_TRUE(section && *section);
    EXPECT_EQ((*section)->debitTotal, Currency::fromCents(20625));
    EXPECT_EQ((*section)->creditTotal, money(100));
    EXPECT_EQ((*section)->balance, Currency::fromCents(10625));
}

TEST_F(GeneralLedgerTest, OneReaderOverSeveralAccountsGivesEachOnlyItsOwnPayments)
{
    quarter();
    pay(bill(QStringLiteral("WATER"), QDate(2025, 11, 2), 10, QStringLiteral("X")), QDate(2025, 11, 9), 4,
        QStringLiteral("X"));
    // Two invoices of the two sales accounts, each with a receipt.
    for (const auto& [number, account] : {std::pair{31, "Sales"}, std::pair{32, "Sales - Service and Repairs"}}) {
        // "Sales" is also the beginning of the other account's name. Receipts of 31 and 32 tell
        // the accounts apart; mixing them would give 63.
        insert(m_accounts, QStringLiteral("tblInvoiceDetails"),
               {{"InvoiceNumber", number},
                {"AP-Account", QString::fromLatin1(account)},
                {"InvoiceStatus", true},
                {"Invisible", false},
                {"Total", 50.0 * number},
                {"Date", QDate(2025, 10, 3)}});
        insert(
            m_accounts, QStringLiteral("Income"),
            {{"InvoiceNumber", static_cast<double>(number)}, {"Amount", 1.0 * number}, {"Date", QDate(2025, 11, 3)}});
    }
    dao::Result<dao::Database> db = data::openShared(m_accounts);
    ASSERT_TRUE(db);
    // One reader serves the whole list, and its answers are compared with a fresh readLedger()
    // call for each name.
    accounts::LedgerReader reader(*db, m_quarter, QDate(2025, 7, 1));
    const QStringList names{"ELECTRICITY", "Sales", "GAS", "WATER", "Sales - Service and Repairs"};
    for (const QString& name : names) {
        const auto together = reader.read(name);
        const auto alone = accounts::readLedger(*db, name, m_quarter, QDate(2025, 7, 1));
        ASSERT_TRUE(together && alone) << qPrintable(name);
        ASSERT_EQ(together->has_value(), alone->has_value()) << qPrintable(name);
        // GAS has no rows. Both sides were just found to agree on that, so there is no section to
        // dereference.
        if (!*alone)
            continue;
        EXPECT_EQ((*together)->lines.size(), (*alone)->lines.size()) << qPrintable(name);
        EXPECT_EQ((*together)->creditTotal, (*alone)->creditTotal) << qPrintable(name);
        EXPECT_EQ((*together)->balance, (*alone)->balance) << qPrintable(name);
    }
    // Reads the accounts again from the same reader, which must still give full answers after the
    // loop.
    EXPECT_EQ((**reader.read(QStringLiteral("ELECTRICITY"))).balance, money(130));
    EXPECT_EQ((**reader.read(QStringLiteral("WATER"))).creditTotal, money(4));
    EXPECT_EQ((**reader.read(QStringLiteral("Sales"))).creditTotal, money(31));
    EXPECT_EQ((**reader.read(QStringLiteral("Sales - Service and Repairs"))).creditTotal, money(32));
}

TEST_F(GeneralLedgerTest, SingleAccountPrintsHeadingLinesAndTotals)
{
    quarter();
    accounts::PrintGeneralLedger(QStringLiteral("ELECTRICITY"), m_quarter, false, {}, m_fiscal, env);
    expectGolden("ledger_quarter.tmp");
}

TEST_F(GeneralLedgerTest, AllAccountsSkipEmptyEntriesAndBreakPagesAt45Lines)
{
    quarter();
    // The remainder keeps the dates within 1 to 28 November, inside the quarter. With the bill W
    // this gives WATER 51 lines, more than one page of 45 but less than two, hence two headings;
    // ELECTRICITY has five lines and one heading.
    for (int day = 1; day <= 50; ++day)
        bill(QStringLiteral("WATER"), QDate(2025, 11, 1).addDays(day % 28), 1, QStringLiteral("R%1").arg(day));
    accounts::PrintGeneralLedger(
        {}, m_quarter, true, {QString(), QStringLiteral("GAS"), QStringLiteral("ELECTRICITY"), QStringLiteral("WATER")},
        m_fiscal, env);
    expectGolden("ledger_all.tmp");
    EXPECT_EQ(script().count("General Ledger - WATER"), 2);
    EXPECT_EQ(script().count("General Ledger - ELECTRICITY"), 1);
}

TEST_F(GeneralLedgerTest, ALongReferenceStaysInItsColumnAndTheRuleClearsTheHeadings)
{
    quarter();
    const QString reference = QStringLiteral("INV-2025-000012345-HOUSEHOLD-POWER");
    bill(QStringLiteral("ELECTRICITY"), QDate(2025, 11, 20), 10, reference);
    accounts::PrintGeneralLedger(QStringLiteral("ELECTRICITY"), m_quarter, false, {}, m_fiscal, env);
    const QString text = QString::fromUtf8(script());
    // Returns the first captured number of the first match. A missing match is recorded as a
    // failure but does not stop the test, because a fatal assertion cannot be used in a lambda
    // that returns a value; the result is then 0.
    const auto yOf = [&](const QString& pattern) {
        const QRegularExpressionMatch m = QRegularExpression(pattern).match(text);
        EXPECT_TRUE(m.hasMatch()) << pattern.toStdString();
        return m.captured(1).toDouble();
    };
    // The rule under the headings lies below their line, one row high.
    const double headings = yOf(QStringLiteral(R"re(LPRINT 2,([\d.]+), "DATE")re"));
    // Bills B and C print on neighbouring lines, so the difference of their positions is the
    // height of one row.
    const double row = yOf(QStringLiteral(R"re(LPRINT 2,([\d.]+), "10/10/2025")re")) -
                       yOf(QStringLiteral(R"re(LPRINT 2,([\d.]+), "05/10/2025")re"));
    EXPECT_GE(yOf(QStringLiteral(R"re(LINE \(5,([\d.]+)\))re")), headings + row);
    // The reference is cut to the 27 mm of its column (a character of this printer is 1.76 mm at 10 points),
    // and the vendor beside it is printed.
    const QRegularExpressionMatch cell =
        QRegularExpression(QStringLiteral(R"re(LPRINT 25,[\d.]+, "(INV-[^"]*)")re")).match(text);
    ASSERT_TRUE(cell.hasMatch());
    const QString printed = cell.captured(1);
    EXPECT_FALSE(printed.isEmpty());
    // The text must be cut at its end, not shortened in the middle.
    EXPECT_TRUE(reference.startsWith(printed));
    // At this width 15 characters take about 26.5 mm and 16 about 28.2 mm, so at most 15 of the 34
    // can appear.
    EXPECT_LE(printed.size() * 100.0 / 56.7, 27.0) << printed.toStdString();
}

TEST_F(GeneralLedgerTest, NoRowsSaysSoAndStartsNoJob)
{
    testsupport::ScriptedAnswers script;
    // The answer is queued before printing, ready for the message that the print call raises.
    script.answer(dialogs::Answer::OK);
    accounts::PrintGeneralLedger(QStringLiteral("GAS"), m_quarter, false, {}, m_fiscal, env);
    EXPECT_TRUE(jobs.isEmpty());
    EXPECT_EQ(script.lastMessage(), QStringLiteral("No Records"));
}

} // namespace
