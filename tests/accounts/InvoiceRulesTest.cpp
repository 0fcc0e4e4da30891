/*
 * Checks the invoice rules in two ways. The plain tests call the arithmetic, amount text, button,
 * address and layout functions on values built in memory, with small helpers turning text and
 * numbers into the maps and currency values those functions take. The tests on the InvoiceRowsTest
 * fixture first write rows to its databases, then call the summing, deleting, checking, listing
 * and numbering functions, and look at both the returned result and the rows left behind. Several
 * tests depend on order: a trigger must be dropped, a locale put back or a layout pass repeated
 * before the next check means anything.
 */
#include "accounts/InvoiceRules.h"

#include "AccountsFixture.h"
#include "accounts/InvoiceDocument.h"
#include "data/EngineIndexes.h"
#include "data/SeedSupport.h"

#include <QLocale>
#include <future>
#include <gtest/gtest.h>

namespace {

using accounts::Currency;
using accounts::TaxRate;
namespace inv = accounts::invoice;

// Expected amounts are parsed from text, so a case such as "23.60" does not pass through a double
// on its way to the comparison.
Currency money(const char* text)
{
    return Currency::fromText(QString::fromLatin1(text));
}

// Both percentages are set whatever the flags say. A tax that is off therefore still has a rate,
// and a rule that forgot to look at the flag would give a different amount instead of passing by
// luck.
inv::InvoiceSettings rates(bool gst, bool pst)
{
    inv::InvoiceSettings s;
    s.firstRate = TaxRate::fromPercent(10);
    s.secondRate = TaxRate::fromPercent(8);
    s.gstInUse = gst;
    s.pstInUse = pst;
    return s;
}

// The line starts without a first tax, rate or amount, so those must come from the calculation.
// The second tax is present from the start, as one test needs to see a stored value survive.
QVariantMap priced(double quantity, double price, double storedSecondTax = 0)
{
    return {{inv::line::Quantity, quantity}, {inv::line::ExTaxPrice, price}, {inv::line::ItemProvTax, storedSecondTax}};
}

// A missing key reaches fromVariant as an invalid QVariant, so this helper is not the way to tell
// an absent field from a zero one; the tests use contains or isNull for that.
Currency field(const QVariantMap& line, const QString& name)
{
    return Currency::fromVariant(line.value(name));
}

// Both taxes are taken on the price before tax, not one on top of the other: 10.00 gives 1.00 and
// 0.80, so the rate is 11.80 and two of them come to 23.60. Taxing the second on 11.00 would give
// 0.88.
TEST(InvoiceLineTest, ALineIsWorkedOutFromPriceQuantityAndTheWindowsRates)
{
    struct Case
    {
        const char* what;
        double quantity;
        double price;
        bool pst;
        const char* firstTax;
        const char* rate;
        const char* amount;
    };
    // The tax and rate columns are for one unit, which is why quantity 0 still has a rate of 11.80
    // and only its amount is 0. In the last case 10 percent of 0.05 is 0.005, which becomes 0.01
    // and makes the rate 0.06.
    const Case cases[] = {
        {"both taxes", 2, 10.00, true, "1.00", "11.80", "23.60"},
        {"second tax off", 2, 10.00, false, "1.00", "11.00", "22.00"},
        {"quantity 0", 0, 10.00, true, "1.00", "11.80", "0"},
        {"half a cent rounds up", 1, 0.05, false, "0.01", "0.06", "0.06"},
    };
    for (const Case& c : cases) {
        // The stored second tax of 0.50 differs from the calculated 0.80. Counted by mistake while
        // the tax is off, it would turn the rate of 11.00 into 11.50.
        QVariantMap line = priced(c.quantity, c.price, 0.5);
        inv::calculateLine(line, inv::line::Quantity, inv::line::ItemGST, rates(true, c.pst));
        EXPECT_EQ(field(line, inv::line::ItemGST), money(c.firstTax)) << c.what;
        EXPECT_EQ(field(line, inv::line::Rate), money(c.rate)) << c.what;
        EXPECT_EQ(field(line, inv::line::Amount), money(c.amount)) << c.what;
    }
    // Both taxes: the second is 0.80; with it off the stored value stays and is not counted.
    QVariantMap both = priced(2, 10, 0.5);
    inv::calculateLine(both, inv::line::Quantity, inv::line::ItemGST, rates(true, true));
    EXPECT_EQ(field(both, inv::line::ItemProvTax), money("0.80"));
    QVariantMap off = priced(2, 10, 0.5);
    inv::calculateLine(off, inv::line::Quantity, inv::line::ItemGST, rates(true, false));
    EXPECT_EQ(field(off, inv::line::ItemProvTax), money("0.50"));
}

TEST(InvoiceLineTest, TheSalesTaxSystemKeepsTheFirstTaxInSalesTaxAndTheSerialNumberChangesNothing)
{
    QVariantMap line = priced(3, 20);
    // With the sales tax system the field name from firstTaxField(true) decides where the first
    // tax is written. The figures are 20.00 + 2.00 + 1.60 = 23.60 for one unit, and 70.80 for
    // three.
    inv::calculateLine(line, inv::line::ExTaxPrice, inv::firstTaxField(true), rates(true, true));
    EXPECT_EQ(field(line, inv::line::SalesTax), money("2.00"));
    EXPECT_FALSE(line.contains(inv::line::ItemGST));
    EXPECT_EQ(line.value(inv::line::ProvTaxRate).toDouble(), 8.0); // a price edit notes the second rate
    EXPECT_EQ(field(line, inv::line::Amount), money("70.80"));

    QVariantMap serial = priced(3, 20);
    const QVariantMap before = serial;
    // Comparing the whole map catches a key that was added as well as a value that changed.
    inv::calculateLine(serial, inv::line::SerialNum, inv::line::ItemGST, rates(true, true));
    EXPECT_EQ(serial, before);

    // With the first tax not in use, a typed first tax still counts in the rate.
    QVariantMap typed = priced(1, 10);
    // The typed 2.50 must be neither replaced nor dropped: 10 percent of the price would make the
    // rate 11.00, and leaving the tax out would make it 10.00.
    typed.insert(inv::line::ItemGST, 2.5);
    inv::calculateLine(typed, inv::line::Quantity, inv::line::ItemGST, rates(false, false));
    EXPECT_EQ(field(typed, inv::line::Rate), money("12.50"));
}

TEST(InvoiceLineTest, AWrittenLineTakesItsPlaceTheDocumentAndTheCustomer)
{
    QVariantMap line = priced(0, 10);
    // A rate is put in beforehand so that the null check at the end shows it was cleared, as
    // isNull is also true for a key that was never there.
    line.insert(inv::line::Rate, 11.0);
    // The last argument is 3 and the line is given record number 4, so a new line goes one place
    // after the number passed in.
    inv::applyLineDefaults(line, QStringLiteral("70000"), 12, 3);
    EXPECT_EQ(line.value(inv::line::RecordNumber).toInt(), 4);
    EXPECT_EQ(line.value(inv::line::InvoiceNumber).toLongLong(), 12);
    EXPECT_EQ(line.value(inv::line::AccountNumber).toString(), QStringLiteral("70000"));
    EXPECT_TRUE(line.value(inv::line::Rate).isNull()) << "quantity 0 is written without a rate";
}

// The total is lines plus labour plus the counted labour taxes, less the prepaid amount. The first
// case gives 0 + 100 + 10 + 8 - 20 = 98.00. A prepaid amount larger than the rest makes the total
// negative: 50 - 1250 = -1200.00.
TEST(InvoiceTotalTest, TheTotalAddsLinesTickedLabourTaxesAndLabourLessPrepaid)
{
    struct Case
    {
        const char* what;
        const char* lines;
        const char* gst;
        const char* tax;
        const char* prePaid;
        const char* labour;
        bool gstTicked;
        bool taxTicked;
        bool pstInUse;
        const char* total;
    };
    // The two taxes are not treated alike. A ticked second tax of 5 is left out when that tax is
    // not in use, giving 100.00, while a ticked first tax of 10 counts in the same setting, giving
    // 110.00.
    const Case cases[] = {
        {"no lines", "0", "10", "8", "20", "100", true, true, true, "98.00"},
        {"first labour tax ticked", "23.60", "10", "0", "0", "100", true, false, true, "133.60"},
        {"second labour tax ticked", "23.60", "0", "8", "0", "100", false, true, true, "131.60"},
        {"second tax ticked but not in use", "0", "0", "5", "0", "100", false, true, false, "100.00"},
        {"prepaid", "50", "0", "0", "$1,250.00", "0", false, false, false, "-1200.00"},
        {"first tax ticked whether in use or not", "0", "10", "0", "0", "100", true, false, false, "110.00"},
    };
    for (const Case& c : cases) {
        // No case here has an amount in an unticked tax, so the question must never be put.
        // Counting the calls shows this even where an answer of No would leave the total correct.
        int asked = 0;
        const inv::TotalResult r = inv::computeTotal(
            {money(c.lines), QString::fromLatin1(c.gst), QString::fromLatin1(c.tax), QString::fromLatin1(c.prePaid),
             QString::fromLatin1(c.labour), c.gstTicked, c.taxTicked, c.pstInUse},
            [&asked](inv::LabourTax) {
                ++asked;
                return false;
            });
        EXPECT_EQ(r.total, money(c.total)) << c.what;
        EXPECT_EQ(asked, 0) << c.what;
    }
}

TEST(InvoiceTotalTest, AnUntickedLabourTaxIsAskedAboutAndAYesCountsIt)
{
    // Lines of 10 with labour taxes of 5 and 3, both unticked and the second in use. With no
    // labour and nothing prepaid, the total alone tells which taxes were counted: 10, 13, 15 or
    // 18.
    const inv::TotalInputs in{
        money("10"), QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("0"), false, false,
        true};
    QList<inv::LabourTax> asked;
    // No to the first, Yes to the second: the first comes once more, and a second No leaves it out.
    QList<bool> answers{false, true, false};
    // The callback takes one answer for each question, and takeFirst needs a list that is not
    // empty, so the list must hold as many answers as there are expected questions. A change to
    // the asking order needs both lists changed.
    const inv::TotalResult r = inv::computeTotal(in, [&](inv::LabourTax which) {
        asked << which;
        return answers.takeFirst();
    });
    EXPECT_EQ(asked, (QList<inv::LabourTax>{inv::LabourTax::First, inv::LabourTax::Second, inv::LabourTax::First}));
    EXPECT_FALSE(r.gstTicked);
    EXPECT_TRUE(r.taxTicked);
    EXPECT_EQ(r.total, money("13"));

    // With Yes to everything the answers come back as ticks in the result, and the total is 10 + 5
    // + 3 = 18. The inputs are const, so the caller has to take the new ticks from the result.
    const inv::TotalResult yes = inv::computeTotal(in, [](inv::LabourTax) { return true; });
    EXPECT_TRUE(yes.gstTicked && yes.taxTicked);
    EXPECT_EQ(yes.total, money("18"));
    EXPECT_EQ(inv::irregularEntryText(inv::LabourTax::First),
              QStringLiteral("There is an amount for GST but the box is not checked!\r\nDo you want to include this "
                             "amount?"));
}

// Reading accepts a currency sign, thousands commas and brackets for a negative amount; text that
// is no amount reads as zero.
TEST(InvoiceTotalTest, AmountBoxesReadEveryFormTheUserTypesAndWriteAPoint)
{
    EXPECT_EQ(inv::readAmountBox(QStringLiteral("$1,250.00")), money("1250"));
    EXPECT_EQ(inv::readAmountBox(QStringLiteral("(5)")), money("-5"));
    EXPECT_EQ(inv::readAmountBox(QStringLiteral("1/2")), Currency()) << "no amount, and no date serial number";
    EXPECT_EQ(inv::readAmountBox(QStringLiteral("abc")), Currency());
    // A default-constructed QLocale is the current default, kept here so it can be put back.
    const QLocale before;
    // German uses a comma for decimals and a point for grouping, so code that followed the default
    // locale could misread 12.35 or write 1234,50. These checks hold the point in both directions.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(inv::readAmountBox(QStringLiteral("12.35")), money("12.35"));
    EXPECT_EQ(inv::amountText(money("1234.5")), QStringLiteral("1234.50"));
    // The tax is written as 12.5 by plainText, while amountText above pads to two decimals as in
    // 1234.50.
    EXPECT_EQ(inv::labourTax(money("100"), TaxRate::fromPercent(12.5)).plainText(), QStringLiteral("12.5"));
    // The default locale belongs to the whole process, so leaving it German would reach the tests
    // that run afterwards. The checks above are EXPECT, not ASSERT, so a failed one does not skip
    // this line.
    QLocale::setDefault(before);
}

TEST(InvoiceFinaliseTest, TheButtonsFollowTheListAndWhetherTheDocumentIsComplete)
{
    const QString order = QString::fromUtf16(inv::kOrdersCaption);
    const QString invoice = QString::fromUtf16(inv::kInvoicesCaption);
    const QString credit = QString::fromUtf16(inv::kCreditsCaption);
    struct Case
    {
        QString caption;
        QString customer;
        const char* total;
        bool paidShown;
        bool finalisedTicked;
        bool finalise;
        bool unfinalise;
    };
    // The display left Finalise on and Unfinalise off before each call, unless the case is paid.
    const Case cases[] = {
        {order, QStringLiteral("Harlow Mills"), "10", false, false, true, false},
        {order, QStringLiteral("  "), "10", false, false, false, false},
        {order, QStringLiteral("Harlow Mills"), "0", false, false, false, false},
        {order, QStringLiteral("Harlow Mills"), "10", true, false, true, false}, // paid: as the display left it
        {invoice, QStringLiteral("Harlow Mills"), "10", false, true, true, true},
        {invoice, QString(), "10", false, true, false, false},
        {invoice, QString(), "10", true, true, true, false},
        {credit, QString(), "10", false, false, true, false},
        {credit, QString(), "10", false, true, false, true},
        {credit, QStringLiteral("Harlow Mills"), "10", false, true, true, false}, // complete: as the display left it
    };
    for (const Case& c : cases) {
        // The first group describes the document and the second is the buttons' state before the
        // call. Since that state has one button on and the other off, a paid or complete document
        // that is left alone can be recognised by the pair true, false.
        const inv::FinaliseButtons b = inv::clearToFinalise(
            {c.caption, c.customer, money(c.total), c.paidShown, c.finalisedTicked},
            {true, false, QStringLiteral(" Finalise Invoice "), QStringLiteral(" UnFinalise Invoice "), false});
        EXPECT_EQ(b.finaliseEnabled, c.finalise) << c.caption.toStdString() << " " << c.customer.toStdString();
        EXPECT_EQ(b.unfinaliseEnabled, c.unfinalise) << c.caption.toStdString() << " " << c.customer.toStdString();
        EXPECT_EQ(b.hidePayment, c.caption == credit);
    }
    // The customer and total are empty here, yet the tips still name the kind of document, so they
    // follow the caption and do not wait for a complete document.
    EXPECT_EQ(inv::clearToFinalise({credit, {}, {}, false, false}, {}).unfinaliseTip,
              QStringLiteral(" Un-Finalize this Credit "));
    EXPECT_EQ(inv::clearToFinalise({order, {}, {}, false, false}, {}).finaliseTip,
              QStringLiteral(" Finalize this Order "));
}

TEST(InvoiceDeliverToTest, ChoosingTrimsAndUsesTheAttentionWhileTheDoubleClickKeepsTheTexts)
{
    // The spaces around the street and after the suburb are deliberate input: they show which of
    // the two functions trims.
    inv::BillTo b{QStringLiteral("Mills, Harlow"), QString(),
                  QStringLiteral(" 4 Elm St "),    QStringLiteral("Ashby "),
                  QStringLiteral("VIC"),           QStringLiteral("3000"),
                  QStringLiteral("Australia")};
    EXPECT_EQ(inv::deliverToOnChoice(b), QStringLiteral("Mills, Harlow\r\n4 Elm St\r\nAshby VIC 3000 Australia"));
    // The rebuilt text keeps the spaces as typed, so "Ashby " and the joining space give two in a
    // row. It also leaves out the state and country, which the text made on choosing includes.
    EXPECT_EQ(inv::deliverToRebuilt(b), QStringLiteral("Mills, Harlow\r\n 4 Elm St \r\nAshby  3000"));
    // A filled attention takes the place of the name on the first line when a customer is chosen.
    // The rebuilt text goes on using the name.
    b.attention = QStringLiteral("Accounts Dept");
    EXPECT_TRUE(inv::deliverToOnChoice(b).startsWith(QStringLiteral("Accounts Dept\r\n")));
    EXPECT_TRUE(inv::deliverToRebuilt(b).startsWith(QStringLiteral("Mills, Harlow\r\n")));
}

TEST(InvoiceLayoutTest, AResizeFollowsTheRuleFromTheDesignPlaces)
{
    // The same set of rectangles is changed in place by each pass, so the later passes below start
    // from the places the earlier ones left.
    books::LayoutRects r = inv::designRects();
    const books::TwipRect buttonsBefore = r.get(QStringLiteral("cmdNew"));
    const books::TwipRect billToBefore = r.get(QStringLiteral("COM_NAME"));
    // The places hang together from the right edge at 15000. The panel ends at 11650 + 3300 =
    // 14950, the scroll bar ends at 11630, just left of the panel, and the picture ends at 11370,
    // just left of the scroll bar. The label starts where the grid's height of 4480 puts it, and
    // the labour box starts 300 lower, under the label.
    inv::layOutWindow(15000, r);
    // The lambda holds r by reference, so it reads the places after the latest pass and need not
    // be made again.
    const auto at = [&r](const char* name) { return r.get(QLatin1String(name)).rounded(); };
    EXPECT_EQ(at("panInfo"), QRect(11650, 20, 3300, 8330));
    EXPECT_EQ(at("VScroll1"), QRect(11380, 3550, 250, 4500));
    EXPECT_EQ(at("Picture2"), QRect(60, 3550, 11310, 4500));
    EXPECT_EQ(at("Picture1"), QRect(-10, -10, 11310, 8960));
    EXPECT_EQ(at("INVOICEGRID"), QRect(-10, -10, 11310, 4480));
    EXPECT_EQ(at("Label2(3)"), QRect(-10, 4480, 11310, 300));
    EXPECT_EQ(at("TXT_Labour"), QRect(-10, 4780, 11310, 4500)) << "as tall as the frame";
    EXPECT_EQ(at("cboMessage").width(), 11650 - 20 - 2100);
    EXPECT_EQ(at("panSearch").topLeft(), QPoint(6665, 8500)) << "after cmdEmail";
    EXPECT_EQ(at("INVOICEDETAILS"), QRect(8515, 8500, 6435, 375));
    EXPECT_EQ(at("cmdReceipt").topLeft(), QPoint(10330, 3200)) << "above the scroll bar, left of the panel";
    // These controls are not moved by the width at all, so they are compared exactly and without
    // rounding.
    EXPECT_EQ(r.get(QStringLiteral("cmdNew")), buttonsBefore);
    EXPECT_EQ(r.get(QStringLiteral("COM_NAME")), billToBefore);

    // The navigator follows where the search panel stood before the pass.
    r.setLeft(QStringLiteral("panSearch"), 100);
    inv::layOutWindow(15000, r);
    EXPECT_EQ(at("INVOICEDETAILS").left(), 1950);
    EXPECT_EQ(at("panSearch").left(), 6665);

    // Too narrow, or minimised: no width below 0.
    inv::layOutWindow(0, r);
    for (const char* name : {"Picture2", "INVOICEGRID", "TXT_Labour", "cboMessage", "INVOICEDETAILS"})
        EXPECT_EQ(at(name).width(), 0) << name;
}

// Adds short writers for documents and their lines to the accounts fixture, whose databases and
// row helpers the tests below use.
class InvoiceRowsTest : public accountstest::AccountsFixture
{
protected:
    qint64 document(qint64 number, const QVariantMap& more = {})
    {
        // The number comes from the test rather than from the numbering code, so lines and
        // payments can refer to it. Extra fields are appended as given, so they should not repeat
        // InvoiceNumber.
        accountstest::Row row{{"InvoiceNumber", number}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row.append({it.key(), it.value()});
        return insert(m_accounts, QStringLiteral("tblInvoiceDetails"), row);
    }
    void lineOf(qint64 number, double quantity, double itemGst, double amount)
    {
        // The second tax is fixed at 0.50 a unit, which the sums below rely on. The document
        // number is written as a double here but as an integer in the document's own row.
        insert(m_accounts, QStringLiteral("tblInvoiceTransactions"),
               {{"InvoiceNumber", static_cast<double>(number)},
                {"Quantity", quantity},
                {"ItemGST", itemGst},
                {"ItemProvTax", 0.5},
                {"Amount", amount}});
    }
};

TEST_F(InvoiceRowsTest, TheLineSumsCountOnlyTheDocumentsLines)
{
    lineOf(5, 2, 1.0, 23.6);
    lineOf(5, 1, 0.1, 1.1);
    lineOf(6, 9, 9, 99);
    // The taxes are stored for one unit and multiplied by the quantity, while the amount is
    // already for the whole line. The first tax is 2 x 1.00 + 1 x 0.10 = 2.10, the second 2 x 0.50
    // + 1 x 0.50 = 1.50, and the amounts add to 24.70.
    const dao::Result<inv::LineSums> sums = inv::SumInvoiceLines(m_accounts, 5);
    ASSERT_TRUE(sums);
    EXPECT_EQ(sums->amount, money("24.70"));
    EXPECT_EQ(sums->firstTax, money("2.10"));
    EXPECT_EQ(sums->secondTax, money("1.50"));
    // A document without lines is a success with zero sums, not an error.
    const dao::Result<inv::LineSums> none = inv::SumInvoiceLines(m_accounts, 7);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->amount.isZero());
}

TEST_F(InvoiceRowsTest, DeletingRemovesLinesPaymentsAndRowOrNothingAtAll)
{
    document(5);
    document(6);
    lineOf(5, 1, 0, 10);
    lineOf(6, 1, 0, 10);
    insert(m_accounts, QStringLiteral("Income"), {{"InvoiceNumber", 5.0}, {"Amount", 4.0}});
    insert(m_accounts, QStringLiteral("Income"), {{"InvoiceNumber", 6.0}, {"Amount", 4.0}});

    // A row that refuses to go: the lines and payments deleted before it come back.
    {
        dao::Result<dao::Database> db = data::openShared(m_accounts);
        ASSERT_TRUE(db);
        // ABORT undoes only the statement that failed, so the earlier deletes come back only if
        // all of them run in one transaction that is rolled back.
        ASSERT_TRUE(db->execute(QStringLiteral("CREATE TRIGGER [Keep] BEFORE DELETE ON [tblInvoiceDetails] "
                                               "BEGIN SELECT RAISE(ABORT, 'kept'); END;")));
    }
    EXPECT_FALSE(inv::DeleteInvoiceDocument(m_accounts, 5));
    EXPECT_EQ(count(m_accounts, QStringLiteral("tblInvoiceTransactions")), 2);
    EXPECT_EQ(count(m_accounts, QStringLiteral("Income")), 2);
    EXPECT_EQ(count(m_accounts, QStringLiteral("tblInvoiceDetails")), 2);
    {
        dao::Result<dao::Database> db = data::openShared(m_accounts);
        ASSERT_TRUE(db);
        // With the trigger gone the same call must succeed, which shows that the refusal came from
        // the trigger alone. Document 6 stays throughout to show that nothing else is taken.
        ASSERT_TRUE(db->execute(QStringLiteral("DROP TRIGGER [Keep];")));
    }

    ASSERT_TRUE(inv::DeleteInvoiceDocument(m_accounts, 5));
    EXPECT_EQ(rows(m_accounts, QStringLiteral("SELECT * FROM [tblInvoiceTransactions] WHERE [InvoiceNumber]=5")).size(),
              0);
    EXPECT_EQ(rows(m_accounts, QStringLiteral("SELECT * FROM [Income] WHERE [InvoiceNumber]=5")).size(), 0);
    EXPECT_EQ(count(m_accounts, QStringLiteral("tblInvoiceDetails")), 1);
    EXPECT_EQ(count(m_accounts, QStringLiteral("Income")), 1);
}

TEST_F(InvoiceRowsTest, APaidDocumentNotYetFinalisedIsCountedAsFinalised)
{
    const QDateTime paidOn(QDate(2026, 4, 1), QTime(0, 0), Qt::UTC);
    // Paid but with its status still false: the mismatch that the check is expected to put right.
    document(5, {{"Paid", true},
                 {"InvoiceStatus", false},
                 {"Name", QStringLiteral("Harlow")},
                 {"Total", 10.0},
                 {"DatePaid", paidOn}});
    document(6, {{"Name", QStringLiteral("Harlow")}, {"Total", 10.0}, {"InvoiceStatus", true}});
    const dao::Result<inv::PaidState> paid = inv::CheckPaidState(m_accounts, 5);
    ASSERT_TRUE(paid);
    EXPECT_TRUE(paid->repaired);
    EXPECT_FALSE(paid->payable());
    EXPECT_EQ(paid->datePaid.toDateTime().date(), paidOn.date());
    // The row is read again because the repaired flag alone would not show that the status was
    // stored. The fixture's rows carry their column names in capitals.
    EXPECT_TRUE(rows(m_accounts, QStringLiteral("SELECT * FROM [tblInvoiceDetails] WHERE [InvoiceNumber]=5"))
                    .first()
                    .value(QStringLiteral("INVOICESTATUS"))
                    .toBool());
    const dao::Result<inv::PaidState> open = inv::CheckPaidState(m_accounts, 6);
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->payable());
    EXPECT_FALSE(open->repaired);
    // An unknown number is still a successful result, so a caller has to look at exists to tell it
    // from a document that was found.
    const dao::Result<inv::PaidState> missing = inv::CheckPaidState(m_accounts, 99);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->exists);
    EXPECT_FALSE(missing->payable());
}

