#include "diary/calendar/CalendarPages.h"

#include "support/TempHome.h"

#include <QFile>
#include <QImage>
#include <QUrl>
#include <gtest/gtest.h>

namespace diary::calendar {
namespace {

QString golden(const char* name)
{
    QFile file(QStringLiteral(ZELTO_TEST_DATA "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("missing golden file ") + QString::fromLatin1(name);
    return QString::fromLatin1(file.readAll());
}

const QLocale kEnglish(QLocale::English, QLocale::UnitedKingdom);

// February 2009 fills four rows exactly; one row of each section.
ListSections februaryRows()
{
    ListSections rows;
    rows.appointments = {{9, QStringLiteral("08:00 AM"), QStringLiteral("Dentist"), 0}};
    rows.events = {{QDate(2009, 2, 3), QStringLiteral("05/02/2009"), QStringLiteral("HOLIDAY"), QStringLiteral("Ski")}};
    rows.bills = {{14, {}, QStringLiteral("Gas"), 12.5}};
    rows.toDo = {{QStringLiteral("Paint"), QStringLiteral("1 - High")}};
    return rows;
}

ListPageInput february()
{
    ListPageInput input;
    input.year = 2009;
    input.month = 2;
    input.wholeYear = false;
    return input;
}

class CalendarPagesTest : public testsupport::TempHomeTest
{
};

TEST_F(CalendarPagesTest, TheMonthListPageMatchesItsGoldenPage)
{
    EXPECT_EQ(monthListPage(february(), februaryRows(), kEnglish), golden("list-february-2009.html"));
}

TEST_F(CalendarPagesTest, TheBlankMonthPageMatchesItsGoldenPage)
{
    BlankPageInput input{.year = 2009, .month = 2, .chosenDateText = QStringLiteral("01-02-2009"), .picture = {}};
    EXPECT_EQ(blankMonthPage(input, kEnglish), golden("blank-february-2009.html"));
}

TEST_F(CalendarPagesTest, ASectionWithoutRowsOrNotTickedWritesNothingNotEvenItsTitle)
{
    ListSections rows = februaryRows();
    rows.bills.clear();
    ListPageInput input = february();
    input.sections.toDo = false;
    const QString page = monthListPage(input, rows, kEnglish);
    EXPECT_TRUE(page.contains(QStringLiteral("THIS MONTHS APPOINTMENTS")));
    EXPECT_TRUE(page.contains(QStringLiteral("THIS MONTHS EVENTS")));
    EXPECT_FALSE(page.contains(QStringLiteral("THIS MONTHS BILLS")));
    EXPECT_FALSE(page.contains(QStringLiteral("TO DO LIST")));
    EXPECT_FALSE(page.contains(QStringLiteral("float:left")));
}

TEST_F(CalendarPagesTest, EventsWithADateToShowTheirRange)
{
    const auto dayCell = [](QDate from, const char* to) {
        ListSections rows;
        rows.events = {{from, QString::fromLatin1(to), QStringLiteral("TRIP"), QStringLiteral("x")}};
        ListPageInput input = february();
        input.readDate = [](const QString& text) -> std::optional<QDate> {
            const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
            return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
        };
        const QString page = monthListPage(input, rows, kEnglish);
        const qsizetype at = page.indexOf(QStringLiteral("<td width='10%' align="), page.indexOf(u"Details"));
        return page.mid(at, page.indexOf(u'\r', at) - at);
    };
    EXPECT_EQ(dayCell(QDate(2009, 1, 30), "02/02/2009"),
              QStringLiteral("<td width='10%' align='left'><font face='Arial'>Jan 30 - Feb 2</font></td>"));
    EXPECT_EQ(dayCell(QDate(2009, 5, 3), "05/05/2009"),
              QStringLiteral("<td width='10%' align='center'><font face='Arial'>3 - 5</font></td>"));
    // Only the month numbers are compared.
    EXPECT_EQ(dayCell(QDate(2004, 12, 5), "10/12/2005"),
              QStringLiteral("<td width='10%' align='center'><font face='Arial'>5 - 10</font></td>"));
    for (const char* plain : {"", "soon", "03/02/2009", "01/02/2009"})
        EXPECT_EQ(dayCell(QDate(2009, 2, 3), plain),
                  QStringLiteral("<td width='10%' align='center'><font face='Arial'>3</font></td>"))
            << plain;
}

TEST_F(CalendarPagesTest, StoredTextsCannotChangeThePagesMarkup)
{
    ListSections rows = februaryRows();
    rows.appointments[0].text = QStringLiteral("<script>alert('x')</script> & co");
    rows.toDo[0].priority = QStringLiteral("' onmouseover='x");
    const QString page = monthListPage(february(), rows, kEnglish);
    EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; co")));
    EXPECT_TRUE(page.contains(QStringLiteral("&#39; onmouseover=&#39;x")));
}

TEST_F(CalendarPagesTest, AmountsKeepTheirFractionInACommaLocale)
{
    ListPageInput input = february();
    const QString page = monthListPage(input, februaryRows(), QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(page.contains(QStringLiteral("align='RIGHT'><font face='Arial'>&nbsp;12,50</font>")));
}

TEST_F(CalendarPagesTest, APictureIsAQuotedFileLinkSizedFromTheFittedPicture)
{
    const QString picture = homeFile(QStringLiteral("my pic's.jpg"));
    QImage(4, 3, QImage::Format_RGB32).save(picture, "JPG");
    const QString source =
        QUrl::fromLocalFile(picture).toString(QUrl::FullyEncoded).replace(u'\'', QStringLiteral("&#39;"));

    ListPageInput input = february();
    input.picture = {picture, QSizeF(300, 400)};
    EXPECT_TRUE(monthListPage(input, {}, kEnglish)
                    .startsWith(QStringLiteral("<p>\r\n<p><img border='0' src='") + source +
                                QStringLiteral("' width=165 height=220 align='right'></i></p>\r\n</tr>\r\n")));

    BlankPageInput blank{.year = 2009, .month = 2, .chosenDateText = {}, .picture = {picture, QSizeF(400, 300)}};
    EXPECT_TRUE(blankMonthPage(blank, kEnglish)
                    .contains(QStringLiteral("</table>\r\n<p></i></p>\r\n<address>\r\n<p><img border='0' src='") +
                              source + QStringLiteral("' width=185 height=110 align='right'></i></p>\r\n<span")));

    // A picture whose file is gone writes no picture lines.
    input.picture.path = homeFile(QStringLiteral("gone.jpg"));
    EXPECT_FALSE(monthListPage(input, {}, kEnglish).contains(QStringLiteral("<img")));
}

TEST_F(CalendarPagesTest, TheWholeYearSectionDrawsTwelveSmallMonths)
{
    ListPageInput input = february();
    input.wholeYear = true;
    const QString page = monthListPage(input, {}, kEnglish);
    EXPECT_EQ(page.count(QStringLiteral("float:left")), 12);
    EXPECT_TRUE(page.contains(QStringLiteral("<font face='Arial' size='2'>December 2009</font>")));
    // December 2009 begins on a Tuesday.
    EXPECT_TRUE(page.contains(QStringLiteral("December 2009</font></span></td>")));
    const qsizetype december = page.indexOf(QStringLiteral("December 2009"));
    EXPECT_GT(page.indexOf(QStringLiteral("size='1'></font></b></td>\r\n<td width='14%' align='center' height='14'>"
                                          "<b><font face='Arial' size='1'>1</font>"),
                           december),
              december);
}

TEST_F(CalendarPagesTest, TheTitleOfTheBlankPageNamesTheChosenDatesMonth)
{
    BlankPageInput input{.year = 2009, .month = 2, .chosenDateText = QStringLiteral("15-3-2009"), .picture = {}};
    EXPECT_TRUE(blankMonthPage(input, kEnglish).contains(QStringLiteral("size= 6 ><b>March 2009</b>")));
    input.chosenDateText = QStringLiteral("nonsense");
    EXPECT_TRUE(blankMonthPage(input, kEnglish).contains(QStringLiteral("size= 6 ><b>February 2009</b>")));
}

TEST_F(CalendarPagesTest, PagesAreWrittenInTheAnsiCodePageWithoutLosingALetter)
{
    EXPECT_EQ(pageBytes(QStringLiteral("caf\u00e9 \u20ac \u0141\U0001F600")),
              QByteArray("caf\xe9 \x80 &#321;&#128512;"));
    const QString path = homeFile(QStringLiteral("CALENDAR.HTML"));
    ASSERT_TRUE(writePage(path, QStringLiteral("old")));
    ASSERT_TRUE(writePage(path, QStringLiteral("<p>\r\n")));
    EXPECT_EQ(readHomeFile(QStringLiteral("CALENDAR.HTML")), QByteArray("<p>\r\n"));
    EXPECT_FALSE(writePage(homeFile(QStringLiteral("CALENDAR.HTML/x")), QStringLiteral("x")));
}

} // namespace
} // namespace diary::calendar
