#pragma once

#include "common/ContactCard.h"
#include "common/ContactNameKeys.h"
#include "platform/pim/PimStore.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <span>
#include <utility>

// The 108 columns in which the transfer window lists address-book contacts, in both directions, and the text
// rules that turn a card's values into their cells. A column is known by its index only; headers and widths
// are for the eye.
namespace exchange::outlook {

enum class TextRule {
    Cut,          // the first `width` characters
    NameCutFirst, // cut, then ' → ` and trimmed (column 0)
    Name,         // ' → ` and trimmed, then cut
    NameCased,    // as Name, then the name case
    Date,         // a date, or empty for 1 January 1900 and 1 January 4501
    DateTime,     // the modification text, cut
    Gender,       // "FEMALE", "MALE" or empty
    Whole,        // the notes, whole
};

struct Column
{
    int index;
    const char* header;   // as shown, typos kept
    int importWidth;      // twips, the import preview's
    int exportWidth;      // twips, the export preview's
    const char* field;    // the Contacts field the export preview shows and the export sends
    const char* property; // the contact item property the import preview reads
    TextRule rule;
    int width;     // characters kept; 0 for no cut
    bool exported; // whether the export sends it to the store
};

inline constexpr int kColumnCount = 108; // 0 to 107; the export adds 108
inline constexpr int kEntryIdColumn = 107;
inline constexpr int kFileAsColumn = 41;
// Cells an import row carries beyond the columns shown: "org" for a card of an organisation, and the contact
// person the card names.
inline constexpr int kKindCell = 108;
inline constexpr int kContactPersonCell = 109;
// And, only where the card carries one, the full name its book keeps in its own form (contacts::ownFullName).
inline constexpr int kOwnFullNameCell = 110;
// And what the import needs of the card itself: its terms (termsCellText), its file relative to the folder, and
// what it holds beyond what the book keeps (words, one a line).
inline constexpr int kTermsCell = 111;
inline constexpr int kCardFileCell = 112;
inline constexpr int kLeftOutCell = 113;
// Cells an export row carries beyond its ID column: the contact's Private ("True" or "False"), its contact person
// and its category.
inline constexpr int kPrivateCell = 109;
inline constexpr int kExportContactCell = 110;
inline constexpr int kCategoryCell = 111;
// The card's UID of a linked contact changed here (empty for a new card), its Categories list and its picture.
inline constexpr int kExportLinkCell = 112;
inline constexpr int kCategoriesCell = 113;
inline constexpr int kPictureCell = 114;
// A name as two cards or a card and a contact are compared for namesakes: letter case and quotes aside.
[[nodiscard]] QString namesakeKey(QString name);
inline constexpr int kModifiedColumn = 71;
inline constexpr int kIdColumn = 108;
inline constexpr int kEntryIdCompared = 100; // entry ids match on their first 100 characters

[[nodiscard]] std::span<const Column> columns();
// The export's own column: "ZELTO ID#", 1000 twips, the contact's ID.
[[nodiscard]] const Column& idColumn();
// The column whose Contacts field is `field` (letter case ignored); null when none.
[[nodiscard]] const Column* columnOfField(const QString& field);

// What the rules need besides the value.
struct RuleSettings
{
    QString shortDateFormat; // "dd/mm/yyyy" or "mm/dd/yyyy"
    bool upperCase = false;  // ContactsUpperCase
    QString dateDisplay{};   // how the book's date boxes read (DateDisplay)
    QString folder{};        // the address-book folder: the import reads a card's photo from its file there
};

// The name case: capitals when set, else ProperCaseName in the contacts book.
[[nodiscard]] QString nameCase(const QString& text, bool upperCase);
// Whether a row names a business contact: its categories are "Business", it has a company and no last name, or
// its card is an organisation's.
[[nodiscard]] bool businessRow(const QString& categories, const QString& lastName, const QString& coAndFullName,
                               bool organisation);
// The names of a row's contact (its cells 0 to 4) as the book stores them, by the rule a typed name follows.
[[nodiscard]] contacts::NameBoxes rowNames(const QStringList& cells, bool business, bool upperCase);
// The cell of a text value by the column's rule (every rule but the dates and the gender).
[[nodiscard]] QString textCell(const Column& column, const QString& value, bool upperCase);
// A date cell: empty for no date and for the two dates that stand for none; the short date, with the long time
// when the time of day is not midnight.
[[nodiscard]] QString dateCell(const std::optional<QDateTime>& value, const QString& shortDateFormat);
// The gender cell of Outlook's number: 1 "FEMALE", 2 "MALE", anything else empty.
[[nodiscard]] QString genderCell(int value);

// The entry id as compared everywhere: its first 100 characters in capitals; empty for an empty id.
[[nodiscard]] QString entryKey(const QString& entryId);

// Values of other address books' cards, by the field they fill in capitals (contacts::readCard), in the card's order.
using LooseValues = QList<contacts::LooseValue>;

// The property values of one card, read in one pass: by the contact item's property name ("" when the card has
// none); names the card does not store (FileAs, the name orders) are derived from the name parts and the company.
class CardValues
{
public:
    explicit CardValues(const platform::pim::VCard& card);
    // The same from the card as already read (contacts::readCard).
    CardValues(const platform::pim::VCard& card, const contacts::CardReading& reading);
    [[nodiscard]] QString value(const QString& property) const;
    // The same for a name given in capitals.
    [[nodiscard]] QString upperValue(const QString& upperProperty) const;
    // Which derived name a name in capitals is (kStoredName for a stored one): a reader of thousands of cards
    // looks it up once per column and passes it on.
    static constexpr int kStoredName = -1;
    [[nodiscard]] static int derivedName(const QString& upperProperty);
    [[nodiscard]] QString upperValue(const QString& upperProperty, int derived) const;
    // The value of every column whose property the card stores (not a derived name), by column index, as
    // upperValue gives it: one look-up for each value the card holds rather than one for each column.
    [[nodiscard]] std::array<QString, kColumnCount> storedValues() const;
    // Whether the first name, the last name or the company is not blank. A card without N parts (or with blank
    // ones) takes the person's names from FN (contacts::splitFormattedName), with or without a company, unless
    // the card is the company's own.
    [[nodiscard]] bool hasName() const;
    // Whether the card files itself (its own file-as).
    [[nodiscard]] bool givesFileAs() const;

private:
    [[nodiscard]] QString field(const QString& upperName) const;

