/*
 * Checks the HTML text of the two calendar pages, the month list and the blank month, and the
 * writing of a page to disk. Two tests compare whole pages with golden files; the others change
 * one input at a time and look for the fragment that must change with it. februaryRows and
 * february supply the common starting point, four rows and a February 2009 page without the year
 * section. The locale is handed to each page call, so the expected texts do not depend on the
 * machine's settings. The last test also runs both pages through an HTML5 parser where one is
 * installed.
 */
#include "diary/calendar/CalendarPages.h"

#include "support/TempHome.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QUrl>
#include <gtest/gtest.h>

namespace diary::calendar {
namespace {

// Returns the bytes of a golden file as text. The file is opened without text mode, so the \r\n
// line ends of the pages survive the comparison. A missing file comes back as a message instead of
// a page, which makes the comparison fail and names the file in its output.
QString golden(const char* name)
{
    QFile file(testsupport::sourcePath(QStringLiteral(ZELTO_TEST_DATA "/")) + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("missing golden file ") + QString::fromLatin1(name);
    return QString::fromUtf8(file.readAll());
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

// Switches the whole year off, because the golden page holds the month alone. The sections keep
// the defaults of ListPageInput, and the tests rely on those being ticked.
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
    // The two ways for a section to vanish are tried side by side: the bills are ticked but have
    // no rows, while the to do list has a row but is not ticked.
    rows.bills.clear();
    ListPageInput input = february();
    input.sections.toDo = false;
    const QString page = monthListPage(input, rows, kEnglish);
    EXPECT_TRUE(page.contains(QStringLiteral("THIS MONTHS APPOINTMENTS")));
    EXPECT_TRUE(page.contains(QStringLiteral("THIS MONTHS EVENTS")));
    EXPECT_FALSE(page.contains(QStringLiteral("THIS MONTHS BILLS")));
    EXPECT_FALSE(page.contains(QStringLiteral("TO DO LIST")));
    EXPECT_FALSE(page.contains(QStringLiteral("<table class='year'>")));
}

TEST_F(CalendarPagesTest, EventsWithADateToShowTheirRange)
{
    // Builds a list page with a single event and cuts out the first cell of its row, tags
    // included, so that the expectations can also see whether the cell is centred.
    const auto dayCell = [](QDate from, const char* to) {
        ListSections rows;
        rows.events = {{from, QString::fromLatin1(to), QStringLiteral("TRIP"), QStringLiteral("x")}};
        ListPageInput input = february();
        // The end date is stored as free text and the page reads it through this function. Here
        // only dd/MM/yyyy is a date, so "soon" gives no value.
        input.readDate = [](const QString& text) -> std::optional<QDate> {
            const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
            return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
        };
        const QString page = monthListPage(input, rows, kEnglish);
        // The search starts behind the word Details of the events heading, so the rows of the
        // calendar grid above it are not taken by mistake. Adding 4 steps over "<tr>" and leaves
        // the position on "<td".
        const qsizetype row = page.indexOf(QStringLiteral("<tr><td"), page.indexOf(u"Details"));
        const qsizetype at = row + 4;
        // Adding 5 includes the closing "</td>" in the cut.
        return page.mid(at, page.indexOf(QStringLiteral("</td>"), at) + 5 - at);
    };
    // A range across two months needs the month names; inside one month the two day numbers are
    // enough. The May event also shows that the page writes the rows it is given without filtering
    // them by its own month.
    EXPECT_EQ(dayCell(QDate(2009, 1, 30), "02/02/2009"), QStringLiteral("<td>Jan 30 - Feb 2</td>"));
    EXPECT_EQ(dayCell(QDate(2009, 5, 3), "05/05/2009"), QStringLiteral("<td class='centre'>3 - 5</td>"));
    // Only the month numbers are compared.
    EXPECT_EQ(dayCell(QDate(2004, 12, 5), "10/12/2005"), QStringLiteral("<td class='centre'>5 - 10</td>"));
    // Nothing entered, a text that is no date, the start day itself and a day before the start:
    // none of them makes a range, so the day stands alone.
    for (const char* plain : {"", "soon", "03/02/2009", "01/02/2009"})
        EXPECT_EQ(dayCell(QDate(2009, 2, 3), plain), QStringLiteral("<td class='centre'>3</td>")) << plain;
}

TEST_F(CalendarPagesTest, StoredTextsCannotChangeThePagesMarkup)
{
    ListSections rows = februaryRows();
    rows.appointments[0].text = QStringLiteral("<script>alert('x')</script> & co");
    // The page's attributes stand in single quotes, so a raw apostrophe from a stored text could
    // end one early. It has to be escaped just like the angle brackets.
    rows.toDo[0].priority = QStringLiteral("' onmouseover='x");
    const QString page = monthListPage(february(), rows, kEnglish);
    EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; co")));
    EXPECT_TRUE(page.contains(QStringLiteral("&#39; onmouseover=&#39;x")));
}

TEST_F(CalendarPagesTest, AmountsKeepTheirFractionInACommaLocale)
{
    ListPageInput input = february();
    // 12.5 has to come out with the locale's comma and two decimals, not cut off at the separator.
    const QString page = monthListPage(input, februaryRows(), QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(page.contains(QStringLiteral("<td class='amount'>&nbsp;12,50</td>")));
}

TEST_F(CalendarPagesTest, APictureIsAQuotedFileLinkSizedFromTheFittedPicture)
{
    // The name holds a space and an apostrophe on purpose: the link needs the space
    // percent-encoded, and the apostrophe would otherwise close the single-quoted src.
    const QString picture = homeFile(QStringLiteral("my pic's.jpg"));
    QImage(4, 3, QImage::Format_RGB32).save(picture, "JPG");
    const QString source =
        QUrl::fromLocalFile(picture).toString(QUrl::FullyEncoded).replace(u'\'', QStringLiteral("&#39;"));

    ListPageInput input = february();
    // The image on disk is 4 by 3, but the fitted size is upright. The width of 165 for a height
    // of 220 therefore shows that the fitted size decides, since 220 * 300 / 400 = 165.
    input.picture = {picture, QSizeF(300, 400)};
    // On the list page the picture comes before the month table; on the blank page it stands
    // between the table and the footer.
    EXPECT_TRUE(monthListPage(input, {}, kEnglish)
                    .contains(QStringLiteral("<body>\r\n<p><img class='picture' src='") + source +
                              QStringLiteral("' width='165' height='220' alt=''></p>\r\n<table class='month'>")));

    BlankPageInput blank{.year = 2009, .month = 2, .chosenDateText = {}, .picture = {picture, QSizeF(400, 300)}};
    EXPECT_TRUE(blankMonthPage(blank, kEnglish)
                    .contains(QStringLiteral("</table>\r\n<p><img class='picture' src='") + source +
                              QStringLiteral("' width='185' height='110' alt=''></p>\r\n<p class='footer'>")));

    // A picture whose file is gone writes no picture lines.
    input.picture.path = homeFile(QStringLiteral("gone.jpg"));
    EXPECT_FALSE(monthListPage(input, {}, kEnglish).contains(QStringLiteral("<img")));
}

TEST_F(CalendarPagesTest, TheWholeYearSectionDrawsTwelveSmallMonths)
{
    ListPageInput input = february();
    input.wholeYear = true;
    const QString page = monthListPage(input, {}, kEnglish);
    EXPECT_EQ(page.count(QStringLiteral("<table class='year'>")), 12);
    // December 2009 begins on a Tuesday.
    const qsizetype december = page.indexOf(QStringLiteral("<td class='name' colspan='7'>December 2009</td>"));
    // Stops here if the name is missing, because the searches below start from this position and
    // would mean nothing with -1.
    ASSERT_GT(december, 0);
    // Both searches start at December's name, and equal positions mean that its first row of days
    // is the one with two empty cells before the 1st. If that row were missing, the first search
    // would give -1 and differ from the second.
    EXPECT_EQ(page.indexOf(QStringLiteral("<tr>\r\n<td class='day'></td>\r\n<td class='day'></td>\r\n"
                                          "<td class='day'>1</td>"),
                           december),
              page.indexOf(QStringLiteral("<tr>\r\n<td class='day'>"), december));
}

TEST_F(CalendarPagesTest, TheTitleOfTheBlankPageNamesTheChosenDatesMonth)
{
    // The chosen date is in March while the page's month is February, so the title shows which of
    // the two wins. With a text that is no date the page falls back to its own year and month.
    BlankPageInput input{.year = 2009, .month = 2, .chosenDateText = QStringLiteral("15-3-2009"), .picture = {}};
    EXPECT_TRUE(blankMonthPage(input, kEnglish).contains(QStringLiteral("<title>March 2009</title>")));
    EXPECT_TRUE(
        blankMonthPage(input, kEnglish).contains(QStringLiteral("<td class='title' colspan='7'>March 2009</td>")));
    input.chosenDateText = QStringLiteral("nonsense");
    EXPECT_TRUE(blankMonthPage(input, kEnglish).contains(QStringLiteral("<title>February 2009</title>")));
}

// The parse errors an HTML5 parser finds in a page; empty when the parser is not installed here.
std::optional<QStringList> html5Errors(const QByteArray& page)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import sys, html5lib\n"
                                                       "p = html5lib.HTMLParser()\n"
                                                       "p.parse(sys.stdin.buffer.read())\n"
                                                       "for pos, code, data in p.errors: print(pos, code, data)\n")});
    // Fails when there is no interpreter at this path; the caller then skips the check.
    if (!python.waitForStarted())
        return std::nullopt;
    // The parser gets raw bytes, not decoded text, so the page's own charset line is part of what
    // is checked.
    python.write(page);
    // The script reads its input to the end, so without closing the channel it would wait for more
    // and never print.
    python.closeWriteChannel();
    python.waitForFinished(60000);
    // A failed import of html5lib also ends with a non-zero code and counts as no parser, not as a
    // faulty page.
    if (python.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

TEST_F(CalendarPagesTest, PagesAreWholeUtf8DocumentsWithoutParseErrors)
{
    ListSections rows = februaryRows();
    // Mixes letters of several scripts with a character beyond U+FFFF, which takes two UTF-16
    // units in a QString and must become the single four-byte sequence F0 9F 98 80 in the file.
    rows.appointments[0].text = QStringLiteral("Zahnarzt MÜLLER, 山田 & Škoda \U0001F600");
    ListPageInput input = february();
    input.wholeYear = true;
    const QString picture = homeFile(QStringLiteral("pic.jpg"));
    QImage(4, 3, QImage::Format_RGB32).save(picture, "JPG");
    input.picture = {picture, QSizeF(300, 400)};
    const QString list = monthListPage(input, rows, QLocale(QLocale::German, QLocale::Germany));
    // The picture exists but has no fitted size yet; the page must still be well formed.
    const QString blank = blankMonthPage({.year = 2009, .month = 2, .chosenDateText = {}, .picture = {picture, {}}},
                                         QLocale(QLocale::Japanese, QLocale::Japan));
    for (const QString& page : {list, blank}) {
        EXPECT_TRUE(page.startsWith(QStringLiteral("<!DOCTYPE html>\r\n<html lang='")));
        EXPECT_TRUE(page.contains(QStringLiteral("<head>\r\n<meta charset='utf-8'>\r\n<title>")));
        EXPECT_TRUE(page.endsWith(QStringLiteral("</body>\r\n</html>\r\n")));
    }
    EXPECT_TRUE(list.contains(QStringLiteral("<title>Februar 2009</title>")));

    const QString path = homeFile(QStringLiteral("CALENDARLIST.HTML"));
    // A first text is written so that the second call has to replace an existing file and leave
    // nothing of the old one.
    ASSERT_TRUE(writePage(path, QStringLiteral("old")));
    ASSERT_TRUE(writePage(path, list));
    const QByteArray bytes = readHomeFile(QStringLiteral("CALENDARLIST.HTML"));
    EXPECT_EQ(QString::fromUtf8(bytes), list) << "UTF-8, every letter as it was";
    EXPECT_TRUE(bytes.contains("MÜLLER, 山田 &amp; Škoda \xF0\x9F\x98\x80"));
    // The path uses an ordinary file as a folder, so it cannot be opened and the failure must be
    // reported as false.
    EXPECT_FALSE(writePage(homeFile(QStringLiteral("CALENDARLIST.HTML/x")), QStringLiteral("x")));

    for (const QString& page : {list, blank}) {
        const std::optional<QStringList> errors = html5Errors(page.toUtf8());
        // Skipping ends the test at once, so this check stands last and the ones above still run
        // where the parser is not installed.
        if (!errors)
            GTEST_SKIP() << "no HTML5 parser (python3-html5lib) here";
        EXPECT_EQ(*errors, QStringList());
    }
}

} // namespace
} // namespace diary::calendar
