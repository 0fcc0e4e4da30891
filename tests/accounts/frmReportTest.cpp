/*
 * Checks how the report form turns a chosen period into two dates and hands them to the right
 * report. The fixture replaces the ledger starter with one that records its arguments, and fixes
 * today's date, so no report is run and the expected years do not depend on the clock. Setup and
 * bill rows must be inserted before the form is built, since it works out its year lists on
 * opening. Tests then call the form's handlers directly and compare the text of the date boxes or
 * the recorded calls.
 */
#include "accounts/frmReport.h"

#include "AccountsFixture.h"
#include "data/Globals.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using accounts::frmReport;

// The arguments of one ledger start, kept so that a test can check them after OK.
struct LedgerCall
{
    QString account;
    QDate from;
    QDate to;
    bool all = false;
    QStringList accounts;
};

class frmReportTest : public accountstest::AccountsFixture
{
protected:
    void SetUp() override
    {
        AccountsFixture::SetUp();
        data::appGlobals().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        // The starters are shared by the whole program, so the originals are kept here and put
        // back in TearDown. The replacements capture this fixture and must not outlive it.
        m_saved = accounts::reportStarters();
        accounts::reportStarters().today = [this] { return m_today; };
        accounts::reportStarters().ledger = [this](const QString& account, QDate from, QDate to, bool all,
                                                   const QStringList& names) {
            m_ledger << LedgerCall{account, from, to, all, names};
        };
    }
    void TearDown() override
    {
        accounts::reportStarters() = m_saved;
        AccountsFixture::TearDown();
    }
    void fiscalMonth(const char* month) { insert(m_accounts, QStringLiteral("Setup"), {{"FiscalMonth", month}}); }
    // Only the date and the account are filled in: the date sets where the year list begins, the
    // account is offered for the ledger.
    void billOn(QDate date, const QString& account)
    {
        insert(m_accounts, QStringLiteral("Bill"), {{"Date", date}, {"AP-Account", account}});
    }

    // With a July start this day falls in 2025/2026; in calendar years it falls in 2026.
    QDate m_today{2026, 3, 15};
    QList<LedgerCall> m_ledger;
    accounts::ReportStarters m_saved;
};

TEST_F(frmReportTest, OpensOnTheFinancialYearThatHoldsToday)
{
    fiscalMonth("July");
    billOn(QDate(2003, 8, 10), QStringLiteral("ELECTRICITY"));
    frmReport form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Accounting - Report Selection"));
    // The list starts one year before the oldest bill's: August 2003 belongs to 2003/2004, so
    // 2002/2003 comes first.
    EXPECT_EQ(form.cmbFinYear->itemText(0), QStringLiteral("2002/2003"));
    EXPECT_EQ(form.cmbFinYear->currentText(), QStringLiteral("2025/2026"));
    EXPECT_EQ(form.cmbFinYear->currentIndex(), form.cmbFinYear->count() - 1);
    EXPECT_EQ(form.cmbMonth->itemText(0), QStringLiteral("Jul"));
    EXPECT_EQ(form.cmbMonth->currentText(), QStringLiteral("Mar"));
    EXPECT_EQ(form.cmbYear->currentText(), QStringLiteral("2026"));
    EXPECT_EQ(form.txtFrom->text(), QStringLiteral("01/07/2025"));
    EXPECT_EQ(form.txtTo->text(), QStringLiteral("30/06/2026"));
    EXPECT_TRUE(form.optReport[2]->isChecked());
    EXPECT_FALSE(form.chkTrading->isHidden());

    // Another financial year changes the dates at once; a quarter uses the list's choice.
    form.cmbFinYear->setCurrentIndex(0);
    // Setting the index from code does not emit activated, which Qt sends only for a user's
    // choice, so it is emitted by hand.
    Q_EMIT form.cmbFinYear->activated(0);
    EXPECT_EQ(form.txtFrom->text(), QStringLiteral("01/07/2002"));
    // Period 7 is the last quarter of the financial year: for 2002/2003 starting in July, April to
    // June 2003.
    form.OPT_Period_Click(7);
    EXPECT_EQ(form.txtFrom->text(), QStringLiteral("01/04/2003"));
    EXPECT_EQ(form.txtTo->text(), QStringLiteral("30/06/2003"));
    // Period 11 ignores the chosen year and runs from 1900 up to the fixed today.
    form.OPT_Period_DblClick(11);
    EXPECT_EQ(form.txtFrom->text(), QStringLiteral("01/01/1900"));
    EXPECT_EQ(form.txtTo->text(), QStringLiteral("15/03/2026"));
}

TEST_F(frmReportTest, NoBillAndNoFiscalMonthStartLastYearInCalendarYears)
{
    frmReport form;
    // Without bills the list counts from today instead, again beginning one year earlier.
    EXPECT_EQ(form.cmbFinYear->itemText(0), QStringLiteral("2025"));
    EXPECT_EQ(form.cmbFinYear->currentText(), QStringLiteral("2026"));
    EXPECT_EQ(form.txtFrom->text(), QStringLiteral("01/01/2026"));
    EXPECT_EQ(form.txtTo->text(), QStringLiteral("31/12/2026"));
}

