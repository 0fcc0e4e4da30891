/*
 * Drives the bill entry window through clicks and typed keys, then reads the Bill table back to
 * see what was really stored. Tests put bills and contacts into the database first and open the
 * window on them, or press New, which stores a row at once that Update later fills in. Many tests
 * therefore compare snapshots of the whole table taken before and after a step. Tax amounts follow
 * from the two rates that set-up writes, and prompts are answered from a script that must be
 * queued before the step that raises them. Bills already stored open locked, so a test has to
 * clear the lock before it types.
 */
#include "accounts/frmEnterBill.h"

#include "AccountsFixture.h"
#include "WindowPixels.h"
#include "accounts/frmPayBill.h"
#include "common/RecordForms.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace {

class frmEnterBillTest : public accountstest::AccountsFixture
{
protected:
    // The tax names and rates are in place before a window is constructed. With 10 and 5 percent,
    // an amount of 100 gives taxes of 10.00 and 5.00 and a total of 115.
    void SetUp() override
    {
        AccountsFixture::SetUp();
        insert(m_accounts, QStringLiteral("Setup"),
               {{"TAXNAME1", QStringLiteral("GST")},
                {"GSTDefault", 10.0},
                {"TAXNAME2", QStringLiteral("PST")},
                {"ProvDefault", 5.0}});
    }
    // Ordering by ID makes two snapshots comparable and puts the oldest bill first, so a newly
    // added one comes last. The tests look the fields up by upper-case keys.
    QList<QVariantMap> allBills() { return rows(m_accounts, QStringLiteral("SELECT * FROM [Bill] ORDER BY [ID]")); }
};

TEST_F(frmEnterBillTest, AnEmptyTableOpensWithNothingToEdit)
{
    accounts::frmEnterBill w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Enter Bill or Expense "));
    EXPECT_FALSE(w.txtAmount->isEnabled());
    EXPECT_FALSE(w.cboVendor->isEnabled());
    EXPECT_TRUE(w.cmdNew->isEnabled());
    EXPECT_EQ(w.txtAmount->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w.txtOwing->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w.cboAccountType->currentText(), QStringLiteral("Expense"));
    EXPECT_EQ(w.lblGST->text(), QStringLiteral("GST"));
    // The default chart of accounts is there for the lists.
    EXPECT_EQ(count(m_accounts, QStringLiteral("Accounts")), 44);
}

TEST_F(frmEnterBillTest, ShowsItsPictureOverItsColourOrTheScreenPictureStretched)
{
    {
        // This window lives in its own block, so it is gone before the picture file is written.
        // The next window then finds the picture as it opens.
        accounts::frmEnterBill w;
        EXPECT_TRUE(accountstest::sameColour(accountstest::freeSpotColour(w), QColor(0xFF, 0xC0, 0xC0)))
            << "no picture: the plain colour";
    }
    writePicture(QStringLiteral("defaultscreen1.jpg"), Qt::blue);
    accounts::frmEnterBill w;
    EXPECT_TRUE(accountstest::sameColour(accountstest::freeSpotColour(w), Qt::blue));
    // The pixmap is far smaller than the window, and the colour is sampled from the bottom edge
    // upwards. Green there means that the picture reaches well beyond its own 4 by 4 pixels.
    QPixmap screen(4, 4);
    screen.fill(Qt::green);
    w.setScreenPicture(screen);
    EXPECT_TRUE(accountstest::sameColour(accountstest::freeSpotColour(w), Qt::green));

    // The captions stand on the window's colour; the payment window it opens keeps its own looks.
    const QImage shown = w.grab().toImage();
    // The sample is taken one pixel in from the bottom right corner of the caption, to get its
    // background and not its text.
    const QRect caption = w.lblGST->geometry();
    EXPECT_TRUE(
        accountstest::sameColour(shown.pixelColor(caption.bottomRight() - QPoint(1, 1)), QColor(0xFF, 0xC0, 0xC0)));
    // The payment window is made a child of this one on purpose: a Qt style sheet also reaches the
    // child windows of its widget, so the caption colour could spread to it.
    accounts::frmPayBill pay(&w);
    const QImage payShown = pay.grab().toImage();
    for (const QLabel* label : pay.findChildren<QLabel*>()) {
        // A hidden label paints nothing and one that fills its own background hides the window, so
        // neither can tell. isVisibleTo() is asked because the payment window is never shown here,
        // which would make isVisible() false for every label.
        if (!label->isVisibleTo(&pay) || label->autoFillBackground())
            continue;
        // mapTo() turns the label's own coordinates into those of the grabbed window, which also
        // works for labels nested in other widgets.
        const QPoint corner = label->mapTo(&pay, label->rect().bottomRight() - QPoint(1, 1));
        EXPECT_FALSE(accountstest::sameColour(payShown.pixelColor(corner), QColor(0xFF, 0xC0, 0xC0)))
            << label->objectName().toStdString();
    }
}

