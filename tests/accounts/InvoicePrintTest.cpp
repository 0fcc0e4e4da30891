/*
 * Checks the printed invoice through the drawing script that the report run records. A test stores
 * the business details with setup(), adds a document with its lines and payments, calls print(),
 * and then searches script() or compares it with a stored copy. The amounts are also read back
 * from the right-hand column and added up, which ties the page to the tables. Where a test prints
 * more than once, it clears jobs in between so that the checks see only the latest print.
 */
#include "accounts/InvoicePrint.h"

#include "AccountsReportFixture.h"
#include "InvoiceFixture.h"
#include "accounts/Money.h"
#include "data/Globals.h"
#include "support/ScriptedDialogs.h"

#include <QImage>
#include <QRegularExpression>

namespace {

// Combines the report runner with the invoice tables: jobs, env, facade and script() come from the
// one, and the add methods from the other. The Setup row is not written in SetUp, so each test
// calls setup() once before it prints.
class InvoicePrintTest : public testreports::ReportRunTest<accountstest::InvoiceFixture>
{
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        // The formats are set after the base SetUp has run, so nothing it does to the globals can
        // replace them.
        data::appGlobals().DateDisplay = QStringLiteral("dd/mm/yyyy");
        data::appGlobals().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    }
    void setup(const accountstest::Row& extra)
    {
        accountstest::Row row{{"TAXNAME1", QStringLiteral("GST")},
                              {"TAXNAME2", QStringLiteral("PST")},
                              {"GST", true},
                              {"PST", false},
                              {"PrintName", true},
                              {"InvoiceHeading", QStringLiteral("Tax Invoice")},
                              {"TradingName", QStringLiteral("Harlow Tiling")},
                              {"Street", QStringLiteral("4 Quarry Lane")},
                              {"Suburb", QStringLiteral("Ashgrove")},
                              {"Postcode", QStringLiteral("4060")},
                              {"Email", QStringLiteral("office@harlow.example")},
                              {"ABN", QStringLiteral("51 824 753 556")}};
        for (const auto& [name, value] : extra) {
            // Names are compared exactly here, unlike in addDocument, so a replacement must be
            // spelled as in the row above. "Taxname1" would be added as a second column beside
            // "TAXNAME1".
            const auto same = [&key = name](const auto& f) { return f.first == key; };
            if (auto it = std::find_if(row.begin(), row.end(), same); it != row.end())
                it->second = value;
            else
                row.append({name, value});
        }
        insert(m_accounts, QStringLiteral("Setup"), row);
    }
    void print(qint64 number, bool omitSerials = false) { accounts::PrintInvoice(number, omitSerials, env); }
};

// A fixed day, so that the stored copies of the printed pages do not change with the day the tests
// run.
const QDateTime kDate(QDate(2026, 3, 2), QTime(0, 0), Qt::UTC);

TEST_F(InvoicePrintTest, SmallInvoiceWithItsBusinessHeading)
{
    // A logo that is gone, only Phone and Email of the contact lines, no delivery address, sales tax per line.
    setup({{"Logo", homeFile(QStringLiteral("gone.png"))}, {"Phone", QStringLiteral("07 3366 1200")}});
    // The total is the line with its sales tax: 2 x 15.00 = 30.00, plus 2 x 1.50 = 3.00, gives
    // 33.00.
    addDocument(57, {{"Total", 33.0},
                     {"InvoiceStatus", true},
                     {"Finalised", true},
                     {"TaxSystem", QStringLiteral("S")},
                     {"Date", kDate},
                     {"Email", QStringLiteral("accounts@ferro.example")},
                     {"Attention", QStringLiteral("Dana Ferro")},
                     {"Street", QStringLiteral("12 Long Street")},
                     {"Suburb", QStringLiteral("Paddington")},
                     {"Postcode", QStringLiteral("4064")},
                     {"Terms", QStringLiteral("30 days")},
                     {"ItemGST", 3.0},
                     {"Message", QStringLiteral("Thank you")}});
    addLine(57, 1,
            {{"ProductCode", QStringLiteral("TILE-GLAZED-WHITE-300")},
             {"ProductName", QStringLiteral("Glazed wall tile")},
             {"Description", QStringLiteral("white, 300 x 300, box of twelve, seconds")},
             {"SerialNum", QStringLiteral("A1")},
             {"Quantity", 2.0},
             {"ExTaxPrice", 15.0},
             {"SalesTax", 1.5}});
    print(57);
    expectGolden("invoice_small.tmp");
    const QByteArray s = script();
    EXPECT_TRUE(s.contains("\"TAX INVOICE\""));
    EXPECT_TRUE(s.contains("\"S/N A1\""));
    EXPECT_TRUE(s.contains("\"$3.00\""));                                              // 2 x 1.50 of sales tax
    EXPECT_TRUE(s.contains("\"TILE-GLAZED-WHITE\""));                                  // cut at 17
    // Name and description are joined with " - " before the cut, so the 50 characters are 16 + 3 +
    // 31 and ", seconds" is lost. The closing quote in the search proves that nothing follows.
    EXPECT_TRUE(s.contains("\"Glazed wall tile - white, 300 x 300, box of twelve\"")); // cut at 50
    // A logo file that does not exist is passed over, and the rest of the invoice still prints.
    EXPECT_FALSE(s.contains("gone.png"));
    EXPECT_FALSE(s.contains("DELIVER TO"));
    EXPECT_TRUE(s.contains("\"Amount Due (inc GST)\""));
    // The checks below dereference the preset, so the test stops here if there is none. The mail
    // goes to the address in the document and comes from the one in Setup, and its subject is made
    // of the trading name and the invoice number.
    ASSERT_TRUE(jobs.last().mailPreset);
    EXPECT_EQ(jobs.last().mailPreset->to, QStringLiteral("accounts@ferro.example"));
    EXPECT_EQ(jobs.last().mailPreset->from, QStringLiteral("office@harlow.example"));
    EXPECT_EQ(jobs.last().mailPreset->subject, QStringLiteral("Harlow Tiling - Invoice #57"));
    // The preset belongs to the invoice's job only: the next job of the shared facade has none.
    facade->PrintTextLeft(QStringLiteral("next report"));
    // Ending the document is what adds the job to the list, so last() now means this plain report
    // and no longer the invoice.
    facade->PrintEndDoc();
    EXPECT_FALSE(jobs.last().mailPreset);

    jobs.clear();
    print(57, true); // from another list: no serial line
    EXPECT_FALSE(script().contains("S/N"));
}

