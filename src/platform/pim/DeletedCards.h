#pragma once

#include <QSet>
#include <QString>

// The cards whose contact the contact book deleted while the card stayed in the address-book folder (the user kept
// it, or it could not be removed). The import does not offer such a card as a new contact. The list lies beside
// the contact book, so a copy of the data folder keeps it, and holds one entry id a line.
namespace platform::pim {

// The list of the contact book at `contactsDatabase`: "<name>-DELETED-CARDS.TXT" in its folder.
[[nodiscard]] QString deletedCardsFile(const QString& contactsDatabase);

// The entry ids the list holds; none when there is no list or it cannot be read.
[[nodiscard]] QSet<QString> readDeletedCards(const QString& file);

// Adds the entry id to the list, made owner-only when new. A line is appended in one write, so a second copy of
// the program adding at the same time loses nothing. False when it cannot be written.
[[nodiscard]] bool recordDeletedCard(const QString& file, const QString& entryId);

} // namespace platform::pim
