/*
 * Prints the health notes and a golfer's scores as ruled tables, and reads the golf rounds that
 * the second printout takes. Both printouts stop early when the printer is not ready, then start a
 * report kit and write cells through its facade. The vertical lines of a table can only be drawn
 * once the end of its part of the page is known, so a helper remembers where they began and draws
 * them before each page is left. The result of a printout is what ending the document returns.
 */
#include "books/HealthPrint.h"

#include "books/BookPrints.h"
#include "common/DbValues.h"
#include "common/DisplayDate.h"
#include "platform/VbRuntime.h"
#include "print/PrintCells.h"
#include "print/PrintFacade.h"
#include "print/ReportKit.h"
#include "print/reports/Reports.h"

namespace books {

namespace {

// The two sides of a ruled table, drawn for each page before the page is left.
class FrameSides
{
public:
    // The positions may include inner dividers as well as the two outer sides; the health notes
    // pass three.
    FrameSides(printing::PrintFacade& facade, QList<int> xs) : m_facade(facade), m_xs(std::move(xs)) {}

    void setTop(double top) { m_top = top; }
    [[nodiscard]] double top() const { return m_top; }

    // Draws each line from the remembered top down to the given bottom, as a start point and a
    // relative step: top 300 and bottom 5300 give a step of 5000. The top is kept afterwards, so
    // the caller must set it again for a new page.
    void draw(double bottom)
    {
        const double top = printing::roundEven(m_top);
        const double length = printing::roundEven(bottom) - top;
        // A line moves the print position to its end: the text goes on where it was.
        const double x = m_facade.GetPrintCurrentX();
        const double y = m_facade.GetPrintCurrentY();
        for (const int side : m_xs)
            m_facade.DrawPrintLine(side, top, QStringLiteral("STEP"), 0, length, 0, {});
        m_facade.SetPrintCurrentX(x);
        m_facade.SetPrintCurrentY(y);
    }

private:
    // The facade belongs to the report kit, which must outlive this object.
    printing::PrintFacade& m_facade;
    QList<int> m_xs;
    double m_top = 0;
};

} // namespace

// Prints one dated note under a DATE and a NOTE heading. Long notes may run over several pages;
// the headings stand on the first one only.
bool PrintHealthNotes(const HealthNotesPrintout& p, const printing::ReportEnv& env)
{
    if (!printing::printerReady(env))
        return false;
    printing::WaitPointer wait;
    wait.show();
    printing::ReportKit kit(printing::facadeOf(env), printing::pageOptionsOf(env, wait));
    printing::PrintFacade& facade = kit.facade();
    const QString title = p.caption + QStringLiteral(" - ") + kit.today().toString(QStringLiteral("dd/MM/yyyy"));
    QString font = QStringLiteral("Arial");
    int size = 8;
    int scale = 1;
    int orientation = 2;
    kit.StartReport(font, size, scale, orientation);
    const int w = printing::roundEven(facade.GetPrintScaleWidth());
    const int dateX = printing::roundEven(w / 100.0);
    // The notes column begins at 15 percent of the width, and the divider stands 70 to its left.
    // On a page 15000 wide the date is at 150, the notes at 2250 and the divider at 2180.
    const int noteX = printing::roundEven(15.0 * w / 100.0);

    kit.SetReportFontSize(9);
    kit.SetReportBold(true);
    printing::PrintCell(facade, printing::roundEven(w / 2.0), QStringLiteral("C"), title, true);
    kit.down(20);
    kit.DrawReportRule();
    FrameSides sides(facade, {0, w - 10, noteX - 70});
    // The sides begin at the rule just drawn under the title, so the title stays outside the
    // frame.
    sides.setTop(printing::roundEven(kit.currentY()));
    kit.down(20);
    printing::PrintCell(facade, dateX, QStringLiteral("L"), QStringLiteral("DATE"), false);
    printing::PrintCell(facade, noteX, QStringLiteral("L"), QStringLiteral("NOTE"), true);
    kit.SetReportBold(false);
    kit.DrawReportRule();
    kit.down(0.5);

    // The date shares its line with the first piece of the notes; further pieces have nothing
    // beside them.
    printing::PrintCell(facade, dateX, QStringLiteral("L"), p.date, false);
    // Notes of spaces only count as blank. An empty cell is still printed to finish the row that
    // the date began.
    if (vb::Trim(p.notes).isEmpty()) {
        printing::PrintCell(facade, dateX, QStringLiteral("L"), vb::Trim(p.notes), true);
    } else {
        const double lineHeight = facade.GetPrintTextHeight(QStringLiteral("A"));
        for (const QString& piece : wrappedPieces(p.notes, 130)) {
            // The sides reach the page's last line before the notes go on over the page.
            if (facade.GetPrintCurrentY() + 2 * lineHeight > facade.GetPrintScaleHeight()) {
                // The page is left when fewer than two lines fit. With a height of 10000 and lines
                // of 200, a position of 9700 gives 10100, so the sides are drawn down to 9900 and
                // the piece goes to the next page.
                sides.draw(facade.GetPrintCurrentY() + lineHeight);
                facade.PrintNewPage();
                // The new page has no title or headings, so its sides start at the very top.
                sides.setTop(0);
            }
            printing::PrintCell(facade, noteX, QStringLiteral("L"), piece, true);
        }
    }

    kit.down(20);
    // The sides are closed before the page-end check, while the page holding the text is still the
    // current one.
    sides.draw(printing::roundEven(kit.currentY()));
    kit.DrawReportRule();
    kit.down(20);
    kit.CheckReportPageEnd();
    kit.SetReportBold(true);
    kit.DrawReportRule();
    kit.PrintPageNumber();
    kit.DrawReportRule();
    return facade.PrintEndDoc();
}

// Reads one golfer's rounds in date order, with the dates already formatted for display. A failed
// open or query returns its error; a golfer without rounds gives an empty list.
dao::Result<QList<GolfRound>> readGolfRounds(const QString& sportsPath, std::int32_t golferId,
                                             const QString& shortDateFormat)
{
    auto opened = common::db::open(sportsPath);
    if (!opened)
        return opened.error();
    auto rs = opened->openRecordset(QStringLiteral("SELECT * FROM [GOLF] WHERE [IDNUM]=? ORDER BY [DATE]"),
                                    dao::RecordsetType::Snapshot, {golferId});
    if (!rs)
        return rs.error();
    QList<GolfRound> rounds;
    for (; !rs->eof(); (void)rs->moveNext()) {
        GolfRound r;
        const QVariant date = rs->get("DATE");
        // A null date becomes an empty text and is not passed to the date formatting.
        r.date = date.isNull() ? QString() : common::displayDate(date.toDateTime().date(), shortDateFormat);
        r.course = common::db::text(rs->get("COURSE"));
        r.par = common::db::text(rs->get("PAR"));
        r.score = common::db::text(rs->get("SCORE"));
        r.variation = common::db::number(rs->get("VARIATION"));
        r.partners = common::db::text(rs->get("PARTNERS"));
        r.notes = common::db::text(rs->get("NOTES"));
        // First reduces every CR LF to LF, then turns each LF into CR LF, so mixed line ends come
        // out alike. Doing only the second step would turn an existing CR LF into CR CR LF.
        r.notes.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        r.notes.replace(u'\n', QStringLiteral("\r\n"));
        rounds.append(r);
    }
    return rounds;
}

// Prints a row for each round, followed by its partners and notes when they are not blank. An
// empty list still gives a page with title and headings.
bool PrintGolfScores(const QString& golferName, const QList<GolfRound>& rounds, const printing::ReportEnv& env)
{
    if (!printing::printerReady(env))
        return false;
    printing::WaitPointer wait;
    wait.show();
    printing::ReportKit kit(printing::facadeOf(env), printing::pageOptionsOf(env, wait));
    printing::PrintFacade& facade = kit.facade();
    const QString title = QStringLiteral("GOLF SCORES - ") + golferName;
    QString font = QStringLiteral("Arial");
    int size = 8;
    int scale = 1;
    int orientation = 1;
    kit.StartReport(font, size, scale, orientation);
    const int w = std::int16_t(printing::roundEven(facade.GetPrintScaleWidth()));
    FrameSides sides(facade, {0, w - 10});
    // Writes the top of a page and sets where its sides begin. It ends with size 10 and bold off,
    // the state in which the rows are printed.
    const auto heading = [&] {
        kit.SetReportFontSize(8);
        kit.SetReportBold(true);
        printing::PrintCell(facade, w / 2, QStringLiteral("C"), title, true);
        kit.down(20);
        kit.DrawReportRule();
        sides.setTop(std::int16_t(printing::roundEven(kit.currentY())));
        kit.down(20);
        kit.SetReportFontSize(7);
        kit.SetReportBold(false);
        kit.DrawReportRule();
        kit.down(0.5);
        kit.SetReportFontSize(10);
        kit.SetReportBold(true);
        // The rows below repeat these positions as plain numbers, so a column has to be moved in
        // both places. 8400 also marks the last heading, the one that finishes the line.
        const std::pair<int, const char*> columns[] = {
            {100, "DATE"}, {1500, "COURSE"}, {7000, "PAR"}, {7500, "SCORE"}, {8400, "+/-"}};
        for (const auto& [x, text] : columns)
            printing::PrintCell(facade, x, QStringLiteral("L"), QLatin1String(text), x == 8400);
        kit.DrawReportRule();
        kit.SetReportBold(false);
    };
    // At nine tenths of the page: the sides of this page, a new page with its headings.
    const auto pageEnd = [&] {
        // On a page 16000 high, printing goes on below 14400; from there on the page is changed.
        if (facade.GetPrintCurrentY() < 0.9 * facade.GetPrintScaleHeight())
            return;
        sides.draw(facade.GetPrintCurrentY());
        facade.PrintNewPage();
        heading();
    };

    heading();
    for (const GolfRound& r : rounds) {
        // Checked before the round, its partners and its notes separately, so one round may be
        // split over two pages.
        pageEnd();
        printing::PrintCell(facade, 100, QStringLiteral("L"), r.date, false);
        printing::PrintCell(facade, 1500, QStringLiteral("L"), r.course, false);
        printing::PrintCell(facade, 7000, QStringLiteral("L"), r.par, false);
        printing::PrintCell(facade, 7500, QStringLiteral("L"), r.score, false);
        // The C locale keeps the number's format independent of the system's regional settings.
        printing::PrintCell(facade, 8400, QStringLiteral("L"), vb::numberText(r.variation, QLocale::c()), true);
        if (!vb::Trim(r.partners).isEmpty()) {
            // Must come before bold is switched on: a new page's headings leave bold off, and the
            // label would then print plain.
            pageEnd();
            kit.SetReportBold(true);
            printing::PrintCell(facade, 100, QStringLiteral("L"), QStringLiteral("PARTNERS:"), false);
            kit.SetReportBold(false);
            printing::PrintCell(facade, 1500, QStringLiteral("L"), r.partners, true);
        }
        if (!vb::Trim(r.notes).isEmpty()) {
            pageEnd();
            kit.SetReportBold(true);
            printing::PrintCell(facade, 100, QStringLiteral("L"), QStringLiteral("NOTES:"), false);
            kit.SetReportBold(false);
            bool first = true;
            for (const QString& piece : wrappedPieces(r.notes, 85)) {
                // The first piece shares its line with the label, and the check was already made
                // before that label. Checking again here could part the two.
                if (!first)
                    pageEnd();
                first = false;
                printing::PrintCell(facade, 1500, QStringLiteral("L"), piece, true);
            }
        }
        kit.DrawReportLine(50, facade.GetPrintCurrentY(), w, 0);
    }
    kit.SetReportBold(true);
    kit.down(20);
    kit.DrawReportRule();
    kit.down(0.5);
    // The kit's page end leaves this page with its sides drawn.
    const double y = facade.GetPrintCurrentY();
    // With a height of 16000 and lines of 200, this applies below 15000. The top then returns to
    // 0, because the page that follows has no headings, and the last drawing of the sides covers
    // only that page.
    if (y > facade.GetPrintScaleHeight() - 5 * facade.GetPrintTextHeight(QStringLiteral("A"))) {
        sides.draw(y);
        sides.setTop(0);
    }
    kit.CheckReportPageEnd();
    kit.SetReportBold(true);
    kit.DrawReportRule();
    // Closes the frame on the last page, from the headings' top or from 0 if the page has just
    // changed.
    sides.draw(std::int16_t(printing::roundEven(kit.currentY())));
    return facade.PrintEndDoc();
}

} // namespace books
