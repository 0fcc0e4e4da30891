#pragma once

#include "platform/pim/PimStore.h"

#include <optional>

class QWidget;

namespace common {
class FieldBinder;
}

// The ways out of the contacts window: the linked card of the desktop's address book, the four e-mail buttons and
// the two web boxes.
namespace contacts {

class frmContacts;

// Adds the e-mail buttons and the double-click of the web boxes, and shows the Outlook button
// when the store is the mail client (its prompt setting is read now, for the window's life).
void wireContactLinks(frmContacts& form);

// After a save: writes the contact into its linked card (or a new one) and stores the link. A blank full name
// does nothing; the OutlookPrompt question may stop it; any failure shows "Address Book Update Error".
void UpdateOutlookContact(frmContacts& form, common::FieldBinder& binder);

} // namespace contacts
