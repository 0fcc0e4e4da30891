#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

// Pictures of the label window: the sheet of 14 labels to click a start place on, and the note panel.
namespace contacts {

// A drawn label sheet: 14 places in two columns and seven rows, odd numbers left; a click on a place hands
// its number to `onPlace`.
class LabelSheetView : public QWidget
{
public:
    explicit LabelSheetView(QWidget* parent = nullptr);

    std::function<void(int)> onPlace;

    // The place's rectangle in the widget, for 1 to 14; the place under `point`, or 0.
    [[nodiscard]] QRect placeRect(int place) const;
    [[nodiscard]] int placeAt(const QPoint& point) const;

    [[nodiscard]] QSize sizeHint() const override { return {200, 260}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

// The note along the foot of the label window: the reminder about incomplete addresses in bold, red and blue,
// over the paper picture (plain when the picture is missing), with the program's name in white.
class LabelNotePanel : public QWidget
{
public:
    LabelNotePanel(const QString& paperFile, const QString& programName, QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_paper;
    QString m_programName;
};

} // namespace contacts
