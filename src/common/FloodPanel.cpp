/*
 * Draws a status text over a bar that fills from the left, and drives it during a long run. The
 * setters store a value and schedule a repaint; paintEvent draws from the stored values, the bar
 * before the text. FloodPanelProgress holds the wait cursor from begin() to end().
 */
#include "common/FloodPanel.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>

namespace common {

FloodPanel::FloodPanel(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void FloodPanel::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void FloodPanel::setFloodType(int type)
{
    m_floodType = type;
    update();
}

void FloodPanel::setFloodPercent(int percent)
{
    m_floodPercent = std::clamp(percent, 0, 100);
    update();
}

void FloodPanel::setFloodColour(const QColor& colour)
{
    m_floodColour = colour;
    update();
}

void FloodPanel::setForeColour(const QColor& colour)
{
    m_foreColour = colour;
    update();
}

void FloodPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    if (m_floodType != 0) {
        QRect bar = area;
        // Whole-number division rounds down: 250 pixels at 33 percent give 82.
        bar.setWidth(area.width() * m_floodPercent / 100);
        painter.fillRect(bar, m_floodColour);
    }
    painter.setPen(m_foreColour);
    painter.drawText(area.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, m_caption);
}

void ShowBusyIndicator(FloodPanel& panel, bool on)
{
    if (on) {
        panel.setFloodPercent(0);
        panel.setForeColour(Qt::white);
        panel.setFloodColour(Qt::blue);
        panel.setFloodType(1);
    } else {
        panel.setForeColour(Qt::black);
        panel.setFloodType(0);
    }
}

void FloodPanelProgress::begin()
{
    // A second begin() before end() keeps the cursor already held.
    if (!m_waitCursor)
        m_waitCursor.emplace();
    ShowBusyIndicator(m_panel, true);
}

void FloodPanelProgress::percent(int done)
{
    m_panel.setFloodPercent(done);
    // The setter only schedules the repaint; handling events here gets it drawn while the run
    // still occupies the thread.
    QCoreApplication::processEvents();
}

void FloodPanelProgress::end()
{
    ShowBusyIndicator(m_panel, false);
    m_waitCursor.reset();
    QCoreApplication::processEvents();
}

} // namespace common
