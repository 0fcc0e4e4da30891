/*
 * Does the runtime's date arithmetic and converts dates to and from stored text and serial day
 * numbers. Values are kept as wall-clock times labelled UTC, so a day has 86400 seconds and no
 * daylight saving shift gets in. Intervals of a day or less, and weeks, are added on a line of
 * seconds from the zero day, while months and years go through the calendar. Results that leave
 * the supported years come back as no value. The locale matters only for the first day of the
 * week, the day and month order and the separators.
 */
#include "platform/VbRuntime.h"

#include <cmath>
#include <limits>

namespace vb {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kMsecsPerDay = kSecondsPerDay * 1000;

bool inRange(QDate date)
{
    return date.isValid() && date.year() >= kMinYear && date.year() <= kMaxYear;
}

// The last step of the additions and of fromSerial: a computed date outside the year range becomes
// no value.
std::optional<QDateTime> checked(const QDateTime& value)
{
    return inRange(value.date()) ? std::optional<QDateTime>(value) : std::nullopt;
}

// Seconds from kZeroDate midnight; the time-of-day intervals count on this line.
std::int64_t secondsOf(const QDateTime& value)
{
    // Milliseconds are dropped here, so addSeconds has to put them back from the original time.
    return kZeroDate.daysTo(value.date()) * kSecondsPerDay + value.time().msecsSinceStartOfDay() / 1000;
}

// Rounds down where C++ division rounds towards zero: -1 / 86400 is 0, but one second before the
// zero day belongs to day -1. The divisor must not be 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::optional<QDateTime> addSeconds(const QDateTime& value, std::int64_t number, std::int64_t unit)
{
    // Beyond this no result can lie in the year range, and the product stays far from overflow.
    constexpr std::int64_t limit = std::int64_t{4'000'000} * kSecondsPerDay;
    // Tested by division, before multiplying, so a huge number cannot overflow in the test itself.
    // For days the bound is 4,000,000, for weeks 571,428.
    if (number > limit / unit || number < -limit / unit) {
        return std::nullopt;
    }
    const std::int64_t total = secondsOf(value) + number * unit;
    // A total of -3600 gives day -1 and a rest of 82800 seconds, which is 23:00 on the day before
    // the zero day. Rounding down keeps the rest between 0 and 86399, as QTime needs.
    const std::int64_t days = floorDiv(total, kSecondsPerDay);
    const std::int64_t rest = total - days * kSecondsPerDay;
    const int msecs = static_cast<int>(rest * 1000) + value.time().msec();
    return checked(makeDate(kZeroDate.addDays(days), QTime::fromMSecsSinceStartOfDay(msecs)));
}

std::optional<QDateTime> addMonths(const QDateTime& value, std::int64_t months)
{
    // Twelve thousand years of months is past the range either way; keeps the count within int.
    if (months > 120'000 || months < -120'000) {
        return std::nullopt;
    }
    // QDate::addMonths falls back to the last day of a shorter month: 31 January plus one month is
    // 28 or 29 February.
    return checked(makeDate(value.date().addMonths(static_cast<int>(months)), value.time()));
}

int sundayBased(Qt::DayOfWeek day)
{
    // Qt numbers Monday 1 to Sunday 7; the result runs from Sunday 1 to Saturday 7.
    return static_cast<int>(day) % 7 + 1;
}

// The template's text between its first field and the next, as the runtime prints "/" or ":".
QString separatorOf(const QString& format, const QString& fieldLetters, const QString& fallback)
{
    // Three passes: up to the first field, over that field's letters, then the text up to the next
    // letter or quote. "dd/MM/yyyy" gives "/", and "d. M. yyyy" collects ". ", which is trimmed to
    // ".".
    qsizetype i = 0;
    while (i < format.size() && !fieldLetters.contains(format[i])) {
        ++i;
    }
    while (i < format.size() && format[i].isLetter()) {
        ++i;
    }
    QString run;
    while (i < format.size() && !format[i].isLetter() && format[i] != u'\'') {
        run.append(format[i]);
        ++i;
    }
    if (run.isEmpty()) {
        return fallback;
    }
    const QString trimmed = run.trimmed();
    // A run of blanks is cut to its first one instead of to nothing; dateSeparator tests for that
    // case.
    return trimmed.isEmpty() ? run.left(1) : trimmed;
}

} // namespace