TEST_F(frmEnterBillTest, ANewBillIsTaxedFromItsAmountAndLockedOnUpdate)
{
    // The contact is stored before the window opens, so that its vendor list can offer the name.
    const qint64 vendorId = addContact(QStringLiteral("Ferro Tiling"));
    accounts::frmEnterBill w;
    // New writes a row straight away, before anything is typed, which is why one bill is found
    // here.
    w.cmdNew->click();
    QList<QVariantMap> saved = allBills();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].value("TAXSYSTEM").toString(), QStringLiteral("G"));
    EXPECT_EQ(saved[0].value("BILLID").toLongLong(), saved[0].value("ID").toLongLong());
    EXPECT_EQ(saved[0].value("DATE").toDateTime().date(), QDate::currentDate());
    EXPECT_FALSE(w.locked());
    EXPECT_TRUE(w.chkGST->isChecked());
    EXPECT_TRUE(w.chkPST->isChecked());
    EXPECT_TRUE(w.txtAmount->isEnabled());

    w.cboVendor->setCurrentIndex(w.cboVendor->findText(QStringLiteral("Ferro Tiling")));
    // setCurrentIndex() does not send activated(), which Qt keeps for a choice made by the user.
    // The test sends it by hand, as the account number label is filled from the chosen vendor.
    Q_EMIT w.cboVendor->activated(w.cboVendor->currentIndex());
    EXPECT_EQ(w.lblAccountNumber->text(), QString::number(vendorId));
    w.cboAccount->setEditText(QStringLiteral("Electricity"));
    // With the second tax off, 100 plus 10 percent gives 110. The total follows each key and stays
    // unformatted as "110" until Update turns it into "110.00".
    w.chkPST->setChecked(false);
    w.txtAmount->clear();
    QTest::keyClicks(w.txtAmount, QStringLiteral("100"));
    EXPECT_EQ(w.txtGST->text(), QStringLiteral("10.00"));
    EXPECT_EQ(w.txtOtherTax->text(), QStringLiteral("0"));
    EXPECT_EQ(w.txtAmountDue->text(), QStringLiteral("110"));
    w.cmdUpdate->click();
    EXPECT_TRUE(w.locked());
    EXPECT_FALSE(w.txtAmount->isEnabled());
    EXPECT_EQ(w.txtAmountDue->text(), QStringLiteral("110.00"));
    EXPECT_EQ(w.txtOwing->text(), QStringLiteral("110.00"));

    // The bills are read again, since the first snapshot holds the row as New left it.
    saved = allBills();
    EXPECT_EQ(saved[0].value("VENDOR").toString(), QStringLiteral("Ferro Tiling"));
    EXPECT_EQ(saved[0].value("ACCOUNTNUMBER").toString(), QString::number(vendorId));
    EXPECT_EQ(saved[0].value("ACCOUNTTYPE").toString(), QStringLiteral("Expense"));
    EXPECT_EQ(saved[0].value("AP-ACCOUNT").toString(), QStringLiteral("Electricity"));
    EXPECT_DOUBLE_EQ(saved[0].value("AMOUNT").toDouble(), 100);
    EXPECT_DOUBLE_EQ(saved[0].value("GST").toDouble(), 10);
    EXPECT_DOUBLE_EQ(saved[0].value("TOTALAMOUNT").toDouble(), 110);
}

