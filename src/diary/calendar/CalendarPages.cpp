#include "diary/calendar/CalendarPages.h"

#include "common/TextHelpers.h"
#include "diary/calendar/CalendarMonth.h"
#include "platform/VbRuntime.h"
#include "platform/rtf/Windows1252.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace diary::calendar {

namespace {

const QString kFont = QStringLiteral("<font face='Arial'>");
const QString kCellEnd = QStringLiteral("</font></td>");
const QString kSpace = QStringLiteral("&nbsp;");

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

// The quoted source of an existing picture; "" when there is none.
QString pictureSource(const QString& path)
{
    const QString file = common::GetShortFileName(path);
    if (file.isEmpty())
        return {};
    return u'\'' + pageText(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)) + u'\'';
}

QString monthTitle(int month, int year, const QLocale& locale)
{
    return pageText(locale.monthName(month, QLocale::LongFormat)) + u' ' + QString::number(year);
}

// The six rows of day cells between the "<tr>" before them and the "</tr>" after them.
void dayRows(Page& page, const MonthLayout& layout, const QString& cellStart, bool lastCellBlank)
{
    for (int cell = 0; cell < kMonthCells; ++cell) {
        if (cell > 0 && cell % 7 == 0)
            page.lines({"</tr>", "<tr>"});
        const QString text = lastCellBlank && cell == kMonthCells - 1 ? kSpace : layout.cells[cell];
        page.line(cellStart + text + QStringLiteral("</font></b></td>"));
    }
}

void sectionStart(Page& page, const char* title)
{
    page.lines({"</table>", "<address>", "&nbsp;</address>", "<address>"});
    page.line(QStringLiteral("<font face='Arial'><b>") + QString::fromLatin1(title) +
              QStringLiteral("</b></font></address>"));
    page.line(QStringLiteral("<table border='1' cellpadding='0' cellspacing='0' style='border-collapse: collapse' "
                             "bordercolor='#111111' width=100% id='AutoNumber3'>"));
}

void dayHeading(Page& page)
{
    page.lines({"<tr>", "<td width='10%' align='center'>", "<address>",
                "<span style='font-style: normal; font-weight: 700'><font face='Arial'>Day</font></span></address>",
                "</td>"});
}

QString cell(const char* start, const QString& value)
{
    return QString::fromLatin1(start) + kFont + value + kCellEnd;
}

QString plainDayCell(int day)
{
    return cell("<td width='10%' align='center'>", QString::number(day));
}

std::optional<QDate> localeDate(const QString& text, const QLocale& locale)
{
    const std::optional<QDateTime> read = vb::CDate(text, locale);
    if (!read)
        return std::nullopt;
    return read->date();
}

QString eventDayCell(const EventRow& row, const ListPageInput& input, const QLocale& locale)
{
    const std::optional<QDate> to = input.readDate ? input.readDate(row.dateTo) : localeDate(row.dateTo, locale);
    if (!row.date.isValid() || !to || !to->isValid() || row.date.daysTo(*to) <= 0)
        return plainDayCell(row.date.day());
    if (row.date.month() != to->month())
        return cell("<td width='10%' align='left'>", pageText(vb::Format(row.date, u"mmm d", locale)) +
                                                         QStringLiteral(" - ") +
                                                         pageText(vb::Format(*to, u"mmm d", locale)));
    return cell("<td width='10%' align='center'>",
                QString::number(row.date.day()) + QStringLiteral(" - ") + QString::number(to->day()));
}

void appointmentsSection(Page& page, const QList<DayRow>& rows)
{
    sectionStart(page, "THIS MONTHS APPOINTMENTS");
    dayHeading(page);
    page.lines({"<td width='15%' align='center'>", "<address>", "<b><font face='Arial'>Time</font></b></address>",
                "</td>", "<td width='75%' align='center'><b><font face='Arial'>Appointment</font></b></td>", "</tr>"});
    for (const DayRow& row : rows) {
        page.line(QStringLiteral("<tr>"));
        page.line(plainDayCell(row.day));
        page.line(cell("<td width='15%' align='left'>", kSpace + pageText(row.time)));
        page.line(cell("<td width='75%' align='left'>", kSpace + pageText(row.text)));
        page.line(QStringLiteral("</tr>"));
    }
    page.line(QStringLiteral("</table>"));
}

