/*
 * Builds the texts that describe the chosen period: the status caption, the menu captions and the
 * clock. DisplayCaption works on the period held in the globals and also rewrites its two texts,
 * so it changes shared state as well as returning a string. The other functions depend on their
 * arguments alone.
 */
#include "mainwindow/PeriodTexts.h"

#include "platform/VbRuntime.h"

namespace mainwindow {

namespace {

// Serves as the array position in PeriodMenuCaptions, so the enumerator values must stay within 0
// to 12.
std::size_t index(PeriodChoice choice)
{
    return static_cast<std::size_t>(choice);
}

} // namespace

QString DisplayCaption(data::AppGlobals& g, QDate today, const QLocale& locale)
{
    const std::optional<QDate> start = readPeriodDate(g.PeriodStart, g.ShortDateFormat, locale);
    const std::optional<QDate> end = readPeriodDate(g.PeriodEnd, g.ShortDateFormat, locale);
    // Only a readable date is rewritten; other text stays as it was. Giving both ends one format
    // is what makes the text comparison below reliable: with dd/mm/yyyy, 1/2/2003 and 01/02/2003
    // become equal and count as a single day.
    if (start)
        g.PeriodStart = vb::Format(*start, g.ShortDateFormat, locale);
    if (end)
        g.PeriodEnd = vb::Format(*end, g.ShortDateFormat, locale);

    if (g.PeriodStart != g.PeriodEnd) {
        const auto shown = [&](const std::optional<QDate>& date, const QString& text) {
            // An end that could not be read as a date is shown as its stored text.
            return date ? vb::Format(*date, g.DateDisplay, locale) : text;
        };
        return QStringLiteral(" (") + shown(start, g.PeriodStart) + QStringLiteral(" - ") + shown(end, g.PeriodEnd) +
               u')';
    }
    // Both texts are equal from here on, so an empty start means that the end is empty too.
    if (g.PeriodStart.isEmpty())
        return QStringLiteral(" (All Records)");
    // The same unreadable text at both ends names no day, so there is no caption.
    if (!start)
        return {};

    const QString day = vb::Format(*start, QStringLiteral("ddd ") + g.DateDisplay, locale);
    // Days are compared as text in ShortDateFormat, the form PeriodStart was given above.
    const auto same = [&](QDate other) { return vb::Format(other, g.ShortDateFormat, locale) == g.PeriodStart; };
    if (same(today))
        return QStringLiteral(" (Today - ") + day + u')';
    if (same(today.addDays(-1)))
        return QStringLiteral(" (Yesterday - ") + day + u')';
    if (same(today.addDays(1)))
        return QStringLiteral(" (Tomorrow - ") + day + u')';
    return {};
}

PeriodMenuCaptions periodMenuCaptions(QDate today, const QString& dateDisplay, int weekStartDay, const QLocale& locale)
{
    const auto shown = [&](QDate date) { return vb::Format(date, dateDisplay, locale); };
    const auto range = [&](QDate from, QDate to) { return shown(from) + QStringLiteral(" - ") + shown(to); };
    const auto month = [&](QDate date) { return vb::Format(date, u"mmmm yyyy", locale); };
    const auto year = [&](QDate date) { return vb::Format(date, u"yyyy", locale); };
    // The week ranges are all counted from this one day. If it is 22 December 2003, this week runs
    // to the 28th, next week from the 29th to 4 January and last week from the 15th to the 21st.
    const QDate first = firstDayOfWeek(today, weekStartDay);

    PeriodMenuCaptions c;
    c[index(PeriodChoice::Today)] = QStringLiteral("Today ......... ") + shown(today);
    c[index(PeriodChoice::Tomorrow)] = QStringLiteral("Tomorrow ... ") + shown(today.addDays(1));
    c[index(PeriodChoice::Yesterday)] = QStringLiteral("Yesterday ... ") + shown(today.addDays(-1));
    c[index(PeriodChoice::ThisWeek)] = QStringLiteral("This Week ... ") + range(first, first.addDays(6));
    c[index(PeriodChoice::NextWeek)] = QStringLiteral("Next Week ... ") + range(first.addDays(7), first.addDays(13));
    c[index(PeriodChoice::LastWeek)] = QStringLiteral("Last Week ... ") + range(first.addDays(-7), first.addDays(-1));
    c[index(PeriodChoice::ThisMonth)] = QStringLiteral("This Month ... ") + month(today);
    // QDate shortens the day where the target month lacks it, so 31 January plus one month is the
    // end of February and never skips into March.
    c[index(PeriodChoice::NextMonth)] = QStringLiteral("Next Month ... ") + month(today.addMonths(1));
    c[index(PeriodChoice::LastMonth)] = QStringLiteral("Last Month ... ") + month(today.addMonths(-1));
    c[index(PeriodChoice::ThisYear)] = QStringLiteral("This Year ... ") + year(today);
    c[index(PeriodChoice::NextYear)] = QStringLiteral("Next Year ... ") + year(today.addYears(1));
    c[index(PeriodChoice::LastYear)] = QStringLiteral("Last Year ... ") + year(today.addYears(-1));
    return c;
}

QString periodMenuDesignCaption(PeriodChoice choice)
{
    // The letter after the ampersand is the access key. Several captions share T, N or L, so those
    // keys do not single out one entry.
    switch (choice) {
    case PeriodChoice::All:
        return QStringLiteral("&All");
    case PeriodChoice::Today:
        return QStringLiteral("&Today");
    case PeriodChoice::Tomorrow:
        return QStringLiteral("T&omorrow");
    case PeriodChoice::Yesterday:
        return QStringLiteral("&Yesterday");
    case PeriodChoice::ThisWeek:
        return QStringLiteral("&This Week");
    case PeriodChoice::NextWeek:
        return QStringLiteral("&Next Week");
    case PeriodChoice::LastWeek:
        return QStringLiteral("&Last Week");
    case PeriodChoice::ThisMonth:
        return QStringLiteral("&This Month");
    case PeriodChoice::NextMonth:
        return QStringLiteral("&Next Month");
    case PeriodChoice::LastMonth:
        return QStringLiteral("&Last Month");
    case PeriodChoice::ThisYear:
        return QStringLiteral("&This Year");
    case PeriodChoice::NextYear:
        return QStringLiteral("&Next Year");
    case PeriodChoice::LastYear:
        return QStringLiteral("&Last Year");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

QString clockText(const QDateTime& now, const QLocale& locale)
{
    // The AM/PM part selects the twelve-hour clock, and mm right after hh stands for minutes
    // rather than the month: 15:05 becomes 03:05 PM.
    return vb::Format(now, u"hh:mm AM/PM", locale);
}

} // namespace mainwindow