// A click into the empty part of an amount box showing "0.00" selects the amount, so what is typed replaces it instead
// of going in before it ("12990.00"); a click in the box that has the focus places the cursor as usual.
TEST_F(frmEnterBillTest, AClickIntoAnAmountBoxSelectsTheAmountSoTypingReplacesIt)
{
    accounts::frmEnterBill w;
    w.show();
    w.activateWindow();
    // Focus moves on a click only in an active window, so the test stops here if the window does
    // not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.cmdNew->click();
    // Both taxes are off, so the total must equal the typed amount and shows at once if a stray
    // "0.00" was left in the box.
    w.chkGST->setChecked(false);
    w.chkPST->setChecked(false);
    w.FormatCurrencyValues();
    ASSERT_EQ(w.txtAmount->text(), QStringLiteral("0.00"));
    const QPoint emptyLeft(3, w.txtAmount->height() / 2);
    QTest::mouseClick(w.txtAmount, Qt::LeftButton, {}, emptyLeft);
    QTest::keyClicks(w.txtAmount, QStringLiteral("1299"));
    EXPECT_EQ(w.txtAmount->text(), QStringLiteral("1299"));
    EXPECT_EQ(w.txtAmountDue->text(), QStringLiteral("1299"));
    // The focus is put in the box explicitly, so that the next click counts as one inside a box
    // already in use.
    w.txtAmount->setFocus();
    QTest::mouseClick(w.txtAmount, Qt::LeftButton, {}, emptyLeft);
    EXPECT_FALSE(w.txtAmount->hasSelectedText()) << "a click in the box being typed in only moves the cursor";
}

TEST_F(frmEnterBillTest, UpdateRefusesMissingOrTooLongTextsAndSavesNothing)
{
    accounts::frmEnterBill w;
    w.cmdNew->click();
    // The snapshot is taken after New, so it contains the empty row. The final comparison shows
    // that none of the refused updates filled it in.
    const QList<QVariantMap> before = allBills();
    testsupport::ScriptedAnswers script;
    // One OK is queued for each of the three refusals: vendor, account and due date. Each step
    // mends the previous fault, so the checks are met one at a time in this order.
    script.answer(dialogs::Answer::OK).answer(dialogs::Answer::OK).answer(dialogs::Answer::OK);
    w.txtAmount->clear();
    QTest::keyClicks(w.txtAmount, QStringLiteral("5"));
    w.cmdUpdate->click();
    EXPECT_EQ(script.lastMessage(), QStringLiteral("Vendor Not Selected"));
    w.cboVendor->setEditText(QStringLiteral("Ferro Tiling"));
    w.cmdUpdate->click();
    EXPECT_EQ(script.lastMessage(), QStringLiteral("Account Not Selected"));
    w.cboAccount->setEditText(QStringLiteral("Electricity"));
    // QLineEdit cuts a text set from code down to its maximum length. The limit is raised so that
    // a text too long for the field gets into the box and reaches Update's own check.
    w.txtDueDate->setMaxLength(100);
    w.txtDueDate->setText(QStringLiteral("next month, say"));
    w.cmdUpdate->click();
    EXPECT_TRUE(script.lastMessage().contains(QStringLiteral("Bill Due")));
    EXPECT_FALSE(w.locked());
    EXPECT_EQ(allBills(), before);
    // The box is emptied before the window goes, as the three queued answers are used up.
    w.txtDueDate->clear();
}

TEST_F(frmEnterBillTest, AZeroTotalIsSavedThenUnlockedAndMarked)
{
    accounts::frmEnterBill w;
    w.cmdNew->click();
    w.cboVendor->setEditText(QStringLiteral("Ferro Tiling"));
    w.cboAccount->setEditText(QStringLiteral("Electricity"));
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    w.cmdUpdate->click();
    EXPECT_EQ(script.lastMessage(), QStringLiteral("Zero Amount Entered"));
    // The message does not stop the saving: the vendor is already stored, and the bill is left
    // open so that an amount can still be entered.
    EXPECT_EQ(allBills()[0].value("VENDOR").toString(), QStringLiteral("Ferro Tiling"));
    EXPECT_FALSE(w.locked());
    EXPECT_TRUE(w.txtAmountDue->styleSheet().contains(QStringLiteral("#00FF00")));
}

