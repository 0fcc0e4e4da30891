#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <initializer_list>
#include <vector>

// A surface that text is printed on at a current position, as into a picture box: Cls clears it, Print writes
// at CurrentX/CurrentY in the current font and colour and moves the position on. What is printed stays until the
// next Cls, also across resizes. Positions and sizes are in twips.
class DetailsCanvas : public QWidget
{
    Q_OBJECT

public:
    // A font as the canvas prints with it; by default the canvas's own.
    struct Font
    {
        QString name = QStringLiteral("Arial");
        double points = 8;
        bool bold = false;
    };

    // One Print, as it was drawn; kept until the next Cls (for tests and the accessible description).
    struct Printed
    {
        QString text;
        QPoint at; // twips
        std::int32_t colour = 0;
        bool bold = false;
        double size = 8;
        QString font;
    };

    explicit DetailsCanvas(QWidget* parent = nullptr);

    // The picture drawn unscaled at the top left under every print; none: the background colour alone.
    void setBackgroundPicture(const QString& file);
    void setBackgroundColour(const QColor& colour);

    void Cls();
    // Prints the text; each CR LF (or LF) starts a new line at the left edge. With `endLine` the position then
    // goes to the start of the next line, else it stays after the text.
    void Print(const QString& text, bool endLine = true);

    int CurrentX = 0;
    int CurrentY = 0;
    void setFontName(const QString& name);
    void setFontSize(double points);
    void setFontBold(bool bold);
    // A colour number (red in the low byte).
    void setForeColor(std::int32_t colour);
    [[nodiscard]] double fontSize() const { return m_fontSize; }
    [[nodiscard]] bool fontBold() const { return m_bold; }

    // The inner size in twips.
    [[nodiscard]] int scaleWidth() const;
    [[nodiscard]] int scaleHeight() const;
    // The height of a line of the current font, in twips.
    [[nodiscard]] int textHeight() const;

    // Finds the fonts and draws their common letters once, out of sight: the first text printed in them later then
    // does not wait for the font files to be looked up and read.
    void prepareFonts(std::initializer_list<Font> fonts) const;

    [[nodiscard]] const std::vector<Printed>& printed() const { return m_printed; }
    // Counts every change of what the canvas shows: equal counts, nothing was drawn between.
    [[nodiscard]] quint64 drawings() const { return m_drawings; }
    // Everything printed since the last Cls, in order, one print per line.
    [[nodiscard]] QString printedText() const;

Q_SIGNALS:
    // A mouse button was released over the canvas, at `twips`.
    void mouseReleased(Qt::MouseButton button, QPoint twips);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    [[nodiscard]] int toPixels(int twips) const;
    [[nodiscard]] int toTwips(int pixels) const;
    void drew() { ++m_drawings; }

private:
    [[nodiscard]] static QFont qfont(const Font& font);
    [[nodiscard]] QFont currentFont() const;
    [[nodiscard]] double dpi() const;
    [[nodiscard]] QImage newBuffer(QSize pixels) const;
    void setBufferDpi(QImage& image) const;
    void drawBackground(QImage& image) const;
    void drawLine(const QString& line);

    QImage m_buffer;
    QImage m_background;
    QColor m_backgroundColour;
    QString m_fontName = Font{}.name;
    double m_fontSize = 8;
    bool m_bold = false;
    std::int32_t m_foreColour = 0;
    std::vector<Printed> m_printed;
    quint64 m_drawings = 0;
};
