/*
 * Paints a month as a row of day names over 42 cells and turns clicks and keys into signals. It
 * changes no marks itself: dayClicked only reports an index, and the listener must pass new cells
 * to setCells for a choice to show. Painting and hit testing both go through cellRect, so they
 * agree on where a cell lies.
 */
#include "common/MonthGrid.h"

#include "platform/Twips.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

namespace common {

namespace {

// Pitch is the distance between the starts of neighbouring cells. The last column ends at 6 * 360
// + 345 = 2505 of the 2580 twips of width.
constexpr int kCellPitchTwips = 360;
constexpr int kRowPitchTwips = 240;
constexpr int kCellWidthTwips = 345;
constexpr int kCellHeightTwips = 225;
constexpr int kGridWidthTwips = 2580;
constexpr int kGridHeightTwips = 1740;

const QColor kLightYellow(255, 255, 128);
const QColor kDarkRed(128, 0, 0);

QFont smallFont(const QFont& base)
{
    QFont font = base;
    font.setPointSizeF(6.75);
    return font;
}

} // namespace

MonthGridStyle stickyCalendarGridStyle()
{
    // The day names are 225 twips high, so a first row at 180 covers their lowest 45; paintEvent
    // draws the cells after the names.
    return {QColor(224, 224, 224), 180};
}

MonthGrid::MonthGrid(QWidget* parent, MonthGridStyle style) : QWidget(parent), m_style(style)
{
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("Pic"));
    setFixedSize(sizeHint());
}

QSize MonthGrid::sizeHint() const
{
    return {px(kGridWidthTwips), px(kGridHeightTwips)};
}

int MonthGrid::px(int twips) const
{
    return platform::twipsToPixels(twips, platform::logicalDpi(screen()));
}

void MonthGrid::setCells(const MonthCells& cells)
{
    m_cells = cells;
    update();
}

// Index 17 is column 3 of row 2: left 1080 and, with the default first row at 240, top 720 twips.
// An index out of range gives an empty rectangle.
QRect MonthGrid::cellRect(int index) const
{
    if (index < 0 || index >= kMonthCells)
        return {};
    const int left = kCellPitchTwips * (index % 7);
    const int top = m_style.firstRowTopTwips + kRowPitchTwips * (index / 7);
    return {px(left), px(top), px(kCellWidthTwips), px(kCellHeightTwips)};
}

int MonthGrid::cellAt(QPoint position) const
{
    for (int i = 0; i < kMonthCells; ++i) {
        if (cellRect(i).contains(position))
            return i;
    }
    return -1;
}

// The first cell marked in any way, chosen or clicked, is where the arrows start and the focus is
// drawn.
int MonthGrid::currentCell() const
{
    for (int i = 0; i < kMonthCells; ++i) {
        if (m_cells[static_cast<std::size_t>(i)].mark != DayCellMark::Ordinary)
            return i;
    }
    return -1;
}

void MonthGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_style.background);
    painter.setFont(smallFont(font()));

    // Day names, from the locale so they follow the user's language; Sunday first as the cells are.
    const QLocale locale;
    for (int i = 0; i < 7; ++i) {
        const QRect r(px(kCellPitchTwips * i), 0, px(kCellWidthTwips), px(kCellHeightTwips));
        painter.fillRect(r, palette().button());
        painter.setPen(palette().buttonText().color());
        // QLocale numbers the days from Monday as 1 to Sunday as 7, so column 0 asks for 7.
        painter.drawText(r, Qt::AlignCenter, locale.dayName(i == 0 ? 7 : i, QLocale::ShortFormat));
    }

    const int focused = hasFocus() ? currentCell() : -1;
    for (int i = 0; i < kMonthCells; ++i) {
        const DayCell& cell = m_cells[static_cast<std::size_t>(i)];
        const QRect r = cellRect(i);
        QColor back = kLightYellow;
        QColor text = Qt::black;
        if (cell.mark == DayCellMark::Chosen) {
            back = Qt::black;
            text = kLightYellow;
        } else if (cell.mark == DayCellMark::Clicked) {
            back = kDarkRed;
            text = palette().button().color();
        }
        painter.fillRect(r, back);
        if (cell.day != 0) {
            painter.setPen(text);
            painter.drawText(r, Qt::AlignCenter, QString::number(cell.day));
        }
        if (i == focused) {
            painter.setPen(QPen(text, 1, Qt::DotLine));
            // drawRect reaches one pixel past the width and height it is given, so taking 2 off
            // leaves the outline one pixel inside the cell on each side.
            painter.drawRect(r.adjusted(1, 1, -2, -2));
        }
    }
}

void MonthGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int index = cellAt(event->position().toPoint());
    // A press on a gap or a day name reports nothing, but one on a blank cell is still reported.
    if (index >= 0)
        Q_EMIT dayClicked(index);
}

void MonthGrid::keyPressEvent(QKeyEvent* event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
        step = -7;
        break;
    case Qt::Key_Down:
        step = 7;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT activated();
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    const int from = currentCell();
    // Left from a Sunday goes to the Saturday of the row above: 14 - 1 = 13. Up from cell 3 gives
    // -4, which the range check below drops.
    int target = from < 0 ? -1 : from + step;
    if (from < 0) {
        // Nothing marked (a month shown by scrolling in another year): start at day 1.
        for (int i = 0; i < kMonthCells && target < 0; ++i) {
            if (m_cells[static_cast<std::size_t>(i)].day == 1)
                target = i;
        }
    }
    // Stay inside the month: a step onto a blank cell does nothing.
    if (target >= 0 && target < kMonthCells && m_cells[static_cast<std::size_t>(target)].day != 0)
        Q_EMIT dayClicked(target);
}

} // namespace common