// Leaving a new bill before its amount is stored never leaves a half-filled bill behind: an untouched one is
// dropped; one typed into is saved through Update's checks, dropped, or kept open, as the user answers.
TEST_F(frmEnterBillTest, ANewBillLeftBeforeItsAmountIsStoredIsSavedOrDropped)
{
    const QString question = QStringLiteral("This new bill is not saved yet. Do you want to save it?");
    {
        accounts::frmEnterBill w;
        w.show();
        w.cmdNew->click();
        QTest::keyClick(&w, Qt::Key_Escape); // nothing typed: dropped without a question
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(count(m_accounts, QStringLiteral("Bill")), 0);
    }
    {
        accounts::frmEnterBill w;
        w.show();
        w.cmdNew->click();
        w.cboVendor->setEditText(QStringLiteral("Ferro Tiling"));
        testsupport::ScriptedAnswers script;
        // Cancelling the question must leave the window open with the bill still in it.
        script.cancel(testsupport::DialogKind::Message);
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(script.lastMessage(), question);
        // Yes runs Update: the account is missing, so the user stays on the bill.
        script.answer(dialogs::Answer::Yes).answer(dialogs::Answer::OK);
        w.close();
        EXPECT_EQ(script.lastMessage(), QStringLiteral("Account Not Selected"));
        EXPECT_TRUE(w.isVisible());
        // Still no amount: Yes stores the bill open and marked for its amount, and the window stays.
        w.cboAccount->setEditText(QStringLiteral("Electricity"));
        script.answer(dialogs::Answer::Yes).answer(dialogs::Answer::OK);
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_EQ(script.lastMessage(), QStringLiteral("Zero Amount Entered"));
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.locked());
        // No drops the whole row, although the step before had stored the vendor and the account
        // in it. That is why the table is empty afterwards.
        script.answer(dialogs::Answer::No);
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(count(m_accounts, QStringLiteral("Bill")), 0);
    }
    {
        accounts::frmEnterBill w;
        w.show();
        w.cmdNew->click();
        w.cboVendor->setEditText(QStringLiteral("Ferro Tiling"));
        w.cboAccount->setEditText(QStringLiteral("Electricity"));
        // Only the first tax applies, so 40 becomes a stored total of 44. A single Yes is queued,
        // as a complete bill passes Update's checks without another message.
        w.chkPST->setChecked(false);
        w.txtAmount->clear();
        QTest::keyClicks(w.txtAmount, QStringLiteral("40"));
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        w.close();
        EXPECT_FALSE(w.isVisible());
        const QList<QVariantMap> saved = allBills();
        ASSERT_EQ(saved.size(), 1);
        EXPECT_EQ(saved[0].value("VENDOR").toString(), QStringLiteral("Ferro Tiling"));
        EXPECT_DOUBLE_EQ(saved[0].value("TOTALAMOUNT").toDouble(), 44);
    }
    // Moving off an untouched new bill drops it; the bill before it stays shown.
    addBill(QStringLiteral("Quill Books"), QStringLiteral("7"));
    // The table now holds two bills, the one saved in the block above and the one just added. New
    // makes a third for a moment, and going back must bring the count down to two again.
    accounts::frmEnterBill w;
    ASSERT_TRUE(w.BILLDATA.moveLast());
    // The key is noted before New, to show that Previous lands on this bill and does not skip past
    // it to the one before.
    const qint64 last = w.BILLDATA.currentKey();
    w.cmdNew->click();
    w.findChild<QToolButton*>(QStringLiteral("BILLDATAPrevious"))->click();
    EXPECT_EQ(w.BILLDATA.currentKey(), last);
    EXPECT_EQ(allBills().size(), 2);
}

