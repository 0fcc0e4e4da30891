#include "common/EntryRules.h"

#include <QFont>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

using common::EntryKind;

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
    const QLocale c = QLocale::c();
    for (const Case& x : cases) {
        SCOPED_TRACE(x.text);
        EXPECT_EQ(common::entryTaken(x.kind, QString::fromUtf8(x.text), QStringLiteral("dd/mm/yyyy")), x.taken);
    }
    EXPECT_EQ(common::readNumberEntry(u"12.5", c), 12.5);
    EXPECT_EQ(common::readNumberEntry(u"$1,234.50", c), 1234.5);
    EXPECT_EQ(common::readDateEntry(u"1/2/2007", QStringLiteral("dd/mm/yyyy"), c), QDate(2007, 2, 1));
    EXPECT_FALSE(common::readNumberEntry(u"", c));
}

TEST(EntryRules, TheMessageNamesWhatWasTypedAndTheBox)
{
    EXPECT_EQ(common::entryRefusal(EntryKind::Number, QStringLiteral("Weight"), QStringLiteral(" heavy")),
              QStringLiteral("\"heavy\" is not a number.\nPlease type a number in \"Weight\"."));
    EXPECT_EQ(common::entryRefusal(EntryKind::Date, QStringLiteral("Birthday 1"), QStringLiteral("31/02/1980"),
                                   QStringLiteral("dd/mm/yyyy")),
              QStringLiteral("\"31/02/1980\" is not a date of the calendar.\nPlease type a date in \"Birthday 1\", in "
                             "the form dd/\u2060mm/\u2060yyyy."));
}

TEST(EntryRules, TheDatesFormIsNeverBrokenAcrossLines)
{
    for (const char* format : {"dd/mm/yyyy", "mm-dd-yyyy"}) {
        const QString said = common::entryRefusal(EntryKind::Date, QStringLiteral("Registration Expiry Date"),
                                                  QStringLiteral("abc"), QLatin1String(format))
                                 .section(u'\n', 1);
        const QString form = said.mid(said.lastIndexOf(u' ') + 1).chopped(1);
        for (int width = 40; width <= 400; width += 7) {
            QTextLayout layout(said, QFont(QStringLiteral("Liberation Sans"), 9));
            layout.beginLayout();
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
