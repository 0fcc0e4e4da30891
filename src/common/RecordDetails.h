#pragma once

#include "data/SchemaTables.h"
#include "platform/dao/Error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace dao {
class Database;
}

// Detail rows that belong to a record of a book: removed with the record.
namespace common {

// Deletes the detail rows of the record `recordId` of the book `sectionCode`, by that ID, in one transaction
// (all or nothing):
//   "O" health   HOWTO.MDB     GeneralHealth (IDNUM), HealthVisits (ID)
//   "L" profiles ZELTO.MDB     ProfileData (ID)
//   "Q" golf     SPORTS.MDB    Personal (IDNUM)
//   "R" recipes  RECIPE.MDB    Ingredients (ID)
//   "MV" vehicle HOWTO.MDB     VehicleLogData, VehiclePictures, VehicleServiceData (ID)
//   "Z" garden   GARDEN.MDB    GardenData (ID)
//   "P" contacts CONTACTS.MDB  ContactData (ID)
//   "U" music    MUSIC.MDB     Tracks (ID)
// Any other book has no detail rows, and an ID of 0 or less names no record: nothing is opened then.
[[nodiscard]] dao::Status DeleteRecordDetails(const QString& sectionCode, std::int32_t recordId);

// The same on `database`, an open connection to the book's detail file, inside the caller's transaction: a book
// whose records lie in that file deletes the record in the same transaction.
[[nodiscard]] dao::Status DeleteRecordDetails(dao::Database& database, const QString& sectionCode,
                                              std::int32_t recordId);
// The detail rows of a record about to be deleted through `recordDatabase` (the record's file, in the transaction
// that deletes it): in that transaction when they lie in the same file, both or neither; else first, all or none in
// a transaction of their own, so a failure after them leaves a record without them, never rows of none.
[[nodiscard]] dao::Status DeleteRecordDetailsWithRecord(dao::Database& recordDatabase, const QString& sectionCode,
                                                        std::int32_t recordId);
// How many detail rows the record `recordId` of the book has; 0 for a book without them, an error when the file
// cannot be read.
[[nodiscard]] dao::Result<int> CountRecordDetails(const QString& sectionCode, std::int32_t recordId);
// What goes with the record, for its delete question: "Its 12 rounds and 1 picture set will be deleted with it.";
// empty when it has no detail rows, an error when the file cannot be read.
[[nodiscard]] dao::Result<QString> recordDetailsGoing(const QString& sectionCode, std::int32_t recordId);
// The file that holds the book's detail rows; empty for a book without them.
[[nodiscard]] QString recordDetailsPath(const QString& sectionCode);

// The pass of every start over a book's detail rows. A file made before its rows carried their record's ID gets
// the field (as a new file has it); rows of earlier versions that were found by the record's name are linked to the
// record of that name (the first, when several share it); rows whose record is gone (deleted before its rows went
// with it, or renamed before the rows were linked) are deleted, so no record made later is ever given them. All of
// a book in one transaction: on a failure nothing is changed.
struct DetailLinkOutcome
{
    int linked = 0;
    int removed = 0;
};
[[nodiscard]] dao::Result<DetailLinkOutcome> LinkRecordDetails(dao::Database& database, const QString& sectionCode);
// The same for every book with detail rows, each on its own file; a file that cannot be opened waits for the next
// start, and failures are logged.
void LinkAllRecordDetails();

// The table of a book's records, whose counter ID the detail rows hold; empty for a book without them.
[[nodiscard]] QString recordDetailsOwner(const QString& sectionCode);

// True when the book keeps detail rows that DeleteRecordDetails removes.
[[nodiscard]] bool hasRecordDetails(const QString& sectionCode);

// The tables of the book's detail rows with the field that names their record; none for a book without them.
struct RecordDetailTable
{
    QString table;
    QString keyField;
    QString nameField; // the record's name, by which earlier versions found the rows; empty for none
};
[[nodiscard]] QList<RecordDetailTable> recordDetailTables(const QString& sectionCode);

// Every book that keeps detail rows, with the file of its records and their detail rows.
struct RecordDetailBook
{
    QString sectionCode;
    data::DatabaseFile file;
};
[[nodiscard]] QList<RecordDetailBook> recordDetailBooks();

} // namespace common