// Leaving by the Income menu, Escape or the close box writes the bill first; an amount box holding what the bill
// cannot take keeps the window open on it, told once, with nothing of the bill stored, until it is mended.
TEST_F(frmEnterBillTest, LeavingStaysOnAnAmountTheBillCannotTakeUntilItIsMended)
{
    addBill(QStringLiteral("Ferro Tiling"), QStringLiteral("40"));
    // Each way out is run against the same stored bill, so a later pass starts from what the
    // earlier one saved. The starting values are therefore read afresh inside the loop.
    const std::pair<const char*, std::function<void(accounts::frmEnterBill&)>> exits[] = {
        {"menu", [](accounts::frmEnterBill& w) { w.mnuIncome->trigger(); }},
        {"Escape", [](accounts::frmEnterBill& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"close box", [](accounts::frmEnterBill& w) { w.close(); }},
    };
    for (const auto& [exit, leave] : exits) {
        SCOPED_TRACE(exit);
        const QVariantMap before = allBills().first();
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        // Escape and the close box then ask whether to close anyway; No keeps the window with the edits.
        const bool asks = QLatin1String(exit) != QLatin1String("menu");
        if (asks)
            script.answer(dialogs::Answer::No);
        // The menu gives one message. Escape and the close box add the question whether to close
        // anyway, which makes two.
        const std::size_t told = asks ? 2u : 1u;
        {
            // The window has a block of its own so that it is destroyed before the calls are
            // counted for the last time. The script is declared outside and outlives it, so a
            // message raised during destruction would still be counted.
            accounts::frmEnterBill w;
            w.show();
            w.CHK_Lock->setChecked(false);
            // The reference differs in each pass, for example "R-MENU", so a value left by an
            // earlier pass cannot satisfy the check at the end.
            w.TXT_Reference->setText(QStringLiteral("R-%1").arg(QString::fromLatin1(exit).toUpper()));
            w.txtAmount->clear();
            // The middle character is the letter o, not a zero. The text is read back from the box
            // afterwards because typed letters come out as capitals, and the message quotes what
            // the box shows.
            QTest::keyClicks(w.txtAmount, QStringLiteral("1o0"));
            const QString typed = w.txtAmount->text();
            leave(w);
            ASSERT_EQ(script.calls().size(), told);
            if (asks) {
                EXPECT_TRUE(script.lastMessage().contains("Close anyway? Your changes to this record will be lost."));
            }
            EXPECT_EQ(script.calls()[0].text, QStringLiteral("\"%1\" is not an amount.\nPlease type a number such as "
                                                             "1,200.50.")
                                                  .arg(typed));
            EXPECT_TRUE(w.isVisible());
            // The menu must not leave its switch to the income window pending while this window
            // stays open.
            EXPECT_EQ(w.switchTo(), accounts::AccountsSwitch::None);
            EXPECT_EQ(w.txtAmount->text(), typed);
            EXPECT_EQ(allBills().first(), before) << "neither the amount nor the other edits are stored";

            // Mended, the same way out stores the bill and leaves.
            w.txtAmount->clear();
            QTest::keyClicks(w.txtAmount, QStringLiteral("100"));
            leave(w);
            EXPECT_FALSE(w.isVisible());
        }
        EXPECT_EQ(script.calls().size(), told) << "told once, not again as the window goes";
        const QVariantMap after = allBills().first();
        EXPECT_DOUBLE_EQ(after.value("AMOUNT").toDouble(), 100.0);
        EXPECT_EQ(after.value("REFERENCE").toString(), QStringLiteral("R-%1").arg(QString::fromLatin1(exit).toUpper()));
    }
}

// Pay Bill pays the bill as stored: an amount box holding what the bill cannot take is told once and mended first,
// and no payment window opens meanwhile.
TEST_F(frmEnterBillTest, PayBillWaitsForAnAmountTheBillCannotTake)
{
    addBill(QStringLiteral("Ferro Tiling"), QStringLiteral("40"));
    const QVariantMap before = allBills().first();
    accounts::frmEnterBill w;
    w.show();
    w.CHK_Lock->setChecked(false);
    // The text shown for the stored amount is kept, to be put back at the end of the test.
    const QString shown = w.txtAmount->text();
    w.txtAmount->clear();
    QTest::keyClicks(w.txtAmount, QStringLiteral("1o0"));
    bool payOpened = false;
    // If the payment window did open, its modal loop would hold up the click below. The timer
    // would then fire inside that loop, note the window and close it, so the test would fail
    // instead of hanging. With &w as context, the lambda cannot run once the window is gone.
    QTimer::singleShot(0, &w, [&payOpened] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* pay = qobject_cast<accounts::frmPayBill*>(top); pay && pay->isVisible()) {
                payOpened = true;
                pay->done(QDialog::Rejected);
            }
        }
    });
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    w.cmdPayBill->click();
    // When no payment window opened, no other event loop may have run, so the timer gets its turn
    // here.
    QCoreApplication::processEvents();
    EXPECT_FALSE(payOpened);
    EXPECT_EQ(script.calls().size(), 1u);
    EXPECT_EQ(w.txtAmount->text(), QStringLiteral("1O0"));
    EXPECT_EQ(allBills().first(), before);
    w.txtAmount->setText(shown); // put back, so the window goes without a word
}

