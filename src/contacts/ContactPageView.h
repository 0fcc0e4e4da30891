#pragma once

namespace contacts {

class frmContacts;

// The View button: writes CONTACT.HTML into the app home from the boxes as they stand and the contact's picture
// sets, then hands it to the browser. False when the page could not be written (a message said why).
bool ViewContactPage(frmContacts& form);

} // namespace contacts
