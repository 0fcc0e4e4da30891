#include "startup/SetupWidgets.h"

#include "common/SettingsFile.h"
#include "data/Globals.h"

#include <QComboBox>
#include <QEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QWidget>

namespace startup {

namespace {

void paintBackground(QWidget& control, const QColor& colour)
{
    QPalette palette = control.palette();
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Button, colour);
    control.setPalette(palette);
}

} // namespace

void setControlColour(QWidget& control, const QString& colourText)
{
    if (const std::optional<std::int32_t> number = common::ParseColourNumber(colourText))
        paintBackground(control, common::ColourFromNumber(*number));
}

void showComboText(QComboBox& box, const QString& text)
{
    const int index = box.findText(text, Qt::MatchExactly);
    if (index >= 0)
        box.setCurrentIndex(index);
    else if (box.isEditable())
        box.setEditText(text);
}

ColourSample::ColourSample(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    setAutoFillBackground(true);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setMinimumWidth(120);
    setColourNumber(m_number);
}

void ColourSample::setColourNumber(std::int32_t number)
{
    m_number = number;
    paintBackground(*this, common::ColourFromNumber(number));
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}

void FocusColouring::watch(QWidget& control)
{
    control.installEventFilter(this);
}

bool FocusColouring::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* control = qobject_cast<QWidget*>(watched)) {
        if (event->type() == QEvent::FocusIn)
            setControlColour(*control, data::appGlobals().EditFieldColour);
        else if (event->type() == QEvent::FocusOut)
            setControlColour(*control, data::appGlobals().DefaultFieldColour);
    }
    return QObject::eventFilter(watched, event);
}

DoubleClickAction::DoubleClickAction(QWidget& control, std::function<void()> action)
    : QObject(&control), m_action(std::move(action))
{
    control.installEventFilter(this);
}

bool DoubleClickAction::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        m_action();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace startup
