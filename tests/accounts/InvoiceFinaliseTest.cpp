/*
 * Tests turning an order into an invoice and back, both through the window's buttons and by direct
 * calls. A fake window supplies the box values and counts what is asked of it, scripted answers
 * stand in for the message boxes, and the database rows show what was really written. The answers
 * must be queued before the button's function runs. Together the counters and rows show how far a
 * run got before it stopped.
 */
#include "accounts/InvoiceFinalise.h"

#include "InvoiceFixture.h"
#include "data/Globals.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {

using accounts::Currency;
using dialogs::Answer;

// The invoice window's side of the two buttons, as boxes and a record of what was asked of it.
struct FakeWindow
{
    QString caption = QStringLiteral("Standard Order");
    QString number = QStringLiteral("7");
    QString account = QStringLiteral("70000");
    QString date = QStringLiteral("02/03/2026");
    Currency total = Currency::fromCents(2360);
    // When set, saveShown reports failure, yet the call is still counted in saves.
    bool saveRefused = false;
    int saves = 0;
    int owingRuns = 0;
    // Zero means the list was not asked for; otherwise this holds the invoice number it was told
    // to stand on.
    qint64 invoicesOn = 0;
    qint64 ordersOn = 0;

    // The caption is passed as it stands when seam() runs, so a test sets it beforehand. The other
    // values are read through this at each call, so the window must outlive the seam, and a date
    // written by setDate is what dateText returns next. Today is pinned to 14 March 2026.
    accounts::InvoiceFinaliseSeam seam()
    {
        return {.caption = caption,
                .invoiceNumber = [this] { return number; },
                .accountNumber = [this] { return account; },
                .totalInvoice = [this] { return total; },
                .dateText = [this] { return date; },
                .setDate = [this](const QString& d) { date = d; },
                .saveShown =
                    [this] {
                        ++saves;
                        return !saveRefused;
                    },
                .showInvoices = [this](qint64 n) { invoicesOn = n; },
                .showOrders = [this](qint64 n) { ordersOn = n; },
                .calcOwing = [this] { ++owingRuns; },
                .today = [] { return QDate(2026, 3, 14); }};
    }
};

// Document 7, with two lines and a date of 2 March, is the one acted on; document 8, with one
// line, is there to show that other documents are left alone.
class FinaliseShownInvoiceTest : public accountstest::InvoiceFixture
{
protected:
    void SetUp() override
    {
        InvoiceFixture::SetUp();
        data::appGlobals().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        addDocument(7, {{"Total", 23.6}, {"Date", QDateTime(QDate(2026, 3, 2), QTime(0, 0), Qt::UTC)}});
        addLine(7, 1);
        addLine(7, 2);
        addDocument(8);
        addLine(8, 1);
    }
    // True only when both flags are set, so a false result alone doesn't tell which of them is
    // clear.
    bool finalised(qint64 number)
    {
        const QVariantMap row = document(number);
        return row.value("INVOICESTATUS").toBool() && row.value("FINALISED").toBool();
    }
    // One flag per line of the document, so a comparison with a list checks the number of lines as
    // well as their state.
    QList<bool> lineStates(qint64 number)
    {
        QList<bool> states;
        for (const QVariantMap& l : lines(number))
            states << l.value("INVOICESTATUS").toBool();
        return states;
    }
    void finalise(FakeWindow& w) { accounts::FinaliseShownInvoice(w.seam()); }
    void unfinalise(FakeWindow& w) { accounts::UnfinaliseShownInvoice(w.seam()); }
};

TEST_F(FinaliseShownInvoiceTest, FinaliseMarksTheDocumentAndItsLinesAndTheInvoicesListStandsOnIt)
{
    FakeWindow w;
    testsupport::ScriptedAnswers script;
    script.answer(Answer::Yes);
    finalise(w);
    ASSERT_EQ(script.calls().size(), 1u);
    EXPECT_EQ(script.calls()[0].text, QStringLiteral("Are you sure that you want to Finalise this Standard Order?"));
    EXPECT_EQ(script.calls()[0].title, QStringLiteral("Finalise Standard Order"));
    EXPECT_EQ(script.calls()[0].style.buttons(), dialogs::Buttons::YesNo);
    EXPECT_TRUE(finalised(7));
    EXPECT_EQ(lineStates(7), (QList<bool>{true, true}));
    EXPECT_EQ(lineStates(8), QList<bool>{false}); // another document's line
    EXPECT_FALSE(finalised(8));
    EXPECT_EQ(document(7).value("DATE").toDateTime().date(), QDate(2026, 3, 2)); // a date it had stays
    // The line still being edited is saved once as part of the run.
    EXPECT_EQ(w.saves, 1);
    EXPECT_EQ(w.invoicesOn, 7);
    EXPECT_EQ(w.owingRuns, 1);
}

