#include "books/RecipePrint.h"

#include "platform/VbRuntime.h"
#include "print/PrintFacade.h"
#include "print/ReportKit.h"
#include "print/reports/Reports.h"

#include <QFileInfo>
#include <algorithm>

namespace books {

namespace {

// The process text in the printout's pieces: broken at its own CR LF, else at the last blank within the width,
// a longer word cut at the width; blank pieces take no line.
QStringList wrappedPieces(const QString& text, int width)
{
    QStringList pieces;
    const qsizetype length = text.size();
    const qsizetype w = std::max(1, width);
    qsizetype pos = 0;
    while (pos < length) {
        const QString window = text.mid(pos, w);
        QString piece;
        const qsizetype k = window.indexOf(QStringLiteral("\r\n"));
        if (k >= 0) {
            piece = text.mid(pos, k);
            pos += k + 2;
        } else if (length - pos > w) {
            const qsizetype blank = window.lastIndexOf(u' ');
            piece = blank >= 0 ? text.mid(pos, blank) : window;
            pos += blank >= 0 ? blank + 1 : w;
        } else {
            piece = text.mid(pos);
            pos = length;
        }
        if (!vb::Trim(piece).isEmpty())
            pieces << piece;
    }
    return pieces;
}

// The box around the recipe: its sides are drawn for each page before the page is left.
class BoxedPage
{
public:
    BoxedPage(printing::ReportKit& kit, int width) : m_kit(kit), m_facade(kit.facade()), m_width(width) {}

    void setTop(double top) { m_top = top; }

    // One line at x 100; the sides of this page are drawn first when the line will end the page.
    void line(const QString& text)
    {
        const double lineHeight = m_facade.GetPrintTextHeight(QStringLiteral("A"));
        if (m_facade.GetPrintCurrentY() + 2 * lineHeight > m_facade.GetPrintScaleHeight())
            sides(m_facade.GetPrintCurrentY() + lineHeight);
        const int page = m_facade.GetPrintPageNumber();
        printing::PrintCellLine(m_facade, 100, QStringLiteral("L"), text, true);
        if (m_facade.GetPrintPageNumber() != page)
            m_top = 0;
    }

    // The page end check of the kit, with the sides drawn before it starts a new page.
    void checkPageEnd()
    {
        const double y = m_facade.GetPrintCurrentY();
        const double limit = m_facade.GetPrintScaleHeight() - 5 * m_facade.GetPrintTextHeight(QStringLiteral("A"));
        if (y > limit)
            sides(y);
        const int page = m_facade.GetPrintPageNumber();
        m_kit.CheckReportPageEnd();
        if (m_facade.GetPrintPageNumber() != page)
            m_top = 0;
    }

    void sides(double bottom)
    {
        const double top = printing::roundEven(m_top);
        const double length = printing::roundEven(bottom) - top;
        // A line moves the print position to its end: the text goes on where it was.
        const double x = m_facade.GetPrintCurrentX();
        const double y = m_facade.GetPrintCurrentY();
        m_facade.DrawPrintLine(0, top, QStringLiteral("STEP"), 0, length, 0, {});
        m_facade.DrawPrintLine(m_width - 10, top, QStringLiteral("STEP"), 0, length, 0, {});
        m_facade.SetPrintCurrentX(x);
        m_facade.SetPrintCurrentY(y);
    }

private:
    printing::ReportKit& m_kit;
    printing::PrintFacade& m_facade;
    int m_width;
    double m_top = 0;
};

} // namespace

bool PrintRecipe(const RecipePrintout& recipe, const printing::ReportEnv& env)
{
    if (!printing::printerReady(env))
        return false;
    printing::WaitPointer wait;
    wait.show();
    printing::ReportKit kit(printing::facadeOf(env), printing::pageOptionsOf(env, wait));
    printing::PrintFacade& facade = kit.facade();
    QString font = QStringLiteral("Arial");
    int size = 10;
    int scale = 1;
    int orientation = 1;
    kit.StartReport(font, size, scale, orientation);
    facade.SetDocumentTitle(recipe.title);
    const int w = printing::roundEven(facade.GetPrintScaleWidth());

    kit.SetReportFontSize(9);
    kit.SetReportBold(true);
    kit.SetReportFontSize(14);
    printing::PrintCell(facade, printing::roundEven(w / 2.0), QStringLiteral("C"), QStringLiteral("RECIPE"), true);
    kit.down(20);
    kit.DrawReportRule();
    BoxedPage box(kit, w);
    const double top = printing::roundEven(kit.currentY());
    box.setTop(top);
    kit.down(20);
    kit.SetReportFontSize(12);
    kit.SetReportBold(false);
    kit.DrawReportRule();
    kit.down(0.5);
    // The picture belongs beside the recipe's start, on the first page, whatever length the recipe has.
    if (!recipe.pictureFile.trimmed().isEmpty() && QFileInfo(recipe.pictureFile).isFile()) {
        const double y = facade.GetPrintCurrentY();
        printing::PictureExtras extras;
        extras.width = 0.75 * recipe.shownWidth;
        extras.height = 0.75 * recipe.shownHeight;
        facade.DrawPrintPicture(recipe.pictureFile, 8000, top + 50, extras);
        facade.SetPrintCurrentY(y);
    }

    const std::pair<QString, QString> fields[] = {{QStringLiteral("TITLE"), recipe.title},
                                                  {QStringLiteral("SOURCE:"), recipe.source},
                                                  {QStringLiteral("CATEGORY:"), recipe.category}};
    for (const auto& [label, value] : fields) {
        kit.SetReportBold(true);
        box.line(label);
        kit.SetReportBold(false);
        box.line(value);
    }
    kit.SetReportBold(true);
    box.line(QStringLiteral("INGREDIENTS"));
    kit.SetReportBold(false);
    for (const QString& ingredient : recipe.ingredients)
        box.line(ingredient);
    kit.SetReportBold(true);
    box.line(QStringLiteral("PROCESS"));
    kit.SetReportBold(false);
    for (const QString& piece : wrappedPieces(recipe.process, 105))
        box.line(piece);

    kit.down(20);
    kit.DrawReportRule();
    kit.down(0.5);
    box.checkPageEnd();
    kit.SetReportBold(true);
    kit.DrawReportRule();
    const double bottom = printing::roundEven(kit.currentY());

    box.sides(bottom);
    return facade.PrintEndDoc();
}

} // namespace books
