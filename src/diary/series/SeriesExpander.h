#pragma once

#include <QDate>
#include <QList>
#include <QStringView>

// The dates of a repeating appointment or bill, worked out from its start date, its rule and a horizon. Pure:
// no database and no clock of its own, so every result can be checked against a table of dates.
namespace diary::series {

// Which rule produced an occurrence; the written row differs by it.
enum class Pass { Days, Months, Weekday };

struct Rule
{
    int periodDays = 0;   // every n days, 1 to 999; 0 = none
    int periodMonths = 0; // every n months, 1 to 999; 0 = none
    int weekNum = 0;      // the n-th weekday of each month, 1 to 9; 0 = none
    int weekDay = 0;      // Qt's weekday number, 1 = Monday to 7 = Sunday; 0 = none

    [[nodiscard]] bool hasPeriod() const { return periodDays > 0 || periodMonths > 0; }
    [[nodiscard]] bool hasWeekday() const { return weekNum > 0 && weekDay > 0; }
    [[nodiscard]] bool any() const { return hasPeriod() || hasWeekday(); }
    friend bool operator==(const Rule&, const Rule&) = default;
};

struct Occurrence
{
    QDate date;
    Pass pass = Pass::Days;
    friend bool operator==(const Occurrence&, const Occurrence&) = default;
};

// A period box's text as a period: a whole number from 1 to 999, else 0 (no period). "0.4", "-3" and "1x"
// are no period, so a pass can never stand still or run backwards.
[[nodiscard]] int periodNumber(QStringView text);
// "1st" to "4th" (any leading digit 1 to 9, as typed) as the occurrence in the month; 0 for anything else.
[[nodiscard]] int weekNumber(QStringView text);
// "Sun" to "Sat", letter case ignored, as Qt's weekday number; 0 for anything else.
[[nodiscard]] int weekdayNumber(QStringView text);
// The three-letter English name of a Qt weekday number, as the rule field keeps it.
[[nodiscard]] QString weekdayName(int weekDay);

// 31 December of the year after `today`'s: how far a period series is written.
[[nodiscard]] QDate periodHorizon(QDate today);
// 31 December of the year after the start's: how far an n-th weekday series is written.
[[nodiscard]] QDate weekdayHorizon(QDate start);

// Every n days after `start` up to `horizon` (both included); `start` itself is the saved row.
[[nodiscard]] QList<QDate> dayPass(QDate start, int days, QDate horizon);
// Every m months after `start`, each step from the previous occurrence (so 31 Jan, 28 Feb, 28 Mar ...), while
// the previous one is not past `horizon`: the first date past the horizon is still produced.
[[nodiscard]] QList<QDate> monthPass(QDate start, int months, QDate horizon);
// The n-th `weekDay` of every month from the start's month to the horizon's month; months without an n-th one
// are skipped. The start's month is included even when its occurrence lies before the start.
[[nodiscard]] QList<QDate> weekdayPass(QDate start, int weekNum, int weekDay, QDate horizon);

// The whole series of a saved row, in the order it is written. A period rule wins over a weekday rule (the
// period's rebuild would remove the weekday rows); a weekday rule counts only when the start falls on that
// weekday. The day pass comes before the month pass when both periods are set.
[[nodiscard]] QList<Occurrence> expand(QDate start, const Rule& rule, QDate periodEnd, QDate weekdayEnd);

} // namespace diary::series
