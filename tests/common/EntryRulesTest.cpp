/*
 * Checks the rules for number and date boxes: whether a text is taken, what the refusal says,
 * whether the field's data type can keep the number, and how a taken number is shown again. A text
 * that is no number is left to the general refusal; the check against the data type lets it pass.
 * Empty text is accepted as an entry but yields no value.
 */
#include "common/EntryRules.h"

#include <QFont>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

using common::EntryKind;

// A date must exist in the calendar as well as have the right form, so 31/02/1980 is refused. A
// currency sign, grouping and outer blanks are allowed in a number, but a stray letter or a second
// decimal point refuses the whole text.
TEST(EntryRules, NumbersAndDatesAreTakenWholeOrNotAtAll)
{
    struct Case
    {
        EntryKind kind;
        const char* text;
        bool taken;
    };
    const Case cases[] = {
        {EntryKind::Number, "12.5", true},      {EntryKind::Number, " -3 ", true},
        {EntryKind::Number, "$1,234.50", true}, {EntryKind::Number, "", true},
        {EntryKind::Number, "12o.5", false},    {EntryKind::Number, "heavy", false},
        {EntryKind::Number, "12abc", false},    {EntryKind::Number, "1.2.3", false},
        {EntryKind::Date, "29/02/1980", true},  {EntryKind::Date, "1/2/2007", true},
        {EntryKind::Date, "31/02/1980", false}, {EntryKind::Date, "yesterday", false},
        {EntryKind::Date, "32/01/2020", false}, {EntryKind::Date, "  ", true},
    };
    // Fixes the point as decimal sign and the comma as grouping, whatever the machine's settings.
    const QLocale c = QLocale::c();
    for (const Case& x : cases) {
        SCOPED_TRACE(x.text);
        EXPECT_EQ(common::entryTaken(x.kind, QString::fromUtf8(x.text), QStringLiteral("dd/mm/yyyy")), x.taken);
    }
    EXPECT_EQ(common::readNumberEntry(u"12.5", c), 12.5);
    EXPECT_EQ(common::readNumberEntry(u"$1,234.50", c), 1234.5);
    EXPECT_EQ(common::readDateEntry(u"1/2/2007", QStringLiteral("dd/mm/yyyy"), c), QDate(2007, 2, 1));
    // entryTaken accepts the empty text, so a caller that reads the value afterwards has to expect
    // none.
    EXPECT_FALSE(common::readNumberEntry(u"", c));
}

TEST(EntryRules, TheMessageNamesWhatWasTypedAndTheBox)
{
    // The typed text is quoted without its leading blank.
    EXPECT_EQ(common::entryRefusal(EntryKind::Number, QStringLiteral("Weight"), QStringLiteral(" heavy")),
              QStringLiteral("\"heavy\" is not a number.\nPlease type a number in \"Weight\"."));
    EXPECT_EQ(common::entryRefusal(EntryKind::Date, QStringLiteral("Birthday 1"), QStringLiteral("31/02/1980"),
                                   QStringLiteral("dd/mm/yyyy")),
              QStringLiteral("\"31/02/1980\" is not a date of the calendar.\nPlease type a date in \"Birthday 1\", in "
                             "the form dd/\u2060mm/\u2060yyyy."));
}

