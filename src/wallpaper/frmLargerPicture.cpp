/*
 * Shows one picture in a small tool window that takes its size from the picture and closes on a
 * left click. The label lets mouse events through, so the dialog's own release handler sees them
 * wherever the click lands.
 */
#include "wallpaper/frmLargerPicture.h"

#include "common/PictureLimit.h"
#include "platform/PictureFile.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QMouseEvent>

namespace wallpaper {

frmLargerPicture::frmLargerPicture(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmLargerPicture"));
    picImage = new QLabel(this);
    picImage->setScaledContents(true);
    picImage->move(0, 0);
    // Clicks on the picture close the window as clicks on its background do.
    picImage->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void frmLargerPicture::ShowPicture(const QString& path)
{
    const QImage image = platform::readPicture(path.trimmed());
    if (image.isNull())
        return;
    const QSize ownTwips = platform::pixelsToTwips(image.size(), screen());
    // The limit is in twips, so the size goes from pixels to twips and back; at 96 dots per inch,
    // 15 twips to a pixel, 8000 twips are about 533 pixels.
    const QSize shown = platform::twipsToPixels(common::limitedPictureSize(ownTwips, kMaxTwips), screen());
    picImage->setPixmap(QPixmap::fromImage(image));
    picImage->resize(shown);
    const int margin = platform::twipsToPixels(50, screen());
    setFixedSize(shown.width() + margin, shown.height() + margin);
}

void frmLargerPicture::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        close();
}

} // namespace wallpaper
