#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

// Contacts of the organiser's contact book (CONTACTS.MDB, opened read only) and the card composed from one.
namespace stickynote {

struct ContactMatch
{
    qint64 id = 0;
    QString sortName;
    bool operator==(const ContactMatch&) const = default;
};

// Every contact whose sort name holds the text (letter case ignored; "'", "%" and "_" are plain characters),
// ordered by sort name. Empty when the file cannot be opened.
[[nodiscard]] std::vector<ContactMatch> searchContacts(const QString& databasePath, const QString& text);
// The contact's fields, names in upper case; none when it is not there.
[[nodiscard]] std::optional<QVariantMap> contactById(const QString& databasePath, qint64 id);

// One line of a card.
struct CardLine
{
    enum class Kind {
        Name,    // bold, 9 points, black
        Address, // 8.25 points, blue
        Number,  // a red label, then the value in black
    };
    Kind kind = Kind::Name;
    QString label; // Number lines: "HOME: " ...
    QString text;
    bool operator==(const CardLine&) const = default;
};

// The lines of the card: the name, the two address lines (home for a private contact, else business), then the
// home, mobile, work (then " OR " and a second work number), fax, e-mail and web lines that have a value.
[[nodiscard]] std::vector<CardLine> cardLines(const QVariantMap& contact);

} // namespace stickynote
