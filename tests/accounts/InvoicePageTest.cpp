/*
 * Checks the HTML page of an invoice, from the contents of the window's boxes to the file handed
 * to the desktop's opener. SetUp stores the business details and invoice 57, and boxes() supplies
 * the matching window contents. Tests either call EmailInvoice, which writes Invoice.HTML in the
 * home folder and opens it, or invoicePageBytes, which returns the page itself. An object standing
 * in for the opener is created before each EmailInvoice call, because that call launches at once.
 */
#include "accounts/InvoicePage.h"

#include "InvoiceFixture.h"
#include "data/Globals.h"
#include "support/FakeOpener.h"
#include "support/LaunchRecorder.h"
#include "support/TestPaths.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Invoice 57 with its two lines is in the tables before each test. Tests that need another
// document add it under a new number and change invoiceNumber in their copy of the boxes.
class InvoicePageTest : public accountstest::InvoiceFixture
{
protected:
    void SetUp() override
    {
        InvoiceFixture::SetUp();
        insert(m_accounts, QStringLiteral("Setup"),
               {{"TradingName", QStringLiteral("Harlow & Sons \"Tiling\"")},
                {"Street", QStringLiteral("4 Quarry Lane")},
                {"Suburb", QStringLiteral("Ashgrove")},
                {"Postcode", QStringLiteral("4060")},
                {"Phone", QStringLiteral("07 3366 1200")},
                {"ABN", QStringLiteral("51 824 753 556")}});
        addDocument(57, {{"Total", 171.5}});
        // Record 2 is stored before record 1, so the order of storing differs from the record
        // order. The taxes are per unit while Amount is for the whole line: 2 x 10.00 plus 2 x
        // 1.50 gives 23.00.
        addLine(57, 2,
                {{"ProductCode", QStringLiteral("GR-1")},
                 {"ProductName", QStringLiteral("Grout <white> & sealer")},
                 {"SerialNum", QStringLiteral("S9")},
                 {"Quantity", 2.0},
                 {"ExTaxPrice", 10.0},
                 {"ItemGST", 1.5},
                 {"ItemProvTax", 0.8},
                 {"Amount", 23.0}});
        addLine(57, 1,
                {{"ProductCode", QStringLiteral("TL-3")},
                 {"ProductName", QStringLiteral("Wall tile")},
                 {"Quantity", 1.0},
                 {"ExTaxPrice", 100.0},
                 {"ItemGST", 10.0},
                 {"Amount", 110.0}});
    }
    // Returns a fresh value each time, so a test can change single boxes without affecting another
    // call. The amounts are text, as the window holds them, and grandTotal agrees with the Total
    // stored for invoice 57.
    accounts::InvoicePageBoxes boxes() const
    {
        return {.invoiceNumber = QStringLiteral("57"),
                .accountNumber = QStringLiteral("70000"),
                .date = QStringLiteral("02/03/2026"),
                .attention = QStringLiteral("Dana"),
                .name = QStringLiteral("Παπαδόπουλος Τάσος"),
                .street = QStringLiteral("12 Long Street"),
                .suburb = QStringLiteral("Paddington"),
                .postcode = QStringLiteral("4064"),
                .labourDescription = QStringLiteral("Regrouting\r\nSealing\r\nCleaning up"),
                .labourAmount = QStringLiteral("30.00"),
                .otherGst = QStringLiteral("3.00"),
                .itemGst = QStringLiteral("13.00"),
                .otherTax = QStringLiteral("0.00"),
                .itemTax = QStringLiteral("1.60"),
                .grandTotal = QStringLiteral("171.50"),
                .message = QStringLiteral("Thank you"),
                .salesPerson = QStringLiteral("Kim"),
                .dateShipped = QStringLiteral("03/03/2026"),
                .custOrderNum = QStringLiteral("PO-88"),
                .carrier = QStringLiteral("Courier"),
                .terms = QStringLiteral("30 days"),
                .taxSystem = QStringLiteral("G")};
    }
};

TEST_F(InvoicePageTest, PageMatchesItsReviewedCopy)
{
    // Second tax off; "<" and "&" in a line; a Greek customer; three lines of labour.
    const accounts::InvoicePageTaxes taxes{.firstInUse = true, .secondInUse = false};
    testsupport::LaunchRecorder launcher;
    ASSERT_TRUE(accounts::EmailInvoice(boxes(), taxes));
    const QString path = homeFile(QStringLiteral("Invoice.HTML"));
    // Comparing the whole list also proves that the page was opened exactly once.
    ASSERT_EQ(launcher.opened(), QStringList{path});
    const QByteArray page = readHomeFile(QStringLiteral("Invoice.HTML"));
    const QString golden = testsupport::sourcePath(QStringLiteral(ZELTO_TEST_DATA "/invoice_page.html"));
    // With this variable set, the stored copy is replaced by the page just made, so the comparison
    // below then matches by construction and the new copy has to be read by a person. The block
    // ends before the file is opened again, which closes it and flushes what was written.
    if (qEnvironmentVariableIsSet("ZELTO_UPDATE_GOLDEN")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(page);
    }
    QFile in(golden);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(page.toStdString(), in.readAll().toStdString());

    EXPECT_TRUE(page.contains("Grout &lt;white&gt; &amp; sealer"));
    EXPECT_TRUE(page.contains("content=\"Harlow &amp; Sons &quot;Tiling&quot;\""));
    // Letters outside ASCII are written as decimal character references, such as &#928; for the
    // capital pi that begins the name.
    EXPECT_TRUE(page.contains("&#928;&#945;&#960;&#945;&#948;&#972;&#960;&#959;&#965;&#955;&#959;&#962;"));
    EXPECT_TRUE(page.contains(">3.0000<")); // 2 x 1.50 of the first tax
    EXPECT_TRUE(page.contains(">20.00<"));  // 23 less that tax
    EXPECT_TRUE(page.contains(">120.00<")); // the line total: 100 + 20
    EXPECT_FALSE(page.contains("PST/UNIT"));
    EXPECT_FALSE(page.contains(">PST<"));
    // Equal counts mean that no line feed stands without a carriage return before it.
    EXPECT_EQ(page.count("\r\n"), page.count('\n'));
    // The labour text is split at its line breaks, and each piece fills an element of its own.
    EXPECT_TRUE(page.contains(">Regrouting<") && page.contains(">Sealing<") && page.contains(">Cleaning up<"));
}

