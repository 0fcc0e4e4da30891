/*
 * Checks that dates typed as text are read in the order of the display format, and that what is
 * displayed reads back as the same day. The tables pair a format and a text with the expected day,
 * an invalid QDate standing for a refusal. The locale given to the tables reads month first, so a
 * day-first result can only come from the format.
 */
#include "common/DisplayDate.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayDateTest, ReadsInTheOrderTheFormatWrites)
{
    struct Case
    {
        const char* format;
        const char* text;
        QDate expected; // invalid: no date
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates); // reads month first
    for (const Case c : {
             // Taken in the locale's order this would be 12 March. The format decides first, a
             // leading four-digit year overrides it, as in 2003-12-03, and the locale's order
             // serves when the format is empty.
             Case{"dd/mm/yyyy", "03/12/2003", QDate(2003, 12, 3)},
             Case{"mm/dd/yyyy", "03/12/2003", QDate(2003, 3, 12)},
             Case{"d-m-yy", "3-12-03", QDate(2003, 12, 3)},
             Case{"yyyy.mm.dd", "2003.12.03", QDate(2003, 12, 3)},
             Case{"ddd dd mmm yyyy", "Wed 03 Dec 2003", QDate(2003, 12, 3)},
             Case{"dd mmmm yyyy", "3 december 2003", QDate(2003, 12, 3)},
             Case{"dd/mm/yyyy", "2003-12-03", QDate(2003, 12, 3)},
             Case{"dd/mm/yyyy", "31/02/2004", QDate()},
             Case{"dd/mm/yyyy", "12/2003", QDate()},
             Case{"dd/mm/yyyy", "1/2/3/4", QDate()},
             Case{"dd/mm/yyyy", "", QDate()},
             Case{"", "12/03/2003", QDate(2003, 12, 3)},
         }) {
        const auto read = common::readDisplayDate(QString::fromLatin1(c.text), QString::fromLatin1(c.format), english);
        EXPECT_EQ(read.value_or(QDate()), c.expected) << c.format << " " << c.text;
    }
}

// Texts of digits and separators only are read by a shorter path than texts with words; both must agree.
TEST(DisplayDateTest, DigitTextsReadAsTextsWithWords)
{
    struct Case
    {
        const char* format;
        const char* text;
        QDate expected; // invalid: no date
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const Case c : {
             // Two digits get a century, 03 becoming 2003 and 30 becoming 1930, but 029 has three
             // and stays the year 29. The largest int is still a year; one more is no date.
             Case{"dd/mm/yyyy", "3/12/03", QDate(2003, 12, 3)},
             Case{"dd/mm/yyyy", "3/12/30", QDate(1930, 12, 3)},
             Case{"dd/mm/yyyy", "3/12/029", QDate(29, 12, 3)},
             Case{"dd/mm/yyyy", " \t03 . 12 . 2003\t", QDate(2003, 12, 3)},
             Case{"dd/mm/yyyy", "03/12/2003/", QDate(2003, 12, 3)},
             Case{"dd/mm/yyyy", "0003/0012/2003", QDate(2003, 12, 3)},
             Case{"dd/mm/yyyy", "03/12/99999999999", QDate()},
             Case{"dd/mm/yyyy", "03/12/2147483647", QDate(2147483647, 12, 3)},
             Case{"dd/mm/yyyy", "03/12/2147483648", QDate()},
             Case{"dd/mm/yyyy", "2003/12/3", QDate(2003, 12, 3)},
             Case{"dd/mm/yyyy", "2003_12_03", QDate()},
             Case{"dd/mm/yyyy", "2003/12/03/", QDate()},
             Case{"dd mmm yyyy", "03 12 2003", QDate(2003, 12, 3)},
             Case{"dd mmm yyyy", "03 Dec 2003", QDate(2003, 12, 3)},
             Case{"dd/mm/yyyy", "03/12/2003 x", QDate(2003, 12, 3)},
             Case{"dd/mm/yyyy", "\u0663/12/2003", QDate()},
             Case{"dd/mm/yyyy", "/", QDate()},
         }) {
        // Read as UTF-8 because one case holds an Arabic digit, which Latin-1 would split into two
        // characters.
        const auto read = common::readDisplayDate(QString::fromUtf8(c.text), QString::fromLatin1(c.format), english);
        EXPECT_EQ(read.value_or(QDate()), c.expected) << c.format << " " << c.text;
    }
    // A change of format between calls is seen.
    EXPECT_EQ(common::readDisplayDate(u"03/12/2003", QStringLiteral("mm/dd/yyyy")), QDate(2003, 3, 12));
    // A field order remembered from the call before would give 12 March again.
    EXPECT_EQ(common::readDisplayDate(u"03/12/2003", QStringLiteral("dd/mm/yyyy")), QDate(2003, 12, 3));
}

TEST(DisplayDateTest, WhatIsShownReadsBackAsTheSameDay)
{
    for (const char* format : {"dd/mm/yyyy", "mm/dd/yyyy", "ddd d mmm yyyy", "dd-mmm-yy", ""}) {
        // The format with a two-digit year drops the century, so the dates must be ones whose
        // century comes back: 99 as 1999, 04 as 2004.
        for (const QDate date : {QDate(2003, 12, 3), QDate(2004, 2, 29), QDate(1999, 1, 31)}) {
            const QString shown = common::displayDate(date, QString::fromLatin1(format));
            EXPECT_EQ(common::readDisplayDate(shown, QString::fromLatin1(format)).value_or(QDate()), date)
                << format << " " << shown.toStdString();
        }
    }
}

} // namespace