QDateTime makeDate(QDate date, QTime time)
{
    // An invalid time counts as midnight, so a date alone still makes a full value.
    return QDateTime(date, time.isValid() ? time : QTime(0, 0), Qt::UTC);
}

QDateTime wallClock(const QDateTime& any)
{
    // Relabels the date and time as they read on the clock. It does not convert the moment to UTC,
    // which could shift the hour or even the day.
    return makeDate(any.date(), any.time());
}

QDateTime timeValue(QTime time)
{
    return makeDate(kZeroDate, time);
}

bool isNoDate(QDate date)
{
    return date == kNoDateLow || date == kNoDateHigh;
}

QString toStoredText(const QDateTime& value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    if (!d.isValid() || !t.isValid()) {
        return {};
    }
    // The fixed form below has room for four year digits and no sign.
    if (d.year() < 1 || d.year() > 9999) {
        return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                                 t.second());
    }
    // Written digit by digit: the due lists and their queries turn thousands of dates into text per fill.
    char16_t text[19] = {u'0', u'0', u'0', u'0', u'-', u'0', u'0', u'-', u'0', u'0',
                         u' ', u'0', u'0', u':', u'0', u'0', u':', u'0', u'0'};
    // Fills from the last digit backwards, so leading zeros appear by themselves: month 3 at place
    // 5 is written "03".
    const auto put = [&text](int at, int number, int digits) {
        for (int i = digits - 1; i >= 0; --i) {
            text[at + i] = static_cast<char16_t>(u'0' + number % 10);
            number /= 10;
        }
    };
    put(0, d.year(), 4);
    put(5, d.month(), 2);
    put(8, d.day(), 2);
    put(11, t.hour(), 2);
    put(14, t.minute(), 2);
    put(17, t.second(), 2);
    return QString(reinterpret_cast<const QChar*>(text), 19);
}

std::optional<QDateTime> fromStoredText(QStringView text)
{
    // A "0" stands for any digit and the other characters must match exactly. A text of 10
    // characters is compared with the date part alone.
    static constexpr char16_t shape[] = u"0000-00-00 00:00:00";
    if (text.size() != 19 && text.size() != 10) {
        return std::nullopt;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool digitWanted = shape[i] == u'0';
        const bool isDigit = text[i] >= u'0' && text[i] <= u'9';
        if (digitWanted ? !isDigit : text[i] != shape[i]) {
            return std::nullopt;
        }
    }
    // The shape holds only ASCII digits where a number is read.
    const auto number = [&](qsizetype from, qsizetype length) {
        int value = 0;
        for (qsizetype i = from; i < from + length; ++i) {
            value = value * 10 + (text[i].unicode() - u'0');
        }
        return value;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time = text.size() == 19 ? QTime(number(11, 2), number(14, 2), number(17, 2)) : QTime(0, 0);
    // The shape checks digits, not the calendar: "2023-02-30" gets this far and is refused here.
    if (!inRange(date) || !time.isValid()) {
        return std::nullopt;
    }
    return makeDate(date, time);
}

double toSerial(const QDateTime& value)
{
    const double days = static_cast<double>(kZeroDate.daysTo(value.date()));
    const double fraction = value.time().msecsSinceStartOfDay() / static_cast<double>(kMsecsPerDay);
    // Before the zero day the time still counts forward from midnight: -1.25 is 1899-12-29 06:00.
    return days >= 0 ? days + fraction : days - fraction;
}

std::optional<QDateTime> fromSerial(double serial)
{
    // Wider than the year range; keeps the conversion to an integer defined.
    if (!std::isfinite(serial) || std::abs(serial) > 4.0e6) {
        return std::nullopt;
    }
    const double whole = std::trunc(serial);
    auto days = static_cast<std::int64_t>(whole);
    // The fraction is taken without its sign, since the time runs forward from midnight on
    // negative days too. This mirrors toSerial.
    auto msecs = std::llround(std::abs(serial - whole) * static_cast<double>(kMsecsPerDay));
    // Rounding can fill the whole day, which QTime cannot hold. 1.999999999 rounds to 86400000 ms
    // and becomes day 2 at midnight; -1.999999999 becomes day -2. The sign comes from the serial,
    // because the day may be 0 for a negative one.
    if (msecs >= kMsecsPerDay) {
        msecs -= kMsecsPerDay;
        days += serial < 0 ? -1 : 1;
    }
    return checked(makeDate(kZeroDate.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs))));
}