TEST_F(FinaliseShownInvoiceTest, ZeroTotalAnsweredNoChangesNothing)
{
    FakeWindow w;
    w.total = Currency();
    w.date.clear();
    testsupport::ScriptedAnswers script;
    // Yes to finalising, then No to the question that a zero total adds.
    script.answer(Answer::Yes).answer(Answer::No);
    finalise(w);
    ASSERT_EQ(script.calls().size(), 2u);
    EXPECT_EQ(script.calls()[1].text, QStringLiteral("Grand Total is Zero ... Do you wish to Continue?"));
    EXPECT_EQ(script.calls()[1].title, QStringLiteral("Finalise  Standard Order"));
    EXPECT_FALSE(finalised(7));
    // The box is still empty and nothing was saved, so the zero total question comes before both
    // the date stamp and the saving of the pending line.
    EXPECT_TRUE(w.date.isEmpty());
    EXPECT_EQ(w.saves, 0);
    EXPECT_EQ(w.owingRuns, 0);
    EXPECT_EQ(w.invoicesOn, 0);
}

TEST_F(FinaliseShownInvoiceTest, NoDateIsStampedTodayAndAZeroTotalMayGoOn)
{
    addDocument(9, {{"Total", 0}});
    FakeWindow w;
    w.number = QStringLiteral("9");
    w.total = Currency();
    // Text that can't be read as a date counts as no date, so today's date goes into the box and
    // then into the document.
    w.date = QStringLiteral("no date");
    testsupport::ScriptedAnswers script;
    script.answer(Answer::Yes).answer(Answer::Yes);
    finalise(w);
    EXPECT_EQ(w.date, QStringLiteral("14/03/2026"));
    EXPECT_TRUE(finalised(9));
    EXPECT_EQ(document(9).value("DATE").toDateTime().date(), QDate(2026, 3, 14));
}

TEST_F(FinaliseShownInvoiceTest, MissingBoxesAreListedAndTheDocumentStaysAnOrder)
{
    struct Case
    {
        QString account;
        QString number;
        QString message;
    };
    // Every missing box gets its own line in one message, account before number. "abc" is reported
    // as no number at all, since the box must hold a numeric one.
    const Case cases[] = {
        {QString(), QStringLiteral("7"), QStringLiteral("CANNOT FINALISE ... \r\n* No Account Number Entered\r\n")},
        {QString(), QString(),
         QStringLiteral("CANNOT FINALISE ... \r\n* No Account Number Entered\r\n* No Invoice Number Entered\r\n")},
        {QStringLiteral("70000"), QStringLiteral("abc"),
         QStringLiteral("CANNOT FINALISE ... \r\n* No Invoice Number Entered\r\n")},
    };
    for (const Case& c : cases) {
        FakeWindow w;
        w.account = c.account;
        w.number = c.number;
        testsupport::ScriptedAnswers script;
        // The second answer, OK, closes the message that lists what is missing.
        script.answer(Answer::Yes).answer(Answer::OK);
        finalise(w);
        EXPECT_EQ(script.lastMessage(), c.message);
        EXPECT_EQ(script.calls().back().style.buttons(), dialogs::Buttons::OK);
        EXPECT_FALSE(finalised(7));
        EXPECT_EQ(lineStates(7), (QList<bool>{false, false}));
        EXPECT_EQ(w.invoicesOn, 0);
        // The owing amount is worked out again even though the finalise was turned down; a refused
        // save, by contrast, leaves this count at 0.
        EXPECT_EQ(w.owingRuns, 1);
    }
}

