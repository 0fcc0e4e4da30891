/*
 * Builds the month list and the blank month page as HTML text and writes finished pages to disk.
 * monthListPage and blankMonthPage each fill a local Page from head to foot through the small
 * writers above them and return its text; those writers share no state beyond the Page they are
 * given. Both take their days from monthLayout and write them with dayRows. Stored text passes
 * through pageText before it is joined to markup, while values that are already markup are joined
 * as they stand, so escaping must happen exactly once.
 */
#include "diary/calendar/CalendarPages.h"

#include "common/TextHelpers.h"
#include "diary/calendar/CalendarMonth.h"
#include "platform/PrivateFile.h"
#include "platform/VbRuntime.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace diary::calendar {

namespace {

// This is markup, not text, so it is joined after escaping; pageText would escape its ampersand
// and the browser would show the code itself.
const QString kSpace = QStringLiteral("&nbsp;");

// The look of both pages, in one place instead of on every cell.
const char* const kStyle = "body { font-family: Arial, Helvetica, sans-serif; }\r\n"
                           "table { border-collapse: collapse; border: 1px solid #111111; }\r\n"
                           "td, th { border: 1px solid #111111; padding: 0; }\r\n"
                           "table.month { width: 41%; height: 167px; }\r\n"
                           "table.month td { width: 14%; text-align: center; font-weight: bold; }\r\n"
                           "table.month td.day { height: 19px; font-size: x-large; }\r\n"
                           "table.blank { width: 100%; height: 490px; }\r\n"
                           "table.blank td { width: 14%; font-weight: bold; }\r\n"
                           "table.blank td.title { text-align: center; height: 33px; font-size: xx-large; }\r\n"
                           "table.blank td.head { text-align: center; height: 29px; font-size: large; }\r\n"
                           "table.blank td.wide { width: 15%; }\r\n"
                           "table.blank td.day { text-align: left; vertical-align: top; height: 72px; "
                           "font-size: x-large; }\r\n"
                           "table.list { width: 100%; }\r\n"
                           "table.list th { text-align: center; }\r\n"
                           "table.list td { text-align: left; }\r\n"
                           "table.list td.centre { text-align: center; }\r\n"
                           "table.list td.amount { text-align: right; }\r\n"
                           "table.year { float: left; width: 16%; height: 79px; font-size: xx-small; }\r\n"
                           "table.year td { width: 14%; text-align: center; height: 14px; }\r\n"
                           "table.year td.name { font-size: small; }\r\n"
                           "table.year td.day { font-weight: bold; }\r\n"
                           "h2 { font-size: medium; margin: 1em 0 0 0; clear: both; }\r\n"
                           "img.picture { float: right; }\r\n"
                           "p.footer { font-size: xx-small; clear: both; }\r\n"
                           "p.notes { font-weight: bold; }";

class Page
{
public:
    void line(const QString& text) { m_text += text + QStringLiteral("\r\n"); }
    void lines(std::initializer_list<const char*> texts)
    {
        for (const char* t : texts)
            line(QString::fromLatin1(t));
    }
    [[nodiscard]] const QString& text() const { return m_text; }

private:
    QString m_text;
};

// The document's head; its title is already escaped.
void pageStart(Page& page, const QString& title, const QLocale& locale)
{
    page.line(QStringLiteral("<!DOCTYPE html>"));
    page.line(QStringLiteral("<html lang='%1'>").arg(pageText(locale.bcp47Name())));
    page.lines({"<head>", "<meta charset='utf-8'>"});
    page.line(QStringLiteral("<title>") + title + QStringLiteral("</title>"));
    page.line(QStringLiteral("<style>"));
    page.line(QString::fromLatin1(kStyle));
    page.lines({"</style>", "</head>", "<body>"});
}

void pageEnd(Page& page)
{
    page.lines({"</body>", "</html>"});
}

// The quoted source of an existing picture; "" when there is none.
QString pictureSource(const QString& path)
{
    // An empty short name gives an empty result, which both page builders take as the sign to
    // leave the picture out.
    const QString file = common::GetShortFileName(path);
    if (file.isEmpty())
        return {};
    // Percent-encoding deals with spaces and non-ASCII characters; pageText then covers the
    // ampersand and the apostrophe, which a URL may hold unencoded. The quotes are part of the
    // result, so the image line must not add its own.
    return u'\'' + pageText(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)) + u'\'';
}

