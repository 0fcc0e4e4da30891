/*
 * Recolours watched controls as the focus comes and goes; one object can serve many controls,
 * since eventFilter() acts on whichever one the event was sent to.
 */
#include "common/FocusColouring.h"

#include "common/FormHelpers.h"
#include "data/Globals.h"

#include <QEvent>
#include <QWidget>

namespace common {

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
    // The base returns false, so the control still handles the event itself.
    return QObject::eventFilter(watched, event);
}

} // namespace common
