/*
 * Checks how vb::Format writes dates through patterns and how vb::CDate reads typed text, under
 * named locales and under the program's default one. The first two tests are tables, one for each
 * direction; a later test joins them by formatting a moment and reading the text back in the same
 * locale. Results are compared as stored text through text(), and a text that is no date is
 * expected to give an empty optional. Times without a date lie on the zero day, built with
 * vb::timeValue.
 */
#include "platform/VbRuntime.h"

#include <gtest/gtest.h>

namespace {

QDateTime at(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return vb::makeDate(QDate(y, m, d), QTime(h, n, s));
}

QLocale locale(const char* name)
{
    return QLocale(QString::fromLatin1(name));
}

// Gives a missing value a visible text of its own, so a failed read can be compared and printed
// like any other result.
std::string text(const std::optional<QDateTime>& value)
{
    return value ? vb::toStoredText(*value).toStdString() : "(no date)";
}

TEST(VbDateText, FormatTokens)
{
    struct Case
    {
        const char* locale;
        QDateTime value;
        const char16_t* pattern;
        const char16_t* expected;
    };
    // Month, day, hour, minute and second all differ, so a token that prints the wrong field
    // cannot pass by chance.
    const QDateTime morning = at(2003, 12, 5, 6, 7, 8); // a Friday
    const QDateTime evening = at(2003, 12, 5, 18, 30, 0);
    // In "q y w ww", 5 December 2003 is in quarter 4, is day 339 of the year, is weekday 6 counted
    // from Sunday as 1, and lies in week 49. After an hour "m" and "mm" are minutes, but "mmm"
    // stays a month name. In the twelve-hour clock 00:15 prints as 12:15 a. General Date, also
    // reached by "c" and by an empty pattern, leaves out a midnight time and leaves out the date
    // for a value on the zero day. Short Time stays on the 24-hour clock even in en_US.
    const Case cases[] = {
        {"en_GB", morning, u"d dd ddd dddd", u"5 05 Fri Friday"},
        {"en_GB", morning, u"m mm mmm mmmm", u"12 12 Dec December"},
        {"en_GB", morning, u"yy yyyy", u"03 2003"},
        {"en_GB", morning, u"h hh n nn s ss", u"6 06 7 07 8 08"},
        {"en_GB", morning, u"q y w ww", u"4 339 6 49"},
        // "m" right after an hour is minutes, with or without a separator between.
        {"en_GB", morning, u"hh:mm", u"06:07"},
        {"en_GB", morning, u"h m", u"6 7"},
        {"en_GB", morning, u"hh:mm dd/mm/yyyy", u"06:07 05/12/2003"},
        {"en_GB", morning, u"mm hh", u"12 06"},
        {"en_GB", morning, u"hh:mmm", u"06:Dec"},
        // Letter case of the date tokens does not matter.
        {"en_GB", morning, u"DD/MM/YYYY HH:NN", u"05/12/2003 06:07"},
        {"en_GB", morning, u"dd/MM/yyyy", u"05/12/2003"},
        // "/" and ":" print the locale's separators.
        {"en_US", morning, u"mm/dd/yyyy", u"12/05/2003"},
        {"de_DE", morning, u"dd/mm/yyyy", u"05.12.2003"},
        {"fi_FI", morning, u"hh:nn", u"06.07"},
        // Twelve-hour clock and its markers keep the pattern's letter case.
        {"en_GB", evening, u"dd mmm yyyy hh:mm am/pm", u"05 Dec 2003 06:30 pm"},
        {"en_US", evening, u"mmm dd yyyy hh:mm AM/PM", u"Dec 05 2003 06:30 PM"},
        {"en_GB", morning, u"h:mm A/P", u"6:07 A"},
        {"en_GB", at(2003, 12, 5, 0, 15), u"h:mm a/p", u"12:15 a"},
        {"en_GB", at(2003, 12, 5, 12, 0), u"hh:mm AM/PM", u"12:00 PM"},
        {"en_US", evening, u"h:mm AMPM", u"6:30 PM"},
        {"en_GB", evening, u"hh:mm", u"18:30"},
        // Literals.
        {"en_GB", morning, u"\"Day\" d \"of\" mmmm", u"Day 5 of December"},
        {"en_GB", morning, u"\\d\\a\\y d", u"day 5"},
        {"en_GB", morning, u"yyyy-mm-dd", u"2003-12-05"},
        {"en_GB", morning, u"[ddd]", u"[Fri]"},
        // English names have three letters in every English locale; other languages use their own.
        {"en_GB", at(2003, 9, 4), u"ddd dd mmm yyyy", u"Thu 04 Sep 2003"},
        {"en_AU", at(2003, 9, 4), u"mmm", u"Sep"},
        {"de_DE", morning, u"dddd, d. mmmm yyyy", u"Freitag, 5. Dezember 2003"},
        // Named formats and their single-letter forms.
        {"en_GB", morning, u"Short Date", u"05/12/2003"},
        {"en_US", morning, u"ddddd", u"12/5/2003"},
        {"en_GB", morning, u"Medium Date", u"05-Dec-03"},
        {"en_GB", morning, u"Long Time", u"06:07:08"},
        {"en_GB", morning, u"General Date", u"05/12/2003 06:07:08"},
        {"en_GB", at(2003, 12, 5), u"c", u"05/12/2003"},
        {"en_GB", vb::timeValue(QTime(6, 7, 8)), u"", u"06:07:08"},
        {"en_US", evening, u"Short Time", u"18:30"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vb::Format(c.value, c.pattern, locale(c.locale)).toStdString(),
                  QString::fromUtf16(c.expected).toStdString())
            << c.locale << " " << QString::fromUtf16(c.pattern).toStdString();
    }
    // A null date prints as empty text, whatever the pattern asks for.
    EXPECT_EQ(vb::Format(QDateTime(), u"dd/mm/yyyy", locale("en_GB")).toStdString(), "");
}

TEST(VbDateText, CDateReadsInTheLocaleOrder)
{
    struct Case
    {
        const char* locale;
        const char16_t* text;
        QDateTime expected; // null: not a date
    };
    // "2/7/2000" is 2 July or 7 February depending on the locale, and a reading that fails is not
    // retried in the other order. Two-digit years turn at 30, so "1.2.30" is in 1930. A month name
    // with a year alone means the first of that month, but "25/12" and "2003" are too little for a
    // date. A lone time goes on the zero day, and an hour without minutes needs its am or pm mark.
    // "13:00 PM" is refused because a marked hour cannot pass 12. Anything left over after the
    // time makes the whole text invalid.
    const Case cases[] = {
        // Numbers: day-first and month-first; no swap when the locale's reading does not exist.
        {"en_GB", u"25/12/2003", at(2003, 12, 25)},
        {"en_US", u"12/25/2003", at(2003, 12, 25)},
        {"en_GB", u"12/25/2003", {}},
        {"en_US", u"25/12/2003", {}},
        {"en_GB", u"2/7/2000", at(2000, 7, 2)},
        {"en_US", u"2/7/2000", at(2000, 2, 7)},
        {"en_AU", u"25-12-03", at(2003, 12, 25)},
        {"en_AU", u"1.2.30", at(1930, 2, 1)},
        {"de_DE", u"05.12.2003", at(2003, 12, 5)},
        {"en_GB", u"29/02/2004", at(2004, 2, 29)},
        {"en_GB", u"29/02/2005", {}},
        {"en_GB", u"31/02/2003", {}},
        {"en_GB", u"0/12/2003", {}},
        {"en_GB", u"25/12/99999", {}},
        // Year first, whatever the locale.
        {"en_US", u"2003-12-25", at(2003, 12, 25)},
        {"en_GB", u"2003/12/25", at(2003, 12, 25)},
        {"en_GB", u"2003-12-25 14:30:15", at(2003, 12, 25, 14, 30, 15)},
        {"en_US", u"2003-12-25T14:30", at(2003, 12, 25, 14, 30)},
        // Month names, English in every locale, the locale's own too.
        {"en_US", u"25 Dec 2003", at(2003, 12, 25)},
        {"en_GB", u"Dec 25, 2003", at(2003, 12, 25)},
        {"en_GB", u"december 25 2003", at(2003, 12, 25)},
        {"en_AU", u"25-Dec-03", at(2003, 12, 25)},
        {"en_GB", u"25 Sept 2003", at(2003, 9, 25)},
        {"en_US", u"Thursday, 25 December 2003", at(2003, 12, 25)},
        {"en_US", u"Dec 2003", at(2003, 12, 1)},
        {"de_DE", u"25. Dezember 2003", at(2003, 12, 25)},
        {"de_DE", u"25 Dec 2003", at(2003, 12, 25)},
        {"en_GB", u"25 Foo 2003", {}},
        {"en_GB", u"25 Dec Jan 2003", {}},
        // Times after a date or alone.
        {"en_GB", u"25/12/2003 2:30 PM", at(2003, 12, 25, 14, 30)},
        {"en_GB", u"25 Dec 2003 12:05 am", at(2003, 12, 25, 0, 5)},
        {"en_US", u"12/25/2003 12:00 PM", at(2003, 12, 25, 12, 0)},
        {"en_US", u"12/25/2003 23:59:59", at(2003, 12, 25, 23, 59, 59)},
        {"en_GB", u"14:30", vb::timeValue(QTime(14, 30))},
        {"en_GB", u"2 PM", vb::timeValue(QTime(14, 0))},
        {"en_GB", u"2:30 p", vb::timeValue(QTime(14, 30))},
        {"en_GB", u"  9:05:07  ", vb::timeValue(QTime(9, 5, 7))},
        {"en_GB", u"25:00", {}},
        {"en_GB", u"13:00 PM", {}},
        {"en_GB", u"12:60", {}},
        {"en_GB", u"25/12/2003 14:30 extra", {}},
        // Not dates.
        {"en_GB", u"", {}},
        {"en_GB", u"   ", {}},
        {"en_GB", u"abc", {}},
        {"en_GB", u"25/12", {}},
        {"en_GB", u"1/2/3/4", {}},
        {"en_GB", u"2003", {}},
        {"en_GB", u"25/12/2003; DROP", {}},
    };
    for (const Case& c : cases) {
        const auto result = vb::CDate(c.text, locale(c.locale));
        const std::string label = std::string(c.locale) + " \"" + QString::fromUtf16(c.text).toStdString() + "\"";
        // For a refused text IsDate has to say no as well, so a caller that asks it first is not
        // let through to a missing value.
        if (c.expected.isNull()) {
            EXPECT_FALSE(result.has_value()) << label << " read as " << text(result);
            EXPECT_FALSE(vb::IsDate(c.text, locale(c.locale))) << label;
        } else {
            EXPECT_EQ(text(result), text(c.expected)) << label;
        }
    }
}

TEST(VbDateText, TimesReadTheAfternoonMarkOfTheLocaleOfEachCall)
{
    // A report reads many dates in one locale and then some in another: each call reads its own locale's marks.
    const QLocale chinese = locale("zh_CN");
    // The rest relies on Qt's locale data using exactly this mark for zh_CN. Stopping here keeps a
    // difference in that data from looking like a fault in CDate.
    ASSERT_EQ(chinese.pmText(), QString::fromUtf16(u"下午"));
    // The locales alternate within a round and the second round repeats them, so marks remembered
    // from an earlier call with another locale would give a wrong answer.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(text(vb::CDate(u"2003-12-25 3:30 下午", chinese)), text(at(2003, 12, 25, 15, 30)));
        EXPECT_EQ(text(vb::CDate(u"2003-12-25 3:30 上午", chinese)), text(at(2003, 12, 25, 3, 30)));
        // The Chinese mark means nothing in en_GB and spoils the whole text, while "pm" is
        // understood in both locales.
        EXPECT_FALSE(vb::CDate(u"2003-12-25 3:30 下午", locale("en_GB")).has_value());
        EXPECT_EQ(text(vb::CDate(u"2003-12-25 3:30 pm", locale("en_GB"))), text(at(2003, 12, 25, 15, 30)));
        EXPECT_EQ(text(vb::CDate(u"2003-12-25 3:30 pm", chinese)), text(at(2003, 12, 25, 15, 30)));
    }
}