TEST_F(frmEnterBillTest, PagingThroughBillsWritesNothing)
{
    // The bills are made so that any recalculation or reformatting on the way would show: missing
    // account types, amounts with half a cent, and totals that do not match their parts. The first
    // one has an amount of 10.125 and a tax of 1 but a total of 3.
    for (int i = 0; i < 100; ++i) {
        insert(m_accounts, QStringLiteral("Bill"),
               {{"Vendor", QStringLiteral("Vendor %1").arg(i)},
                {"AccountType", i % 3 == 0 ? QVariant() : QVariant(QStringLiteral("Expense"))},
                {"AP-Account", i % 5 == 0 ? QStringLiteral("Purchases") : QStringLiteral("Electricity")},
                {"Amount", 10.125 + i},
                {"GST", 1.0},
                {"TotalAmount", 3.0 + i}, // not the sum of its parts
                {"Owing", 99.0},
                {"Type", i % 7 == 0 ? 1 : 0},
                {"Paid", i % 4 == 0},
                {"Date", QDateTime(QDate(2026, 1, 1).addDays(i), QTime(0, 0), Qt::UTC)}});
    }
    const QList<QVariantMap> before = allBills();
    {
        accounts::frmEnterBill w;
        int moves = 0;
        while (w.BILLDATA.moveNext())
            ++moves;
        // The window opens on the first bill, so 99 moves reach the last of the 100 before
        // moveNext() returns false.
        EXPECT_EQ(moves, 99);
        EXPECT_EQ(w.cboVendor->currentText(), QStringLiteral("Vendor 99"));
        w.BILLDATA.moveFirst();
        w.cmdUpdate->click(); // locked: nothing saved
    }
    EXPECT_EQ(allBills(), before);
}

TEST_F(frmEnterBillTest, APaidBillShowsHowItWasPaid)
{
    // One bill is paid by cheque and one in cash, so moving from the first to the second shows
    // whether the cheque details are hidden again.
    insert(m_accounts, QStringLiteral("Bill"),
           {{"Vendor", QStringLiteral("Ferro Tiling")},
            {"TotalAmount", 50.0},
            {"Paid", true},
            {"PaymentMethod", QStringLiteral("Cheque Account")},
            {"ChequeNumber", 1207.0},
            {"DatePaid", QDateTime(QDate(2026, 3, 10), QTime(0, 0), Qt::UTC)},
            {"Date", QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC)}});
    insert(m_accounts, QStringLiteral("Bill"),
           {{"Vendor", QStringLiteral("Quill Books")},
            {"TotalAmount", 20.0},
            {"Paid", true},
            {"PaymentMethod", QStringLiteral("Cash")},
            {"Date", QDateTime(QDate(2026, 3, 2), QTime(0, 0), Qt::UTC)}});
    accounts::frmEnterBill w;
    EXPECT_FALSE(w.lblPaid->isHidden());
    // The day comes first in the date, so 10 March reads 10/03/2026.
    EXPECT_EQ(w.lblDatePaid[1]->text(), QStringLiteral("10/03/2026"));
    EXPECT_EQ(w.lblDatePaid[2]->text(), QStringLiteral("Cheque Account"));
    EXPECT_FALSE(w.lblDatePaid[4]->isHidden());
    // The number is stored as a floating-point value but must be shown without a decimal part.
    EXPECT_EQ(w.lblDatePaid[5]->text(), QStringLiteral("1207"));
    EXPECT_FALSE(w.chkGST->isEnabled());
    w.BILLDATA.moveNext();
    EXPECT_FALSE(w.lblPaid->isHidden());
    // A cash payment has no cheque number, so both its caption and its value are hidden, while the
    // paid mark stays.
    EXPECT_TRUE(w.lblDatePaid[4]->isHidden());
    EXPECT_TRUE(w.lblDatePaid[5]->isHidden());
}