    QHash<QString, QString> m_fields;
    LooseValues m_loose;
    QString m_last;
    QString m_first;
    QString m_company;
    QString m_suffix;
    QString m_fullName;
    // The person's names put together, which several derived names share: made at the first asked for.
    struct JoinedNames
    {
        QString lastFirst;      // "last, first"
        QString lastFirstSpace; // "last first"
        QString noSpace;        // "lastfirst"
        QString noSpaceJoined;  // the same as a derived name alone gives it (trimmed, null when blank)
    };
    [[nodiscard]] const JoinedNames& joinedNames() const;
    mutable std::optional<JoinedNames> m_joined;
};

// A card's terms as one cell, and back.
[[nodiscard]] QString termsCellText(const contacts::CardTerms& terms);
[[nodiscard]] contacts::CardTerms termsOfCell(const QString& text);
// What a card holds beyond what the book keeps, in words: lines it has no field for (a sixth mail address, a third
// mobile, a second home address), values longer than their field.
[[nodiscard]] QStringList leftOutOfCard(const contacts::CardReading& reading);

// The 108 cells of a stored contact, and the two beyond them (kKindCell, kContactPersonCell).
[[nodiscard]] QStringList contactCells(const platform::pim::StoredContact& contact, const RuleSettings& settings);
[[nodiscard]] QStringList contactCells(const platform::pim::StoredContact& contact, const CardValues& values,
                                       const RuleSettings& settings);
// The same with the contact's modification text (modificationText of contactModified) already made.
[[nodiscard]] QStringList contactCells(const platform::pim::StoredContact& contact, const CardValues& values,
                                       const RuleSettings& settings, const QString& modifiedText);

// The property value of a card as text, by the contact item's property name ("" when the card has none); names
// the card does not store (FileAs, the name orders) are derived from the name parts and the company.
[[nodiscard]] QString cardValue(const platform::pim::VCard& card, const QString& property);

} // namespace exchange::outlook