TEST_F(InvoicePageTest, UnderSalesTaxTheAmountLeavesOutTheSalesTax)
{
    addDocument(58);
    addLine(58, 1, {{"Quantity", 2.0}, {"ExTaxPrice", 10.0}, {"SalesTax", 1.0}, {"Amount", 22.0}});
    accounts::InvoicePageBoxes b = boxes();
    b.invoiceNumber = QStringLiteral("58");
    b.taxSystem = QStringLiteral("S");
    const QByteArray page = accounts::invoicePageBytes(b, {.firstInUse = true}, {},
                                                       {{{"Quantity", 2.0}, {"SalesTax", 1.0}, {"Amount", 22.0}}});
    EXPECT_TRUE(page.contains(">2.0000<"));
    EXPECT_TRUE(page.contains(">20.00<"));
}

// The amounts come from the window's boxes as typed: "1,250.00" is 1250 on the page, never its first digits.
TEST_F(InvoicePageTest, AmountsTypedWithGroupingReachThePageWhole)
{
    addDocument(59);
    accounts::InvoicePageBoxes b = boxes();
    b.invoiceNumber = QStringLiteral("59");
    b.labourAmount = QStringLiteral("1,250.00");
    b.grandTotal = QStringLiteral("$1,391.50");
    // No lines are passed, so the labour amount alone makes up the total before tax.
    const QByteArray page = accounts::invoicePageBytes(b, {.firstInUse = true}, {}, {});
    EXPECT_TRUE(page.contains(">1250.00<")) << "the labour amount and the total";
    EXPECT_TRUE(page.contains(">1391.50<")) << "the amount due";
    // This is what a conversion that stopped at the comma of "1,250.00" or "$1,391.50" would
    // print.
    EXPECT_FALSE(page.contains(">1.00<"));
}

// The page of a paid invoice takes what was received off its total, as the printed page does.
TEST_F(InvoicePageTest, APaidInvoiceIsDueWhatIsStillOwed)
{
    testsupport::LaunchRecorder launcher;
    // The payments add up from round to round because they stay in the table: nothing, then
    // 100.00, then 100.00 + 71.50 = 171.50. An amount of zero is printed as ".00", with no digit
    // before the point.
    for (const auto& [paid, due] : {std::pair{0.0, "171.50"}, {100.0, "71.50"}, {71.5, ".00"}}) {
        if (paid > 0)
            addPayment(57, paid);
        ASSERT_TRUE(accounts::EmailInvoice(boxes(), {.firstInUse = true}));
        const QByteArray page = readHomeFile(QStringLiteral("Invoice.HTML"));
        const qsizetype at = page.indexOf("AMOUNT DUE (inc taxes)");
        // A missing label gives -1, and mid(-1) would return the whole page, so the test stops
        // here first. Searching only from the label on keeps an equal figure higher up from
        // counting as the amount due.
        ASSERT_GE(at, 0);
        EXPECT_TRUE(page.mid(at).contains(QByteArray(">") + due + "<")) << due;
        // The mark appears from the first payment on, even while 71.50 is still owed.
        EXPECT_EQ(page.contains(">PAID<"), paid > 0);
    }
}

TEST_F(InvoicePageTest, NoNumberOpensNothingAndARefusalIsReported)
{
    testsupport::LaunchRecorder launcher;
    accounts::InvoicePageBoxes none = boxes();
    none.invoiceNumber = QStringLiteral("0");
    // An invoice number of 0 counts as success with nothing to do: no file is written and nothing
    // is opened.
    EXPECT_TRUE(accounts::EmailInvoice(none, {}));
    EXPECT_TRUE(launcher.opened().isEmpty());
    EXPECT_FALSE(QFile::exists(homeFile(QStringLiteral("Invoice.HTML"))));

    // An older page is put in place first, to show that the new one is written before the launch
    // is tried. A refused launch therefore fails the status but still leaves the new page on disk.
    writeHomeFile(QStringLiteral("Invoice.HTML"), "old page");
    launcher.setSucceeds(false);
    const dao::Status refused = accounts::EmailInvoice(boxes(), {});
    EXPECT_FALSE(refused);
    EXPECT_TRUE(readHomeFile(QStringLiteral("Invoice.HTML")).startsWith("<html>")); // overwritten
}

// On a machine without a program for web pages the desktop's opener starts and then fails: the user is told.
TEST_F(InvoicePageTest, EmailInvoiceWithoutABrowserSaysSo)
{
    testsupport::FakeOpener noBrowser(3);
    // The status is success because the opener did start. Its later failure reaches the user only
    // through the report checked next.
    EXPECT_TRUE(accounts::EmailInvoice(boxes(), {}));
    EXPECT_EQ(noBrowser.reports(), QStringList{QStringLiteral("No web browser is set up on this computer to open %1.")
                                                   .arg(homeFile(QStringLiteral("Invoice.HTML")))});
    EXPECT_EQ(noBrowser.seen(), homeFile(QStringLiteral("Invoice.HTML")));
}

} // namespace
