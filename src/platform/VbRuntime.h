#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>
#include <cstdint>
#include <optional>

// The rules of the old runtime that stored data, user texts and reports depend on: date building and
// arithmetic, Format patterns, date and number reading, rounding.
//
// A date value is a wall-clock moment without a zone, as in the old runtime. It is held in a QDateTime whose
// spec is Qt::UTC, so that no zone rule (summer time gaps, offsets) ever shifts it. Every function here reads
// only date() and time() of the QDateTime it is given, so a local QDateTime may be passed in as it is; use
// wallClock() to turn one into a value comparable with the results. A time alone lies on 1899-12-30.
//
// Nothing here reads the clock. Functions that depend on the locale take it as an argument, defaulting to
// QLocale() (the application's default locale).
namespace vb {

// The day the serial count starts from; a time alone lies on it.
inline constexpr QDate kZeroDate = QDate::fromJulianDay(2415019); // 1899-12-30
// Stored dates that mean "no date".
inline constexpr QDate kNoDateLow = QDate::fromJulianDay(2415021);  // 1900-01-01
inline constexpr QDate kNoDateHigh = QDate::fromJulianDay(3365017); // 4501-01-01
// Years a date value may have.
inline constexpr int kMinYear = 100;
inline constexpr int kMaxYear = 9999;

// A date value from a date and a time of day (an invalid time counts as midnight).
[[nodiscard]] QDateTime makeDate(QDate date, QTime time = QTime(0, 0));
// The same wall-clock date and time as any QDateTime, as a date value.
[[nodiscard]] QDateTime wallClock(const QDateTime& any);
// A time of day alone: on kZeroDate.
[[nodiscard]] QDateTime timeValue(QTime time);
[[nodiscard]] bool isNoDate(QDate date);

// --- Stored text form "YYYY-MM-DD HH:MM:SS" (19 characters) ---
[[nodiscard]] QString toStoredText(const QDateTime& value);
// Accepts the 19-character form and a date alone "YYYY-MM-DD" (midnight). Anything else: no value.
[[nodiscard]] std::optional<QDateTime> fromStoredText(QStringView text);

// --- Serial numbers: days since 1899-12-30, the fraction being the time of day ---
[[nodiscard]] double toSerial(const QDateTime& value);
[[nodiscard]] std::optional<QDateTime> fromSerial(double serial);

// --- Building and arithmetic; no value where the old runtime raised an error ---

// Months and days outside their range carry into the year and month both ways (month 13 is January of the
// next year, day 0 the last day of the previous month). Years 0-29 mean 2000-2029, 30-99 mean 1930-1999.
[[nodiscard]] std::optional<QDate> DateSerial(int year, int month, int day);
// Hours, minutes and seconds outside their range carry the same way; the result may lie on another day
// than kZeroDate (TimeSerial(25, 0, 0) is 1899-12-31 01:00).
[[nodiscard]] std::optional<QDateTime> TimeSerial(int hour, int minute, int second);

// Intervals: "yyyy" years, "q" quarters, "m" months, "y", "d", "w" days, "ww" weeks, "h" hours, "n" minutes,
// "s" seconds (letter case ignored). Adding months or years keeps the day where the target month has it and
// takes the month's last day otherwise (31 January + 1 month = 28 or 29 February).
[[nodiscard]] std::optional<QDateTime> DateAdd(QStringView interval, std::int64_t number, const QDateTime& value);
// Counts the interval's boundaries crossed from first to second (negative when second is earlier): "d" counts
// midnights, "m" month changes, "yyyy" year changes. "w" counts whole weeks of days, "ww" the week starts
// (firstDayOfWeek as in Weekday) crossed.
[[nodiscard]] std::optional<std::int64_t> DateDiff(QStringView interval, const QDateTime& first,
                                                   const QDateTime& second, int firstDayOfWeek = 1);

// 1 for Sunday up to 7 for Saturday; firstDayOfWeek 1-7 (Sunday-Saturday) counts from that day instead, 0 from
// the locale's first day of the week. Other firstDayOfWeek values count as 1.
[[nodiscard]] int Weekday(QDate date, int firstDayOfWeek = 1, const QLocale& locale = QLocale());

// --- Reading texts as dates ---

enum class DayOrder { DayFirst, MonthFirst };
// Whether the locale's short date puts the day before the month.
[[nodiscard]] DayOrder dayOrder(const QLocale& locale = QLocale());
// The locale's separators, as Format prints "/" and ":".
[[nodiscard]] QString dateSeparator(const QLocale& locale = QLocale());
[[nodiscard]] QString timeSeparator(const QLocale& locale = QLocale());

// Reads a date, a date and time, or a time alone:
// - numbers separated by "/", "-", "." or blanks in the locale's day/month order ("25/12/2003" day-first,
//   "12/25/2003" month-first), a year first when it has three or four digits ("2003-12-25"); two-digit years
//   as in DateSerial;
// - month names, full or abbreviated, in the locale's language or English ("25 Dec 2003", "December 25, 2003",
//   "25-Dec-03");
// - a time "14:30", "14:30:15", "2:30 PM", "2:30:15 pm", "2 PM", "2:30 a", after the date or alone;
// - the stored text form.
// A day or month that does not exist in the locale's order is no date; the day and month are never swapped.
// A date needs its year (no hidden current year).
[[nodiscard]] std::optional<QDateTime> CDate(QStringView text, const QLocale& locale = QLocale());
[[nodiscard]] bool IsDate(QStringView text, const QLocale& locale = QLocale());

// --- Format ---

// Date patterns: d dd ddd dddd ddddd (short date) dddddd (long date), w ww, m mm mmm mmmm (m or mm right after
// h or hh is minutes), q, y (day of year), yy yyyy, h hh, n nn, s ss, ttttt (long time), c (general date),
// AM/PM am/pm A/P a/p AMPM (12-hour clock), "/" and ":" the locale's separators, "text" and \c literals; letter
// case of the other tokens is ignored. Named formats: "General Date", "Long Date", "Medium Date",
// "Short Date", "Long Time", "Medium Time", "Short Time". An empty pattern is "General Date".
[[nodiscard]] QString Format(const QDateTime& value, QStringView pattern, const QLocale& locale = QLocale());
[[nodiscard]] inline QString Format(QDate date, QStringView pattern, const QLocale& locale = QLocale())
{
    return Format(makeDate(date), pattern, locale);
}

// Number patterns: 0 and # digit places, "." the locale's decimal point, "," grouping with the locale's
// separator, "%" percent, up to four sections "positive;negative;zero;null", "text" and \c literals, other
// characters printed as they are. Rounding is half away from zero on the number's decimal digits.
// Named formats: "General Number", "Currency", "Fixed", "Standard", "Percent", "Yes/No", "True/False",
// "On/Off". An empty pattern gives the number's plain text form.
[[nodiscard]] QString Format(double value, QStringView pattern, const QLocale& locale = QLocale());

// --- Pattern matching ---

// The whole text against a pattern: "*" any run, "?" one character, "#" one digit, "[abc]" one of a set,
// "[a-z]" a range, "[!abc]" none of a set; "[*]" matches a "*". No value for a pattern that is no pattern
// (an unclosed "[" or a descending range), which the runtime reported as an error.
[[nodiscard]] std::optional<bool> Like(QStringView text, QStringView pattern,
                                       Qt::CaseSensitivity caseSensitivity = Qt::CaseSensitive);

// --- Sequential files ---

// The items of a list-input file, in order: blanks before an item are skipped; a quoted item runs to its closing
// quote (taken without the quotes, line ends included), and what follows it up to the next comma or line end is
// dropped; an unquoted item runs to the next comma or line end, trailing blanks trimmed. CR LF, LF and CR end a
// line; blank lines give no item, while a comma at a line's end gives an empty one.
[[nodiscard]] QStringList InputItems(QStringView content);

// The runtime's Trim: leading and trailing spaces go; tabs and line breaks stay.
[[nodiscard]] QString Trim(const QString& text);

// --- Numbers ---

// The leading number of a text: blanks, tabs and line feeds are skipped anywhere; then a sign, digits with at
// most one "." and an exponent (E or D) are read, or "&H" hexadecimal / "&O" octal digits; reading stops at
// the first other character. "12.5 kg" gives 12.5, "abc" 0. A number too large for a double gives 0.
[[nodiscard]] double Val(QStringView text);

// Rounding on the number's decimal digits (15 significant, as the runtime prints them), so 2.675 rounds to
// 2.68 away from zero, and 0.125 to 0.12 half-even.
[[nodiscard]] double roundHalfEven(double value, int decimals = 0);
[[nodiscard]] double roundHalfAway(double value, int decimals = 0);

// Half to even, then the type's range: no value outside it (the runtime's overflow).
[[nodiscard]] std::optional<std::int16_t> CInt(double value);
[[nodiscard]] std::optional<std::int32_t> CLng(double value);
[[nodiscard]] std::optional<std::uint8_t> CByte(double value);
// Four decimals, half to even; no value outside the 64-bit count of ten-thousandths.
[[nodiscard]] std::optional<double> CCur(double value);

// The plain text form of a number: shortest digits that read back the same, the locale's decimal point, no
// grouping ("12.5", "-3", "1E+20").
[[nodiscard]] QString numberText(double value, const QLocale& locale = QLocale());

} // namespace vb