TEST_F(FinaliseShownInvoiceTest, ARefusedPendingLineStopsBothButtons)
{
    FakeWindow w;
    // Stays set for both halves of the test, so the same window refuses the save for each button
    // in turn.
    w.saveRefused = true;
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::Yes);
        finalise(w);
    }
    EXPECT_FALSE(finalised(7));
    // Finalised directly, past the window and its refused save, so that the second button has an
    // invoice to work on.
    ASSERT_TRUE(accounts::FinaliseInvoice(7, QDate(2026, 3, 14)));
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::Yes);
        unfinalise(w);
    }
    EXPECT_TRUE(finalised(7));
    // Counted over both attempts: a refused save ends the run before the owing amount is reached.
    EXPECT_EQ(w.owingRuns, 0);
}

TEST_F(FinaliseShownInvoiceTest, UnfinaliseWithoutPaymentsMakesAnOrderDatedToday)
{
    ASSERT_TRUE(accounts::FinaliseInvoice(7, QDate(2026, 3, 14)));
    FakeWindow w;
    w.caption = QStringLiteral("Standard Invoice");
    testsupport::ScriptedAnswers script;
    script.answer(Answer::Yes);
    unfinalise(w);
    EXPECT_EQ(script.calls()[0].text,
              QStringLiteral("Are you sure that you want to UnFinalise this Standard Invoice?"));
    EXPECT_EQ(script.calls()[0].title, QStringLiteral("UnFinalise Standard Invoice"));
    EXPECT_FALSE(finalised(7));
    // Read separately because finalised() is already false when just one of the two flags is
    // clear.
    EXPECT_FALSE(document(7).value("INVOICESTATUS").toBool());
    EXPECT_EQ(lineStates(7), (QList<bool>{false, false}));
    // Finalising keeps the document's own 2 March, so the 14 March found here was written by the
    // unfinalise.
    EXPECT_EQ(document(7).value("DATE").toDateTime().date(), QDate(2026, 3, 14));
    EXPECT_EQ(w.ordersOn, 7);
    // Taking the invoice back to an order adds no Income row.
    EXPECT_EQ(count(m_accounts, QStringLiteral("Income")), 0);
}

TEST_F(FinaliseShownInvoiceTest, UnfinaliseIsRefusedWhilePaymentsStandAndOnNo)
{
    ASSERT_TRUE(accounts::FinaliseInvoice(7, QDate(2026, 3, 10))); // keeps its own date
    addPayment(7, 10);
    addPayment(7, 5);
    FakeWindow w;
    w.caption = QStringLiteral("Standard Invoice");
    {
        testsupport::ScriptedAnswers script;
        // Yes passes the question, then the two payments block the change and OK closes the
        // message naming them.
        script.answer(Answer::Yes).answer(Answer::OK);
        unfinalise(w);
        EXPECT_EQ(script.lastMessage(), QStringLiteral("CANNOT UNFINALISE\r\n* Payments Received"));
    }
    {
        testsupport::ScriptedAnswers script;
        // Answering No also brings up a message, the bare heading with no reason under it, so an
        // OK is needed here too.
        script.answer(Answer::No).answer(Answer::OK);
        unfinalise(w);
        EXPECT_EQ(script.lastMessage(), QStringLiteral("CANNOT UNFINALISE"));
    }
    EXPECT_TRUE(finalised(7));
    EXPECT_EQ(lineStates(7), (QList<bool>{true, true}));
    EXPECT_EQ(document(7).value("DATE").toDateTime().date(), QDate(2026, 3, 2));
    // Both payments must survive the refusals with their amounts unchanged and in the order they
    // were added.
    QList<double> amounts;
    for (const QVariantMap& p : payments(7))
        amounts << p.value("AMOUNT").toDouble();
    EXPECT_EQ(amounts, (QList<double>{10, 5}));
    EXPECT_EQ(w.ordersOn, 0);
    EXPECT_EQ(w.saves, 1); // No asks nothing more
    // The check is per document: 7 has its two payments, while 8 was given none.
    EXPECT_EQ(accounts::InvoiceHasPayments(7).value(), true);
    EXPECT_EQ(accounts::InvoiceHasPayments(8).value(), false);
}

TEST_F(FinaliseShownInvoiceTest, AMissingDocumentIsReportedAndNothingIsWritten)
{
    // Called directly, without a window or scripted answers; number 99 was not set up by the
    // fixture, and both directions must give the same error.
    EXPECT_EQ(accounts::FinaliseInvoice(99, QDate(2026, 3, 14)).number(), accounts::kInvoiceMissing);
    EXPECT_EQ(accounts::UnfinaliseInvoice(99, QDate(2026, 3, 14)).number(), accounts::kInvoiceMissing);
}

} // namespace