TEST_F(InvoicePrintTest, OrderWithoutTheBusinessHeadingWithOtherDetails)
{
    const QString logo = homeFile(QStringLiteral("logo.png"));
    // The logo is a real picture this time, so its absence from the script can only come from
    // PrintName being off and not from a missing file.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(logo));
    setup({{"PrintName", false}, {"PST", true}, {"Logo", logo}, {"OtherStartPercent", 50}});
    addDocument(58, {{"Total", 24.4},
                     {"Date", kDate},
                     {"DeliverTo", QStringLiteral("Site office\r\n9 Kent Road\r\nWooloowin 4030")},
                     {"LabourDescription", QStringLiteral("Regrouting the shower\r\nSealing")},
                     {"LabourAmount", 1.0},
                     {"ItemGST", 1.5},
                     {"ItemProvTax", 0.4}});
    addLine(58, 1,
            {{"ProductName", QStringLiteral("Grout")},
             {"Quantity", 2.0},
             {"ExTaxPrice", 10.0},
             {"ItemGST", 0.75},
             {"ItemProvTax", 0.2},
             {"SerialNum", QStringLiteral("B7")}});
    print(58);
    expectGolden("invoice_order.tmp");
    const QByteArray s = script();
    // The document has neither InvoiceStatus nor Credit set, which makes it an order or quote.
    EXPECT_TRUE(s.contains("\"Order/Quote\""));
    EXPECT_TRUE(s.contains("\"1.5000\"")); // 2 x .75 under the GST system
    EXPECT_TRUE(s.contains("\"DELIVER TO\""));
    EXPECT_FALSE(s.contains("Harlow Tiling\"")); // only the ABN of the business
    EXPECT_FALSE(s.contains("logo.png"));        // the logo belongs to the business heading
}

// The heading depends on two flags and the total. A credit prints "Credit", and a document with
// neither flag prints "Order/Quote". An invoice uses the InvoiceHeading from Setup, in capitals
// when the total is 10.00 but as typed when it is zero.
TEST_F(InvoicePrintTest, TheHeadingFollowsTheDocument)
{
    setup({});
    struct Case
    {
        accountstest::Row fields;
        const char* heading;
    };
    const Case cases[] = {
        {{{"Credit", true}, {"Total", 10.0}}, "\"Credit\""},
        {{{"InvoiceStatus", true}, {"Total", 10.0}}, "\"TAX INVOICE\""},
        {{{"InvoiceStatus", true}, {"Total", 0.0}}, "\"Tax Invoice\""},
        {{{"Total", 10.0}}, "\"Order/Quote\""},
    };
    // Each case gets a number of its own, so the documents of earlier cases stay in the table
    // without being printed again.
    qint64 number = 60;
    for (const Case& c : cases) {
        addDocument(number, c.fields);
        jobs.clear();
        print(number++);
        EXPECT_TRUE(script().contains(c.heading)) << c.heading;
    }
}

