#pragma once

#include "common/DatePickerModel.h"

#include <QColor>
#include <QWidget>

// The month grid of the date picker and of Zeltonote's calendar: a row of day names, then six rows of seven
// day cells, Sunday first, separated by 15-twip gaps in the grid's background colour. It draws the cells it is
// given and reports clicks; the keyboard moves the choice (arrows), and Enter asks for it to be taken.
namespace common {

struct MonthGridStyle
{
    QColor background{0, 0, 0};
    int firstRowTopTwips = 240;
};

// Zeltonote's calendar: a light grey grid whose day cells start higher.
[[nodiscard]] MonthGridStyle stickyCalendarGridStyle();

class MonthGrid : public QWidget
{
    Q_OBJECT

public:
    explicit MonthGrid(QWidget* parent = nullptr, MonthGridStyle style = {});

    void setCells(const MonthCells& cells);
    [[nodiscard]] const MonthCells& cells() const { return m_cells; }
    // Cell 0-41 under a point of the widget; -1 for none (day names, gaps).
    [[nodiscard]] int cellAt(QPoint position) const;
    [[nodiscard]] QRect cellRect(int index) const;
    [[nodiscard]] QSize sizeHint() const override;

Q_SIGNALS:
    void dayClicked(int index);
    // Enter or Return on the grid.
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    [[nodiscard]] int currentCell() const;
    [[nodiscard]] int px(int twips) const;

    MonthGridStyle m_style;
    MonthCells m_cells{};
};

} // namespace common
