#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <array>

// The small month calendar of the details panel: which cell holds which day, where each item is printed, and
// how a click on the panel pages the month.
namespace mainwindow {

// Cells 1 to 42 are the 6 rows by 7 columns of the month, row by row, Sunday first; cell 0 stays empty.
inline constexpr int kMiniCalendarCells = 43;

struct MiniCalendarMonth
{
    QDate first;
    QDate last;
    QString title; // the month's full name in the locale's language, a blank and the year
    std::array<QString, kMiniCalendarCells> cells{}; // day numbers as text; empty outside the month
};

// The month that holds `shown`. The week always starts on Sunday, whatever the user's week start.
[[nodiscard]] MiniCalendarMonth miniCalendarMonth(QDate shown, const QLocale& locale = QLocale());

// Print positions in twips for a calendar drawn from the left offset `left`.
inline constexpr int kMiniCalendarTitleOffset = 1500; // the title and the first column
inline constexpr int kMiniCalendarColumnWidth = 235;
inline constexpr std::array<int, 6> kMiniCalendarRowOffsets{0, 190, 380, 560, 740, 920};
[[nodiscard]] int miniCalendarColumnX(int left, int column); // column 1 to 7
[[nodiscard]] QString miniCalendarDayLetters();              // "SMTWTFS"

// True when the cell is today's day within today's month.
[[nodiscard]] bool isMiniCalendarToday(const MiniCalendarMonth& month, int cell, QDate today);

// What a mouse button released over the details panel does to the calendar.
enum class CalendarClick { None, EarlierMonth, LaterMonth, CurrentMonth };

// `innerWidth`, `x` and `y` in twips. The right button returns to the current month; the left-hand arrow zone
// (x from innerWidth - 500 to innerWidth - 200) is tested before the right-hand one (innerWidth - 300 to
// innerWidth), both between y 1450 and 1650.
[[nodiscard]] CalendarClick miniCalendarClick(int innerWidth, int x, int y, bool rightButton);

// The month one step away, keeping the day where the target month has it and otherwise taking its last day
// (31 March one month earlier is the end of February).
[[nodiscard]] QDate stepMonth(QDate date, int months);

// `MiniCalendarDate` after the click.
[[nodiscard]] QDate applyCalendarClick(QDate current, CalendarClick click, QDate today);

} // namespace mainwindow
