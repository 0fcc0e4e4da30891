#pragma once

#include <QString>

// The contact's derived name keys, as a pure function of its name boxes, so that the contacts window, the
// contact repair and the transfer of contacts build them the same way.
namespace contacts {

// The name boxes of one contact, before and after the keys are built.
struct NameBoxes
{
    QString companyName;
    QString surname;
    QString firstName;
    QString middleName;
    bool isPrivate = false;
    // Outputs; their input values are ignored.
    QString sortName;
    QString fileAs;
    QString fullName;

    bool operator==(const NameBoxes&) const = default;
};

// The longest a key may be when it is written to its field.
inline constexpr int kMaxKeyLength = 200;

// Builds SORTNAME, FileAs and Fullname from the boxes and brings company name and surname into the book's
// letter case (capitals when `upperCase`, else ProperCaseName). A business contact takes its surname from the
// company name and is keyed by it alone; in proper case it loses first and middle name, in capitals they stay in
// their boxes. A contact without any name gets a blank full name and surname and an empty sort name.
// This is the one way a name is keyed, whatever writes it: the contacts window, the imports, the Case run, the
// contact repair, the accounts' new contact. Apostrophes in the sort name become backquotes; the full name keeps them.
// Running it twice gives the same result as once. The keys are not cut: `cutKey` does that when the row is written.
[[nodiscard]] NameBoxes UpdateRecord(NameBoxes boxes, bool upperCase);

// The names of a contact that comes in by an import, by the rule a name typed into the contacts window follows, so
// every way in stores the same: company name and surname in the book's letter case, SORTNAME, FileAs and Fullname
// built by UpdateRecord. Unlike a typing, nothing given is dropped: the first and middle names stay, a business
// contact keeps its own surname (in the book's case), and the keys given stay where they are the household's own
// (ownKey); FileAs is then the sort name, unless its own.
[[nodiscard]] NameBoxes ImportedNames(const NameBoxes& given, bool upperCase);
// The same for a caller that has the names the rule gives (`typed`: UpdateRecord(given, upperCase)) already.
[[nodiscard]] NameBoxes ImportedNames(const NameBoxes& given, const NameBoxes& typed, bool upperCase);

// A key a contact comes with (`key`: its sortName, fileAs or fullName) when its names do not give it in either letter
// case: a full name typed into the full-name box, or one kept from the old phone list ("Oswin Lyle MERRIDEW",
// "MERRIDEW, Oswin Lyle"). It is the household's own and every way in keeps it. Empty for a key the names give, and
// for one that no longer names the person by every word of its names (a card renamed by another program).
[[nodiscard]] QString ownKey(const NameBoxes& given, QString NameBoxes::*key);
// ownKey of the full name.
[[nodiscard]] QString ownFullName(const NameBoxes& given);

// A key cut to the width of its field.
[[nodiscard]] QString cutKey(const QString& key);

} // namespace contacts
