#pragma once

#include "common/BusyProgress.h"
#include "platform/WaitCursor.h"

#include <QColor>
#include <QFrame>
#include <QString>
#include <optional>

class QPaintEvent;

namespace common {

// A sunken status panel whose text can stand over a flood bar: the main window's busy indicator.
class FloodPanel : public QFrame
{
    Q_OBJECT

public:
    explicit FloodPanel(QWidget* parent = nullptr);

    [[nodiscard]] QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // 0: no bar, 1: the bar is shown.
    [[nodiscard]] int floodType() const { return m_floodType; }
    void setFloodType(int type);
    // 0 to 100, the filled part of the bar.
    [[nodiscard]] int floodPercent() const { return m_floodPercent; }
    void setFloodPercent(int percent);
    [[nodiscard]] QColor floodColour() const { return m_floodColour; }
    void setFloodColour(const QColor& colour);
    // The colour of the text.
    [[nodiscard]] QColor foreColour() const { return m_foreColour; }
    void setForeColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    int m_floodType = 0;
    int m_floodPercent = 0;
    QColor m_floodColour = Qt::blue;
    QColor m_foreColour = Qt::black;
};

// On: percent 0, white text, blue bar, bar shown. Off: black text, no bar; percent and bar colour stay.
void ShowBusyIndicator(FloodPanel& panel, bool on);

// Shows a run's progress on a flood panel with the wait cursor, and lets pending window messages through after
// each step so the bar repaints and other windows stay usable. The run's own starting controls should be
// disabled meanwhile, since those messages may click them.
class FloodPanelProgress final : public BusyProgress
{
public:
    explicit FloodPanelProgress(FloodPanel& panel) : m_panel(panel) {}
    void begin() override;
    void percent(int done) override;
    void end() override;

private:
    FloodPanel& m_panel;
    std::optional<platform::WaitCursor> m_waitCursor;
};

} // namespace common
