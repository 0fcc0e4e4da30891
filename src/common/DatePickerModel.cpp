/*
 * Holds the state behind a month grid: the shown year and month, the chosen date, the day cells
 * filled from them, and a flag telling whether the choice differs from the opening text. The
 * opening text has to be set before DefaultDate, because the flag is worked out there and on a day
 * click, not when the text is stored. Moving the year or month chooses day 1 and refills the cells
 * but leaves the flag alone.
 */
#include "common/DatePickerModel.h"

#include "common/DisplayDate.h"
#include "platform/VbRuntime.h"

#include <utility>

namespace common {

MonthCells fillMonthCells(int year, int month, int markedDay)
{
    MonthCells cells{};
    const std::optional<QDate> first = vb::DateSerial(year, month, 1);
    // For December this asks for month 13, which DateSerial carries over into January of the next
    // year.
    const std::optional<QDate> next = vb::DateSerial(year, month + 1, 1);
    if (!first || !next)
        return cells;
    const auto days = static_cast<int>(first->daysTo(*next));
    // Weekday gives 1 for Sunday, so the offset runs from 0 to 6 and the highest index used is 6 +
    // 31 - 1 = 36, within the 42 cells. A 30-day month that starts on a Wednesday has offset 3 and
    // fills cells 3 to 32.
    const int offset = vb::Weekday(*first) - 1;
    for (int d = 1; d <= days; ++d) {
        DayCell& cell = cells[static_cast<std::size_t>(offset + d - 1)];
        cell.day = d;
        if (d == markedDay)
            cell.mark = DayCellMark::Chosen;
    }
    return cells;
}

DatePickerModel::DatePickerModel(QString shortDateFormat, QDate today, QLocale locale)
    : m_shortDateFormat(std::move(shortDateFormat)), m_today(today), m_locale(std::move(locale))
{
}

void DatePickerModel::setOpeningText(const QString& text)
{
    m_openingText = vb::IsDate(text, m_locale) ? text : QString();
}

void DatePickerModel::DefaultDate(const QString& text)
{
    // The program's own date order first: the system's (C on a fresh machine: month first) may read 05/12 the
    // other way round.
    std::optional<QDateTime> date;
    if (const std::optional<QDate> own = readDisplayDate(text, m_shortDateFormat))
        date = vb::makeDate(*own);
    if (!date)
        date = vb::CDate(text, m_locale);
    if (!date)
        date = vb::CDate(vb::Format(m_today, m_shortDateFormat, m_locale), m_locale);
    if (!date)
        date = vb::makeDate(m_today); // a ShortDateFormat that does not read back
    m_chosen = *date;
    m_year = m_chosen.date().year();
    m_month = m_chosen.date().month();
    m_day = m_chosen.date().day();
    // The fill reads the chosen date as well as the year, month and day, so all four must be set
    // by now.
    FillMonthDays();
    if (m_year >= kFirstPickerYear && m_year <= kLastPickerYear)
        m_yearBar = m_year;
    CheckDateChanged();
}

void DatePickerModel::showToday()
{
    DefaultDate(vb::Format(m_today, m_shortDateFormat, m_locale));
}

bool DatePickerModel::clickDay(int index)
{
    if (index < 0 || index >= kMonthCells)
        return false;
    const int day = m_cells[static_cast<std::size_t>(index)].day;
    if (day == 0)
        return false;
    m_day = day;
    // The month is not refilled here, so the old mark has to be cleared by hand; the clicked cell
    // keeps its Clicked look until the next fill.
    for (DayCell& cell : m_cells)
        cell.mark = DayCellMark::Ordinary;
    m_cells[static_cast<std::size_t>(index)].mark = DayCellMark::Clicked;
    if (const std::optional<QDate> date = vb::DateSerial(m_year, m_month, m_day))
        m_chosen = vb::makeDate(*date);
    CheckDateChanged();
    return true;
}

void DatePickerModel::setYear(int year)
{
    m_year = year;
    m_yearBar = year;
    chooseFirstOfMonth();
}

void DatePickerModel::setMonth(int month)
{
    m_month = month;
    chooseFirstOfMonth();
}

void DatePickerModel::chooseFirstOfMonth()
{
    m_day = 1;
    if (const std::optional<QDate> date = vb::DateSerial(m_year, m_month, 1))
        m_chosen = vb::makeDate(*date);
    FillMonthDays();
}

QString DatePickerModel::title() const
{
    const QString monthName = m_locale.monthName(m_month, QLocale::ShortFormat);
    if (m_shortDateFormat.startsWith(u'd'))
        return QStringLiteral("%1 %2 %3").arg(m_day).arg(monthName).arg(m_year);
    return QStringLiteral("%1 %2 %3").arg(monthName).arg(m_day).arg(m_year);
}

void DatePickerModel::FillMonthDays()
{
    const QDate chosen = m_chosen.date();
    // The day is marked only when the shown month is today's or the chosen date's. Shown and
    // chosen year can part, since DateSerial reads years 1 to 99 as two-digit years: after
    // setYear(50) the chosen date lies in a different year, so 0 is passed and no cell is marked.
    const bool markable = (m_year == m_today.year() && m_month == m_today.month()) ||
                          (m_year == chosen.year() && m_month == chosen.month());
    m_cells = fillMonthCells(m_year, m_month, markable ? m_day : 0);
}

void DatePickerModel::CheckDateChanged()
{
    // Unchanged while the field still shows the chosen date, in the system's form or in the program's own.
    m_changed = vb::Format(m_chosen, u"General Date", m_locale) != m_openingText &&
                vb::Format(m_chosen, m_shortDateFormat, m_locale) != m_openingText;
}

} // namespace common
