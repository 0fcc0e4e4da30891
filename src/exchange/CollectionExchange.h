#pragma once

#include "exchange/LeftOut.h"
#include "exchange/RecordFile.h"
#include "platform/dao/Dao.h"

#include <QList>
#include <QSet>
#include <QStringList>

// Books, movies and music travel as one design: a record file per book whose fields are the preview's columns.
namespace exchange {

enum class Collection { Books, Movies, Music };

struct CollectionSpec
{
    const char* category; // "Books"
    const char* table;    // BOOKS
    const RecordLayout& layout;
    QList<int> widthsTwips;  // preview column widths
    int apostropheColumns;   // the first n columns show ' as `
    const char* secondField; // with TITLE, what makes a title one the book holds
};

[[nodiscard]] const CollectionSpec& collectionSpec(Collection collection);
// The preview's column titles: the record's fields in order.
[[nodiscard]] QStringList collectionColumns(Collection collection);

// The export preview's cells of every title (a title of only spaces gives an empty first cell), by title in the
// user's language's order; `leftOut`, when given, gets what the file does not carry of each, in the same order.
[[nodiscard]] dao::Result<QList<QStringList>> collectionRows(dao::Database& db, Collection collection,
                                                             QList<RecordLeftOut>* leftOut = nullptr);

// Record k for row k; rows not checked, and rows without a title, leave their place empty.
struct CheckedRow
{
    QStringList cells;
    bool checked = true;
    RecordLeftOut leftOut{}; // what the file does not carry of the row's record
};
struct CollectionFile
{
    QByteArray bytes;
    qsizetype written = 0;
    // The titles of the records that hold characters the file cannot carry (they are written as "?").
    QStringList lossy;
    // The records whose texts are longer than their fields, which the file cuts, each with those fields.
    QStringList cut;
    // What the written records hold that the file does not carry.
    LeftOutList leftOut;
};
[[nodiscard]] CollectionFile writeCollectionFile(Collection collection, const QList<CheckedRow>& rows);

// The titles of a file: empty places are stepped over; a title of only spaces marks the file corrupted (books
// stop reading there, movies and music list it and go on). Cells come without their padding.
struct ListedRecord
{
    qsizetype number = 0;
    QStringList cells;
};
struct CollectionListing
{
    QList<ListedRecord> rows;
    bool corrupt = false;
};
[[nodiscard]] CollectionListing readCollectionFile(Collection collection, RecordReader& file);

// Adds the checked rows that the table does not hold (title and second field as LostLetters::returnedForm gives
// them: trimmed, letter case ignored, "'" and "`" alike, a letter the file cannot carry alike with "?"); `held` gets
// the indexes of the rows found held, which the window unchecks. One transaction, committed up to a failure.
struct CollectionImport
{
    qsizetype added = 0;
    QList<qsizetype> held;
    dao::Status status;
};
[[nodiscard]] CollectionImport importCollection(dao::Database& db, Collection collection,
                                                const QList<CheckedRow>& rows);

} // namespace exchange
