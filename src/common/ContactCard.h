#pragma once

#include "platform/pim/PimStore.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

// A contact as a card of the desktop's address book (the folder store): one mapping from the contact's fields to
// card properties, used when a saved contact updates its linked card and by the contacts export.
namespace contacts {

// The text of a contact field by its name in table Contacts ("FirstName", "HomeAddressCity", "SORTNAME", ...);
// an empty text clears the card's property.
using ContactFieldText = std::function<QString(const QString& field)>;

// Writes every mapped field into the card. The birthday: a card holding 1 January 1900 loses it (no date); a box
// text other than "", "01/01/1900" and "01/01/4501" that reads as a date (`dateDisplay`, then the locale) replaces
// it. The gender: "MALE" in any case M, "FEMALE" F, anything else U. Fields without a standard property go to X-
// properties, which the store keeps. The categories are the contact's Category (else its Categories list); a
// business contact (its "Private" text false) is marked KIND:org and X-ABSHOWAS:COMPANY and shows its company as
// FN; its contact person ("Contact") is a RELATED of type contact.
// `fields` Window writes what the contact window shows; All also the fields only the address-book exchange
// carries (notes, categories, anniversary, address labels and the rarer ones), which a window save must not clear.
enum class CardFields { Window, All };
// The property of a full name the book keeps in a form its names do not give (ownFullName), which the imports keep.
inline constexpr char kOwnFullName[] = "X-ZELTO-FULLNAME";
void contactToCard(platform::pim::VCard& card, const ContactFieldText& field, const QString& dateDisplay,
                   CardFields fields = CardFields::Window);

// Reads back what contactToCard wrote, by field name ("" for a field the card does not hold); "Fullname" is FN,
// "Anniversary" also a vCard 4.0 ANNIVERSARY.
[[nodiscard]] QString cardField(const platform::pim::VCard& card, const QString& field);
// Every field the card holds, read in one pass, by the field's name in capitals ("LASTNAME", "BIRTHDAY", ...);
// the values cardField gives, for a reader of thousands of cards.
[[nodiscard]] QHash<QString, QString> cardFields(const platform::pim::VCard& card);

// The link a contact keeps: the card's UID (ENTRYID) and its REV as the store's modification text
// (LastModificationTime, platform::pim::modificationText with the short date format).
struct CardLink
{
    QString entryId;
    QString modified;
};

// Updates the card linked by `entryId` in the store's default contacts folder, or writes a new card there when
// none has that UID in that folder (a card moved elsewhere is left alone and the link moves to the new one).
// No value with the reason in `error` when the store is not set up or cannot be written.
[[nodiscard]] std::optional<CardLink> UpdateOutlookContact(platform::pim::PimStore& store, const QString& entryId,
                                                           const ContactFieldText& field, const QString& dateDisplay,
                                                           QString* error = nullptr,
                                                           const QDateTime& now = QDateTime::currentDateTimeUtc());

// The web text a double-click opens: one with "http", "www" or "//" (exact case); "www." first gets "http://".
// Only http and https addresses open; none for anything else.
[[nodiscard]] std::optional<QString> webAddressToOpen(const QString& text);

} // namespace contacts
