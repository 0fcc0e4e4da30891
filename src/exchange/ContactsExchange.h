#pragma once

#include "exchange/LeftOut.h"
#include "exchange/RecordFile.h"
#include "platform/dao/Dao.h"

#include <QList>
#include <QString>

// CONTACTS.TXT: one fixed record per contact, keyed by its sort name.
namespace exchange {

// A contact of the export preview: the text it is listed by and the contact's ID.
struct ContactRow
{
    QString text;
    qint64 id = 0;
};
struct ContactRows
{
    QList<ContactRow> rows;
    qsizetype nameless = 0; // contacts without sort name and file-as, left out: their blank key would end the file
};
// Every contact by sort name in the user's language's order; a contact without one is listed by its file-as name
// in proper case.
[[nodiscard]] dao::Result<ContactRows> contactRows(dao::Database& db);

// The record of each contact, in the order of `rows`, keyed by the row's text. A row whose contact is gone
// writes nothing. The count is the records written.
struct ContactsFile
{
    QByteArray bytes;
    qsizetype written = 0;
    // The keys of the records that hold characters the file cannot carry (they are written as "?").
    QStringList lossy;
    // The records whose texts are longer than their fields, which the file cuts, each with those fields.
    QStringList cut;
    // What the written contacts hold that the file does not carry.
    LeftOutList leftOut;
};
[[nodiscard]] dao::Result<ContactsFile> writeContactsFile(dao::Database& db, const QList<ContactRow>& rows);

// A name read from a file that could not carry its letters: nothing but question marks, blanks and
// separators ("??, ??"), with at least one question mark.
[[nodiscard]] bool nameLostInFile(const QString& name);

// The field names of the Contacts table in their order, as the window's GetFieldNames lists them.
[[nodiscard]] dao::Result<QStringList> contactFieldNames(dao::Database& db);

// The program's version as the file carries it: major version plus revision.
[[nodiscard]] QString contactsFileVersion();

// The records of a file that the import preview lists: until an all-zero record or an all-blank key, without
// the records whose import mark is 0. Only their keys are kept: the import reads the file again.
struct ListedContact
{
    qsizetype number = 0;
    QString key; // trimmed
};
[[nodiscard]] QList<ListedContact> readContactsFile(RecordReader& file);

// Adds the file's records whose key is one of `chosen` (trimmed, letter case ignored) and whose sort name the book
// does not hold, marked as new imports. One transaction, committed up to a failure.
struct ContactsImport
{
    qsizetype added = 0;
    qsizetype held = 0;        // records not added: their sort name is in the book or came earlier in the file
    QStringList heldNames;     // the first of those sort names, each once
    bool heldNamesCut = false; // more sort names than those
    dao::Status status;
};
// How many sort names of the records not added the window names.
inline constexpr qsizetype kHeldNamesShown = 15;
// The names are stored by the rule a typed name follows (company and last name in capitals when `upperCase`, the
// sort name, FileAs and Fullname built from them), so a contact from another household's file looks as if typed here.
[[nodiscard]] ContactsImport importContactsFile(dao::Database& db, RecordReader& file, const QStringList& chosen,
                                                bool upperCase);

} // namespace exchange