std::optional<QDate> DateSerial(int year, int month, int day)
{
    // Years 0 to 29 mean 2000 to 2029 and 30 to 99 mean 1930 to 1999; yearOf in the date parser
    // keeps the same window.
    std::int64_t y = year;
    if (y >= 0 && y <= 29) {
        y += 2000;
    } else if (y >= 30 && y <= 99) {
        y += 1900;
    }
    // Months and days may lie outside their usual ranges and carry over. For (2024, 14, 0) the
    // count is 24301, so the year is 2025 and the month February; day 0 then steps back to 31
    // January 2025.
    const std::int64_t months = y * 12 + (static_cast<std::int64_t>(month) - 1);
    const std::int64_t firstYear = floorDiv(months, 12);
    // One year of slack on each side, because the day count may still bring the date back into
    // range. The final check decides.
    if (firstYear < kMinYear - 1 || firstYear > kMaxYear + 1) {
        return std::nullopt;
    }
    const QDate first(static_cast<int>(firstYear), static_cast<int>(months - firstYear * 12) + 1, 1);
    const QDate result = first.addDays(static_cast<std::int64_t>(day) - 1);
    return inRange(result) ? std::optional<QDate>(result) : std::nullopt;
}

std::optional<QDateTime> TimeSerial(int hour, int minute, int second)
{
    // Parts may be negative or too large, as they are summed first: (1, -15, 0) is 2700 seconds,
    // 00:45, and 26 hours give 02:00 on the day after the zero day.
    const std::int64_t seconds =
        static_cast<std::int64_t>(hour) * 3600 + static_cast<std::int64_t>(minute) * 60 + second;
    return addSeconds(timeValue(QTime(0, 0)), seconds, 1);
}

std::optional<QDateTime> DateAdd(QStringView interval, std::int64_t number, const QDateTime& value)
{
    if (!inRange(value.date())) {
        return std::nullopt;
    }
    const QString unit = interval.toString().toLower();
    if (unit == u"yyyy") {
        // Bounded before the multiplication so that it cannot overflow; 10,000 years are the
        // 120,000 months that addMonths accepts. The quarters below reach the same limit with
        // 40,000.
        return number > 10'000 || number < -10'000 ? std::nullopt : addMonths(value, number * 12);
    }
    if (unit == u"q") {
        return number > 40'000 || number < -40'000 ? std::nullopt : addMonths(value, number * 3);
    }
    if (unit == u"m") {
        return addMonths(value, number);
    }
    // All three add plain days; "w" does not skip weekends.
    if (unit == u"d" || unit == u"y" || unit == u"w") {
        return addSeconds(value, number, kSecondsPerDay);
    }
    if (unit == u"ww") {
        return addSeconds(value, number, 7 * kSecondsPerDay);
    }
    if (unit == u"h") {
        return addSeconds(value, number, 3600);
    }
    if (unit == u"n") {
        return addSeconds(value, number, 60);
    }
    if (unit == u"s") {
        return addSeconds(value, number, 1);
    }
    return std::nullopt;
}