TEST_F(InvoicePrintTest, FortyFiveLinesRunOnToASecondPage)
{
    setup({});
    // Each of the 45 lines comes to 10.00 plus 1.00 of tax, which makes the total 495.00.
    addDocument(59, {{"Total", 495.0}, {"InvoiceStatus", true}, {"Date", kDate}, {"Message", QStringLiteral("Due")}});
    for (int i = 1; i <= 45; ++i)
        addLine(59, i,
                {{"ProductCode", QStringLiteral("P%1").arg(i)},
                 {"ProductName", QStringLiteral("Item %1").arg(i)},
                 {"Quantity", 1.0},
                 {"ExTaxPrice", 10.0},
                 {"ItemGST", 1.0}});
    print(59);
    expectGolden("invoice_two_pages.tmp");
    const QByteArray s = script();
    EXPECT_EQ(s.count("NEWPAGE"), 1);
    const qsizetype page2 = s.indexOf("NEWPAGE");
    EXPECT_LT(s.indexOf("\"P45\""), s.size());
    // The last line must come after the page break and the first one before it. The quotes belong
    // to the search, since P1 alone would also match P10 to P19.
    EXPECT_GT(s.indexOf("\"P45\""), page2);
    EXPECT_LT(s.indexOf("\"P1\""), page2);
    EXPECT_EQ(s.count("\"CODE\""), 2); // the column headings again
    // Totals that were also printed at the foot of the first page would make this count 2.
    EXPECT_EQ(s.count("\"PREPAID\""), 1);
    EXPECT_GT(s.indexOf("\"PREPAID\""), page2); // totals on the last page
}

// The money printed in the right-hand column, top to bottom: line amounts, the labour charge, the taxes, prepaid and
// freight, and last the amount due.
QList<accounts::Currency> rightColumnMoney(const QByteArray& script)
{
    QList<accounts::Currency> amounts;
    // Matches script lines that print right-aligned at 10850 with a dollar sign. Money in other
    // columns, such as the unit price, has another position and is left out. The multiline option
    // lets ^ match at the start of each script line and not only at the start of the text.
    static const QRegularExpression cell(QStringLiteral(R"(^RPRINT 10850,\d+, "\$([0-9,.\-]+)\")"),
                                         QRegularExpression::MultilineOption);
    // Grouping commas are taken out before the conversion, so "7,600.00" is read as 7600.00.
    // Matches come in script order, and the tests rely on that when they pick amounts by index.
    for (auto it = cell.globalMatch(QString::fromUtf8(script)); it.hasNext();)
        amounts << accounts::Currency::fromText(it.next().captured(1).remove(u','));
    return amounts;
}

TEST_F(InvoicePrintTest, ALabourChargeWithoutDescriptionIsPrintedAndTheInvoiceAddsUp)
{
    // Lines 2 x 45.00 = 90.00 (GST 2 x 4.50 = 9.00) and 37.50 (GST 3.75); labour 60.00 with GST 6.00 and no
    // description. GST 9.00 + 3.75 + 6.00 = 18.75; due 90.00 + 37.50 + 60.00 + 18.75 = 206.25.
    setup({});
    // ItemGST holds the tax of the two lines, 9.00 + 3.75 = 12.75, and the tax on labour is kept
    // apart in OtherGST. The page prints both as one GST amount.
    addDocument(60, {{"Total", 206.25},
                     {"InvoiceStatus", true},
                     {"Date", kDate},
                     {"ItemGST", 12.75},
                     {"OtherGST", 6.0},
                     {"LabourAmount", 60.0}});
    addLine(60, 1,
            {{"ProductName", QStringLiteral("Tiles")}, {"Quantity", 2.0}, {"ExTaxPrice", 45.0}, {"ItemGST", 4.5}});
    addLine(60, 2,
            {{"ProductName", QStringLiteral("Grout")}, {"Quantity", 1.0}, {"ExTaxPrice", 37.5}, {"ItemGST", 3.75}});
    print(60);
    const QByteArray s = script();
    EXPECT_TRUE(s.contains("\"Labour\""));
    EXPECT_TRUE(s.contains("\"OTHER DETAILS\""));
    const QList<accounts::Currency> money = rightColumnMoney(s);
    // The indexes below are fixed positions, so a missing or extra amount has to stop the test
    // before they are used.
    ASSERT_EQ(money.size(), 7); // two lines, labour, GST, prepaid, freight, due
    EXPECT_EQ(money[2], accounts::Currency::fromCents(6000));
    EXPECT_EQ(money[3], accounts::Currency::fromCents(1875));
    // Prepaid is subtracted and freight added. Both are zero here, so the sum is 90.00 + 37.50 +
    // 60.00 + 18.75 = 206.25.
    EXPECT_EQ(money[0] + money[1] + money[2] + money[3] - money[4] + money[5], money[6]);
    EXPECT_EQ(money[6], accounts::Currency::fromCents(20625));
}

