/*
 * Works out the small month calendar without drawing it or keeping state. miniCalendarMonth lays
 * the day numbers into a flat cell array that isMiniCalendarToday later reads. A mouse click is
 * first classed by miniCalendarClick, then turned into a new date by applyCalendarClick, from
 * which the caller can build the month again.
 */
#include "mainwindow/MiniCalendar.h"

#include "platform/VbRuntime.h"

namespace mainwindow {

MiniCalendarMonth miniCalendarMonth(QDate shown, const QLocale& locale)
{
    MiniCalendarMonth month;
    if (!shown.isValid())
        return month;
    month.first = QDate(shown.year(), shown.month(), 1);
    month.last = month.first.addMonths(1).addDays(-1);
    month.title = vb::Format(month.first, u"mmmm yyyy", locale);
    // A month starting on Wednesday has weekday 4 and offset 3, so day 1 lands in cell 4. The
    // latest possible cell is 6 + 31 = 37.
    const int offset = vb::Weekday(month.first, 1) - 1; // Sunday is 1
    const int days = month.first.daysInMonth();
    for (int day = 1; day <= days && offset + day < kMiniCalendarCells; ++day)
        month.cells[static_cast<std::size_t>(offset + day)] = QString::number(day);
    return month;
}

int miniCalendarColumnX(int left, int column)
{
    // Column 1 stands at left + 1500 and column 3 at left + 1970.
    return left + kMiniCalendarTitleOffset + kMiniCalendarColumnWidth * (column - 1);
}

QString miniCalendarDayLetters()
{
    return QStringLiteral("SMTWTFS");
}

bool isMiniCalendarToday(const MiniCalendarMonth& month, int cell, QDate today)
{
    if (cell < 1 || cell >= kMiniCalendarCells || !month.first.isValid())
        return false;
    return month.first.year() == today.year() && month.first.month() == today.month() &&
           month.cells[static_cast<std::size_t>(cell)] == QString::number(today.day());
}

CalendarClick miniCalendarClick(int innerWidth, int x, int y, bool rightButton)
{
    if (rightButton)
        return CalendarClick::CurrentMonth;
    const bool onArrowRow = y >= 1450 && y <= 1650;
    // The two zones overlap, and the earlier month wins there: with an inner width of 3000, x 2500
    // to 2800 goes back and 2801 to 3000 goes forward.
    if (x >= innerWidth - 500 && x <= innerWidth - 200)
        return onArrowRow ? CalendarClick::EarlierMonth : CalendarClick::None;
    if (x >= innerWidth - 300 && x <= innerWidth)
        return onArrowRow ? CalendarClick::LaterMonth : CalendarClick::None;
    return CalendarClick::None;
}

QDate stepMonth(QDate date, int months)
{
    const std::optional<QDateTime> stepped = vb::DateAdd(u"m", months, vb::makeDate(date));
    // When the step gives no date, the calendar stays where it was.
    return stepped ? stepped->date() : date;
}

QDate applyCalendarClick(QDate current, CalendarClick click, QDate today)
{
    switch (click) {
    case CalendarClick::EarlierMonth:
        return stepMonth(current, -1);
    case CalendarClick::LaterMonth:
        return stepMonth(current, 1);
    case CalendarClick::CurrentMonth:
        return today;
    case CalendarClick::None:
        break;
    }
    return current;
}

} // namespace mainwindow
