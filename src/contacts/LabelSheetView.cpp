/*
 * Draws a sheet of 14 numbered label places and passes the number of a clicked place to onPlace,
 * and draws the note panel of the same window. Painting and hit testing both take their rectangles
 * from placeRect, so the drawn labels and the clickable areas agree. Nothing is cached: the
 * geometry is worked out from the current widget size on each call, so a resize needs no extra
 * step.
 */
#include "contacts/LabelSheetView.h"

#include "common/EdgedText.h"
#include "platform/PictureFile.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace contacts {

namespace {

constexpr const char* kNoteLines[] = {
    "If a contact has an address missing or incomplete then you will need to go to that contact",
    "and ensure that the Postal Address is completed."};

QFont bold(QFont font)
{
    font.setBold(true);
    return font;
}

constexpr int kMargin = 8;
constexpr int kGap = 6;

} // namespace

LabelSheetView::LabelSheetView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture1"));
    setMinimumSize(120, 160);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Click on Label #"));
}

QRect LabelSheetView::placeRect(int place) const
{
    if (place < 1 || place > 14)
        return {};
    // Integer division leaves spare pixels at the right and bottom. At 200 x 260, w is (200 - 16 -
    // 6) / 2 = 89 and h is (260 - 16 - 36) / 7 = 29; place 4 has column 1 and row 1, so it starts
    // at x 8 + 95 = 103 and y 8 + 35 = 43.
    const int w = (width() - 2 * kMargin - kGap) / 2;
    const int h = (height() - 2 * kMargin - 6 * kGap) / 7;
    const int column = (place - 1) % 2;
    const int row = (place - 1) / 2;
    return {kMargin + column * (w + kGap), kMargin + row * (h + kGap), w, h};
}

int LabelSheetView::placeAt(const QPoint& point) const
{
    // The margins and gaps belong to no place, so a click there falls through to 0 and
    // mousePressEvent ignores it.
    for (int place = 1; place <= 14; ++place) {
        if (placeRect(place).contains(point))
            return place;
    }
    return 0;
}

void LabelSheetView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QPen(Qt::darkGray, 1));
    // A one-pixel outline reaches one pixel beyond the rectangle's size, so without the adjustment
    // the right and bottom edges would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont font = bold(painter.font());
    painter.setFont(font);
    for (int place = 1; place <= 14; ++place) {
        const QRect r = placeRect(place);
        painter.setPen(QPen(Qt::gray, 1));
        painter.setBrush(QColor(250, 250, 235));
        painter.drawRoundedRect(r, 4, 4);
        painter.setPen(Qt::black);
        painter.drawText(r, Qt::AlignCenter, QString::number(place));
    }
}

void LabelSheetView::mousePressEvent(QMouseEvent* event)
{
    const int place = placeAt(event->position().toPoint());
    // An unset onPlace is skipped, since calling an empty std::function throws.
    if (place > 0 && onPlace)
        onPlace(place);
}

LabelNotePanel::LabelNotePanel(const QString& paperFile, const QString& programName, QWidget* parent)
    : QWidget(parent), m_paper(platform::readPicture(paperFile)), m_programName(programName)
{
    setObjectName(QStringLiteral("picAdvert"));
    // Never narrower than the note's longest line, so no window cuts it off.
    const QFontMetrics metrics(bold(font()));
    int width = 0;
    for (const char* text : kNoteLines)
        width = std::max(width, metrics.horizontalAdvance(QString::fromLatin1(text)));
    // The 8 pixels are the 4 to the left of the text, where paintEvent starts it, and as many to
    // the right.
    setMinimumSize(width + 8, sizeHint().height());
}

QSize LabelNotePanel::sizeHint() const
{
    // 1800 twips high.
    return {400, 120};
}

void LabelNotePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_paper.isNull())
        painter.fillRect(rect(), QColor(235, 228, 205));
    else
        painter.drawImage(rect(), m_paper);
    QFont font = bold(painter.font());
    painter.setFont(font);
    const int line = painter.fontMetrics().lineSpacing();
    int y = 4 + painter.fontMetrics().ascent();
    painter.setPen(QColor(255, 0, 0));
    painter.drawText(4, y, QStringLiteral("PLEASE NOTE:"));
    painter.setPen(QColor(0, 0, 255));
    for (const char* text : kNoteLines) {
        y += line;
        painter.drawText(4, y, QString::fromLatin1(text));
    }
    font.setPointSize(16);
    painter.setFont(font);
    // 50 twips in, 1100 twips down.
    common::drawEdgedText(painter, QPoint(3, 73 + painter.fontMetrics().ascent()), m_programName, Qt::white);
}

} // namespace contacts
