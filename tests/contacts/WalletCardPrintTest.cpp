/*
 * Prints wallet cards and checks the text and rules in the resulting script. Each test fills a
 * CardEntries with names and labelled rows, hands it to PrintWalletCard with the test environment
 * and reads the script back. The second test also covers a card after a removal and one with no
 * entries.
 */
#include "contacts/WalletCardPrint.h"

#include "print/reports/ReportRunTest.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

using contacts::CardEntries;

class WalletCardPrintTest : public testreports::ReportRunTest<testsupport::TempHomeTest>
{
protected:
    // The printed text lines (LPRINT items), without positions.
    QStringList printed() const
    {
        QStringList out;
        for (const QByteArray& line : script().split('\n')) {
            if (!line.startsWith("LPRINT"))
                continue;
            // The text runs from the first quote mark to the last, so quotes within it survive, as
            // do leading blanks.
            const qsizetype open = line.indexOf('"');
            out << QString::fromLatin1(line.mid(open + 1, line.lastIndexOf('"') - open - 1));
        }
        return out;
    }
};

TEST_F(WalletCardPrintTest, TwoEntriesMatchTheGoldenScript)
{
    CardEntries card;
    ASSERT_EQ(card.add("LEE, Ann", {{"STREET", "1 Hill St"},
                                    {"CITY", "Perth"},
                                    {"STATE/PROVINCE", "WA"},
                                    {"ZIPCODE", "6000"},
                                    {"HOME", "111 OR 999"},
                                    {"WORK", "333 extension 4444 ask for the accounts department please"},
                                    {"BIRTHDATE", "03/04/1985"},
                                    {"EMAIL - 2", "ann@example.org"}}),
              CardEntries::Added::Added);
    ASSERT_EQ(card.add("QUILL, Mara", {{"CITY", "Cork"}, {"BIRTHDATE", "01/01/1900"}}), CardEntries::Added::Added);
    contacts::PrintWalletCard(card, env);
    expectGolden("walletcard.tmp");
    const QStringList lines = printed();
    EXPECT_TRUE(lines.contains(" Cork")); // a lone city keeps its leading blank
    EXPECT_TRUE(lines.contains("1 Hill St") && lines.contains(" Perth") && lines.contains(" WA"));
    EXPECT_FALSE(lines.join('|').contains("6000"));
    // The line is cut to 50 characters, 6 for the label and its blank and 44 of the data.
    EXPECT_TRUE(lines.contains("WORK: 333 extension 4444 ask for the accounts depa"));
    // Both entries have a birth date, but 01/01/1900 prints no line.
    EXPECT_EQ(lines.filter("BIRTHDAY: ").size(), 1);
}

TEST_F(WalletCardPrintTest, NineteenBlocksAfterARemovalAndNothingForAnEmptyCard)
{
    CardEntries card;
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(card.add(QStringLiteral("NAME %1").arg(i, 2, 10, QLatin1Char('0')), {}), CardEntries::Added::Added);
    // The later names move up one place and the last place must end up empty; a copy left there
    // would print NAME 19 twice.
    card.remove(0);
    contacts::PrintWalletCard(card, env);
    const QStringList lines = printed();
    EXPECT_EQ(lines.filter("NAME ").size(), 19);
    EXPECT_FALSE(lines.contains("NAME 00"));
    EXPECT_EQ(lines.count("NAME 19"), 1);
    // Each block is a name between two rules.
    EXPECT_EQ(script().count("\nLINE "), 38);

    jobs.clear();
    CardEntries empty;
    contacts::PrintWalletCard(empty, env);
    EXPECT_TRUE(jobs.isEmpty());
}

} // namespace
