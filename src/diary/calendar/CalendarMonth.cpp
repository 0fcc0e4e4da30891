/*
 * Computes the calendar's month grid, converts chosen dates to and from text, and maps between
 * months, cells and points of the year view. The results depend on the arguments and fixed tables
 * alone, apart from the locale used for reading dates. Impossible input yields an empty value such
 * as 0, -1, a null point or no result, which callers have to check.
 */
#include "diary/calendar/CalendarMonth.h"

#include "platform/VbRuntime.h"

#include <QRegularExpression>
#include <algorithm>

namespace diary::calendar {

namespace {

// Whole-number conversion of the page sizes: to the nearest, halves to even.
int whole(double value)
{
    return static_cast<int>(vb::roundHalfEven(value));
}

// Indexed by month - 1, four titles to a row.
constexpr std::array<QPoint, 12> kTitlePoints{{{300, 5},
                                               {1900, 5},
                                               {3700, 5},
                                               {5400, 5},
                                               {500, 1500},
                                               {2100, 1500},
                                               {3700, 1500},
                                               {5200, 1500},
                                               {150, 3000},
                                               {1900, 3000},
                                               {3500, 3000},
                                               {5100, 3000}}};
// Left edges by column and top edges by row of the month blocks; a day's position is an offset
// from these.
constexpr std::array<int, 4> kBlockLeft{45, 1670, 3315, 4960};
constexpr std::array<int, 3> kBlockTop{400, 1900, 3400};

// The bands of the pointer test; a point between two bands (3256 to 3265 across) belongs to no month.
struct Band
{
    int from;
    int to;
};
// Both ends of a band belong to it. The position in the array is the row or column number that
// yearViewMonthAt calculates with, so the order matters.
constexpr std::array<Band, 3> kRowBands{{{0, 1485}, {1486, 2985}, {2986, 4500}}};
constexpr std::array<Band, 4> kColumnBands{{{0, 1635}, {1636, 3255}, {3266, 4905}, {4906, 6570}}};

template <std::size_t N> std::optional<int> bandOf(const std::array<Band, N>& bands, int value)
{
    for (std::size_t i = 0; i < N; ++i)
        if (value >= bands[i].from && value <= bands[i].to)
            return static_cast<int>(i);
    return std::nullopt;
}

bool validMonth(int month)
{
    return month >= 1 && month <= 12;
}

} // namespace

int MonthLayout::cellOfDay(int day) const
{
    if (day < 1 || day > days)
        return -1;
    return offset + day - 1;
}

int MonthLayout::dayOfCell(int cell) const
{
    // Inverse of cellOfDay: with offset 2, cell 2 is day 1, while cell 1 works out as day 0 and
    // counts as empty.
    const int day = cell - offset + 1;
    return cell >= 0 && cell < kMonthCells && day >= 1 && day <= days ? day : 0;
}

MonthLayout monthLayout(int year, int month)
{
    MonthLayout layout;
    layout.year = year;
    layout.month = month;
    const QDate first(year, month, 1);
    if (year == 0 || !first.isValid())
        return layout;
    layout.days = first.daysInMonth();
    // The remainder turns Sunday's 7 into 0 and leaves the other days alone. 1 March 2005, a
    // Tuesday, gets offset 2, so the 31st lands in cell 32. The highest possible cell is 6 + 31 -
    // 1 = 36, within the 42.
    layout.offset = first.dayOfWeek() % 7; // Qt counts Monday 1 to Sunday 7
    for (int day = 1; day <= layout.days; ++day)
        layout.cells[static_cast<std::size_t>(layout.offset + day - 1)] = QString::number(day);
    return layout;
}

QString dayFirstDateText(int day, int month, int year)
{
    return QStringLiteral("%1-%2-%3")
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(year, 4, 10, QLatin1Char('0'));
}

QString clickedDateText(int day, int month, int year, QStringView shortDateFormat)
{
    if (shortDateFormat.startsWith(u'd'))
        return QStringLiteral("%1-%2-%3").arg(day).arg(month).arg(year);
    return QStringLiteral("%1-%2-%3").arg(month).arg(day).arg(year);
}

std::optional<QDate> readChosenDate(QStringView text, const QLocale& locale)
{
    static const QRegularExpression dayFirst(QStringLiteral("^(\\d{2})-(\\d{2})-(\\d{4})$"));
    const QRegularExpressionMatch m = dayFirst.match(text.toString());
    // A text of this shape is never handed on to the locale: "05-13-2005" has no month 13 and
    // gives no date, rather than being reread as 13 May. "15-3-2005" lacks the leading zero and
    // goes to the locale below.
    if (m.hasMatch()) {
        const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        if (date.isValid())
            return date;
        return std::nullopt;
    }
    const std::optional<QDateTime> read = vb::CDate(text, locale);
    if (!read)
        return std::nullopt;
    return read->date();
}

int leadingYear(QStringView text)
{
    const double value = vb::Val(text);
    // Out-of-range numbers become 0, for which monthLayout returns an empty month; a fraction is
    // cut off.
    if (value < 0 || value > 32767)
        return 0;
    return static_cast<int>(value);
}

QPoint yearViewTitlePoint(int month)
{
    return validMonth(month) ? kTitlePoints[static_cast<std::size_t>(month - 1)] : QPoint();
}

QPoint yearViewDayPoint(int month, int cell)
{
    if (!validMonth(month) || cell < 0 || cell >= kMonthCells)
        return {};
    // Month 6, cell 9: block column 1 and row 1 start at 1670, 1900; cell column 2 adds 470 and
    // cell row 1 adds 190, giving 2140, 2090.
    const int x0 = kBlockLeft[static_cast<std::size_t>((month - 1) % 4)];
    const int y0 = kBlockTop[static_cast<std::size_t>((month - 1) / 4)];
    return {x0 + kYearViewColumnWidth * (cell % 7), y0 + kYearViewRowOffsets[static_cast<std::size_t>(cell / 7)]};
}

std::optional<int> yearViewMonthAt(QPoint twips)
{
    const std::optional<int> row = bandOf(kRowBands, twips.y());
    const std::optional<int> column = bandOf(kColumnBands, twips.x());
    if (!row || !column)
        return std::nullopt;
    // The point 2000, 1600 lies in row 1 and column 1, hence month 6.
    return *row * 4 + *column + 1;
}

int listPagePictureWidth(QSizeF fitted)
{
    const double w0 = fitted.width();
    const double h0 = fitted.height();
    if (w0 <= 0 || h0 <= 0)
        return 0;
    if (w0 < h0) {
        // The ratio is rounded to a whole percent before it is used: 300 by 400 gives 75, then
        // 165.
        const int p = whole(w0 / h0 * 100);
        return std::min(whole(p / 100.0 * kListPagePictureHeight), 220);
    }
    // Here the percentage is the excess of width over height: 400 by 300 gives 25, then 55 + 250 =
    // 305. A square picture gets 250.
    const int p = whole((w0 - h0) / w0 * 100);
    return std::min(whole(p / 100.0 * kListPagePictureHeight + 250), 430);
}

int blankPagePictureWidth(QSizeF fitted)
{
    const double w0 = fitted.width();
    const double h0 = fitted.height();
    if (w0 <= 0 || h0 <= 0)
        return 0;
    if (w0 < h0) {
        // Rounded three times, so the steps cannot be merged without shifting some results: 300 by
        // 400 gives 75, 165, then 82.5, which goes to the even 82.
        const int p = whole(w0 / h0 * 100);
        const int q = whole(p / 100.0 * 220);
        return std::min(whole(q / 2.0), 220);
    }
    // 400 by 200 gives 50, 330, then 165; a square reaches 220 and is cut to 185.
    const int p = whole(h0 / w0 * 100);
    const int q = whole(p / 100.0 * 220 + 220);
    return std::min(whole(q / 2.0), 185);
}

} // namespace diary::calendar
