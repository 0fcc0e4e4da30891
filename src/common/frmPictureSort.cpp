/*
 * Shows a record's pictures as a grid of clickable thumbnails and also writes them to a gallery
 * page file. ShowGalleryPage reads the items into m_items, writes the file and calls showItems,
 * which builds separate HTML for the on-screen browser from the same items. A resize runs
 * showItems again, and it rebuilds only when the column count changes. Links carry an index into
 * m_items, which leads from a click through linkClicked to openViewer.
 */
#include "common/frmPictureSort.h"

#include "common/frmDataPath.h"
#include "platform/PictureFile.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"

#include <QDir>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>

namespace common {

namespace {

const QSize kDesignSize(8880, 4515); // twips
constexpr int kBrowserLeft = 240;
constexpr int kBrowserTop = 360;

// Returns a null image for an empty path or an unreadable size. Larger pictures are shrunk in
// proportion and smaller ones are not enlarged: with a size of 150, 600 by 300 becomes 150 by 75,
// while 100 by 80 is read without a target size.
QImage thumbnail(const QString& path, int size)
{
    if (path.isEmpty())
        return {};
    const QSize own = platform::pictureSize(path);
    if (!own.isValid())
        return {};
    return platform::readPicture(
        path, own.width() > size || own.height() > size ? own.scaled(size, size, Qt::KeepAspectRatio) : QSize());
}

} // namespace

frmPictureSort::frmPictureSort(QString sectionCode, std::int32_t recordId, QWidget* parent)
    : QDialog(parent), m_sectionCode(std::move(sectionCode)), m_recordId(recordId)
{
    setObjectName(QStringLiteral("frmPictureSort"));
    setWindowTitle(QStringLiteral("View All Pictures"));
    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // With link opening off, a click still emits anchorClicked but the browser does not try to
    // load the pic: address in place of the grid.
    WebBrowser1->setOpenLinks(false);
    WebBrowser1->setOpenExternalLinks(false);
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this, &frmPictureSort::linkClicked);
    resize(platform::twipsToPixels(kDesignSize, screen()));
    m_pagePath = QDir(galleryPageFolder()).filePath(QString::fromLatin1(kGalleryPageFile));
    // Needs m_pagePath, which the page is written to. The browser has not been given its place
    // yet, so the column count found here is provisional; the resize event at the first show
    // corrects it.
    SetLocation(QString());
}

void frmPictureSort::setImageHeightWidth(int size)
{
    // Nothing is redrawn here; the new value is read the next time showItems builds its HTML.
    m_sizes.image = std::max(size, 50);
}

void frmPictureSort::SetLocation(const QString&)
{
    ShowGalleryPage();
}

void frmPictureSort::ShowGalleryPage()
{
    const auto items = readGalleryItems(m_sectionCode, m_recordId);
    if (!items) {
        dialogs::message(QStringLiteral("The pictures could not be read: %1").arg(items.error().description),
                         dialogs::Icon::Critical);
        m_items.clear();
    } else {
        m_items = *items;
    }
    // A failed write is reported, yet the grid still appears, because showItems works from m_items
    // and not from the file.
    if (!writeGalleryPage(m_pagePath, BuildGalleryPage(m_items, m_sizes)))
        dialogs::message(QStringLiteral("Path does not exists"), dialogs::Icon::Critical, QStringLiteral("Path Error"));
    // showItems never computes fewer than one column, so zero forces a rebuild even when the width
    // is unchanged.
    m_columns = 0;
    showItems();
}

void frmPictureSort::showItems()
{
    const int cellPixels = m_sizes.cell + m_sizes.gap;
    // The browser's own width: its viewport follows only once the window is laid out.
    const int usable = WebBrowser1->width() - 2 * WebBrowser1->frameWidth() -
                       WebBrowser1->verticalScrollBar()->sizeHint().width() - m_sizes.gap;
    // A row of n cells has n + 1 gaps, and the extra one is already taken off usable. With a cell
    // of 160 and a gap of 10, 700 usable pixels give 700 / 170 = 4 columns.
    const int columns = std::max(1, usable / cellPixels);
    // Stops here to avoid reading every picture again on each small resize.
    if (columns == m_columns)
        return;
    m_columns = columns;
    // The on-screen page: the same items as the page file, laid out for this window's browser.
    QTextDocument* document = WebBrowser1->document();
    QString html =
        QStringLiteral("<html><body bgcolor=\"#DDDDDD\"><table cellspacing=\"%1\" cellpadding=\"4\">").arg(m_sizes.gap);
    for (int i = 0; i < m_items.size(); ++i) {
        const GalleryItem& item = m_items[i];
        if (i % columns == 0)
            html += QStringLiteral("<tr>");
        const QUrl image(QStringLiteral("thumb:%1").arg(i));
        const QImage picture = thumbnail(item.path, m_sizes.image);
        document->addResource(QTextDocument::ImageResource, image, picture);
        html += QStringLiteral("<td align=\"center\" valign=\"bottom\" width=\"%1\" bgcolor=\"#AAAAAA\">")
                    .arg(m_sizes.cell);
        // A picture that could not be read gets no link, so its cell shows only the sort number
        // and caption.
        if (!picture.isNull())
            html += QStringLiteral("<a href=\"pic:%1\"><img src=\"%2\"></a><br>").arg(i).arg(image.toString());
        html += QStringLiteral("<span style=\"color:#ffffff; background-color:#666666\">%1</span></td>")
                    .arg((QStringLiteral("(") + item.sortText + QStringLiteral(") ") + item.caption).toHtmlEscaped());
        // With 4 columns, items 0 and 4 open a row and items 3 and 7 close one. The closing table
        // tag ends a last row that is not full.
        if (i % columns == columns - 1)
            html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table></body></html>");
    WebBrowser1->setHtml(html);
}

void frmPictureSort::linkClicked(const QUrl& link)
{
    if (link.scheme() != u"pic")
        return;
    bool ok = false;
    const int index = link.path().toInt(&ok);
    if (ok)
        openViewer(index);
}

void frmPictureSort::openViewer(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    Q_EMIT itemClicked(m_items[index].path);
    frmDataPath viewer(this);
    viewer.openViewer(m_items[index].path, m_items[index].caption);
    viewer.exec();
}

void frmPictureSort::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const QPoint at = platform::twipsToPixels(QPoint(kBrowserLeft, kBrowserTop), screen());
    const QSize size(width() - 2 * at.x(),
                     height() - at.y() - platform::twipsToPixels(500, platform::logicalDpi(screen())));
    // Too small a window leaves the browser as it was.
    if (size.width() > 0 && size.height() > 0)
        WebBrowser1->setGeometry(QRect(at, size));
    showItems();
}

void ShowPictureGallery(const QString& sectionCode, std::int32_t recordId, const QString& recordName, QWidget* parent)
{
    frmPictureSort gallery(sectionCode, recordId, parent);
    gallery.setWindowTitle(QStringLiteral("View All Pictures - ") + recordName);
    gallery.exec();
}

} // namespace common
