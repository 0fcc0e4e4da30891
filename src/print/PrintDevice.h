#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A drawing surface with the vocabulary of the classic printer object: the script player and the facade
// speak to it in scale units through PrinterObject; the device itself works in its own dots.
namespace printing {

struct FontSpec
{
    QString name = QStringLiteral("Times New Roman");
    double size = 10; // points
    bool bold = false;
    bool underline = false;

    bool operator==(const FontSpec&) const = default;
};

// Pen styles in the classic numbering: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 invisible,
// 6 inside solid. Pen mix modes: 13 copy pen is the normal one.
struct PenSpec
{
    QColor colour = Qt::black;
    int drawStyle = 0;
    int drawMode = 13;
};

enum class Orientation { Portrait = 1, Landscape = 2 };

class PrintDevice
{
public:
    virtual ~PrintDevice() = default;

    // Dots per inch of the device's own coordinates.
    [[nodiscard]] virtual double dotsPerInch() const = 0;
    // The printable area in dots, for the device's present orientation; the script's origin is its top left.
    [[nodiscard]] virtual QSizeF printableDots() const = 0;
    // The whole sheet in twips, for the present orientation.
    [[nodiscard]] virtual QSizeF paperTwips() const = 0;
    [[nodiscard]] virtual Orientation orientation() const = 0;
    virtual void setOrientation(Orientation orientation) = 0;
    // Width and height of a text in dots; the height is the font's line height.
    [[nodiscard]] virtual QSizeF textDots(const QString& text, const FontSpec& font) const = 0;

    // Drawing, in dots. A device opens its document at the first drawing call.
    virtual void drawText(QPointF topLeft, const QString& text, const FontSpec& font, QColor colour) = 0;
    virtual void drawLine(QPointF from, QPointF to, const PenSpec& pen) = 0;
    virtual void drawBox(const QRectF& box, const PenSpec& pen) = 0;
    virtual void fillBox(const QRectF& box, QColor colour) = 0;
    virtual void drawPicture(const QRectF& target, const QImage& picture) = 0;
    // The page ends; the next page begins only when something is drawn on it, so no blank page trails a job.
    virtual void newPage() = 0;
    // The document ends (a printer job is sent). A document on which nothing was drawn produces nothing.
    virtual void endDoc() = 0;
    // A surface that shows one page at a time starts it anew, blank; a printer has nothing to clear.
    virtual void clearPage() {}
};

// Scale modes: 0 user-defined, 1 twip, 2 point, 3 pixel (a device dot), 4 character (120 x 240 twips),
// 5 inch, 6 millimetre, 7 centimetre.
enum class ScaleMode {
    User = 0,
    Twip = 1,
    Point = 2,
    Pixel = 3,
    Character = 4,
    Inch = 5,
    Millimetre = 6,
    Centimetre = 7
};

// The printer object of the classic runtime over a device: current position, font, colours, orientation and
// scale mode, with every position and size in the current scale units.
class PrinterObject
{
public:
    explicit PrinterObject(PrintDevice& device) : m_device(device) {}

    [[nodiscard]] PrintDevice& device() const { return m_device; }

    double currentX = 0;
    double currentY = 0;
    FontSpec font;
    QRgb foreColor = qRgb(0, 0, 0);
    int drawMode = 13;
    int drawStyle = 0;

    // Back to the defaults of a fresh surface: Times New Roman 10, black, copy pen, solid, twips, (0, 0).
    void resetDefaults();

    [[nodiscard]] int scaleMode() const { return m_scaleMode; }
    // Modes outside 0 to 7 are refused (false), as the runtime raised an error.
    bool setScaleMode(int mode);
    // Switches to user-defined units with this page width; the height keeps its present value.
    void setScaleWidth(double width);
    [[nodiscard]] double scaleWidth() const;
    [[nodiscard]] double scaleHeight() const;

    [[nodiscard]] int orientation() const { return static_cast<int>(m_device.orientation()); }
    // 1 portrait, 2 landscape; other values are refused (false).
    bool setOrientation(int orientation);

    [[nodiscard]] double textWidth(const QString& text) const;
    [[nodiscard]] double textHeight(const QString& text) const;

    // Drawing at scale-unit positions.
    void printText(double x, double y, const QString& text);
    void line(double x1, double y1, double x2, double y2, QRgb colour);
    void box(double x1, double y1, double x2, double y2, QRgb colour);
    void fillBox(double x1, double y1, double x2, double y2, QRgb colour);
    void picture(double x, double y, double width, double height, const QImage& image);
    // The natural size of a picture in scale units (its own dots per metre, 96 dpi when it has none).
    [[nodiscard]] QSizeF naturalSize(const QImage& image) const;

private:
    [[nodiscard]] double dotsPerUnitX() const;
    [[nodiscard]] double dotsPerUnitY() const;
    [[nodiscard]] QPointF toDots(double x, double y) const;
    [[nodiscard]] QRectF boxDots(double x1, double y1, double x2, double y2) const;
    [[nodiscard]] PenSpec pen(QRgb colour) const;

    PrintDevice& m_device;
    int m_scaleMode = 1;
    double m_userWidth = 0;
    double m_userHeight = 0;
};

} // namespace printing