TEST_F(frmEnterBillTest, KeysComeOutInCapitalsAndTheVendorTakesNoApostrophe)
{
    accounts::frmEnterBill w;
    w.cmdNew->click();
    QTest::keyClicks(w.TXT_Reference, QStringLiteral("inv-7a"));
    EXPECT_EQ(w.TXT_Reference->text(), QStringLiteral("INV-7A"));
    // The keys go to the line edit inside the combo box, which is where typed text arrives. The
    // apostrophe is dropped and the rest is put in capitals, so "o'dell" becomes "ODELL".
    QTest::keyClicks(w.cboVendor->lineEdit(), QStringLiteral("o'dell"));
    EXPECT_EQ(w.cboVendor->currentText(), QStringLiteral("ODELL"));
    QTest::keyClicks(w.TXT_Memo, QStringLiteral("tyres"));
    EXPECT_EQ(w.TXT_Memo->toPlainText(), QStringLiteral("TYRES"));
}

TEST_F(frmEnterBillTest, ReplicateCopiesTheBillWithBothTaxesIntoANewOne)
{
    // Both taxes are filled in, so the total of 115 in the copy is right only if 10 and 5 are both
    // carried over to the 100.
    insert(m_accounts, QStringLiteral("Bill"),
           {{"Vendor", QStringLiteral("Ferro Tiling")},
            {"AccountNumber", QStringLiteral("4")},
            {"AccountType", QStringLiteral("Expense")},
            {"AP-Account", QStringLiteral("Electricity")},
            {"Amount", 100.0},
            {"GST", 10.0},
            {"OtherTax", 5.0},
            {"TotalAmount", 115.0},
            {"Reference", QStringLiteral("R1")},
            {"Memo", QStringLiteral("quarterly")},
            {"Date", QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC)}});
    accounts::frmEnterBill w;
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);
    w.cmdReplicate->click();
    // The copy is stored by Update like any other new bill, which is why the table is read only
    // after this click.
    w.cmdUpdate->click();
    const QList<QVariantMap> saved = allBills();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[1].value("VENDOR").toString(), QStringLiteral("Ferro Tiling"));
    EXPECT_EQ(saved[1].value("ACCOUNTNUMBER").toString(), QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(saved[1].value("OTHERTAX").toDouble(), 5);
    EXPECT_DOUBLE_EQ(saved[1].value("TOTALAMOUNT").toDouble(), 115);
    EXPECT_EQ(saved[1].value("MEMO").toString(), QStringLiteral("quarterly"));
    // The reference belongs to the original bill alone, so the copy starts without one.
    EXPECT_TRUE(saved[1].value("REFERENCE").toString().isEmpty());
}

TEST_F(frmEnterBillTest, TheBoxesFollowTheTotalATickAndATypedTax)
{
    accounts::frmEnterBill w;
    w.cmdNew->click();
    w.chkPST->setChecked(false);
    // Typing a total works backwards. With only the 10 percent tax, 110 divided by 1.10 gives an
    // amount of 100.00 and a tax of 10.00.
    w.txtAmountDue->clear();
    QTest::keyClicks(w.txtAmountDue, QStringLiteral("110"));
    EXPECT_EQ(w.txtGST->text(), QStringLiteral("10.00"));
    EXPECT_EQ(w.txtOtherTax->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w.txtAmount->text(), QStringLiteral("100.00"));

    w.chkGST->click(); // cleared: no first tax, the total is the amount
    EXPECT_TRUE(w.txtGST->text().isEmpty());
    EXPECT_EQ(w.txtAmountDue->text(), QStringLiteral("100.00"));
    w.chkPST->click(); // the second tax on the amount before tax
    EXPECT_EQ(w.txtOtherTax->text(), QStringLiteral("5.00"));
    EXPECT_EQ(w.txtAmountDue->text(), QStringLiteral("105.00"));

    w.txtGST->clear();
    // The total adds up the typed tax, the amount and the second tax: 7.50 + 100.00 + 5.00 =
    // 112.50. The rate of 10 percent must not overwrite what was typed.
    QTest::keyClicks(w.txtGST, QStringLiteral("7.5"));
    EXPECT_EQ(w.txtGST->text(), QStringLiteral("7.5")); // a typed tax stays
    EXPECT_EQ(w.txtAmountDue->text(), QStringLiteral("112.50"));
}

