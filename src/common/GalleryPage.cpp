/*
 * Turns the picture slots of one record into an HTML page of thumbnails and writes that page to
 * disk. Slots read from the section's table become items, an item becomes one block of nested
 * spans with an image and a text box, and the joined blocks go into a fixed template whose other
 * placeholders take colours and sizes. Fitting a picture into its frame is left to the browser,
 * where the page's script runs as the image loads. No state is kept between calls, so the caller
 * carries the items and the page text from one step to the next.
 */
#include "common/GalleryPage.h"

#include "common/TextHelpers.h"
#include "platform/PrivateFile.h"
#include "platform/VbRuntime.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace common {

namespace {

// The page as designed; the placeholders are filled in their order.
const char* const kTemplate =
    "<HTML><HEAD>\r\n"
    "<style>\r\n"
    ".spanborder {margin-left:##DIFF_2_IMAGES##;margin-top:##DIFF_2_IMAGES##;border-left:1px solid #AAAAAA;"
    "border-right:1px solid #AAAAAA;border-top:1px solid #AAAAAA;border-bottom:1px solid #AAAAAA;cursor:hand;"
    "width:##OUTER_SPAN_SIZE##;height:##OUTER_SPAN_SIZE##}\r\n"
    ".border {border-left:1px solid ##IMAGE_BORDER_COLOR##;border-right:1px solid ##IMAGE_BORDER_COLOR##;"
    "border-top:1px solid ##IMAGE_BORDER_COLOR##;border-bottom:1px solid ##IMAGE_BORDER_COLOR##;cursor:hand}\r\n"
    ".noborder {border-left:0px;border-right:0px;border-top:0px;border-bottom:0px;cursor:hand}\r\n"
    ".highlight {border-left:1px solid ##HIGHLIGHT_IMAGE_BORDER_COLOR##;"
    "border-right:1px solid ##HIGHLIGHT_IMAGE_BORDER_COLOR##;border-top:1px solid ##HIGHLIGHT_IMAGE_BORDER_COLOR##;"
    "border-bottom:1px solid ##HIGHLIGHT_IMAGE_BORDER_COLOR##;background:##HIGHLIGHT_BACKGROUND_COLOR##;"
    "cursor:hand}\r\n"
    "</style>\r\n"
    "<script language=\"javascript\">\r\n"
    "function setSize(img) {\r\n"
    "  var mSizeHeightWidthCont = ##SIZE_HEIGHT_WIDTH_CONT##;\r\n"
    "  var mSizeHeightWidth = ##SIZE_HEIGHT_WIDTH##;\r\n"
    "  if (img.height == 0 || img.width == 0) {\r\n"
    "    img.border = 0; img.width = 0; img.height = 0;\r\n"
    "    img.parentElement.style.height = mSizeHeightWidth; img.parentElement.style.width = mSizeHeightWidth;\r\n"
    "    return;\r\n"
    "  }\r\n"
    "  if (img.height > mSizeHeightWidth || img.width > mSizeHeightWidth) {\r\n"
    "    if (img.height > mSizeHeightWidth && img.width > mSizeHeightWidth) {\r\n"
    "      if (img.height >= img.width) img.height = mSizeHeightWidth; else img.width = mSizeHeightWidth;\r\n"
    "    } else if (img.width > mSizeHeightWidth) { img.width = mSizeHeightWidth; }\r\n"
    "    else { img.height = mSizeHeightWidth; }\r\n"
    "  }\r\n"
    "  img.vspace = (mSizeHeightWidthCont - img.height) / 2;\r\n"
    "  img.hspace = (mSizeHeightWidthCont - img.width) / 2;\r\n"
    "  img.border = 1;\r\n"
    "}\r\n"
    "function mOut(obj) { obj.className = 'border'; }\r\n"
    "function mOver(obj) { obj.className = 'highlight'; }\r\n"
    "</script>\r\n"
    "</HEAD>\r\n"
    "<body bgcolor=\"##BODY_BGCOLOR##\" >\r\n"
    "##IMAGE_DETAILS##\r\n"
    "</BODY>\r\n"
    "</HTML>";

// Escaped for a quoted attribute value: single quotes too, as the page quotes its attributes with them.
QString attribute(const QString& text)
{
    // The single quotes are replaced last because toHtmlEscaped also escapes ampersands: done
    // first, the quote's own entity would be escaped again and show as text.
    QString out = text.toHtmlEscaped();
    out.replace(u'\'', QStringLiteral("&#39;"));
    return out;
}

QString item(const GalleryItem& it, const GallerySizes& sizes)
{
    const QString p = attribute(it.path);
    // With the default sizes the outer span is 150 + 20 = 170 pixels, the inner one 150 and the
    // caption box 153.
    const QString o = QString::number(sizes.cell + sizes.gap);
    const QString w = QString::number(sizes.cell);
    const QString w3 = QString::number(sizes.cell + 3);
    // The two-argument arg calls fill both places in one pass, so a path that contains %2 stays
    // intact; chained calls would put the width into it. The caption is joined with + and so is
    // not searched for place markers either.
    return QStringLiteral("<span readonly class='spanborder' style='width:%1;height:%1'>").arg(o) +
           QStringLiteral("<span id='%1' readonly onmouseout='mOut(this)' onmouseover='mOver(this)' class='border' "
                          "style='cursor:hand;width:%2;height:%2'>")
               .arg(p, w) +
           QStringLiteral("<img src='%1' onload='setSize(this)' id='%1' style='cursor:hand;'></span>").arg(p) +
           QStringLiteral("<input id='%1' type='text' class='noborder' style='width:%2;height:50;cursor:hand;"
                          "text-align:center;color:#ffffff;background-color:#666666' readonly value='")
               .arg(p, w3) +
           attribute(QStringLiteral("(") + it.sortText + QStringLiteral(") ") + it.caption) +
           QStringLiteral("' align='right'></span>\r\n");
}

} // namespace

