#pragma once

#include <QDate>
#include <QLocale>
#include <QPoint>
#include <QSizeF>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// The calendar window's arithmetic: where the days of a month stand in its six rows of seven, the texts that
// name the chosen date, where the year view draws its twelve months and which month lies under the pointer,
// and the picture widths of the two web pages. No widgets, no database, no clock.
namespace diary::calendar {

inline constexpr int kMonthCells = 42; // six rows of seven, Sunday first; cell = row * 7 + column

struct MonthLayout
{
    int year = 0;
    int month = 0;
    int days = 0;   // 28 to 31; 0 when the month cannot be built (year 0 from a year box without a number)
    int offset = 0; // cell of day 1: its weekday, Sunday 0 to Saturday 6
    std::array<QString, kMonthCells> cells{}; // the day number of each cell, "" outside the month

    [[nodiscard]] bool isValid() const { return days > 0; }
    // Cell of a day of the month; -1 for a day the month does not have.
    [[nodiscard]] int cellOfDay(int day) const;
    // Day of a cell; 0 for an empty cell.
    [[nodiscard]] int dayOfCell(int cell) const;
};

[[nodiscard]] MonthLayout monthLayout(int year, int month);

// The chosen date as a scroll-bar move and the month and year boxes write it: "05-03-2005", day first.
[[nodiscard]] QString dayFirstDateText(int day, int month, int year);
// The chosen date after a click on a day cell, without leading zeros: "15-3-2005" when the short date format
// begins with "d", else "3-15-2005".
[[nodiscard]] QString clickedDateText(int day, int month, int year, QStringView shortDateFormat);
// Reads a chosen date text back. The day-first form of the scroll bars and boxes is always read day first, so
// it names the same month in every locale; other texts are read as the locale reads dates.
[[nodiscard]] std::optional<QDate> readChosenDate(QStringView text, const QLocale& locale = QLocale());

// The leading number of a year box text; 0 when it does not begin with one.
[[nodiscard]] int leadingYear(QStringView text);

// ---- The year view: twelve small months in three rows of four, positions in twips inside the panel ----

inline constexpr int kYearViewColumnWidth = 235;
inline constexpr std::array<int, 6> kYearViewRowOffsets{0, 190, 380, 560, 740, 920};

// Top-left point of the title of month 1-12.
[[nodiscard]] QPoint yearViewTitlePoint(int month);
// Top-left point of the day number in cell 0-41 of month 1-12.
[[nodiscard]] QPoint yearViewDayPoint(int month, int cell);
// The month whose block holds the point, or none: the gaps between the blocks' bands find no month.
[[nodiscard]] std::optional<int> yearViewMonthAt(QPoint twips);

// ---- Picture widths of the web pages, from the size of the picture last fitted into the window ----

// The month list page: 220 high; a portrait picture keeps its proportions up to 220 wide, a landscape one
// grows from 250 up to 430. 0 when the fitted size is empty.
inline constexpr int kListPagePictureHeight = 220;
[[nodiscard]] int listPagePictureWidth(QSizeF fitted);
// The blank month page: 110 high; at most 220 (portrait) or 185 (landscape and square).
inline constexpr int kBlankPagePictureHeight = 110;
[[nodiscard]] int blankPagePictureWidth(QSizeF fitted);

} // namespace diary::calendar
