/*
 * Builds the address from the boxes, hands it to a label window in envelope mode, and returns once
 * that closes.
 */
#include "contacts/ContactEnvelope.h"

#include "contacts/frmLabels.h"

namespace contacts {

void ShowEnvelopeWindow(QWidget* parent, const EnvelopeBoxes& boxes)
{
    frmLabels envelope(parent, frmLabels::Mode::Envelope);
    envelope.setEnvelopeAddress(envelopeAddress(boxes));
    envelope.exec();
}

} // namespace contacts
