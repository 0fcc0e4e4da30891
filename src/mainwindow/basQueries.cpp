/*
 * Turns a choice of period into three SQL queries, for appointments, bills and events. For a
 * bounded period a Set function writes the dates to the shared globals as text; readPeriodDate
 * reads that text back, and the queries are built from the dates it gives, so text and queries
 * agree. SetToday, SetYesterday and SetTomorrow stop at the text, and SetDayQueries completes the
 * work. ApplyPeriod picks the function for a choice, and periodQueries does the same on a copy of
 * the globals. Text that cannot be read leaves the earlier queries in place.
 */
#include "mainwindow/basQueries.h"

#include "data/EngineIndexes.h"
#include "data/basDatabase.h"
#include "platform/VbRuntime.h"

#include <QRegularExpression>
#include <QStringList>

namespace mainwindow {

namespace {

// Subjects whose events come back every year; HOLIDAY only in the day views.
const QStringList kPeriodYearlySubjects = {QStringLiteral("ANNIVERSARY"), QStringLiteral("BIRTHDAY"),
                                           QStringLiteral("ON THIS DAY")};
const QStringList kDayYearlySubjects = {QStringLiteral("ANNIVERSARY"), QStringLiteral("BIRTHDAY"),
                                        QStringLiteral("ON THIS DAY"), QStringLiteral("HOLIDAY")};

// The text is more than a label: the query functions take their dates from it, so the format must
// give something readPeriodDate can read again.
QString shortDateText(const data::AppGlobals& g, QDate date, const QLocale& locale)
{
    return vb::Format(date, g.ShortDateFormat, locale);
}

void setReference(data::AppGlobals& g, QDate date)
{
    g.PeriodYear = static_cast<std::int16_t>(date.year());
    g.PeriodMonth = static_cast<std::int16_t>(date.month());
    g.PeriodDay = static_cast<std::int16_t>(date.day());
}

// Sets the texts and the reference day but builds no query.
void setDay(data::AppGlobals& g, QDate date, const QLocale& locale)
{
    const QString text = shortDateText(g, date, locale);
    setReference(g, date);
    g.PeriodStart = text;
    g.PeriodEnd = text;
}

// "[SUBJECT] = ? or ... or [Recurring] <> 0" with the subjects as parameters.
QString yearlyCondition(const QStringList& subjects, QVariantList& params)
{
    // The subjects join params in the order of their question marks, so this must be called when
    // the parameters of all earlier SQL text are in the list and those of later text are not. The
    // outer brackets are needed because "and" binds tighter than "or" in the conditions around it.
    QStringList parts;
    for (const QString& subject : subjects) {
        parts << QStringLiteral("[SUBJECT] = ?");
        params << subject;
    }
    parts << QStringLiteral("[Recurring] <> 0");
    return u'(' + parts.join(QStringLiteral(" or ")) + u')';
}

// "substr([DATE], 6, 5) between ? and ? and " when the period lies in one year: the month and day of the stored
// date text ("yyyy-MM-dd hh:mm:ss", as every date of the file) let an event of another time of year be passed over
// before the date functions run for it. The recurrence test that follows stays the rule; this only narrows.
QString monthDayRange(QDate start, QDate end, QVariantList& params)
{
    // Across a year's end the range would run backwards as text, 12-28 to 01-03, and match
    // nothing. The narrowing is then left out and params stays untouched, as there are no question
    // marks to fill.
    if (start.year() != end.year())
        return {};
    // For 1 to 7 March 2023 the range starts at 02-29, so a birthday stored as 2020-02-29 gets
    // through to the DATESERIAL test, which puts it on 1 March 2023. A period from 10 February
    // keeps its own, earlier start. Text comparison works because month and day have two digits
    // each. In a leap year the extra rows are dropped by the DATESERIAL test.
    const QString leapDay = QStringLiteral("02-29");
    const QString marchFirst = QStringLiteral("03-01");
    QString from = start.toString(QStringLiteral("MM-dd"));
    const QString to = end.toString(QStringLiteral("MM-dd"));
    // 29 February falls on 1 March in a common year.
    if (from <= marchFirst && to >= marchFirst)
        from = qMin(from, leapDay);
    params << from << to;
    return QString::fromLatin1(data::kEventsMonthDay) + QStringLiteral(" between ? and ? and ");
}

// Fills the three queries for a single day. The range runs from the day up to, but not including,
// the next one.
void buildDayQueries(data::AppGlobals& g, QDate day)
{
    g.QueriedStart = day;
    g.QueriedEnd = day;
    // A date that carries a time of day still lies on its day.
    const QDate next = day.addDays(1);
    g.AppointmentsQuery = {QStringLiteral("select * from [APPOINTMENTS] where [DATE] >= ? and [DATE] < ? ORDER BY ") +
                               data::appTimeOrder() + QStringLiteral(",[APPOINTMENT] DESC"),
                           {day, next}};
    g.BillsQuery = {QStringLiteral("select * from [BILLS] where [DATE] >= ? and [DATE] < ? "
                                   "ORDER BY [DATE],[BILL],[AMOUNT] DESC"),
                    {day, next}};

    // The list must follow the question marks from left to right: day and next, the four subjects
    // added by yearlyCondition, then month and day, eight in all. In the SQL, the month and day
    // test belongs to the yearly part alone; events dated on the day itself need no yearly
    // subject.
    QVariantList params{day, next};
    const QString yearly = yearlyCondition(kDayYearlySubjects, params);
    params << day.month() << day.day();
    g.EventsQuery = {QStringLiteral("select * from [EVENTS] where [DATE] >= ? and [DATE] < ? or ") + yearly +
                         QStringLiteral(" and MONTH([DATE]) = ? and DAY([DATE]) = ? ORDER BY [DATE],[SUBJECT],[EVENT]"),
                     params};
}

// Fills the three queries for a range of days, both ends included. Events come in two groups:
// those dated inside the range, and older yearly ones whose month and day fall inside it.
void buildPeriodQueries(data::AppGlobals& g, QDate start, QDate end)
{
    g.QueriedStart = start;
    g.QueriedEnd = end;
    // Both ends belong to the period, also a last day that carries a time of day.
    const QDate afterEnd = end.addDays(1);
    g.AppointmentsQuery = {QStringLiteral("select * from [APPOINTMENTS] where [DATE] >= ? and [DATE] < ? "
                                          "ORDER BY [DATE],") +
                               data::appTimeOrder() + QStringLiteral(",[APPOINTMENT] DESC"),
                           {start, afterEnd}};
    g.BillsQuery = {
        QStringLiteral("select * from [BILLS] where [DATE] >= ? and [DATE] < ? ORDER BY [DATE],[BILL] DESC"),
        {start, afterEnd}};

    // An event dated before the period recurs on its month and day in each year the period touches.
    QVariantList params{start, afterEnd};
    QString where = QStringLiteral("[DATE] >= ? and [DATE] < ?");
    // With start after end the recurrence part is left out, and the plain date test that remains
    // finds nothing.
    if (start <= end) {
        // From here the calls fill params in the order their text is joined below: the "[DATE] <
        // ?" start, the month and day range, the subjects, then three values for each year. A week
        // inside one year makes 11 parameters with the first two. Moving a call without moving its
        // text would bind values to the wrong marks.
        params << start;
        const QString monthDay = monthDayRange(start, end, params);
        const QString yearly = yearlyCondition(kPeriodYearlySubjects, params);
        QStringList recurrences;
        // For 28 December 2023 to 3 January 2024 there are two terms. A birthday of 1 January 1980
        // fails as 1 January 2023 and passes as 1 January 2024.
        for (int year = start.year(); year <= end.year(); ++year) {
            recurrences << QStringLiteral("DATESERIAL(?, MONTH([DATE]), DAY([DATE])) between ? and ?");
            params << year << start << end;
        }
        // The yearly rows' own index holds a superset of the yearly condition's rows; naming it in its terms lets
        // the engine read only those, by month and day, where it would walk every older event.
        const QString indexed = u'(' + QString::fromLatin1(data::kYearlyEventsWhere) + QStringLiteral(") and ");
        where += QStringLiteral(" or [DATE] < ? and ") + indexed + monthDay + yearly + QStringLiteral(" and (") +
                 recurrences.join(QStringLiteral(" or ")) + u')';
    }
    g.EventsQuery = {QStringLiteral("select * from [EVENTS] where ") + where +
                         QStringLiteral(" ORDER BY [Date],[Subject],[Event]"),
                     params};
}

// An out-of-range WeekStartDay is corrected in the globals themselves, not just for this call. For
// Wednesday 15 May 2024 with start day 2 and weeksAhead 1, the period is Monday 20 to Sunday 26
// May, and the reference is the same weekday, 22 May.
void setWeek(data::AppGlobals& g, QDate today, int weeksAhead, const QLocale& locale)
{
    if (g.WeekStartDay < 1 || g.WeekStartDay > 7)
        g.WeekStartDay = 1;
    const QDate first = firstDayOfWeek(today, g.WeekStartDay).addDays(7LL * weeksAhead);
    g.PeriodStart = shortDateText(g, first, locale);
    g.PeriodEnd = shortDateText(g, first.addDays(6), locale);
    setReference(g, today.addDays(7LL * weeksAhead));
    SetPeriodQueries(g, locale);
}

// From 31 January 2024 one month ahead, the reference becomes 29 February and the period 1 to 29
// February. The last day is found as the day before the next month's first, so month lengths need
// no table.
void setMonth(data::AppGlobals& g, QDate today, int monthsAhead, const QLocale& locale)
{
    const QDate inMonth = today.addMonths(monthsAhead); // clamps the day, as calendar months do
    const QDate first(inMonth.year(), inMonth.month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    g.PeriodStart = shortDateText(g, first, locale);
    g.PeriodEnd = shortDateText(g, last, locale);
    setReference(g, inMonth);
    SetPeriodQueries(g, locale);
}

// These texts are written day first whatever ShortDateFormat says. They still read back correctly:
// 01/01 is the same in both orders, and 31 cannot be a month, so readPeriodDate takes it as the
// day. The year is padded to four digits because its numeric pattern demands four.
void setYear(data::AppGlobals& g, QDate today, int yearsAhead, const QLocale& locale)
{
    const int year = today.year() + yearsAhead;
    g.PeriodStart = QStringLiteral("01/01/%1").arg(year, 4, 10, QLatin1Char('0'));
    g.PeriodEnd = QStringLiteral("31/12/%1").arg(year, 4, 10, QLatin1Char('0'));
    setReference(g, today.addYears(yearsAhead));
    SetPeriodQueries(g, locale);
}

} // namespace

void SetToday(data::AppGlobals& g, QDate today, const QLocale& locale)
{
    setDay(g, today, locale);
}

void SetYesterday(data::AppGlobals& g, QDate today, const QLocale& locale)
{
    setDay(g, today.addDays(-1), locale);
}

void SetTomorrow(data::AppGlobals& g, QDate today, const QLocale& locale)
{
    setDay(g, today.addDays(1), locale);
}

// Any other word leaves PeriodStart as it is, so a date already placed there is the day shown.
void SetDayQueries(data::AppGlobals& g, QStringView day, QDate today, const QLocale& locale)
{
    if (day == u"Today")
        SetToday(g, today, locale);
    else if (day == u"Yesterday")
        SetYesterday(g, today, locale);
    else if (day == u"Tomorrow")
        SetTomorrow(g, today, locale);
    const std::optional<QDate> start = readPeriodDate(g.PeriodStart, g.ShortDateFormat, locale);
    if (!start)
        return;
    // Needed for a day that came from PeriodStart; for the three words it repeats what setDay has
    // set.
    setReference(g, *start);
    buildDayQueries(g, *start);
}

void SetThisWeek(data::AppGlobals& g, QDate today, const QLocale& locale)
{
    setWeek(g, today, 0, locale);
}

void SetNextWeek(data::AppGlobals& g, QDate today, const QLocale& locale)
{
    setWeek(g, today, 1, locale);
}

void SetLastWeek(data::AppGlobals& g, QDate today, const QLocale& locale)
{
    setWeek(g, today, -1, locale);
}

void SetThisMonth(data::AppGlobals& g, QDate today, const QLocale& locale)
{
    setMonth(g, today, 0, locale);
}

void SetNextMonth(data::AppGlobals& g, QDate today, const QLocale& locale)
{
    setMonth(g, today, 1, locale);
}

void SetLastMonth(data::AppGlobals& g, QDate today, const QLocale& locale)
{
    setMonth(g, today, -1, locale);
}

void SetThisYear(data::AppGlobals& g, QDate today, const QLocale& locale)
{
    setYear(g, today, 0, locale);
}

void SetNextYear(data::AppGlobals& g, QDate today, const QLocale& locale)
{
    setYear(g, today, 1, locale);
}

void SetLastYear(data::AppGlobals& g, QDate today, const QLocale& locale)
{
    setYear(g, today, -1, locale);
}

// The null dates and empty texts stand for no bounds. The reference year, month and day are left
// as they were.
void SetAllQueries(data::AppGlobals& g)
{
    g.PeriodStart.clear();
    g.PeriodEnd.clear();
    g.QueriedStart = {};
    g.QueriedEnd = {};
    g.AppointmentsQuery = allAppointmentsQuery();
    g.BillsQuery = allBillsQuery();
    g.EventsQuery = allEventsQuery();
}

// Both texts must be readable before anything changes, so the three queries never mix two periods.
// The reference day is not touched; the week, month and year functions set it before calling.
void SetPeriodQueries(data::AppGlobals& g, const QLocale& locale)
{
    const std::optional<QDate> start = readPeriodDate(g.PeriodStart, g.ShortDateFormat, locale);
    const std::optional<QDate> end = readPeriodDate(g.PeriodEnd, g.ShortDateFormat, locale);
    if (!start || !end)
        return;
    buildPeriodQueries(g, *start, *end);
}

QDate firstDayOfWeek(QDate today, int weekStartDay)
{
    if (weekStartDay < 1 || weekStartDay > 7)
        weekStartDay = 1;
    // Qt counts Monday as 1 and Sunday as 7, so the remainder turns Sunday into 1 and Saturday
    // into 7. Adding 7 before the next remainder keeps the step back between 0 and 6: a Sunday
    // with weeks starting on Monday gives (1 - 2 + 7) % 7, six days back.
    const int weekday = today.dayOfWeek() % 7 + 1; // Sunday 1 ... Saturday 7
    return today.addDays(-((weekday - weekStartDay + 7) % 7));
}

std::optional<QDate> readPeriodDate(QStringView text, QStringView shortDateFormat, const QLocale& locale)
{
    const QString trimmed = text.trimmed().toString();
    if (trimmed.isEmpty())
        return std::nullopt;

    // Takes dates of the form 5/12/2024, 5.12.2024 or 5-12-2024. Anything else, a two-digit year
    // included, goes on to CDate.
    static const QRegularExpression numeric(QStringLiteral("^(\\d{1,2})[/.\\-](\\d{1,2})[/.\\-](\\d{4})$"));
    const QRegularExpressionMatch m = numeric.match(trimmed);
    if (m.hasMatch()) {
        // The locale gives the order first, a format starting with d or m overrides it, and a
        // first number above 12 overrides both: "25/12/2024" is 25 December even under a
        // month-first format, while "05/12/2024" follows the format.
        bool dayFirst = vb::dayOrder(locale) == vb::DayOrder::DayFirst;
        if (shortDateFormat.startsWith(u'd', Qt::CaseInsensitive))
            dayFirst = true;
        else if (shortDateFormat.startsWith(u'm', Qt::CaseInsensitive))
            dayFirst = false;
        const int first = m.captured(1).toInt();
        const int second = m.captured(2).toInt();
        if (first > 12)
            dayFirst = true;
        const QDate date(m.captured(3).toInt(), dayFirst ? second : first, dayFirst ? first : second);
        if (date.isValid())
            return date;
        // A numeric date that does not exist, such as 31/02/2024, is refused here and not offered
        // to CDate for another reading.
        return std::nullopt;
    }
    if (const auto value = vb::CDate(trimmed, locale))
        return value->date();
    return std::nullopt;
}

// The day choices go through SetDayQueries because SetToday and its like would leave the old
// queries standing.
void ApplyPeriod(data::AppGlobals& g, PeriodChoice choice, QDate today, const QLocale& locale)
{
    switch (choice) {
    case PeriodChoice::All:
        SetAllQueries(g);
        return;
    case PeriodChoice::Today:
        SetDayQueries(g, u"Today", today, locale);
        return;
    case PeriodChoice::Tomorrow:
        SetDayQueries(g, u"Tomorrow", today, locale);
        return;
    case PeriodChoice::Yesterday:
        SetDayQueries(g, u"Yesterday", today, locale);
        return;
    case PeriodChoice::ThisWeek:
        SetThisWeek(g, today, locale);
        return;
    case PeriodChoice::NextWeek:
        SetNextWeek(g, today, locale);
        return;
    case PeriodChoice::LastWeek:
        SetLastWeek(g, today, locale);
        return;
    case PeriodChoice::ThisMonth:
        SetThisMonth(g, today, locale);
        return;
    case PeriodChoice::NextMonth:
        SetNextMonth(g, today, locale);
        return;
    case PeriodChoice::LastMonth:
        SetLastMonth(g, today, locale);
        return;
    case PeriodChoice::ThisYear:
        SetThisYear(g, today, locale);
        return;
    case PeriodChoice::NextYear:
        SetNextYear(g, today, locale);
        return;
    case PeriodChoice::LastYear:
        SetLastYear(g, today, locale);
        return;
    }
}

// Works on a copy, so the period and queries in g stay as they are. If the copy's dates cannot be
// read, the result is the queries g already held.
std::array<data::SqlQuery, 3> periodQueries(const data::AppGlobals& g, PeriodChoice choice, QDate today,
                                            const QLocale& locale)
{
    data::AppGlobals period = g;
    ApplyPeriod(period, choice, today, locale);
    return {period.AppointmentsQuery, period.BillsQuery, period.EventsQuery};
}

// The text is compared exactly, letter case included; an empty or unknown one gives this week.
PeriodChoice defaultPeriodChoice(QStringView displayPeriod)
{
    if (displayPeriod == u"Today")
        return PeriodChoice::Today;
    if (displayPeriod == u"This Month")
        return PeriodChoice::ThisMonth;
    if (displayPeriod == u"This Year")
        return PeriodChoice::ThisYear;
    return PeriodChoice::ThisWeek;
}

data::SqlQuery allAppointmentsQuery()
{
    return {QStringLiteral("select * from [APPOINTMENTS] ORDER BY [DATE],") + data::appTimeOrder() +
                QStringLiteral(",[APPOINTMENT]"),
            {}};
}

data::SqlQuery allBillsQuery()
{
    return {QStringLiteral("select * from [BILLS] ORDER BY [DATE],[BILL],[AMOUNT]"), {}};
}

data::SqlQuery allEventsQuery()
{
    return {QStringLiteral("select * from [EVENTS] ORDER BY [DATE],[SUBJECT],[EVENT]"), {}};
}

// Swaps between date order and day-then-month order. The first capital "BY" is taken as the one of
// ORDER BY, so the SQL before it must not contain those letters; subjects are bound as parameters
// and cannot interfere. Without a "BY" the query comes back unchanged.
data::SqlQuery toggleEventsOrder(const data::SqlQuery& eventsQuery)
{
    const qsizetype at = eventsQuery.sql.indexOf(QStringLiteral("BY"));
    if (at < 0)
        return eventsQuery;
    const QString before = eventsQuery.sql.left(at).trimmed();
    // Upper-casing lets the period query's "[Date],[Subject],[Event]" count as date order, so its
    // first toggle already changes the order.
    const QString order = eventsQuery.sql.mid(at + 2).toUpper().trimmed();
    // The parameters are kept as they are, since neither order clause has a question mark.
    data::SqlQuery toggled = eventsQuery;
    toggled.sql = before + (order == u"[DATE],[SUBJECT],[EVENT]" ? QStringLiteral(" BY DAY([DATE]),MONTH([DATE])")
                                                                 : QStringLiteral(" BY [DATE],[SUBJECT],[EVENT]"));
    return toggled;
}

} // namespace mainwindow