void picture(Page& page, const QString& source, int width, int height)
{
    // One arg call replaces the three markers in a single pass. With chained calls, an encoded
    // path could be mistaken for a marker: a question mark in a file name becomes %3F, and the
    // height would be put in place of its %3.
    page.line(QStringLiteral("<p><img class='picture' src=%1 width='%2' height='%3' alt=''></p>")
                  .arg(source, QString::number(width), QString::number(height)));
}

QString monthTitle(int month, int year, const QLocale& locale)
{
    return pageText(locale.monthName(month, QLocale::LongFormat)) + u' ' + QString::number(year);
}

// The six rows of day cells, each row one "<tr>" line, its cells and "</tr>".
void dayRows(Page& page, const MonthLayout& layout, const QString& cellStart, bool lastCellBlank)
{
    // A row opens before cells 0, 7, 14 and so on and closes after cells 6, 13, 20, so kMonthCells
    // has to be a multiple of seven for the last row to be closed.
    for (int cell = 0; cell < kMonthCells; ++cell) {
        if (cell % 7 == 0)
            page.line(QStringLiteral("<tr>"));
        // With lastCellBlank set, the final cell shows a hard space whatever the layout holds
        // there. The list page and the year tables ask for this, the blank page does not.
        const QString text = lastCellBlank && cell == kMonthCells - 1 ? kSpace : layout.cells[cell];
        page.line(cellStart + text + QStringLiteral("</td>"));
        if (cell % 7 == 6)
            page.line(QStringLiteral("</tr>"));
    }
}

// Leaves the table open: the caller adds the rows and must write the closing tag itself.
void sectionStart(Page& page, const char* title)
{
    page.line(QStringLiteral("<h2>") + QString::fromLatin1(title) + QStringLiteral("</h2>"));
    page.line(QStringLiteral("<table class='list'>"));
}

QString heading(const char* width, const char* text)
{
    return QStringLiteral("<th style='width: %1'>%2</th>").arg(QLatin1String(width), QLatin1String(text));
}

// The value is taken as markup, so callers escape it first. An empty kind gives a cell without a
// class, which the style sheet aligns to the left.
QString cell(const char* kind, const QString& value)
{
    if (*kind == '\0')
        return QStringLiteral("<td>") + value + QStringLiteral("</td>");
    return QStringLiteral("<td class='%1'>").arg(QLatin1String(kind)) + value + QStringLiteral("</td>");
}

QString plainDayCell(int day)
{
    return cell("centre", QString::number(day));
}

std::optional<QDate> localeDate(const QString& text, const QLocale& locale)
{
    const std::optional<QDateTime> read = vb::CDate(text, locale);
    if (!read)
        return std::nullopt;
    return read->date();
}

// Shows an event's day or its span of days. The end date counts only when it can be read and lies
// after the start; otherwise the start day stands alone. In an English locale, March 3 to March 5
// gives 3 - 5, and March 28 to April 2 gives Mar 28 - Apr 2, since bare numbers would not show the
// change of month.
QString eventDayCell(const EventRow& row, const ListPageInput& input, const QLocale& locale)
{
    const std::optional<QDate> to = input.readDate ? input.readDate(row.dateTo) : localeDate(row.dateTo, locale);
    // The order matters: the end date is tested for a value before it is dereferenced, and daysTo
    // is asked only of two valid dates. An invalid start puts day 0 in the cell.
    if (!row.date.isValid() || !to || !to->isValid() || row.date.daysTo(*to) <= 0)
        return plainDayCell(row.date.day());
    if (row.date.month() != to->month())
        return cell("", pageText(vb::Format(row.date, u"mmm d", locale)) + QStringLiteral(" - ") +
                            pageText(vb::Format(*to, u"mmm d", locale)));
    return cell("centre", QString::number(row.date.day()) + QStringLiteral(" - ") + QString::number(to->day()));
}

