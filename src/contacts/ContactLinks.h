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

// After a save: writes what the contact changed since it last agreed with its card into that card, in the card's own
// file (a new card when it has none), and stores the link and the agreed state with the contact's row. A field the
// card changed too asks. A blank full name does nothing; the OutlookPrompt question may stop it; any failure shows
// "Address Book Update Error".
void UpdateOutlookContact(frmContacts& form, common::FieldBinder& binder);

} // namespace contacts
