#pragma once

#include "platform/pim/PimStore.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// A contact as a card of the desktop's address book (the folder store): one mapping from the contact's fields to
// card properties, used when a saved contact updates its linked card and by the contacts export.
namespace contacts {

// The text of a contact field by its name in table Contacts ("FirstName", "HomeAddressCity", "SORTNAME", ...);
// an empty text clears the card's property.
using ContactFieldText = std::function<QString(const QString& field)>;
// Beside the fields: the surname and company as the user typed them in the window just saved, before the book put
// them in capitals; empty where not known. The card carries that spelling.
inline constexpr char kTypedLastName[] = "TypedLastName";
inline constexpr char kTypedCompanyName[] = "TypedCompanyName";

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

// The categories a card carries for the contact: the list it brought (Categories, "Rodina,Přátelé,Škola" or
// "Family;Golf") while it names the contact's category (Category) or the contact has none, else the category alone.
// The program's placeholder for a contact without one ("UnCategorised", as the contacts window shows and stores it)
// is no category of the card's.
inline constexpr char kNoCategory[] = "UnCategorised";
[[nodiscard]] QStringList categoryList(const QString& category, const QString& categories);
// The Categories list after the contact's category changed from `before` to `after` in the category box: the old
// item replaced in its place by the new one, other items kept, so that the list and the card carry the same.
[[nodiscard]] QString categoriesAfterChange(const QString& categories, const QString& before, const QString& after);
// The notes a card carries: the notes box (NOTES), and the notes only the exchange used to show (Body) where they
// hold text the box does not.
[[nodiscard]] QString contactNotes(const QString& notes, const QString& body);
// The picture file a card carries as its photo, by the contact's FILENAME: none for no picture, one not found, or
// the program's own sample pictures.
[[nodiscard]] QString pictureFile(const QString& stored);

// Reads back what contactToCard wrote, by field name ("" for a field the card does not hold); "Fullname" is FN,
// "Anniversary" also a vCard 4.0 ANNIVERSARY.
[[nodiscard]] QString cardField(const platform::pim::VCard& card, const QString& field);
// Every field the card holds, read in one pass, by the field's name in capitals ("LASTNAME", "BIRTHDAY", ...);
// the values cardField gives, for a reader of thousands of cards.
[[nodiscard]] QHash<QString, QString> cardFields(const platform::pim::VCard& card);

// A contact and its card are two copies of one record (data/FieldMerge.h): what each holds is compared as the card's
// terms, the value a card gives each field of the book it carries, by the field's name in capitals
// ("EMAIL1ADDRESS", "HOMEADDRESSSTREET"), as the card writes it: its spelling, letter case and full length. Besides:
// FULLNAME is FN; BODY the card's NOTE; CATEGORIES the list, joined by ","; BIRTHDAY and ANNIVERSARY yyyy-mm-dd (or
// as written, for a day without a year); GENDER "M", "F" or "U"; KIND "org" for an organisation's card or "";
// PHOTO a digest of the photo's picture.
using CardTerms = QHash<QString, QString>;
// Every term a card sync compares, in the order a new card's lines are written.
[[nodiscard]] const QStringList& termKeys();

// Where a term stands in its card: the property (its index in VCard::properties) and the part of the value (-1:
// the whole value); none (-1) for a term without a line of its own.
struct TermPlace
{
    qsizetype property = -1;
    int part = -1;
};
// A value of another address book's line (EMAIL;TYPE=home, TEL;TYPE=cell,voice, ADR;TYPE=HOME): the field of its
// kind that the card's own lines leave free, and where it stands (property -1 for the whole address of an ADR,
// which no line of its own carries).
struct LooseValue
{
    QString field;
    QString text;
    qsizetype property = -1;
    int part = -1;
};
// How a line of another address book is placed: a line of the property whose TYPE holds every one of `words`
// (comma-separated, "" for any) fills the first of `fields` (term keys, comma-separated) that is free; the first
// shape of the property that fits places it. Types the book does not know ("X-_$!<Other>!$_", "X-Oma") are passed
// over. The reader's own list, in the order it tries them.
struct LineShape
{
    const char* property;
    const char* words;
    const char* fields;
};
[[nodiscard]] const QList<LineShape>& looseLineShapes();
struct CardReading
{
    QHash<QString, QString> fields; // what the card's own lines give, as cardFields gives it
    QList<LooseValue> loose;        // what other address books' lines give, in the card's order
    CardTerms terms;                // every term, "" for one the card does not give
    QHash<QString, TermPlace> places;
    // Lines of kinds the book keeps (mail addresses, numbers, addresses, web and chat addresses) that it has no
    // field left for, a sixth mail address, a third mobile: their property names, in the card's order. They stay in
    // the card, never dropped.
    QStringList unplaced;
};
// How much of a card is read: its values alone (fields and loose, without places, for a reader of thousands of cards
// that lists few), or its terms and where each stands too; Held: the terms the card gives alone, without places (a
// reader of thousands of new cards that asks each term by value), and the lines left over.
enum class CardDetail { Values, Places, Held };
[[nodiscard]] CardReading readCard(const platform::pim::VCard& card, CardDetail detail = CardDetail::Places);
// readCard, handing the card's values (fields and loose) to `values` before its terms are read; the terms are then
// made from the fields themselves, which the reading no longer holds: a reader of thousands of cards that needs the
// values only until then spares a copy of each card's fields. `values` keeps no share of the fields it is given.
[[nodiscard]] CardReading readCard(const platform::pim::VCard& card, CardDetail detail,
                                   const std::function<void(const CardReading&)>& values);

// A linked card's values matched to the agreed ones (`base`) by value: a mail address, number or web address the
// agreed state has in another field of its kind than the card's lines now give it, is read into that field, with
// where it stands, so that another program's new TYPE, group name or order of lines is no change. The keys moved.
QStringList matchAgreed(CardTerms& terms, QHash<QString, TermPlace>* places, const QVariantMap& base);

// The terms the contact's row gives its card (`field`, as contactToCard reads it). A value the book holds as it
// stores the card's (cut to its field, in its letter case, with its apostrophes) is the card's, or the agreed one
// (`base`) while the book holds that: the book's cut of a longer value is never taken for a change of it. A date
// box without a day or a contact without a picture have no say: the card's stands.
[[nodiscard]] CardTerms bookTerms(const CardTerms& card, const std::optional<QVariantMap>& base,
                                  const ContactFieldText& field, const QString& dateDisplay);

// A card's photo as a picture file would hold it: its bytes, the file ending of its kind ("jpg", "png", "gif") and
// its digest (the PHOTO term). None for a card without one, or one that only names a picture elsewhere.
struct CardPhoto
{
    QByteArray bytes;
    QString suffix;
    QString digest;
};
[[nodiscard]] std::optional<CardPhoto> cardPhoto(const platform::pim::VCard& card);

// Beside the terms, a base keeps the book's own file-as (SORTNAME) as it was when the two agreed: the card's
// X-FILE-AS follows the book's key when that changes, and a card without one gets none for a key only derived.
[[nodiscard]] QVariantMap withBookKeys(QVariantMap base, const QString& bookSortName);
// The same base as the table keeps it, made from a card's terms (every term, "" for one they lack) without the map:
// data::baseText(withBookKeys(common::termsAsBase(terms), bookSortName)).
[[nodiscard]] QString agreedText(const CardTerms& terms, const QString& bookSortName);

// The changes that put the `keys` of `values` into the card, each into the line that carries it: the card's own line
// for that value (EMAIL;TYPE=home stays EMAIL;TYPE=home, its parameters kept), else a new line of this program's
// kinds; an emptied value takes its line out (or its part). Every other line stays as it is.
[[nodiscard]] QList<platform::pim::CardEdit> termEdits(const platform::pim::VCard& card, const CardReading& reading,
                                                       const CardTerms& values, const QStringList& keys,
                                                       const ContactFieldText& field);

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
