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

// What becomes of a linked contact's card in the address-book folder when the contact is deleted.
struct CardOnDelete
{
    QString entryId;
    std::optional<platform::pim::StoredContact> card; // the card, when the folder holds it
    bool remove = false;                              // the user chose to delete it too
};
// Asked before the contact goes: when the folder is set and holds the contact's card, whether to delete the card
// there too (default No). A contact without a link gives an empty answer. No outside program is started.
[[nodiscard]] CardOnDelete AskAboutCard(const QString& entryId);
// Before the contact's row is deleted: its card is written down as deleted here (also one about to be deleted, in
// case the program is stopped before), so that the import does not offer it as a new contact. Says so when it
// cannot be.
void KeepCardAsDeleted(const CardOnDelete& choice);
// After the row is gone: deletes the card the user chose to delete, in the folder's own way; a card that cannot
// be deleted is kept as deleted here and the user is told why.
void RemoveChosenCard(const CardOnDelete& choice);

} // namespace contacts