TEST_F(frmReportTest, MonthFirstDatesReachTheReportAsTheSameDays)
{
    data::appGlobals().ShortDateFormat = QStringLiteral("mm/dd/yyyy");
    fiscalMonth("July");
    billOn(QDate(2023, 5, 1), QStringLiteral("ELECTRICITY"));
    frmReport form;
    form.OPT_Period_Click(0);
    form.cmbYear->setCurrentIndex(form.cmbYear->findText(QStringLiteral("2024")));
    form.cmbMonth->setCurrentIndex(form.cmbMonth->findText(QStringLiteral("Feb")));
    // The lists were set from code, not picked by a user, so the dates are worked out by an
    // explicit call. February 2024 ends on the 29th, a leap day.
    form.GetPeriod();
    EXPECT_EQ(form.txtFrom->text(), QStringLiteral("02/01/2024"));
    EXPECT_EQ(form.txtTo->text(), QStringLiteral("02/29/2024"));
    form.optReport_Click(4);
    EXPECT_EQ(form.chkTrading->text(), QStringLiteral("All"));
    EXPECT_EQ(form.cboAccount->count(), 1);
    // An account that holds only invoices is offered too, beside the bills' accounts.
    insert(
        m_accounts, QStringLiteral("tblInvoiceDetails"),
        {{"InvoiceNumber", 3}, {"AP-Account", QStringLiteral("Sales")}, {"InvoiceStatus", true}, {"Invisible", false}});
    // Choosing the ledger again reloads the accounts, which is how the invoice added after the
    // form opened gets in.
    form.optReport_Click(4);
    ASSERT_EQ(form.cboAccount->count(), 2);
    EXPECT_EQ(form.cboAccount->itemText(1), QStringLiteral("Sales"));
    form.cboAccount->setCurrentIndex(0);
    form.cmd_OK_Click();
    ASSERT_EQ(m_ledger.size(), 1);
    EXPECT_EQ(m_ledger[0].account, QStringLiteral("ELECTRICITY"));
    // "02/01/2024" read day first would be 2 January; 1 February shows that the box is read in the
    // same order it was written.
    EXPECT_EQ(m_ledger[0].from, QDate(2024, 2, 1));
    EXPECT_EQ(m_ledger[0].to, QDate(2024, 2, 29));
}

TEST_F(frmReportTest, TheDateBoxesShowWholeDatesWithTheGeneralLedgerChosen)
{
    // A long account name widens the account list, which could squeeze the date boxes next to it.
    billOn(QDate(2023, 5, 1), QStringLiteral("Motor Vehicle - Registration/Insurance"));
    frmReport form;
    form.show();
    form.optReport_Click(4);
    QApplication::processEvents();
    ASSERT_FALSE(form.cboAccount->isHidden());
    // The text width plus 8 pixels leaves some room for the frame and margins of the box.
    for (const QLineEdit* box : {form.txtFrom, form.txtTo})
        EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(box->text()) + 8) << box->text().toStdString();
}

TEST_F(frmReportTest, RefusesBadDatesAndALedgerWithoutAccount)
{
    billOn(QDate(2025, 5, 1), QStringLiteral("ELECTRICITY"));
    billOn(QDate(2025, 6, 1), QStringLiteral("WATER"));
    frmReport form;
    form.optReport_Click(4);
    // With no account and All unticked the ledger has nothing to report on, so OK must stop with a
    // message.
    form.cboAccount->setEditText(QString());
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        form.cmd_OK_Click();
        EXPECT_EQ(script.lastMessage(),
                  QStringLiteral("Please select a General Ledger Account to Tick the All option"));
    }
    EXPECT_TRUE(m_ledger.isEmpty());
    // All makes an account unnecessary; both account names are passed along instead.
    form.chkTrading->setChecked(true);
    form.cmd_OK_Click();
    ASSERT_EQ(m_ledger.size(), 1);
    EXPECT_TRUE(m_ledger[0].all);
    EXPECT_EQ(m_ledger[0].accounts.size(), 2);

    // Period 2 opens the date boxes for typing, so text that is no date can reach OK.
    form.OPT_Period_Click(2);
    EXPECT_TRUE(form.txtFrom->isEnabled());
    form.txtFrom->setText(QStringLiteral("soon"));
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    form.cmd_OK_Click();
    EXPECT_EQ(script.lastMessage(), QStringLiteral("You need to enter two Dates"));
    // Still the one call from before: the refused dates started nothing.
    EXPECT_EQ(m_ledger.size(), 1);
}

TEST_F(frmReportTest, OkStartsTheChosenFinancialReport)
{
    QStringList calls;
    accounts::reportStarters().incomeExpense = [&](bool expenses, QDate from, QDate to) {
        calls << QStringLiteral("%1 %2 %3").arg(expenses).arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
    };
    accounts::reportStarters().profitAndLoss = [&](QDate from, QDate, bool trading, const QString& fromText,
                                                   const QString& toText) {
        calls << QStringLiteral("P&L %1 %2 %3 %4").arg(from.toString(Qt::ISODate)).arg(trading).arg(fromText, toText);
    };
    accounts::reportStarters().deductions = [&](QDate from, QDate to) {
        calls << QStringLiteral("D %1 %2").arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
    };
    frmReport form;
    form.OPT_Period_Click(2);
    // A short form with a two-digit year is accepted and read as 1 July 2025.
    form.txtFrom->setText(QStringLiteral("1/7/25"));
    form.txtTo->setText(QStringLiteral("31/12/2025"));
    form.chkTrading->setChecked(true);
    // No report has been picked yet, so this starts number 2, the one selected on opening: profit
    // and loss.
    form.cmd_OK_Click();
    for (const int report : {0, 1, 3}) {
        form.optReport_Click(report);
        form.cmd_OK_Click();
    }
    // Profit and loss gets the dates as typed as well as parsed. Reports 0 and 1 share one starter
    // and differ in its first argument: 1 for expenses, 0 for income.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("P&L 2025-07-01 1 1/7/25 31/12/2025"),
                                  QStringLiteral("1 2025-07-01 2025-12-31"), QStringLiteral("0 2025-07-01 2025-12-31"),
                                  QStringLiteral("D 2025-07-01 2025-12-31")}));
}

} // namespace
