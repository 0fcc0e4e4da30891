#pragma once

#include "platform/dao/Dao.h"

#include <QList>
#include <QPair>
#include <QString>

// The contact that the quick new-contact dialog adds: its name parts as typed, the names built from them (sort
// name, file-as and full name, in capitals or in proper case), and the one row it writes to CONTACTS.MDB.
namespace accounts {

struct NewContactEntry
{
    bool isPrivate = false;
    QString title = QStringLiteral("Mr.");
    QString gender = QStringLiteral("Gender"); // the box's prompt, never stored
    QString firstName;
    QString middleName;
    QString surname;
    QString companyName;
    QString governmentId;
    QString contact;
    QString managerName;
    QString assistantName;

    // Built by updateNames.
    QString sortName;
    QString fileAs;
    QString fullName;
};

// Rebuilds the company name, the surname, the sort name, the file-as name and the full name from the name parts:
// capitals when `upperCase`, else proper case; a business contact's surname is its company name, and it keeps no
// first or middle name; the sort name is "Surname, First" (or the company) with every "'" stored as "`"; the full
// name adds the middle name as typed.
void updateNames(NewContactEntry& entry, bool upperCase);

enum class NewContactSave { Added, AlreadyListed, NoName };

// Builds the names and adds the contact in one step: nothing when the name is empty, nothing when a contact with
// that sort name is already listed (case ignored), else one new Contacts row. Title and gender are stored only for
// a private contact, and the gender box's prompt "Gender" never.
// With `keptAsFits` (a program being ended, that can ask nobody to shorten a name), a text too long for its field is
// cut to the field's size and named there, with the new row's ID.
struct KeptAsFits
{
    QList<QPair<QString, int>> cut;
    qint64 id = 0;
};
[[nodiscard]] dao::Result<NewContactSave> SaveNewContact(NewContactEntry& entry, bool upperCase,
                                                         KeptAsFits* keptAsFits = nullptr);

} // namespace accounts
