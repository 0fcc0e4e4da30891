#pragma once

#include "common/BusyProgress.h"
#include "platform/dao/Error.h"

#include <QString>

// The contact book's maintenance runs, without windows. Each run first copies the files it changes beside
// them (BackUpBeside) and then works in one transaction: a failure leaves the files as they were.
namespace contacts {

// Copies a database file to "<name>.BAK" in its folder, replacing an older copy.
[[nodiscard]] dao::Status BackUpBeside(const QString& path);

// The settings of the maintenance window's panel.
struct AdminSettings
{
    bool upperCase = true;       // ContactsUpperCase: a missing key counts as on
    QString birthdayFormat;      // BirthdayFormat, default "FIRSTNAME/S LASTNAME"
    QString tuneDate;            // AutoDatabaseTuneDate, shown only
    bool phoneConversion = true; // PhoneContactsDone: the old phone list may still be converted
};
[[nodiscard]] AdminSettings LoadAdminSettings(const QString& iniPath);
// Writes ContactsUpperCase ("TRUE"/"FALSE") and BirthdayFormat (trimmed); false when the file refused.
[[nodiscard]] bool SaveAdminSettings(const QString& iniPath, bool upperCase, const QString& birthdayFormat);

// The categories the contacts carry, each once, empty ones left out.
[[nodiscard]] dao::Result<QStringList> ContactCategoriesInUse(const QString& contactsPath);

// Deletes the contacts of `category` and their picture sets; the Category table's row stays.
[[nodiscard]] dao::Status DeleteContactCategory(const QString& contactsPath, const QString& category);
// The contacts the category delete takes.
[[nodiscard]] dao::Result<QList<qint64>> ContactsOfCategory(const QString& contactsPath, const QString& category);

// Which name order the birthday events take.
enum class BirthdayNameOrder { LastNameFirst, FirstNamesFirst };

// The text of the setting BirthdayFormat that stands for the first names first.
inline constexpr char kFirstNamesFirst[] = "FIRSTNAME/S LASTNAME";

// What a birthday transfer did with the slots that hold a date: how many became events, and why the others did not.
struct BirthdayTransferCount
{
    int transferred = 0;
    int withoutName = 0; // a family member's slot with a date and no names
    int notADate = 0;    // a date text that is no date of the calendar
    int examples = 0;    // slots of contacts in the category EXAMPLE
    int sameName = 0;    // replaced by a later slot that gives the same event name
};

// Copies the eight birthdays of every visible contact into the diary's EVENTS as "Birthday" events. A contact
// first removes the birthday events that carry its ID, and a slot the birthday events named like it in either name
// order (a slot with both names blank removes nothing); it then adds its event when it has a name, a valid date and its
// contact is not in the category EXAMPLE, unless a birthday event of that name exists. The contact's own slot without
// names is the contact's birthday and takes the contact's names. Only the contact's own birthday carries its picture.
// `counted`, when given, receives what became of the slots that hold a date.
[[nodiscard]] dao::Status TransferBirthdays(const QString& contactsPath, const QString& dataPath,
                                            BirthdayNameOrder order, common::BusyProgress* progress = nullptr,
                                            BirthdayTransferCount* counted = nullptr);

// The message that tells the user what a transfer did: how many birthdays became events and why others did not.
[[nodiscard]] QString birthdayTransferText(const BirthdayTransferCount& count);

// Brings every contact's names into the book's letter case and rebuilds its keys as the contacts window does,
// keeps apostrophes out of sort name and category, and empties every text field that holds the no-date texts
// 01/01/1900 or 01/01/4501 written in `dateDisplay`. Values are cut at their field's width.
[[nodiscard]] dao::Status RepairContacts(const QString& contactsPath, bool upperCase, const QString& dateDisplay,
                                         common::BusyProgress* progress = nullptr);

// Folds the rows an Outlook import doubled into the linked row: every linked row (ENTRYID and
// LASTMODIFICATIONTIME filled) takes over the first other row of its sort name (letter case ignored), which is
// then deleted with its picture sets moving to the kept row. Nothing only one row holds is lost: a merged field
// takes the duplicate's value only when that is filled (a valid date for the anniversary dates), differing
// notes are both kept, and any other field empty on the kept row is filled from the duplicate. Of linked rows
// sharing a sort name the first stays.
[[nodiscard]] dao::Status RemoveDuplicateContacts(const QString& contactsPath,
                                                  common::BusyProgress* progress = nullptr);

// What the conversion of the old phone list did.
struct PhoneConversion
{
    qint64 entries = 0;     // old phone-list rows gone through
    qint64 added = 0;       // contacts added from them; the rest were in the book already
    qint64 pictureSets = 0; // old picture sets added
};

// Copies the old phone list (PHONE of the main file) into the contact book: first every entry's sort key
// NAMES is rewritten, then each entry the book does not hold yet (same ENTRYID, surname and sort key, case
// ignored) becomes a contact, then each old picture set (CONTACTDATA) whose PASSWORD and USERNAME pair the
// book lacks is copied. A value a field cannot take is left out of the new row. Only a completed run writes
// PhoneContactsDone "false" to `iniPath`; a missing old table ends the run before anything changes.
[[nodiscard]] dao::Result<PhoneConversion> ConvertOldPhoneList(const QString& contactsPath, const QString& dataPath,
                                                               const QString& iniPath,
                                                               common::BusyProgress* progress = nullptr);

} // namespace contacts