QList<GalleryItem> galleryItems(const QList<PictureSlot>& slots)
{
    QList<GalleryItem> items;
    for (const PictureSlot& slot : slots) {
        // A slot without a file gives no item, so an item's index can differ from its slot's: with
        // files in the first and third slots only, the third becomes item 1 but keeps its own sort
        // number.
        if (slot.file.isEmpty())
            continue;
        items.append({GetShortFileName(slot.file), vb::numberText(slot.sortNumber), slot.caption});
    }
    return items;
}

dao::Result<QList<GalleryItem>> readGalleryItems(const QString& sectionCode, std::int32_t recordId)
{
    const std::optional<PictureSetTable> table = pictureSetTable(sectionCode);
    // A section code without a picture table is no error: the caller gets an empty list, while a
    // failed read below is passed on as the error.
    if (!table)
        return QList<GalleryItem>{};
    const auto slots = readPictureSlots(*table, recordId, PictureRowOrder::BySortNumbers);
    if (!slots)
        return slots.error();
    return galleryItems(*slots);
}

QString BuildGalleryPage(const QList<GalleryItem>& items, GallerySizes sizes)
{
    // Raises only this function's copy: an image size of 30 becomes 50, and the cell and gap are
    // used as given.
    sizes.image = std::max(sizes.image, 50);
    QString details;
    for (const GalleryItem& it : items)
        details += item(it, sizes);
    QString page = QString::fromLatin1(kTemplate);
    page.replace(QStringLiteral("##IMAGE_DETAILS##"), details);
    page.replace(QStringLiteral("##BODY_BGCOLOR##"), QStringLiteral("#DDDDDD"));
    page.replace(QStringLiteral("##IMAGE_BORDER_COLOR##"), QStringLiteral("#AAAAAA"));
    page.replace(QStringLiteral("##HIGHLIGHT_BACKGROUND_COLOR##"), QStringLiteral("#888888"));
    page.replace(QStringLiteral("##HIGHLIGHT_IMAGE_BORDER_COLOR##"), QStringLiteral("#333333"));
    // The script's limits. With 140 and 150, a picture 280 wide and 140 high gets width 140, which
    // scales its height to 70; the margins are then (150 - 140) / 2 = 5 at the sides and (150 -
    // 70) / 2 = 40 above and below. The closing ## keeps this name from matching inside the longer
    // one on the next line.
    page.replace(QStringLiteral("##SIZE_HEIGHT_WIDTH##"), QString::number(sizes.image));
    page.replace(QStringLiteral("##SIZE_HEIGHT_WIDTH_CONT##"), QString::number(sizes.cell));
    page.replace(QStringLiteral("##DIFF_2_IMAGES##"), QString::number(sizes.gap));
    page.replace(QStringLiteral("##OUTER_SPAN_SIZE##"), QString::number(sizes.cell + sizes.gap));
    return page + QStringLiteral("\r\n");
}

QString galleryPageFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Qt returns an empty text when the platform offers no such location. The folder is only named
    // here; writeGalleryPage creates it.
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return folder;
}

bool writeGalleryPage(const QString& path, const QString& page)
{
    // Creates missing parent folders too and succeeds when the folder exists. Its result is not
    // looked at; the caller learns of a failure from the write.
    QDir().mkpath(QFileInfo(path).path());
    return platform::writePrivateFile(path, page.toUtf8());
}

} // namespace common
