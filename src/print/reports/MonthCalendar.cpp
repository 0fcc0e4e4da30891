/*
 * Prints a month as one report: a day grid with a picture beside it, up to four lists below, and
 * on request a strip of twelve small months. PrintMonthCalendar opens the database and drives a
 * MonthPage, whose methods must run in the order titleAndGrid, picture, lists, DrawMonthGrid.
 * titleAndGrid measures the page width and the foot of the grid, which the later steps build on.
 * The lists share one line counter that decides on page breaks and, at the end, on where the strip
 * goes.
 */
#include "common/PictureDisplay.h"
#include "common/StartupPasses.h"
#include "common/TextHelpers.h"
#include "data/Globals.h"
#include "data/basDatabase.h"
#include "platform/AppHome.h"
#include "platform/PictureFile.h"
#include "platform/Prompter.h"
#include "platform/VbRuntime.h"
#include "print/PrintCells.h"
#include "print/PrintFacade.h"
#include "print/reports/Reports.h"

#include <QRandomGenerator>
#include <array>
#include <cmath>

namespace printing {

namespace {

// The calendar window's picture box, in twips: the month picture is fitted into it and printed at 60 %.
constexpr double kPictureBoxWidth = 5800;
constexpr double kPictureBoxHeight = 5000;

using DayLabels = std::array<QString, 43>;
using Columns = std::array<int, 9>;

// Spreads the days over a grid of six weeks, where index 1 is the first Sunday and index 0 stays
// unused. A month that begins on a Wednesday has d1 = 3, so day 1 lands at index 4 and day 31 at
// 34. The highest index possible is 6 + 31 = 37; cells without a day stay empty.
DayLabels dayLabels(QDate first)
{
    DayLabels labels;
    const int d1 = first.dayOfWeek() % 7; // Sunday 0
    for (int day = 1; day <= first.daysInMonth(); ++day)
        labels[static_cast<std::size_t>(d1 + day)] = QString::number(day);
    return labels;
}

// One month page: the grid, the picture, the four lists and the year strip.
class MonthPage
{
public:
    // `first` must be the first day of the month, as m_last is counted from it: 1 April plus 29
    // days gives 30 April. The kit, the database and the globals are held by reference and must
    // outlive the page.
    MonthPage(ReportKit& kit, dao::Database& db, const data::AppGlobals& globals, QDate first)
        : m_kit(kit), m_facade(kit.facade()), m_db(db), m_globals(globals), m_first(first),
          m_last(first.addDays(first.daysInMonth() - 1))
    {
    }

