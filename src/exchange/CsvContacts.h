#pragma once

#include "platform/dao/Dao.h"

#include <QString>

// Contacts from a comma-separated file of another address book: each record is one contact whose values stand
// at fixed positions (title, first name, middle name, last name, ... web page), as such books write them.
namespace exchange {

enum class CsvContactLayout {
    PhoneBook, // 87 values a record
    Contacts,  // 135 values a record; the last 48 are read and not used
};

struct CsvContactImport
{
    qsizetype added = 0;
    qsizetype duplicates = 0;
    qsizetype unreadable = 0; // records with fewer values than the layout's contact positions
    QString error;            // the first failure (a file that cannot be read, a database error); empty when none
};

// Adds to the Contacts table of `db` each contact of the file at `path` that is not there yet, judged by
// e-mail display name, last name, e-mail address, initials and company (letter case ignored). A record whose
// first value is "Title" or whose second is "First Name" is a header, wherever it stands. Values are cut to
// their field's width; the name keys are built as the contacts window builds them, and new rows carry the
// import mark. One transaction, committed up to a failure.
[[nodiscard]] CsvContactImport importCsvContacts(dao::Database& db, const QString& path, CsvContactLayout layout,
                                                 bool upperCase);

} // namespace exchange
