#pragma once

#include <QString>
#include <QStringView>

// A person's name as people write it on a card, beside the forms the contact book keeps (surnames and companies
// in capitals, "SURNAME, First" full names): the card of the desktop's address book carries the first, the book
// the second.
namespace contacts {

// Whether the name is written family name first, as Chinese, Japanese and Korean names are: its first letter is of
// one of their scripts.
[[nodiscard]] bool writtenFamilyNameFirst(QStringView name);

struct PersonName
{
    QString given;  // with any middle names
    QString family; // empty for a name of one word
};

// The parts of a formatted name given alone (a card's FN without N): the family name is the last word, or the
// first for a name written family name first; a name of one word is the family name, by which a person known by
// one name is filed.
[[nodiscard]] PersonName splitFormattedName(QStringView formatted);

// The formatted name of a person from the parts, blank ones left out: given, middle and family name, or family
// name first for a name written so.
[[nodiscard]] QString formattedName(const QString& given, const QString& middle, const QString& family);

// A surname or company of the book as the card carries it: the card's own spelling when it is the same name in
// other letter case, else the spelling the user typed (`typed`) when the book holds it in other letter case, else
// the book's value; a surname the book holds in capitals (which its upper-case setting does to every surname) turned
// into a name's usual case. A card never carries a third spelling of a company.
enum class NameKind { Surname, Company };
[[nodiscard]] QString asPeopleWrite(const QString& bookValue, const QString& cardValue, const QString& typed = {},
                                    NameKind kind = NameKind::Surname);

} // namespace contacts