void eventsSection(Page& page, const QList<EventRow>& rows, const ListPageInput& input, const QLocale& locale)
{
    sectionStart(page, "THIS MONTHS EVENTS");
    dayHeading(page);
    page.lines({"<td width='25%' align='center'>", "<address>", "<b><font face='Arial'>Event</font></b></address>",
                "</td>", "<td width='65%' align='center'><b><font face='Arial'>Details</font></b></td>", "</tr>"});
    for (const EventRow& row : rows) {
        page.line(QStringLiteral("<tr>"));
        page.line(eventDayCell(row, input, locale));
        page.line(cell("<td width='25%' align='left'>", kSpace + pageText(row.subject)));
        page.line(cell("<td width='65%' align='left'>", kSpace + pageText(row.event)));
        page.line(QStringLiteral("</tr>"));
    }
    page.line(QStringLiteral("</table>"));
}

void billsSection(Page& page, const QList<DayRow>& rows, const ListPageInput& input, const QLocale& locale)
{
    sectionStart(page, "THIS MONTHS BILLS");
    dayHeading(page);
    page.lines({"<td width='78%' align='center'>", "<address>", "<b><font face='Arial'>Bill</font></b></address>",
                "</td>", "<td width='12%' align='center'><b><font face='Arial'>Amount</font></b></td>", "</tr>"});
    for (const DayRow& row : rows) {
        page.line(QStringLiteral("<tr>"));
        page.line(plainDayCell(row.day));
        page.line(cell("<td width='78%' align='left'>", kSpace + pageText(row.text)));
        page.line(cell("<td width='12%' align='RIGHT'>",
                       kSpace + pageText(vb::Format(row.amount, input.numberFormat, locale))));
        page.line(QStringLiteral("</tr>"));
    }
    page.line(QStringLiteral("</table>"));
}

void toDoSection(Page& page, const QList<ToDoRow>& rows)
{
    sectionStart(page, "TO DO LIST");
    page.lines({"<tr>", "<td width='80%' align='center'>", "<address>", "<address>",
                "<b><font face='Arial'>Tasks</font></b></address>", "</td>",
                "<td width='20%' align='center'><b><font face='Arial'>Priority</font></b></td>", "</tr>"});
    for (const ToDoRow& row : rows) {
        page.line(QStringLiteral("<tr>"));
        page.line(cell("<td width='80%' align='left'>", pageText(row.task)));
        page.line(cell("<td width='20%' align='left'>", kSpace + pageText(row.priority)));
        page.line(QStringLiteral("</tr>"));
    }
    page.line(QStringLiteral("</table>"));
}

void wholeYear(Page& page, int year, const QLocale& locale)
{
    page.lines({"<address>", "&nbsp;</address>", "<address>"});
    for (int month = 1; month <= 12; ++month) {
        page.line(QStringLiteral("<table border='1' cellpadding='0' cellspacing='0' style='border-collapse: collapse; "
                                 "float:left' bordercolor='#111111' width='16%' id='AutoNumber2' height='79'>"));
        page.lines({"<tr>", "<td width='14%' colspan='7' align='center' height='14'>"});
        page.line(QStringLiteral("<span style='font-style: normal'><font face='Arial' size='2'>") +
                  monthTitle(month, year, locale) + QStringLiteral("</font></span></td>"));
        page.lines({"</tr>", "<tr>"});
        for (const char* letter : {"S", "M", "T", "W", "T", "F", "S"}) {
            page.line(QStringLiteral("<td width='14%' align='center' height='14'><span style='font-style: normal'>"));
            page.line(QStringLiteral("<font face='Arial' size='1'>") + QString::fromLatin1(letter) +
                      QStringLiteral("</font></span></td>"));
        }
        page.lines({"</tr>", "<tr>", "<p>", "<tr>"});
        dayRows(page, monthLayout(year, month),
                QStringLiteral("<td width='14%' align='center' height='14'><b><font face='Arial' size='1'>"), true);
        page.lines({"</tr>", "</table>"});
    }
    page.line(QStringLiteral("<tr>"));
    for (int i = 0; i < 7; ++i)
        page.lines({"<address>", "&nbsp;</address>", "<address>"});
}

QString footerLine()
{
    return QStringLiteral("<span style='font-style: normal'><font size='1' face='Arial' height='9'>") +
           QString::fromLatin1(kPageFooterName) + QStringLiteral("</font></span></address>");
}

} // namespace

QString pageText(const QString& text)
{
    QString out = text.toHtmlEscaped();
    out.replace(u'\'', QStringLiteral("&#39;"));
    return out;
}