TEST_F(InvoiceRowsTest, CarriersAreListedOnceInOrderAndMessagesInTheOrderFirstUsed)
{
    // Documents 3 and 5 leave out a field that others set to an empty text, so missing and empty
    // values both occur in each list. For the messages the empty entry comes from document 3,
    // which puts it between the two texts.
    document(1, {{"Carrier", QStringLiteral("Road")}, {"Message", QStringLiteral("Thanks")}});
    document(2, {{"Carrier", QStringLiteral("Air")}, {"Message", QStringLiteral("Thanks")}});
    document(3, {{"Carrier", QStringLiteral("Road")}});
    document(4, {{"Carrier", QString()}, {"Message", QStringLiteral("Paid with thanks")}});
    document(5, {{"Message", QString()}});
    ASSERT_TRUE(data::CreateEngineIndexes(m_accounts, data::DatabaseFile::Accounts)); // as the start makes them
    const dao::Result<inv::PickLists> lists = inv::ReadPickLists(m_accounts);
    ASSERT_TRUE(lists);
    EXPECT_EQ(lists->carriers, (QStringList{QString(), QStringLiteral("Air"), QStringLiteral("Road")}));
    EXPECT_EQ(lists->messages, (QStringList{QStringLiteral("Thanks"), QString(), QStringLiteral("Paid with thanks")}))
        << "a missing message and an empty one are one empty entry";
}

