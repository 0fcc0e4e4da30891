/*
 * Describes the inventory page as an ordered list of blocks, without reading any inventory data.
 * Blocks of literal markup lines alternate with blocks that name a control, such as txtMake, and
 * labelled() supplies the pair for a simple labelled value. Markup opened in one block may be
 * closed in a later one, so the blocks depend on their order.
 */
#include "books/InventoryPage.h"

namespace books {

namespace {

// A labelled one-line block: the label's lines, then the value in a span.
QList<PageBlock> labelled(const QString& label, const QString& control)
{
    // The fields are filled by position, so the empty braces hold places and must stay for the
    // span texts to land in the right members. The label is inserted unescaped; the callers pass
    // fixed words.
    return {
        {PageBlockKind::Lines,
         {QStringLiteral("&nbsp;</ul>"),
          QStringLiteral("<address align='left'><span style='font-style: normal'><b>") + label + QStringLiteral("</b>"),
          QStringLiteral("</span> </address>"), QStringLiteral("</b>"), QStringLiteral("<address>")}},
        {PageBlockKind::Value,
         {},
         control,
         {},
         {},
         QStringLiteral("<span style='font-style: normal'>"),
         QStringLiteral(" </span>")}};
}

} // namespace

QString inventoryPageFile()
{
    return QStringLiteral("PROFILE.HTML");
}

// The list is built afresh on each call, so a caller may alter its copy freely.
QList<PageBlock> inventoryPage()
{
    QList<PageBlock> page;
    page << PageBlock{PageBlockKind::Picture};
    page << PageBlock{
        PageBlockKind::Lines,
        {QStringLiteral("<address>"), QStringLiteral("<font face=Arial size='6' >"), QStringLiteral("<b></address>"),
         QStringLiteral("<span style='font-style: Normal'>INVENTORY</span></address>"), QStringLiteral("</b>"),
         QStringLiteral("<address>"), QStringLiteral("<address><b>"),
         QStringLiteral("<address><span style= 'font-style: normal'>"), QStringLiteral("<font face='Arial' size='2'>"),
         QStringLiteral("<b>"), QStringLiteral("ITEM</b></font></span></address>"),
         QStringLiteral("<address><span style='font-style: normal'><font face='Arial' "
                        "size='2>ITEM</font></b></address>"),
         QStringLiteral("<address>"), QStringLiteral("<font face='Arial' size='2' /b>"), QStringLiteral("</b>")}};
    // This block has no surrounding markup of its own: the lines before it open the font and the
    // lines after it close it, so the three belong together.
    page << PageBlock{PageBlockKind::Value, {}, QStringLiteral("cboItem")};
    page << PageBlock{PageBlockKind::Lines,
                      {QStringLiteral("</font></span></address>"), QStringLiteral("<b></address>"),
                       QStringLiteral("<address>"), QStringLiteral("&nbsp;</address>"), QStringLiteral("<address>"),
                       QStringLiteral("<font face=Arial size='2' >"), QStringLiteral("<p>"),
                       QStringLiteral("<span style='font-style: Normal'>CATEGORY</span></address>"),
                       QStringLiteral("</b>"), QStringLiteral("<address>")}};
    // Wrapped in the same span as the values from labelled(), but written out because the CATEGORY
    // heading above uses different markup.
    page << PageBlock{PageBlockKind::Value,
                      {},
                      QStringLiteral("cboCategory"),
                      {},
                      {},
                      QStringLiteral("<span style='font-style: normal'>"),
                      QStringLiteral(" </span>")};
    // Each call adds two blocks, the label and then its value, so these three add six in the order
    // shown.
    page << labelled(QStringLiteral("MAKE"), QStringLiteral("txtMake"))
         << labelled(QStringLiteral("MODEL"), QStringLiteral("txtModel"))
         << labelled(QStringLiteral("SERIAL NUMBER"), QStringLiteral("txtSerialNum"));
    page << PageBlock{PageBlockKind::Lines,
                      {QStringLiteral("&nbsp;</ul>"),
                       QStringLiteral("<address align='left'><span style='font-style: normal'><b>NOTES</b>"),
                       QStringLiteral("</span> </address>"), QStringLiteral("</b>")}};
    // The notes use the Text kind where the other fields use Value, and carry no span.
    page << PageBlock{PageBlockKind::Text, {}, QStringLiteral("txtNotes")};
    page << PageBlock{PageBlockKind::Lines,
                      {QStringLiteral("</address>"), QStringLiteral("</address>"), QStringLiteral("<p>")}};
    return page;
}

} // namespace books