    // Must run before the other methods, because it starts the report and sets m_w and m_y0.
    void titleAndGrid()
    {
        QString font = QStringLiteral("Arial");
        int size = 10;
        int scale = 1;
        int orientation = 1;
        // Taken before StartReport and put back below, so the title starts at this height wherever
        // StartReport leaves the position.
        const double y0 = m_facade.GetPrintCurrentY();
        m_kit.StartReport(font, size, scale, orientation);
        m_facade.SetDocumentTitle(vb::Format(m_first, u"mmmm yyyy"));
        m_w = roundEven(m_facade.GetPrintScaleWidth());
        // Entries 1 to 7 are the weekdays from Sunday, matching the label indexes. Entry 8 serves
        // only as the right edge.
        Columns columns{0, 200, 1000, 1800, 2600, 3400, 4200, 5000, 5800};
        m_facade.SetPrintFontSize(14);
        m_facade.SetPrintCurrentY(y0);
        cell(2600, QStringLiteral("C"), vb::Format(m_first, u"mmmm yyyy"), true);
        const std::array<const char*, 7> names{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        for (std::size_t i = 0; i < names.size(); ++i)
            cell(columns[i + 1], QStringLiteral("L"), QString::fromLatin1(names[i]), i == 6);
        m_facade.SetPrintFontSize(20);
        m_kit.SetReportBold(true);
        m_kit.down(30);
        weekRows(dayLabels(m_first), columns);
        m_kit.SetReportBold(false);
        // Measured after the weeks are printed, so the grid's height follows the number of weeks.
        // If the current y is 2700, h is 2800, the vertical lines run from 300 to 3100, and the
        // lists begin at 3100.
        const int h = roundEven(m_facade.GetPrintCurrentY() + 100);
        const QString step = QStringLiteral("STEP");
        m_facade.DrawPrintLine(50, 300, step, 5600, 0, 0);
        // Each line stands 150 left of its column. The first falls on 200 - 150 = 50 and the
        // eighth on 5800 - 150 = 5650, the two ends of the horizontal lines, which start at 50 and
        // are 5600 long.
        for (std::size_t k = 1; k <= 8; ++k)
            m_facade.DrawPrintLine(columns[k] - 150, 300, step, 0, h, 0);
        m_facade.DrawPrintLine(50, m_facade.GetPrintCurrentY(), step, 5600, 0, 0);
        for (const int y : {650, 1100, 1550, 2000, 2450})
            m_facade.DrawPrintLine(50, y, step, 5600, 0, 0);
        m_y0 = 300 + h;
    }

    // `draw` matters only when no month picture is given: it is passed on to pick the section's
    // default picture.
    void picture(const QString& monthFile, const QString& sectionCode, double draw)
    {
        QString path = monthFile;
        if (path.isEmpty())
            path = platform::appHomeFile(common::defaultPictureName(sectionCode, draw));
        const QSize size = platform::pictureSize(path);
        // An unreadable or empty picture is left out without a message. The test also protects the
        // divisions below from a zero width or height.
        if (!size.isValid() || size.isEmpty())
            return;
        // The smaller ratio keeps the proportions and fits both sides. A picture of 1000 by 500
        // gets min(5.8, 10) = 5.8, is fitted to 5800 by 2900 and printed at 3480 by 1740.
        const double scale = std::min(kPictureBoxWidth / size.width(), kPictureBoxHeight / size.height());
        const double fitWidth = vb::roundHalfEven(size.width() * scale);
        const double fitHeight = vb::roundHalfEven(size.height() * scale);
        // Centres the picture on three quarters of the page width by stepping back half its
        // printed width.
        const int x = roundEven(0.75 * m_w) - roundEven(fitWidth * 0.6 / 2);
        m_facade.DrawPrintPicture(path, x, 100,
                                  {.width = roundEven(0.6 * fitWidth), .height = roundEven(0.6 * fitHeight)});
    }

    void lists(const MonthPageParts& parts)
    {
        // The font size must be set before columnAfter and fit are called, because both measure
        // text in the current font.
        m_facade.SetPrintFontSize(10);
        m_facade.SetPrintCurrentY(m_y0);
        // Both dates count as part of the month, since BETWEEN includes its two ends.
        const QVariant s = vb::makeDate(m_first);
        const QVariant e = vb::makeDate(m_last);
        if (parts.appointments) {
            // A day's appointments in the order of the day.
            const QString sql = QStringLiteral("SELECT * FROM APPOINTMENTS WHERE [DATE] BETWEEN ? AND ? ORDER BY "
                                               "DAY([DATE]),") +
                                data::appTimeOrder() + QStringLiteral(",[APPOINTMENT]");
            const QVariantList params{s, e};
            // The column is placed before the section prints, so the same query runs twice: once
            // to measure the times and once to print the rows.
            const int appointmentX = columnAfter(
                sql, params, 700, 1600, 3000, [](const dao::Recordset& r) { return fieldText(r, "APPTIME"); },
                widestTime());
            section(1, sql, params, {{"Day", 100}, {"Time", 700}, {"Appointment", appointmentX}},
                    [this, appointmentX](const dao::Recordset& r) {
                        cell(100, QStringLiteral("L"), QString::number(dayOf(r)), false);
                        cell(700, QStringLiteral("L"), fit(fieldText(r, "APPTIME"), appointmentX - 700), false);
                        cell(appointmentX, QStringLiteral("L"), fit(fieldText(r, "APPOINTMENT"), m_w - appointmentX),
                             true);
                    });
        }
        if (parts.events) {
            // Brings back anniversaries and birthdays from earlier years by moving their day and
            // month into the year shown. A birthday of 12 May 1980 becomes 12 May 2024 on the page
            // for May 2024 and falls between its two dates. The [DATE]<? test leaves the month's
            // own entries to the first BETWEEN.
            const QString sameDay = QStringLiteral(
                " OR ([DATE]<? AND [SUBJECT]=? AND DATESERIAL(?,MONTH([DATE]),DAY([DATE])) BETWEEN ? AND ?)");
            // The same test for entries of whatever subject that carry the RECURRING mark. The
            // conditions are joined by OR, so an entry that meets several of them is still listed
            // once.
            const QString recurring = QStringLiteral(
                " OR ([DATE]<? AND [RECURRING]=? AND DATESERIAL(?,MONTH([DATE]),DAY([DATE])) BETWEEN ? AND ?)");
            const int year = m_first.year();
            const QString sql = QStringLiteral("SELECT * FROM EVENTS WHERE [DATE] BETWEEN ? AND ?") + sameDay +
                                sameDay + recurring + QStringLiteral(" ORDER BY DAY([DATE])");
            // Values are matched to the question marks by position: two for the month, then five
            // for each of the three added conditions, 17 in all. A change to the SQL text needs
            // the same change here.
            const QVariantList params{s,
                                      e,
                                      s,
                                      QStringLiteral("ANNIVERSARY"),
                                      year,
                                      s,
                                      e,
                                      s,
                                      QStringLiteral("BIRTHDAY"),
                                      year,
                                      s,
                                      e,
                                      s,
                                      true,
                                      year,
                                      s,
                                      e};
            // eventDays both measures the column here and prints it below, so the width fits the
            // very texts that are shown.
            const int eventX = columnAfter(sql, params, 100, 700, 2000, &eventDays);
            section(2, sql, params, {{"Day", 100}, {"Event", eventX}, {"Details", 3000}},
                    [this, eventX](const dao::Recordset& r) {
                        cell(100, QStringLiteral("L"), eventDays(r), false);
                        cell(eventX, QStringLiteral("L"), fit(fieldText(r, "SUBJECT"), 3000 - eventX), false);
                        PrintWrappedCell(m_facade, QStringLiteral("L"), 3000, 85, fieldText(r, "EVENT"));
                    });
        }
        if (parts.bills) {
            // The amount column starts at 80 % of the page width, and bill names are cut to end
            // before it.
            const int amountX = roundEven(0.8 * m_w);
            const QString format =
                m_globals.NumberFormat.isEmpty() ? QStringLiteral("######0.00") : m_globals.NumberFormat;
            section(3, QStringLiteral("SELECT * FROM BILLS WHERE [DATE] BETWEEN ? AND ? ORDER BY DAY([DATE]),[BILL]"),
                    {s, e}, {{"Day", 100}, {"Bill", 700}, {"Amount", amountX}},
                    [this, amountX, format](const dao::Recordset& r) {
                        cell(100, QStringLiteral("L"), QString::number(dayOf(r)), false);
                        cell(700, QStringLiteral("L"), fit(fieldText(r, "BILL"), amountX - 700), false);
                        // The stored amount itself, never read back from the locale's text.
                        cell(amountX, QStringLiteral("L"), vb::Format(r.get("AMOUNT").toDouble(), format), true);
                    });
        }
        if (parts.toDo) {
            // Unlike the other lists this one is not tied to the month: it shows every task not
            // yet marked as actioned, by priority.
            const int priorityX = roundEven(0.8 * m_w);
            section(
                4, QStringLiteral("SELECT [TODO],[PRIORITY] FROM [TODO] WHERE [ACTIONED]=? ORDER BY [PRIORITY],[TODO]"),
                {false}, {{"Task", 100}, {"Priority", priorityX}}, [this, priorityX](const dao::Recordset& r) {
                    cell(100, QStringLiteral("L"),
                         fit(common::BlankOutChars(fieldText(r, "TODO"), QStringLiteral("\r\n")), priorityX - 100),
                         false);
                    cell(priorityX, QStringLiteral("L"), fieldText(r, "PRIORITY"), true);
                });
        }
    }

    // Lets the caller judge how full the page is after the lists, to decide where the year strip
    // goes.
    [[nodiscard]] int lineCounter() const { return m_lines; }

    // Two rows of six small month grids of `year`.
    void DrawMonthGrid(int year)
    {
        m_kit.down(100);
        int y0 = roundEven(m_facade.GetPrintCurrentY() + 50);
        m_kit.down(100);
        Columns columns{};
        for (int m = 1; m <= 12; ++m) {
            // July starts the second row. The empty cell ends the open line, and the new y0 then
            // serves for the six grids from July to December.
            if (m == 7) {
                cell(columns[8], QStringLiteral("C"), QString(), true);
                y0 = roundEven(m_facade.GetPrintCurrentY());
            }
            // Each grid is 1760 wide with day columns 220 apart. For August (m - 1) % 6 is 1, so
            // its columns run from 1960 to 3500, under February's.
            for (int k = 1; k <= 8; ++k)
                columns[static_cast<std::size_t>(k)] = 200 + 1760 * ((m - 1) % 6) + 220 * (k - 1);
            const QDate first(year, m, 1);
            m_facade.SetPrintFontSize(9);
            // Each month goes back to the row's common top, so that six grids stand side by side
            // and not below one another.
            m_facade.SetPrintCurrentY(y0 + 50);
            const int bandTop = roundEven(m_facade.GetPrintCurrentY() + 50);
            // The band is filled first and the current y set back to its top, so the month's name
            // prints over it. Its height is that of a text line in the current font, so the font
            // size has to be set before this call.
            m_facade.DrawPrintLine(columns[1] - 80, bandTop, QStringLiteral("STEP"), 1500,
                                   m_facade.GetPrintTextHeight(QString()), 14, QStringLiteral("BF"));
            m_facade.SetPrintCurrentY(bandTop);
            m_facade.SetPrintForeColor(0);
            m_kit.SetReportBold(true);
            cell(columns[4], QStringLiteral("C"), vb::Format(first, u"mmmm yyyy"), true);
            m_facade.SetPrintForeColor(0);
            const std::array<const char*, 7> letters{"S", "M", "T", "W", "T", "F", "S"};
            for (std::size_t i = 0; i < letters.size(); ++i)
                cell(columns[i + 1], QStringLiteral("L"), QString::fromLatin1(letters[i]), i == 6);
            m_facade.SetPrintFontSize(8);
            m_kit.SetReportBold(false);
            weekRows(dayLabels(first), columns);
            // weekRows leaves its last line open; this ends it after June, the last grid of the
            // upper row.
            if (m == 6)
                cell(columns[8], QStringLiteral("L"), QString(), true);
        }
    }

private:
    struct Heading
    {
        const char* text;
        int x;
    };

    // The text cut to a column `span` twips wide, keeping a gap before the next one.
    [[nodiscard]] QString fit(const QString& text, double span) const
    {
        return FitCellText(m_facade, text, span - kCellGap);
    }

    void cell(double x, const QString& align, const QString& text, bool newLine)
    {
        m_kit.cell(x, align, text, newLine);
    }

    // Prints the first week with its empty cells, then the filled cells of the weeks after it. The
    // last line is left open, so the caller moves on from there.
    void weekRows(const DayLabels& labels, const Columns& columns)
    {
        for (std::size_t i = 1; i <= 7; ++i)
            cell(columns[i], QStringLiteral("L"), labels[i], false);
        for (std::size_t r = 2; r <= 6; ++r) {
            // Row r holds the indexes 7r - 6 to 7r: row 2 covers 8 to 14, and index 8 goes to
            // column 8 - 7 = 1, Sunday.
            for (std::size_t i = 7 * r - 6; i <= 7 * r; ++i) {
                if (labels[i].isEmpty())
                    continue;
                // A new line is started at the Sunday cell. From the second week on, a week that
                // has days has one on its Sunday, so none misses its line break, and weeks without
                // days add no blank lines.
                if (i == 7 * r - 6)
                    cell(0, QStringLiteral("L"), QString(), true);
                cell(columns[i - 7 * (r - 1)], QStringLiteral("L"), labels[i], false);
            }
        }
    }

    static int dayOf(const dao::Recordset& r) { return r.get("DATE").toDateTime().date().day(); }

    // Gives the day or span of days for an event: "12" for a single day, "3 - 5" within a month,
    // and month names as well when the two months differ.
    static QString eventDays(const dao::Recordset& r)
    {
        const QDate date = r.get("DATE").toDateTime().date();
        const std::optional<QDateTime> to = vb::CDate(fieldText(r, "DATETO"));
        // A DATETO that is empty, not a date, or not later than the start day counts as a one-day
        // event.
        if (to && to->date() >= date.addDays(1)) {
            if (to->date().month() != date.month())
                return vb::Format(date, u"mmm d") + QStringLiteral(" - ") + vb::Format(to->date(), u"mmm d");
            return QStringLiteral("%1 - %2").arg(date.day()).arg(to->date().day());
        }
        return QString::number(date.day());
    }

    // Where the column after one starting at `start` begins: after the widest of the rows' texts and of
    // `atLeast`, so that "Aug 30 - Sep 2" or "12:40:00 PM" stays whole; narrow texts keep it at `design`, and it
    // goes no further than `last`. Rounded up: a column a fraction of a twip too narrow cuts its widest text.
    [[nodiscard]] int columnAfter(const QString& sql, const QVariantList& params, int start, int design, int last,
                                  const std::function<QString(const dao::Recordset&)>& textOf, double atLeast = 0) const
    {
        dao::Result<dao::Recordset> rows = m_db.openRecordset(sql, dao::RecordsetType::Snapshot, params);
        double widest = atLeast;
        // When the rows can't be read, the column keeps its design position.
        if (!rows)
            return design;
        for ((void)rows->moveFirst(); !rows->eof(); (void)rows->moveNext())
            widest = std::max(widest, m_facade.GetPrintTextWidth(textOf(*rows)));
        // For events the limits are 700 and 2000: a computed 650 becomes 700 and 2300 becomes
        // 2000. `design` must not be greater than `last`, as std::clamp requires.
        return std::clamp(static_cast<int>(std::ceil(start + widest + kCellGap)), design, last);
    }

    // The widest time of day as the locale writes it (one- and two-digit hours, morning and afternoon), so that
    // every month's page has the same time column.
    [[nodiscard]] double widestTime() const
    {
        double widest = 0;
        for (int hour = 0; hour < 24; ++hour)
            widest = std::max(widest,
                              m_facade.GetPrintTextWidth(common::appTimeText(QDateTime(m_first, QTime(hour, 58, 58)))));
        return widest;
    }

    // Draws the filled band of the current section at m_bandTop and prints its title on it.
    // m_section and m_bandTop must be set first. Bold stays on for the headings that follow, and
    // the title counts as one line.
    void band()
    {
        const double th = m_facade.GetPrintTextHeight(QString());
        m_facade.DrawPrintLine(-50, m_bandTop, QStringLiteral("STEP"), m_w - 100, th, 14, QStringLiteral("BF"));
        m_facade.SetPrintCurrentY(m_bandTop);
        m_facade.SetPrintForeColor(0);
        m_kit.SetReportBold(true);
        static const std::array<const char*, 4> titles{"THIS MONTHS APPOINTMENTS", "THIS MONTHS EVENTS",
                                                       "THIS MONTHS BILLS", "TO DO LIST"};
        cell(roundEven(m_w / 2.0), QStringLiteral("C"),
             QString::fromLatin1(titles[static_cast<std::size_t>(m_section - 1)]), true);
        m_facade.SetPrintForeColor(0);
        pageLineCheck(false);
    }

    // Counts a line of the lists; the 40th starts a new page that opens with the section's band again.
    void pageLineCheck(bool afterRow)
    {
        // Called after each printed row and after titles and headings, so the counter runs on from
        // one list to the next. A row that wraps over several lines still counts as one.
        ++m_lines;
        if (m_lines < 40)
            return;
        // Must be reset before band(), which calls this method again for its title. The counter
        // then goes from 1 to 2 and the nested call returns at once; left at 40, it would start
        // page after page.
        m_lines = 1;
        m_facade.PrintNewPage();
        m_bandTop = 50;
        band();
        // band() leaves bold on, which the next row must not inherit. After a title or heading,
        // section switches it off itself.
        if (afterRow)
            m_kit.SetReportBold(false);
    }

    // Prints one list: band, headings, then a line for each record through printRow. `number` runs
    // from 1 to 4 and picks the title.
    void section(int number, const QString& sql, const QVariantList& params, const std::vector<Heading>& headings,
                 const std::function<void(const dao::Recordset&)>& printRow)
    {
        dao::Result<dao::Recordset> rows = m_db.openRecordset(sql, dao::RecordsetType::Snapshot, params);
        // A list that is empty or can't be read leaves no band or headings behind, and the next
        // one takes its place.
        if (!rows || rows->recordCount() == 0)
            return;
        m_section = number;
        // The first list adds an empty line after the grid before its band; the others leave a gap
        // of 50 below whatever was printed last.
        if (number == 1) {
            cell(100, QStringLiteral("L"), QString(), true);
            m_bandTop = m_facade.GetPrintCurrentY();
        } else {
            m_bandTop = m_facade.GetPrintCurrentY() + 50;
        }
        band();
        for (std::size_t i = 0; i < headings.size(); ++i)
            cell(headings[i].x, QStringLiteral("L"), QString::fromLatin1(headings[i].text), i + 1 == headings.size());
        // The headings of the to-do list are not counted, so it fits one more row than another
        // list would before the page breaks.
        if (number != 4)
            pageLineCheck(false);
        m_kit.SetReportBold(false);
        for ((void)rows->moveFirst(); !rows->eof(); (void)rows->moveNext()) {
            printRow(*rows);
            pageLineCheck(true);
        }
        // The to-do list is the last one, so it closes the lists with a rule.
        if (number == 4) {
            m_kit.down(50);
            m_kit.DrawReportRule();
        }
    }

    ReportKit& m_kit;
    PrintFacade& m_facade;
    dao::Database& m_db;
    const data::AppGlobals& m_globals;
    QDate m_first;
    QDate m_last;
    // Page width, 0 until titleAndGrid has run; picture and lists place their columns by it.
    int m_w = 0;
    // Foot of the day grid, where the lists begin.
    double m_y0 = 0;
    // Top of the current section's band; a page break moves it to 50.
    double m_bandTop = 0;
    int m_section = 1;
    // Lines printed by the lists on the current page, over all sections; the grid and its title
    // are not counted.
    int m_lines = 0;
};

} // namespace

// Nothing is printed when the printer isn't ready, the month is not a valid one or the database
// can't be opened; only the last case shows a message here.
void PrintMonthCalendar(int month, int year, MonthPageParts parts, const ReportEnv& env)
{
    if (!printerReady(env))
        return;
    const QDate first(year, month, 1);
    if (!first.isValid())
        return;
    // Declared before the kit, whose page options refer to it, so that it is destroyed after the
    // kit.
    WaitPointer wait;
    wait.show();
    const data::AppGlobals& globals = globalsOf(env);
    dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(globals.DataPath);
    if (!db) {
        dialogs::message(QStringLiteral("The report cannot read ZELTO.MDB:\r\n%1").arg(db.error().description),
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        return;
    }
    const QString pictureFile = common::GetShortFileName(common::GetMonthPictureFile(month, globals.IniPath));
    ReportKit kit(facadeOf(env), pageOptionsOf(env, wait));
    MonthPage page(kit, *db, globals, first);
    page.titleAndGrid();
    // A hook in `env` can supply the draw, which makes the choice of the default picture
    // repeatable; otherwise it is random.
    page.picture(pictureFile, globals.SectionCode,
                 env.pictureDraw ? env.pictureDraw() : QRandomGenerator::global()->generateDouble());
    page.lists(parts);
    if (parts.yearStrip) {
        // The strip starts on a page of its own when the lists have filled this one.
        if (page.lineCounter() >= 36) {
            kit.facade().PrintNewPage();
            kit.facade().SetPrintCurrentY(50);
        }
        // The strip shows the year of today's date, whatever year the month page is for.
        page.DrawMonthGrid(kit.today().year());
    }
    kit.facade().PrintEndDoc();
}

} // namespace printing