TEST_F(frmEnterBillTest, SearchFindsTheFirstBillOfAReferenceAndDeleteKeepsItsPayments)
{
    // Returns the ID of the new bill, so that a test can name it later. The day is a parameter
    // because the order of dates matters to the search.
    const auto bill = [this](const char* reference, int day) {
        return insert(m_accounts, QStringLiteral("Bill"),
                      {{"Vendor", QStringLiteral("Ferro Tiling")},
                       {"Reference", QString::fromLatin1(reference)},
                       {"TotalAmount", 10.0},
                       {"Date", QDateTime(QDate(2026, 3, day), QTime(0, 0), Qt::UTC)}});
    };
    bill("7", 1);
    bill("12", 9);
    // This bill is added after the other "12" but dated four days earlier. Finding it shows that
    // the first match goes by date and not by the order of entry.
    const qint64 first = bill("12", 5);
    bill("0", 2);
    // The payment carries the ID of its bill. With 4.00 paid of 10.00, the window must show 6.00
    // as still owing.
    insert(m_accounts, QStringLiteral("Payments"), {{"ID", first}, {"Amount", 4.0}});
    accounts::frmEnterBill w;
    // References are compared as numbers here, so "012" finds "12".
    w.txtSearch->setText(QStringLiteral("012"));
    EXPECT_EQ(w.BILLDATA.currentKey(), first);
    EXPECT_EQ(w.txtOwing->text(), QStringLiteral("6.00"));
    // A text that is not a number counts as 0 and so lands on the bill with reference "0". The
    // search below goes back to "12", because Delete acts on the bill shown.
    w.txtSearch->setText(QStringLiteral("x"));
    EXPECT_EQ(w.TXT_Reference->text(), QStringLiteral("0"));
    w.txtSearch->setText(QStringLiteral("12"));

    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);
    w.cmdDelete->click();
    EXPECT_TRUE(rows(m_accounts, QStringLiteral("SELECT * FROM [Bill] WHERE [ID]=?"), {first}).isEmpty());
    // The payment stays although its bill is gone, and only one of the four bills is removed.
    EXPECT_EQ(count(m_accounts, QStringLiteral("Payments")), 1);
    EXPECT_EQ(count(m_accounts, QStringLiteral("Bill")), 3);
}

TEST_F(frmEnterBillTest, TheVendorCardAndTheExpensesFormGoThroughTheRecordForms)
{
    const qint64 vendorId = addContact(QStringLiteral("Ferro Tiling"));
    const qint64 billId = addBill(QStringLiteral("Ferro Tiling"), QStringLiteral("10"));
    // The value -1 means that no contact form was opened. The openers below write the ID they were
    // called with into such variables, which are declared first because the lambdas refer to them.
    qint64 shown = -1;
    const common::ScopedRecordForm contacts(QStringLiteral("P"), [&](const common::RecordFormContext&, qint64 id) {
        shown = id;
        return id;
    });
    accounts::frmEnterBill w;
    w.cmdContact->click(); // no account number: nothing opens
    EXPECT_EQ(shown, -1);
    // The contact button goes by the number in this label, so setting it is enough to point the
    // button at the vendor.
    w.lblAccountNumber->setText(QString::number(vendorId));
    w.cmdContact->click();
    EXPECT_EQ(shown, vendorId);
    {
        // The form that also finds hidden contacts goes first.
        qint64 anyShown = -1;
        const common::ScopedRecordForm any(QString::fromUtf16(common::kAnyContactForm),
                                           [&](const common::RecordFormContext&, qint64 id) {
                                               anyShown = id;
                                               return id;
                                           });
        // The value is reset so that a call to the ordinary contact form would be noticed. Both
        // openers are registered in this block, and only the one for any contact may run.
        shown = -1;
        w.cmdContact->click();
        EXPECT_EQ(anyShown, vendorId);
        EXPECT_EQ(shown, -1);
    }

    const common::ScopedRecordForm keep(QStringLiteral("EX"), {});
    // The real openers are registered after the scoped "EX" entry, so that the lookup that follows
    // finds the one belonging to the bill window.
    accounts::registerRecordForms();
    const common::RecordFormOpener* expenses = common::RecordForms::instance().registered(QStringLiteral("EX"));
    ASSERT_NE(expenses, nullptr);
    QString title;
    // The callback only reads the title and returns, so no window waits for a user. The opener
    // must hand back the ID of the bill it was asked to show.
    EXPECT_EQ(
        (*expenses)(common::RecordFormContext{.showModal = [&](QDialog& form) { title = form.windowTitle(); }}, billId),
        billId);
    EXPECT_EQ(title, QStringLiteral("Enter Bill or Expense "));
}

} // namespace
