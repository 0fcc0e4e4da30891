/*
 * Checks the printed receipt, with and without a logo, for short, long and empty references. Each
 * test may first store a Setup row, then prints one fixed receipt and compares the output with its
 * golden file, so a change of layout or wording shows up there.
 */
#include "AccountsReportFixture.h"
#include "accounts/AccountsReports.h"
#include "data/Globals.h"

#include <QImage>

namespace {

using accounts::Currency;

class PrintReceiptTest : public accountstest::AccountsReportFixture
{
protected:
    void SetUp() override
    {
        AccountsReportFixture::SetUp();
        // Set after the base SetUp so that nothing done there can replace it; the golden files
        // depend on this date format.
        data::appGlobals().DateDisplay = QStringLiteral("dd mmm yyyy");
    }
    void setup(const QString& logo)
    {
        insert(m_accounts, QStringLiteral("Setup"),
               {{"Logo", logo}, {"TradingName", QStringLiteral("Harlow Tiling")}, {"FiscalMonth", "July"}});
    }
    // Everything but the reference is fixed, which leaves the reference and the Setup row as the
    // only differences between the golden files.
    void receipt(const QString& reference)
    {
        accounts::PrintReceipt(QStringLiteral("15/03/2026"), QStringLiteral("42"), Currency::fromCents(12345),
                               QStringLiteral("FERRO TILING"), reference, env);
    }
};

TEST_F(PrintReceiptTest, LogoAndAShortReference)
{
    const QString logo = homeFile(QStringLiteral("logo.png"));
    // A real image has to exist at the path before the receipt is printed.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(logo));
    setup(logo);
    receipt(QStringLiteral("Tiles for the kitchen"));
    expectGolden("receipt_logo.tmp");
    // 12345 cents must appear both in words and as figures, with dollars and cents split as 123
    // and 45.
    EXPECT_TRUE(script().contains("One Hundred Twenty Three dollars and 45 cents"));
    EXPECT_TRUE(script().contains("($123.45)"));
}

TEST_F(PrintReceiptTest, MissingLogoAndALongReferenceWrapped)
{
    setup(homeFile(QStringLiteral("gone.png")));
    QString reference;
    // Each piece, such as word0007, is padded to ten characters, so twenty make the 200 checked
    // below. The numbers show where each line was broken.
    for (int i = 0; i < 20; ++i)
        reference += QStringLiteral("word%1 ").arg(i, 4, 10, QLatin1Char('0')).leftJustified(10);
    ASSERT_EQ(reference.size(), 200);
    receipt(reference);
    expectGolden("receipt_long_reference.tmp");
    // A logo file that does not exist must be left out altogether, not passed on by name.
    EXPECT_FALSE(script().contains("gone.png"));
}

TEST_F(PrintReceiptTest, EmptyReferenceAndNoSetupRow)
{
    // setup is not called, so the receipt has to print without a logo or trading name to read.
    receipt(QString());
    expectGolden("receipt_empty_reference.tmp");
}

} // namespace
