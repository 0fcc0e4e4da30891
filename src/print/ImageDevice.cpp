#include "print/ImageDevice.h"

#include <cmath>

namespace printing {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kInchesPerMetre = 1.0 / 0.0254;

} // namespace

ImageDevice::ImageDevice(QSizeF paperTwips, double dpi, Orientation orientation)
    : m_portraitTwips(paperTwips.width() <= paperTwips.height() ? paperTwips : paperTwips.transposed()),
      m_dpi(dpi > 0 ? dpi : 96.0), m_orientation(orientation)
{
    m_pages.push_back(blankPage());
}

ImageDevice::~ImageDevice()
{
    endDoc();
}

QSizeF ImageDevice::paperTwips() const
{
    return m_orientation == Orientation::Portrait ? m_portraitTwips : m_portraitTwips.transposed();
}

QSizeF ImageDevice::printableDots() const
{
    return paperTwips() * (m_dpi / kTwipsPerInch);
}

QSize ImageDevice::pageSize() const
{
    const QSizeF dots = printableDots();
    return {std::max(1, static_cast<int>(std::lround(dots.width()))),
            std::max(1, static_cast<int>(std::lround(dots.height())))};
}

QImage ImageDevice::blankPage() const
{
    QImage page(pageSize(), QImage::Format_RGB32);
    page.setDotsPerMeterX(static_cast<int>(std::lround(m_dpi * kInchesPerMetre)));
    page.setDotsPerMeterY(static_cast<int>(std::lround(m_dpi * kInchesPerMetre)));
    page.fill(Qt::white);
    return page;
}

void ImageDevice::setOrientation(Orientation orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    metricsChanged();
    if (pagePending())
        return;
    // The page box is laid out anew; what it already shows stays where it was.
    QImage reshaped = blankPage();
    {
        QPainter copy(&reshaped);
        copy.drawImage(0, 0, m_pages.back());
    }
    const bool painting = painter().isActive();
    if (painting)
        painter().end();
    m_pages.back() = reshaped;
    if (painting)
        painter().begin(&m_pages.back());
}

void ImageDevice::clearPage()
{
    restart();
    // A page box shown again is painted white where it stands: a new sheet costs more to map than to paint.
    if (QImage& first = m_pages.front(); first.size() == pageSize()) {
        m_pages.resize(1);
        first.fill(Qt::white);
        return;
    }
    m_pages.assign(1, blankPage());
    metricsChanged();
}

QPaintDevice* ImageDevice::paintDevice() const
{
    return const_cast<QImage*>(&m_pages.back());
}

bool ImageDevice::beginDocument(QPainter& painter)
{
    return painter.begin(&m_pages.back());
}

void ImageDevice::beginNextPage(QPainter& painter)
{
    painter.end();
    m_pages.push_back(blankPage());
    painter.begin(&m_pages.back());
}

const std::vector<QImage>& ImageDevice::pages()
{
    endDoc();
    return m_pages;
}

} // namespace printing