TEST(VbDateText, FormattedDatesReadBack)
{
    // What the system writes into text boxes with its date formats must read back as the same moment.
    const QDateTime values[] = {at(2003, 1, 9, 0, 5), at(2029, 12, 31, 12, 0), at(1930, 6, 15, 23, 59)};
    // The patterns have no seconds, so the values must have none either, or they could not come
    // back equal. The years fit the two-digit pattern: 1930 and 2029 are the two ends of the range
    // that "yy" can bring back. The times 00:05 and 12:00 are the ones where a twelve-hour clock
    // shows 12, so a lost or swapped mark would move them by half a day.
    const struct
    {
        const char* locale;
        const char16_t* pattern;
    } formats[] = {
        {"en_GB", u"dd/mm/yyyy hh:mm"},        {"en_US", u"mm/dd/yyyy hh:mm"}, {"en_GB", u"dd mmm yyyy hh:mm am/pm"},
        {"en_US", u"mmm dd yyyy hh:mm am/pm"}, {"en_AU", u"d/m/yy h:mm A/P"},  {"de_DE", u"dd/mm/yyyy hh:mm"},
    };
    for (const auto& f : formats) {
        for (const QDateTime& value : values) {
            // The same locale must serve both calls, since the separators and the order of day and
            // month depend on it.
            const QString shown = vb::Format(value, f.pattern, locale(f.locale));
            EXPECT_EQ(text(vb::CDate(shown, locale(f.locale))), text(value)) << f.locale << " " << shown.toStdString();
        }
    }
}

TEST(VbDateText, DefaultLocaleIsUsedWhenNoneIsGiven)
{
    // The default locale belongs to the whole process. The results are collected first and the
    // saved locale is put back before they are compared, so later tests do not run under en_US.
    const QLocale saved;
    QLocale::setDefault(locale("en_GB"));
    const auto dayFirst = vb::CDate(u"2/7/2000");
    const QString month = vb::Format(at(2000, 7, 2), u"mmm");
    QLocale::setDefault(locale("en_US"));
    // The same text as before the switch has to read differently now, so the default must be
    // looked up at each call and not kept from the first one.
    const auto monthFirst = vb::CDate(u"2/7/2000");
    QLocale::setDefault(saved);
    EXPECT_EQ(text(dayFirst), "2000-07-02 00:00:00");
    EXPECT_EQ(text(monthFirst), "2000-02-07 00:00:00");
    EXPECT_EQ(month.toStdString(), "Jul");
}

} // namespace
