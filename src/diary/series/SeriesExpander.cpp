/*
 * Turns the text of a rule's fields into numbers, and a rule into the list of dates it gives. The
 * parsers answer 0 for text they refuse, and the passes answer an empty list for a number out of
 * range, so a bad field yields no dates instead of an error. expand chooses which passes run and
 * tags each date with the pass that gave it.
 */
#include "diary/series/SeriesExpander.h"

#include <QString>
#include <array>

namespace diary::series {

namespace {

constexpr int kMaxPeriod = 999;
constexpr std::array<const char*, 7> kWeekdayNames{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

} // namespace

int periodNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty() || t.size() > 3)
        return 0;
    for (const QChar c : t) {
        // isDigit also accepts the digits of other scripts; the second test keeps only 0 to 9. A
        // sign or a decimal point fails here too.
        if (!c.isDigit() || c.unicode() > '9')
            return 0;
    }
    const int n = t.toInt();
    return n >= 1 && n <= kMaxPeriod ? n : 0;
}

int weekNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return 0;
    const char16_t c = t.front().unicode();
    return c >= u'1' && c <= u'9' ? c - u'0' : 0;
}

int weekdayNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    for (std::size_t i = 0; i < kWeekdayNames.size(); ++i) {
        if (t.compare(QLatin1String(kWeekdayNames[i]), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

QString weekdayName(int weekDay)
{
    return weekDay >= 1 && weekDay <= 7 ? QString::fromLatin1(kWeekdayNames[static_cast<std::size_t>(weekDay - 1)])
                                        : QString();
}

QDate periodHorizon(QDate today)
{
    return QDate(today.year() + 1, 12, 31);
}

QDate weekdayHorizon(QDate start)
{
    return QDate(start.year() + 1, 12, 31);
}

QList<QDate> dayPass(QDate start, int days, QDate horizon)
{
    QList<QDate> dates;
    if (!start.isValid() || days < 1 || days > kMaxPeriod)
        return dates;
    for (QDate d = start.addDays(days); d <= horizon; d = d.addDays(days))
        dates.append(d);
    return dates;
}

QList<QDate> monthPass(QDate start, int months, QDate horizon)
{
    QList<QDate> dates;
    if (!start.isValid() || months < 1 || months > kMaxPeriod)
        return dates;
    // The test looks at the previous date, before the step: from 15 Nov 2024 by 2 months with a
    // horizon of 31 Dec 2024, it gives 15 Jan 2025 and then stops.
    for (QDate d = start; d <= horizon;) {
        d = d.addMonths(months); // falls back to the month's last day, and the series goes on from there
        dates.append(d);
    }
    return dates;
}

QList<QDate> weekdayPass(QDate start, int weekNum, int weekDay, QDate horizon)
{
    QList<QDate> dates;
    if (!start.isValid() || weekNum < 1 || weekDay < 1 || weekDay > 7)
        return dates;
    for (QDate month(start.year(), start.month(), 1); month <= horizon; month = month.addMonths(1)) {
        // With Wednesday (3) wanted and the 1st a Friday (5), (3 - 5 + 7) % 7 is 5, so the first
        // Wednesday is the 6th. Adding 7 keeps the remainder from going negative.
        const int first = (weekDay - month.dayOfWeek() + 7) % 7; // days from the 1st to the first such weekday
        const QDate d = month.addDays(first + 7 * (weekNum - 1));
        // A fifth weekday that a month lacks lands in the next month and is dropped here.
        if (d.month() == month.month())
            dates.append(d);
    }
    return dates;
}

QList<Occurrence> expand(QDate start, const Rule& rule, QDate periodEnd, QDate weekdayEnd)
{
    QList<Occurrence> out;
    if (!start.isValid())
        return out;
    if (rule.hasPeriod()) {
        for (const QDate d : dayPass(start, rule.periodDays, periodEnd))
            out.append({d, Pass::Days});
        for (const QDate d : monthPass(start, rule.periodMonths, periodEnd))
            out.append({d, Pass::Months});
        return out;
    }
    if (rule.hasWeekday() && start.dayOfWeek() == rule.weekDay) {
        for (const QDate d : weekdayPass(start, rule.weekNum, rule.weekDay, weekdayEnd))
            out.append({d, Pass::Weekday});
    }
    return out;
}

} // namespace diary::series