// A number the field would keep as another is refused, saying what it would become; grouping, a sign, leading and
// trailing zeros are only how it is written.
TEST(EntryRules, ANumberItsFieldWouldKeepAsAnotherIsRefused)
{
    using dao::DataType;
    // Halves go to the even neighbour: 12.5 becomes 12, -7.5 becomes -8, and 0.12345 as an amount
    // becomes 0.1234. Leading and trailing zeros do not count as digits, so a 1 with eighteen
    // zeros passes for Double while sixteen significant digits do not. Single stops at seven, and
    // 1.2345678 has eight.
    const struct
    {
        DataType type;
        const char* typed;
        const char* said; // the start of the refusal; nullptr when kept
    } cases[] = {
        {DataType::Integer, "12", nullptr},
        {DataType::Integer, "12.00", nullptr},
        {DataType::Integer, "004712", nullptr},
        {DataType::Integer, "12.5", "\"12.5\" would be kept in \"Type\" as 12: it holds whole numbers only."},
        {DataType::Long, "-7.5", "\"-7.5\" would be kept in \"Type\" as -8:"},
        {DataType::Integer, "32767", nullptr},
        {DataType::Integer, "40,000",
         "\"40,000\" does not fit in \"Type\", which holds whole numbers from -32768 to 32767."},
        {DataType::Byte, "-1", "\"-1\" does not fit in \"Type\", which holds whole numbers from 0 to 255."},
        {DataType::Long, "2147483648", "\"2147483648\" does not fit"},
        {DataType::Currency, "1,299.1234", nullptr},
        {DataType::Currency, "0.12345",
         "\"0.12345\" would be kept in \"Type\" as 0.1234: an amount keeps at most four"},
        {DataType::Currency, "12.50000", nullptr},
        {DataType::Currency, "999,999,999,999,999", "\"999,999,999,999,999\" does not fit in \"Type\"."},
        {DataType::Double, "123456789012345", nullptr},
        {DataType::Double, "1000000000000000000", nullptr},
        {DataType::Double, "0.000123456789012345", nullptr},
        {DataType::Double, "1234567890123456",
         "\"1234567890123456\" has more digits than \"Type\" keeps: a number keeps "
         "15 digits exactly"},
        {DataType::Single, "1.2345678", "\"1.2345678\" has more digits than \"Type\" keeps: a number keeps 7 digits"},
        {DataType::Text, "12.5", nullptr},
        {DataType::Integer, "12abc", nullptr}, // no number: entryRefusal says so
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<QString> said =
            common::numberKeptRefusal(QString::fromLatin1(c.typed), c.type, QStringLiteral("Type"));
        if (!c.said) {
            // The streamed text is evaluated only when the check fails, and then said holds a
            // value.
            EXPECT_FALSE(said) << said->toStdString();
            continue;
        }
        ASSERT_TRUE(said);
        // Only the start is compared, so a case may give just as much of the message as tells the
        // reasons apart.
        EXPECT_TRUE(said->startsWith(QString::fromLatin1(c.said))) << said->toStdString();
    }
    // An empty box name turns the quoted name into "this box".
    EXPECT_TRUE(common::numberKeptRefusal(u"1.5", dao::DataType::Long, {})->contains(u"in this box as 2"));
}

// Lays the message out at many widths and looks for one line that holds the whole form. The word
// joiner after each separator is what keeps a slash or hyphen from offering a break.
TEST(EntryRules, TheDatesFormIsNeverBrokenAcrossLines)
{
    for (const char* format : {"dd/mm/yyyy", "mm-dd-yyyy"}) {
        const QString said = common::entryRefusal(EntryKind::Date, QStringLiteral("Registration Expiry Date"),
                                                  QStringLiteral("abc"), QLatin1String(format))
                                 .section(u'\n', 1);
        // The form is the last word of the sentence; chopped removes the full stop. It is cut from
        // the message itself, so it contains the word joiners too.
        const QString form = said.mid(said.lastIndexOf(u' ') + 1).chopped(1);
        for (int width = 40; width <= 400; width += 7) {
            QTextLayout layout(said, QFont(QStringLiteral("Liberation Sans"), 9));
            layout.beginLayout();
            // Each line needs its width before the next is created, since the next one starts
            // where this one ends. createLine returns an invalid line once the text is used up.
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
                line.setLineWidth(width);
            layout.endLayout();
            bool whole = false;
            for (int i = 0; i < layout.lineCount(); ++i) {
                const QTextLine line = layout.lineAt(i);
                whole = whole || said.mid(line.textStart(), line.textLength()).contains(form);
            }
            EXPECT_TRUE(whole) << format << " at " << width;
        }
    }
}

// A number box shown again after its number was taken keeps the amount, in the picture, grouped as it was typed;
// what the rule refuses stays for the write to refuse.
TEST(EntryRules, ANumberShownAgainKeepsTheAmountAndTheGroupingTyped)
{
    // The picture has no grouping of its own, so commas appear only where they were typed: 1299
    // gives 1299.00. Decimals are cut to two places, brackets become a minus sign and the dollar
    // sign goes. In the C locale 1.299,00 is no number and comes back untouched.
    const struct
    {
        const char* typed;
        const char* shown;
    } cases[] = {{"1,299.00", "1,299.00"}, {"1299", "1299.00"},
                 {"12.5", "12.50"},        {"$1,299.5", "1,299.50"},
                 {"(12.50)", "-12.50"},    {"1,234,567.891", "1,234,567.89"},
                 {" 0 ", "0.00"},          {"12o", "12o"},
                 {"1.299,00", "1.299,00"}, {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(common::numberEntryShown(QString::fromLatin1(c.typed), u"######0.00", QLocale::c()),
                  QString::fromLatin1(c.shown))
            << c.typed;
    }
}

} // namespace
