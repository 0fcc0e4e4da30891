/*
 * Checks the name rules for income entries and the list of deduction names read back from the
 * accounts database. The first two tests are pure string checks; the fixture-based ones insert
 * Income rows and read the names again, so what they expect depends on the rows put in so far.
 */
#include "accounts/IncomeRules.h"

#include "AccountsFixture.h"

#include <gtest/gtest.h>

namespace {

using accounts::isPayrollAccount;

TEST(IncomeRulesTest, PayrollAccountsAreThoseNamingPayInAnyCase)
{
    const struct
    {
        const char* name;
        // The letters "pay" count anywhere in the name, so "REPAYMENT" passes, but they must be
        // adjacent, so "P A Y" fails.
        bool payroll;
    } cases[] = {{"Payroll Income", true}, {"Payments", true}, {"holiday pay", true}, {"REPAYMENT", true},
                 {"Salary", false},        {"", false},        {"P A Y", false}};
    for (const auto& c : cases)
        EXPECT_EQ(isPayrollAccount(QString::fromLatin1(c.name)), c.payroll) << c.name;
}

TEST(IncomeRulesTest, AnEntryMatchesIgnoringCase)
{
    const QStringList entries{QStringLiteral(" "), QStringLiteral("Super"), QStringLiteral("Tax")};
    // The result is a zero-based position: "tax" finds "Tax" at 2. A blank entry can be matched
    // like the others, and "Taxes" gives -1 because the whole text must agree.
    EXPECT_EQ(accounts::matchingEntry(entries, QStringLiteral("tax")), 2);
    EXPECT_EQ(accounts::matchingEntry(entries, QStringLiteral(" ")), 0);
    EXPECT_EQ(accounts::matchingEntry(entries, QStringLiteral("Taxes")), -1);
}

class DeductionNamesTest : public accountstest::AccountsFixture
{
};

TEST_F(DeductionNamesTest, EachNameOfAnyColumnIsListedOnceAfterOneBlank)
{
    EXPECT_EQ(*accounts::ReadDeductionNames(m_accounts), QStringList{QStringLiteral(" ")});
    insert(m_accounts, QStringLiteral("Income"),
           {{"DeductionName1", QStringLiteral("Tax")},
            {"DeductionName2", QStringLiteral("Union")},
            {"DeductionName10", QStringLiteral("super")}});
    insert(m_accounts, QStringLiteral("Income"),
           {{"DeductionName1", QStringLiteral("")},
            {"DeductionName3", QStringLiteral("TAX")},
            {"DeductionName9", QStringLiteral("Union")},
            {"DeductionName4", QStringLiteral("Health Fund")}});
    insert(m_accounts, QStringLiteral("Income"), {{"Vendor", QStringLiteral("no deductions")}});
    const dao::Result<QStringList> names = accounts::ReadDeductionNames(m_accounts);
    ASSERT_TRUE(names);
    // Tax, Union, super and Health Fund are four distinct names once case and repeats are ignored;
    // the leading blank makes five, and the empty DeductionName1 adds nothing.
    ASSERT_EQ(names->size(), 5) << names->join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(names->at(0), QStringLiteral(" "));
    EXPECT_EQ(names->at(1), QStringLiteral("Health Fund"));
    EXPECT_EQ(names->at(2), QStringLiteral("super"));
    // Compared in upper case because either spelling, "Tax" or "TAX", may be the one kept.
    EXPECT_EQ(names->at(3).toUpper(), QStringLiteral("TAX"));
    EXPECT_EQ(names->at(4), QStringLiteral("Union"));
}

TEST_F(DeductionNamesTest, AMissingFileIsAFailureNotAList)
{
    EXPECT_FALSE(accounts::ReadDeductionNames(homeFile(QStringLiteral("missing/ACCOUNTS.MDB"))));
}

} // namespace
