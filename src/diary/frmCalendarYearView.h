#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

namespace diary {

// The year view's panel (picCalendar): draws the twelve small months at their twip positions and reports
// where the pointer moves, in twips inside the panel.
class YearViewPanel : public QWidget
{
    Q_OBJECT

public:
    struct Text
    {
        QPoint twips; // top-left of the text
        QString text;
        int pointSize = 7;
    };

    explicit YearViewPanel(QWidget* parent = nullptr);

    // Clears the drawing and draws these texts instead.
    void setTexts(QList<Text> texts);
    [[nodiscard]] const QList<Text>& texts() const { return m_texts; }
    [[nodiscard]] QColor background() const;

Q_SIGNALS:
    void pointerMoved(QPoint twips);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QList<Text> m_texts;
};

} // namespace diary