TEST_F(InvoiceRowsTest, TwoConnectionsPressingNewAtOnceGetTwoNumbers)
{
    const QDateTime day(QDate(2026, 3, 2), QTime(0, 0), Qt::UTC);
    const auto press = [this, day] { return accounts::CreateInvoiceDocument(m_accounts, {day, false}); };
    // The async policy makes each press run on its own thread. Without it the library may put both
    // off until get is called and run them one after the other, and the two would never compete
    // for a number.
    std::future<dao::Result<qint64>> a = std::async(std::launch::async, press);
    std::future<dao::Result<qint64>> b = std::async(std::launch::async, press);
    const dao::Result<qint64> first = a.get();
    const dao::Result<qint64> second = b.get();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(*first, *second);
    // Different return values are not enough; both numbers must also have been stored.
    EXPECT_EQ(rows(m_accounts, QStringLiteral("SELECT DISTINCT [InvoiceNumber] FROM [tblInvoiceDetails]")).size(), 2);
}

TEST_F(InvoiceRowsTest, CustomersComeInSortOrderWithTheirLargeNumbers)
{
    // Zed is written first so that the order of insertion differs from the sort order. The ID of
    // 70000 does not fit in 16 bits, so a narrower type along the way would change it.
    insert(m_contacts, QStringLiteral("Contacts"), {{"ID", 70000}, {"SORTNAME", QStringLiteral("Zed")}});
    insert(m_contacts, QStringLiteral("Contacts"),
           {{"SORTNAME", QStringLiteral("Abel")}, {"MailingAddressCity", QStringLiteral("Ashby")}});
    const dao::Result<QList<inv::Customer>> customers = inv::ReadCustomers(m_contacts);
    ASSERT_TRUE(customers);
    ASSERT_EQ(customers->size(), 2);
    EXPECT_EQ(customers->at(0).suburb, QStringLiteral("Ashby"));
    EXPECT_EQ(customers->at(1).id, 70000);
    EXPECT_EQ(inv::detailsFieldLength(QStringLiteral("Attention")), 50);
    EXPECT_EQ(inv::detailsFieldLength(QStringLiteral("deliverto")), 216);
}

} // namespace
