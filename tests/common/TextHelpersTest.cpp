#include "common/TextHelpers.h"

#include "platform/VbRuntime.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using common::ProperCaseName;

TEST(ProperCaseName, CasesWordsAndFixesNames)
{
    struct Case
    {
        const char* name;
        const char* section;
        const char* expected;
    };
    const Case cases[] = {
        {"", "P", ""},
        {"o'brien", "P", "O'Brien"},
        {"o`neill", "P", "O`Neill"},
        {"mcdonald-jones", "P", "McDonald-Jones"},
        {"mcdonald mcdonald", "P", "McDonald Mcdonald"}, // first occurrence only
        {"macleod", "P", "MacLeod"},
        {"MACK", "P", "MacK"},
        {"smith-jones-brown", "P", "Smith-Jones-brown"},
        {"jp morgan", "P", "JP Morgan"},
        {"JOHN\tsmith\nJONES", "P", "John\tSmith\nJones"},
        {"st. john's", "P", "St. John's"}, // "." and "'" do not start a word
        {"mc", "P", "Mc"},                 // a marker at the end changes nothing
        {"ann-", "P", "Ann-"},
        {"ÉLODIE o'brien-ängström", "P", "Élodie O'Brien-Ängström"}, // letters beyond ASCII among ASCII ones
        {"ann\u00a0LEE", "P", "Ann\u00a0Lee"},                       // a no-break space ends a word too
        {"mcdonald", "I", "Mcdonald"},                               // the inventory takes no name fixes
        {"o'brien-smith", "I", "O'brien-smith"},
        // A word typed in mixed case stays as typed, fixes and all; one all in one case is changed as ever.
        {"Müller GmbH", "P", "Müller GmbH"},
        {"MÜLLER GMBH", "P", "Müller Gmbh"},
        {"ronald McDonald", "P", "Ronald McDonald"},
        {"DuPont-smith", "P", "DuPont-smith"},
        {"eBay iPod", "I", "eBay iPod"},
        {"McDONALD mcdonald", "P", "McDONALD Mcdonald"}, // the first marker stands in the typed word
        {"Mcdonald", "P", "McDonald"},                   // a capital only at the start is no mixed case
        {"O'Neill o'neill", "P", "O'Neill O'neill"},
        {"Mack", "P", "MacK"},
        {"d'Artagnan", "P", "d'Artagnan"},
        {"WEIß", "P", "Weiß"}, // ß has no capital: the word is in capitals
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProperCaseName(c.name, c.section), c.expected) << c.name << " / " << c.section;
}

TEST(ParseAmount, ReadsTypedAmounts)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QDate today(2024, 6, 15);
    struct Case
    {
        QVariant value;
        double expected;
    };
    const Case cases[] = {
        {QVariant(), 0},
        {QString(), 0},
        {QString("$1,234.50"), 1234.5},
        {QString("(45.00)"), -45},
        {QString("(1,200)"), -1200},
        {QString("12-3"), 12},
        {QString("abc"), 0},
        {QString("-7.25 kg"), -7.25},
        {QString("1.2.3"), 1.2},
        {QString("3/4/2005"), vb::toSerial(vb::makeDate(QDate(2005, 3, 4)))},
        {QString("1/2"), vb::toSerial(vb::makeDate(QDate(2024, 1, 2)))},
        {QString("12/45"), 1245}, // no date: the digits are read
        {QVariant(QDate(2000, 1, 1)), 36526},
        {QVariant(QDateTime(QDate(2000, 1, 1), QTime(18, 0), Qt::UTC)), 36527}, // rounded to a whole day
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(common::ParseAmount(c.value, us, today), c.expected) << c.value.toString().toStdString();
}

TEST(ParseAmount, DateOrderFollowsTheLocale)
{
    const QLocale uk(QLocale::English, QLocale::UnitedKingdom);
    EXPECT_DOUBLE_EQ(common::ParseAmount(QString("3/4/2005"), uk), vb::toSerial(vb::makeDate(QDate(2005, 4, 3))));
}

TEST(ReplaceChars, OverwritesInPlaceAndTrimsBlanks)
{
    EXPECT_EQ(common::ReplaceChars("it's", "'", "`"), "it`s");
    EXPECT_EQ(common::ReplaceChars("'o'", "'", "`"), "`o`"); // the first and the last character
    EXPECT_EQ(common::ReplaceChars(" a'b'c ", "'", "`x"), "a`b`c");
    EXPECT_EQ(common::ReplaceChars("line\r\nnext", "\r\n", " "), "line  next");
    EXPECT_EQ(common::ReplaceChars("Abc", "a", "x"), "Abc"); // capitals and small letters apart
    EXPECT_EQ(common::ReplaceChars(" it's ", "'", ""), "it's");
    EXPECT_EQ(common::BlankOutChars("  a,b ", ","), "a b");
    EXPECT_EQ(common::BlankOutChars("a\r\nb\r\n", "\r\n"), "a  b");
    EXPECT_EQ(common::BlankOutChars("\ttab ", "x"), "\ttab"); // only blanks are trimmed
}

TEST(StripBlanksAndCommas, GivesTheComparableAddress)
{
    EXPECT_EQ(common::StripBlanksAndCommas(" 12 Hill St, Box 4 "), "12HILLSTBOX4");
    EXPECT_EQ(common::StripBlanksAndCommas(""), "");
}

TEST(GetShortFileName, AbsolutePathOfAnExistingFileOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("My Picture.jpg");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(common::GetShortFileName(file), QFileInfo(file).absoluteFilePath());
    EXPECT_EQ(common::GetShortFileName(dir.filePath("missing.jpg")), "");
    EXPECT_EQ(common::GetShortFileName(""), "");
}

} // namespace