QByteArray pageBytes(const QString& page)
{
    QByteArray bytes;
    bytes.reserve(page.size());
    for (qsizetype i = 0; i < page.size(); ++i) {
        const QChar c = page.at(i);
        if (const std::optional<unsigned char> b = rtf::detail::windows1252Byte(c)) {
            bytes.append(static_cast<char>(*b));
            continue;
        }
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < page.size() && page.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, page.at(i + 1));
            ++i;
        }
        bytes.append("&#" + QByteArray::number(static_cast<quint32>(code)) + ';');
    }
    return bytes;
}

bool writePage(const QString& path, const QString& page)
{
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = pageBytes(page);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString monthListPage(const ListPageInput& input, const ListSections& rows, const QLocale& locale)
{
    Page page;
    page.line(QStringLiteral("<p>"));
    if (const QString source = pictureSource(input.picture.path); !source.isEmpty())
        page.line(QStringLiteral("<p><img border='0' src=%1 width=%2 height=%3 align='right'></i></p>")
                      .arg(source, QString::number(listPagePictureWidth(input.picture.fitted)),
                           QString::number(kListPagePictureHeight)));
    page.lines({"</tr>",
                "<table border='1' cellpadding='0' cellspacing='0' style='border-collapse: collapse' "
                "bordercolor='#111111' width='41%' id='AutoNumber2' height='167'>",
                "<tr>"});
    page.line(QStringLiteral("<td width='100%' colspan='7' align='center' height='14'><font face='Arial'><b>") +
              monthTitle(input.month, input.year, locale) + QStringLiteral("</b></font></td>"));
    page.lines({"</tr>", "<tr>"});
    for (const char* day : {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"})
        page.line(QStringLiteral("<td width='14%' align='center'><b><font face='Arial'>") + QString::fromLatin1(day) +
                  QStringLiteral("</font></b></td>"));
    page.lines({"</tr>", "<tr>"});
    dayRows(page, monthLayout(input.year, input.month),
            QStringLiteral("<td width='14%' align='center' height='19'><b><font face='Arial' size='5'>"), true);
    page.lines({"</tr>", "</table>"});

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
        wholeYear(page, input.year, locale);

    page.lines({"</address>", "</address>", "<address>", "<address></b>"});
    page.line(footerLine());
    page.lines({"</address>", "<p>"});
    return page.text();
}

QString blankMonthPage(const BlankPageInput& input, const QLocale& locale)
{
    Page page;
    page.lines({"<p>", "</tr>",
                "<table border='1' cellpadding='0' cellspacing='0' style='border-collapse: collapse' "
                "bordercolor='#111111' width='100%' id='AutoNumber2' height='490'>",
                "<tr>", "<td width='142%' colspan='7' align='center' height='33'>"});
    const std::optional<QDate> chosen = readChosenDate(input.chosenDateText, locale);
    const QDate titleDate = chosen ? *chosen : QDate(input.year, input.month, 1);
    page.line(QStringLiteral("<font face='Arial' size= 6 ><b>") +
              pageText(vb::Format(titleDate, u"mmmm yyyy", locale)) + QStringLiteral("</b></font></td>"));
    page.lines({"</tr>", "<tr>"});
    for (const char* day : {"Sun", "Mon", "Tue", "Wed", "Thu"})
        page.line(QStringLiteral("<td width='14%' align='center' height='29'><b><font face='Arial' size='4'>") +
                  QString::fromLatin1(day) + QStringLiteral("</font></b></td>"));
    for (const char* day : {"Fri", "Sat"})
        page.line(QStringLiteral("<td width='15%' align='center' height='29'><b><font face='Arial' size='4'>") +
                  QString::fromLatin1(day) + QStringLiteral("</font></b></td>"));
    page.lines({"</tr>", "<tr>"});
    dayRows(page, monthLayout(input.year, input.month),
            QStringLiteral("<td width='14%' align='left' height='72' style='float: left' valign='top'><b><font "
                           "face='Arial' size='5'>"),
            false);
    page.lines({"</tr>", "</table>"});
    if (const QString source = pictureSource(input.picture.path); !source.isEmpty()) {
        page.lines({"<p></i></p>", "<address>"});
        page.line(QStringLiteral("<p><img border='0' src=%1 width=%2 height=%3 align='right'></i></p>")
                      .arg(source, QString::number(blankPagePictureWidth(input.picture.fitted)),
                           QString::number(kBlankPagePictureHeight)));
    }
    page.line(footerLine());
    page.lines({"<b>NOTES", "<p>"});
    return page.text();
}

} // namespace diary::calendar
