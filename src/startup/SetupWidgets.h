#pragma once

#include <QLabel>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class QComboBox;
class QWidget;

// Small widgets and event filters of the settings dialog.
namespace startup {

// Gives a control the background of a colour number held as decimal text; a text that is no colour number
// leaves it as it is.
void setControlColour(QWidget& control, const QString& colourText);

// A list takes a text as its choice when the text is one of its items; otherwise it keeps its choice, or, when
// the list can be typed into, shows the text.
void showComboText(QComboBox& box, const QString& text);

// A sample label that shows a colour number and keeps it exactly, desktop colour numbers included, so that a
// colour the user did not touch is saved as it was read.
class ColourSample : public QLabel
{
    Q_OBJECT

public:
    explicit ColourSample(const QString& caption, QWidget* parent = nullptr);

    [[nodiscard]] std::int32_t colourNumber() const { return m_number; }
    void setColourNumber(std::int32_t number);

private:
    std::int32_t m_number = 0xFFFFFF;
};

// A label that reports a mouse click.
class ClickableLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// Entry fields show which one has the focus: the edit colour on gaining it, the default colour on losing it.
// The colours are read from the running values at each change, so a colour saved meanwhile applies.
class FocusColouring : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    void watch(QWidget& control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Runs an action when the watched control is double-clicked.
class DoubleClickAction : public QObject
{
    Q_OBJECT

public:
    DoubleClickAction(QWidget& control, std::function<void()> action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_action;
};

} // namespace startup