std::optional<std::int64_t> DateDiff(QStringView interval, const QDateTime& first, const QDateTime& second,
                                     int firstDayOfWeek)
{
    const QDate a = first.date();
    const QDate b = second.date();
    if (!a.isValid() || !b.isValid()) {
        return std::nullopt;
    }
    // Apart from "w", the intervals count boundaries crossed, not time elapsed: 31 December to 1
    // January is one "yyyy". The result is negative when the second date is earlier.
    const QString unit = interval.toString().toLower();
    if (unit == u"yyyy") {
        return b.year() - a.year();
    }
    if (unit == u"q") {
        // Quarters are numbered through the years: December 2023 is 8095 and January 2024 is 8096,
        // so they differ by 1.
        return (b.year() * 4 + (b.month() - 1) / 3) - (a.year() * 4 + (a.month() - 1) / 3);
    }
    if (unit == u"m") {
        return (static_cast<std::int64_t>(b.year()) * 12 + b.month()) -
               (static_cast<std::int64_t>(a.year()) * 12 + a.month());
    }
    if (unit == u"d" || unit == u"y") {
        return a.daysTo(b);
    }
    if (unit == u"w") {
        // Whole spans of seven days, so six days give 0 whatever weekdays they touch.
        return a.daysTo(b) / 7;
    }
    if (unit == u"ww") {
        // Both dates move back to the first day of their week, which makes the distance a multiple
        // of 7. With weeks from Sunday, a Saturday and the next day give 1 here and 0 for "w".
        const QDate weekA = a.addDays(1 - Weekday(a, firstDayOfWeek));
        const QDate weekB = b.addDays(1 - Weekday(b, firstDayOfWeek));
        return weekA.daysTo(weekB) / 7;
    }
    const std::int64_t secondsA = secondsOf(first);
    const std::int64_t secondsB = secondsOf(second);
    if (unit == u"h") {
        // From 09:59 to 10:00 is one hour. Rounding down keeps this right before the zero day,
        // where the seconds are negative.
        return floorDiv(secondsB, 3600) - floorDiv(secondsA, 3600);
    }
    if (unit == u"n") {
        return floorDiv(secondsB, 60) - floorDiv(secondsA, 60);
    }
    if (unit == u"s") {
        return secondsB - secondsA;
    }
    return std::nullopt;
}

int Weekday(QDate date, int firstDayOfWeek, const QLocale& locale)
{
    int first = firstDayOfWeek;
    // 0 asks for the locale's own first day; other values outside 1 to 7 count as Sunday.
    if (first == 0) {
        first = sundayBased(locale.firstDayOfWeek());
    } else if (first < 1 || first > 7) {
        first = 1;
    }
    // The 7 added keeps the remainder from going negative: a Sunday in a week from Monday is (1 -
    // 2 + 7) % 7 + 1 = 7.
    return (sundayBased(static_cast<Qt::DayOfWeek>(date.dayOfWeek())) - first + 7) % 7 + 1;
}

DayOrder dayOrder(const QLocale& locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype day = format.indexOf(u'd');
    const qsizetype month = format.indexOf(u'M');
    // The order of the first "d" and "M" decides, so a year-first format such as "yyyy-MM-dd"
    // counts as month first.
    return day >= 0 && (month < 0 || day < month) ? DayOrder::DayFirst : DayOrder::MonthFirst;
}

QString dateSeparator(const QLocale& locale)
{
    // A blank only parts a month name from the numbers (the C locale's "d MMM yyyy"); it would make
    // "dd/mm/yyyy" unreadable.
    const QString found =
        separatorOf(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("dMy"), QStringLiteral("/"));
    return found.trimmed().isEmpty() ? QStringLiteral("/") : found;
}

QString timeSeparator(const QLocale& locale)
{
    return separatorOf(locale.timeFormat(QLocale::ShortFormat), QStringLiteral("hH"), QStringLiteral(":"));
}

} // namespace vb