void appointmentsSection(Page& page, const QList<DayRow>& rows)
{
    sectionStart(page, "THIS MONTHS APPOINTMENTS");
    page.line(QStringLiteral("<tr>") + heading("10%", "Day") + heading("15%", "Time") + heading("75%", "Appointment") +
              QStringLiteral("</tr>"));
    // The style sheet sets cell padding to 0, so the hard space is what keeps the text off the
    // border.
    for (const DayRow& row : rows)
        page.line(QStringLiteral("<tr>") + plainDayCell(row.day) + cell("", kSpace + pageText(row.time)) +
                  cell("", kSpace + pageText(row.text)) + QStringLiteral("</tr>"));
    page.line(QStringLiteral("</table>"));
}

void eventsSection(Page& page, const QList<EventRow>& rows, const ListPageInput& input, const QLocale& locale)
{
    sectionStart(page, "THIS MONTHS EVENTS");
    page.line(QStringLiteral("<tr>") + heading("10%", "Day") + heading("25%", "Event") + heading("65%", "Details") +
              QStringLiteral("</tr>"));
    for (const EventRow& row : rows)
        page.line(QStringLiteral("<tr>") + eventDayCell(row, input, locale) + cell("", kSpace + pageText(row.subject)) +
                  cell("", kSpace + pageText(row.event)) + QStringLiteral("</tr>"));
    page.line(QStringLiteral("</table>"));
}

void billsSection(Page& page, const QList<DayRow>& rows, const ListPageInput& input, const QLocale& locale)
{
    sectionStart(page, "THIS MONTHS BILLS");
    page.line(QStringLiteral("<tr>") + heading("10%", "Day") + heading("78%", "Bill") + heading("12%", "Amount") +
              QStringLiteral("</tr>"));
    // The amount is formatted first and escaped after, so characters that come from the number
    // format are escaped too.
    for (const DayRow& row : rows)
        page.line(QStringLiteral("<tr>") + plainDayCell(row.day) + cell("", kSpace + pageText(row.text)) +
                  cell("amount", kSpace + pageText(vb::Format(row.amount, input.numberFormat, locale))) +
                  QStringLiteral("</tr>"));
    page.line(QStringLiteral("</table>"));
}

void toDoSection(Page& page, const QList<ToDoRow>& rows)
{
    sectionStart(page, "TO DO LIST");
    page.line(QStringLiteral("<tr>") + heading("80%", "Tasks") + heading("20%", "Priority") + QStringLiteral("</tr>"));
    for (const ToDoRow& row : rows)
        page.line(QStringLiteral("<tr>") + cell("", pageText(row.task)) + cell("", kSpace + pageText(row.priority)) +
                  QStringLiteral("</tr>"));
    page.line(QStringLiteral("</table>"));
}

// Writes twelve small month tables that float left. At 16 percent each, six fit across (96
// percent), which gives two rows of six in a wide enough window; the footer's style clears the
// float and so starts below them.
void PrintWholeCalendar(Page& page, int year, const QLocale& locale)
{
    page.line(QStringLiteral("<div class='year'>"));
    for (int month = 1; month <= 12; ++month) {
        page.line(QStringLiteral("<table class='year'>"));
        page.line(QStringLiteral("<tr><td class='name' colspan='7'>") + monthTitle(month, year, locale) +
                  QStringLiteral("</td></tr>"));
        QString letters = QStringLiteral("<tr>");
        for (const char* letter : {"S", "M", "T", "W", "T", "F", "S"})
            letters += QStringLiteral("<td>") + QString::fromLatin1(letter) + QStringLiteral("</td>");
        page.line(letters + QStringLiteral("</tr>"));
        dayRows(page, monthLayout(year, month), QStringLiteral("<td class='day'>"), true);
        page.line(QStringLiteral("</table>"));
    }
    page.line(QStringLiteral("</div>"));
}

void footer(Page& page)
{
    page.line(QStringLiteral("<p class='footer'>") + QString::fromLatin1(kPageFooterName) + QStringLiteral("</p>"));
}

} // namespace