// An invoice of 7,600.00 (lines 6,909.09, GST 690.91) paid in full, paid in part, and not yet paid: the page adds up
// and its amount due is what the tables say is still owed, never the total of an invoice already paid.
TEST_F(InvoicePrintTest, APaidInvoiceShowsWhatWasPaidAndWhatIsStillOwed)
{
    setup({});
    // Invoice 70 gets 5,000.00 + 2,600.00 and owes nothing, 71 gets 5,000.00 and owes 2,600.00,
    // and 72 gets no payment and owes all of it.
    const struct
    {
        qint64 number;
        std::vector<double> payments;
        qint64 prepaidCents; // printed on the PREPAID line: paid before and since
        qint64 dueCents;
    } cases[] = {{70, {5000.00, 2600.00}, 760000, 0}, {71, {5000.00}, 500000, 260000}, {72, {}, 0, 760000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        addDocument(c.number, {{"Total", 7600.0}, {"InvoiceStatus", true}, {"Date", kDate}, {"ItemGST", 690.91}});
        addLine(c.number, 1,
                {{"ProductName", QStringLiteral("Kitchen floor")},
                 {"Quantity", 1.0},
                 {"ExTaxPrice", 6909.09},
                 {"ItemGST", 690.91}});
        for (const double amount : c.payments)
            addPayment(c.number, amount);
        // The three invoices are printed in one test, so the job of the previous round is dropped
        // first.
        jobs.clear();
        print(c.number);
        const QList<accounts::Currency> money = rightColumnMoney(script());
        // There is one amount fewer than with labour for each thing left out: no second line and
        // no labour charge, which moves prepaid to index 2 and the amount due to index 4.
        ASSERT_EQ(money.size(), 5); // the line, GST, prepaid, freight, due
        EXPECT_EQ(money[2], accounts::Currency::fromCents(c.prepaidCents));
        EXPECT_EQ(money[4], accounts::Currency::fromCents(c.dueCents));
        // For invoice 71 this is 6,909.09 + 690.91 - 5,000.00 + 0.00 = 2,600.00.
        EXPECT_EQ(money[0] + money[1] - money[2] + money[3], money[4]) << "the page adds up";
        // The amount due is the total less the payments, as the tables hold them.
        const QVariantMap held = rows(m_accounts,
                                      QStringLiteral("SELECT (SELECT [Total] FROM [tblInvoiceDetails] WHERE "
                                                     "[InvoiceNumber]=?) - COALESCE((SELECT SUM([Amount]) FROM "
                                                     "[Income] WHERE [InvoiceNumber]=?),0) AS [Owing]"),
                                      {c.number, double(c.number)})
                                     .value(0);
        EXPECT_EQ(money[4], accounts::Currency::fromVariant(held.value(QStringLiteral("OWING"))));
    }
}

// With no tax in use every column of the item table has its heading, and no tax is printed under none.
TEST_F(InvoicePrintTest, WithoutTaxesNoColumnPrintsWithoutItsHeading)
{
    // Both taxes are switched off, so the line is worth its bare price: 2 x 45.00 = 90.00.
    setup({{"GST", false}, {"PST", false}});
    addDocument(73, {{"Total", 90.0}, {"InvoiceStatus", true}, {"Date", kDate}});
    addLine(73, 1, {{"ProductName", QStringLiteral("Tiles")}, {"Quantity", 2.0}, {"ExTaxPrice", 45.0}});
    print(73);
    const QString s = QString::fromUtf8(script());
    EXPECT_TRUE(s.contains(QStringLiteral("\"PRICE\""))) << "the price column is headed";
    EXPECT_FALSE(s.contains(QStringLiteral("\"EX TAX\"")));
    // Tax per line is printed with four decimal places, as in "1.5000", while money has two. A
    // quoted number with four places would therefore be a tax cell.
    EXPECT_FALSE(s.contains(QRegularExpression(QStringLiteral("\"[0-9]*\\.[0-9]{4}\""))))
        << "a four-place tax cell under no heading";
    EXPECT_TRUE(s.contains(QStringLiteral("\"$45.00\"")));
    EXPECT_TRUE(s.contains(QStringLiteral("\"$90.00\"")));
}

// Printing a number that has no document must start no job at all, not even an empty page.
TEST_F(InvoicePrintTest, AMissingDocumentPrintsNothing)
{
    setup({});
    testsupport::ScriptedAnswers script;
    // The answer is queued before print() is called, so that a message box shown during the call
    // finds it ready. The local name script hides the fixture's script() in this test.
    script.answer(dialogs::Answer::OK);
    print(404);
    EXPECT_TRUE(jobs.isEmpty());
}

} // namespace
