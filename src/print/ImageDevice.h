#pragma once

#include "print/PainterDevice.h"

#include <QImage>
#include <vector>

namespace printing {

// Pages as images: the preview's page box and pictures of pages. The page is the whole sheet, its top left
// the script's origin; a page is `paperTwips` at `dpi` dots per inch. There is always a first page, white.
class ImageDevice final : public PainterDevice
{
public:
    ImageDevice(QSizeF paperTwips, double dpi, Orientation orientation = Orientation::Portrait);
    ~ImageDevice() override;

    [[nodiscard]] double dotsPerInch() const override { return m_dpi; }
    [[nodiscard]] QSizeF printableDots() const override;
    [[nodiscard]] QSizeF paperTwips() const override;
    [[nodiscard]] Orientation orientation() const override { return m_orientation; }
    // A page already begun takes the new shape at once, keeping what it shows; after a page break the next
    // page is made in the new shape.
    void setOrientation(Orientation orientation) override;
    // Back to one blank page.
    void clearPage() override;

    // Finishes drawing and returns the pages, at least one.
    [[nodiscard]] const std::vector<QImage>& pages();

protected:
    [[nodiscard]] QPaintDevice* paintDevice() const override;
    bool beginDocument(QPainter& painter) override;
    void beginNextPage(QPainter& painter) override;

private:
    [[nodiscard]] QSize pageSize() const;
    [[nodiscard]] QImage blankPage() const;

    QSizeF m_portraitTwips;
    double m_dpi;
    Orientation m_orientation;
    std::vector<QImage> m_pages;
};

} // namespace printing