// toHtmlEscaped leaves the apostrophe alone, but the pages use single-quoted attributes, so it is
// replaced as well. This has to come second: done first, the ampersand of the inserted code would
// itself be escaped.
QString pageText(const QString& text)
{
    QString out = text.toHtmlEscaped();
    out.replace(u'\'', QStringLiteral("&#39;"));
    return out;
}

QByteArray pageBytes(const QString& page)
{
    return page.toUtf8();
}

bool writePage(const QString& path, const QString& page)
{
    // The result of mkpath is not looked at; without the folder the write below fails, and that
    // false is what the caller sees.
    QDir().mkpath(QFileInfo(path).path());
    return platform::writePrivateFile(path, pageBytes(page));
}

QString monthListPage(const ListPageInput& input, const ListSections& rows, const QLocale& locale)
{
    Page page;
    const QString title = monthTitle(input.month, input.year, locale);
    pageStart(page, title, locale);
    // The picture is written before the grid because it floats right: the grid that follows then
    // stands beside it.
    if (const QString source = pictureSource(input.picture.path); !source.isEmpty())
        picture(page, source, listPagePictureWidth(input.picture.fitted), kListPagePictureHeight);
    page.line(QStringLiteral("<table class='month'>"));
    page.line(QStringLiteral("<tr><td colspan='7'>") + title + QStringLiteral("</td></tr>"));
    QString days = QStringLiteral("<tr>");
    for (const char* day : {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"})
        days += QStringLiteral("<td>") + QString::fromLatin1(day) + QStringLiteral("</td>");
    page.line(days + QStringLiteral("</tr>"));
    dayRows(page, monthLayout(input.year, input.month), QStringLiteral("<td class='day'>"), true);
    page.line(QStringLiteral("</table>"));

    // A section without rows writes nothing, not even its title.
    if (input.sections.appointments && !rows.appointments.isEmpty())
        appointmentsSection(page, rows.appointments);
    if (input.sections.events && !rows.events.isEmpty())
        eventsSection(page, rows.events, input, locale);
    if (input.sections.bills && !rows.bills.isEmpty())
        billsSection(page, rows.bills, input, locale);
    if (input.sections.toDo && !rows.toDo.isEmpty())
        toDoSection(page, rows.toDo);
    if (input.wholeYear)
        PrintWholeCalendar(page, input.year, locale);

    footer(page);
    pageEnd(page);
    return page.text();
}

// Title and grid have separate sources: the title follows the chosen date, the grid follows
// input.year and input.month. They agree as long as the caller passes both for the same month.
QString blankMonthPage(const BlankPageInput& input, const QLocale& locale)
{
    Page page;
    const std::optional<QDate> chosen = readChosenDate(input.chosenDateText, locale);
    const QDate titleDate = chosen ? *chosen : QDate(input.year, input.month, 1);
    const QString title = pageText(vb::Format(titleDate, u"mmmm yyyy", locale));
    pageStart(page, title, locale);
    page.line(QStringLiteral("<table class='blank'>"));
    page.line(QStringLiteral("<tr><td class='title' colspan='7'>") + title + QStringLiteral("</td></tr>"));
    QString days = QStringLiteral("<tr>");
    for (const char* day : {"Sun", "Mon", "Tue", "Wed", "Thu"})
        days += QStringLiteral("<td class='head'>") + QString::fromLatin1(day) + QStringLiteral("</td>");
    // Friday and Saturday carry a second class for the odd percent: five columns of 14 and two of
    // 15 make 100.
    for (const char* day : {"Fri", "Sat"})
        days += QStringLiteral("<td class='head wide'>") + QString::fromLatin1(day) + QStringLiteral("</td>");
    page.line(days + QStringLiteral("</tr>"));
    dayRows(page, monthLayout(input.year, input.month), QStringLiteral("<td class='day'>"), false);
    page.line(QStringLiteral("</table>"));
    // The grid fills the page's width here, so a picture written after it lands below the table.
    if (const QString source = pictureSource(input.picture.path); !source.isEmpty())
        picture(page, source, blankPagePictureWidth(input.picture.fitted), kBlankPagePictureHeight);
    footer(page);
    page.line(QStringLiteral("<p class='notes'>NOTES</p>"));
    pageEnd(page);
    return page.text();
}

} // namespace diary::calendar
