#pragma once

#include "diary/calendar/CalendarData.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

// The calendar's two web pages, opened in the desktop's browser: the month list (a month grid, the month's
// picture and, as chosen, tables of the month's entries and a whole-year calendar) and the blank month page to
// write in. Each page is a whole HTML document in UTF-8 (doctype, charset, title, one style sheet), CR LF after
// every line. Every stored text is escaped, and the picture's source is a quoted file link, so nothing in the
// diary can change a page's markup.
namespace diary::calendar {

inline constexpr const char* kListPageFile = "CALENDARLIST.HTML";
inline constexpr const char* kBlankPageFile = "CALENDAR.HTML";
// The program's name line under both pages.
inline constexpr const char* kPageFooterName = "Zelto Reminder 2005";

struct PagePicture
{
    QString path;  // the month's picture; no picture line when empty or when the file does not exist
    QSizeF fitted; // the size (twips) at which the window last fitted its picture
};

struct ListPageInput
{
    int year = 0;
    int month = 0;
    PagePicture picture;
    SectionSwitches sections;
    bool wholeYear = true;
    QString numberFormat = QStringLiteral("######0.00");
    // Reads an event's DATETO text; default the locale's date reading.
    std::function<std::optional<QDate>(const QString&)> readDate{};
};

struct BlankPageInput
{
    int year = 0;
    int month = 0;
    // The chosen date of the window: names the month and year of the title (the grid's month when it is no
    // date).
    QString chosenDateText;
    PagePicture picture;
};

[[nodiscard]] QString monthListPage(const ListPageInput& input, const ListSections& rows,
                                    const QLocale& locale = QLocale());
[[nodiscard]] QString blankMonthPage(const BlankPageInput& input, const QLocale& locale = QLocale());

// Text escaped for the page and for its single-quoted attributes.
[[nodiscard]] QString pageText(const QString& text);
// The page's bytes: UTF-8, as its charset declares.
[[nodiscard]] QByteArray pageBytes(const QString& page);
// Writes the page atomically over an earlier one; false when it could not be written (the old page stays).
[[nodiscard]] bool writePage(const QString& path, const QString& page);

} // namespace diary::calendar
