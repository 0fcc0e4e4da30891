#pragma once

#include "data/SchemaTables.h"
#include "platform/dao/Error.h"

#include <QDate>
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
// the field (as a new file has it). Rows of earlier versions that were found by the record's name (rounds, weights)
// are linked to the record of that name (the first, when several share it), as are those whose record an earlier
// version deleted and kept them; rows whose name no record has now (a golfer renamed in an earlier version, rows
// another program wrote) are kept under a record of that name made for them, which the book lists. No row is
// deleted: other rows of no record stay as they are. All of a book in one transaction: on a failure nothing is
// changed.
struct KeptDetailRows
{
    QString sectionCode;
    QString name;        // the name the rows were saved under
    qint64 recordId = 0; // the record made for them
    int rows = 0;
    QString what; // "2 rounds"
};
struct DetailLinkOutcome
{
    int linked = 0;
    QList<KeptDetailRows> kept;
};
[[nodiscard]] dao::Result<DetailLinkOutcome> LinkRecordDetails(dao::Database& database, const QString& sectionCode,
                                                               QDate today = QDate::currentDate());
// The same for every book with detail rows, each on its own file; a file that cannot be opened waits for the next
// start, and failures are logged. Gives the rows kept under records made for them.
QList<KeptDetailRows> LinkAllRecordDetails(QDate today = QDate::currentDate());
// What the user is told of rows kept so: each name with its book; empty for none.
[[nodiscard]] QString keptDetailRowsNotice(const QList<KeptDetailRows>& kept);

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
