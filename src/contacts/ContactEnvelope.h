#pragma once

#include "contacts/ContactLabels.h"

class QWidget;

namespace contacts {

// The contact window's envelope button: the label window in envelope mode, addressed from the boxes, shown
// modally over `parent`.
void ShowEnvelopeWindow(QWidget* parent, const EnvelopeBoxes& boxes);

} // namespace contacts
