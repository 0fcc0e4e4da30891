/*
 * Moves book, movie and music titles between their tables and files of fixed-length records, in
 * both directions. Export runs from collectionRows through the preview's checked rows to
 * writeCollectionFile; import runs from readCollectionFile through checked rows to
 * importCollection. What differs between the collections comes mostly from collectionSpec, with a
 * few branches in the reading. A row is a plain list of cells in the layout's slot order, so a
 * cell's index must mean the same field at every step, and importCollection relies on cells 0 and
 * 1 being the title and the second field.
 */
#include "exchange/CollectionExchange.h"

#include "common/DbValues.h"
#include "common/LocaleOrder.h"
#include "common/TextHelpers.h"
#include "data/basDatabase.h"
#include "exchange/LostLetters.h"
#include "platform/rtf/RtfText.h"

namespace exchange {

namespace {

// A title and its second field as the file gives them back, so that a title exported with "`" for its "'" (or
// "?" for a letter the file cannot carry) is still the one the book holds.
QString dupKey(const QString& title, const QString& second)
{
    return LostLetters::returnedForm({title, second});
}

// The file's rule for a text's apostrophe; rich text (a peer's comment) keeps its escapes whole.
QString backquoted(const QString& text)
{
    return rtf::isRtf(text) ? text : common::ReplaceChars(text, QStringLiteral("'"), QStringLiteral("`"));
}

} // namespace

const CollectionSpec& collectionSpec(Collection collection)
{
    // The specs are built on the first call and live until the program ends, so callers may keep
    // the returned reference.
    static const CollectionSpec books{"Books", "BOOKS", booksLayout(), {4000, 1300, 1300, 1000, 1900}, 4, "AUTHOR"};
    static const CollectionSpec movies{"Movies", "MOVIES", moviesLayout(), {4000, 1300, 1300, 1000, 1900, 1900, 1900},
                                       4,        "STARS"};
    static const CollectionSpec music{"Music", "MUSIC", musicLayout(), {4000, 1300, 1300, 1000, 1900, 1900},
                                      4,       "ARTIST"};
    switch (collection) {
    case Collection::Books:
        return books;
    case Collection::Movies:
        return movies;
    case Collection::Music:
        // Music leaves the switch for the return below it, which gives the function a result on
        // every path.
        break;
    }
    return music;
}

QStringList collectionColumns(Collection collection)
{
    QStringList columns;
    // Slot order becomes cell order, and writing, reading and the INSERT all find a field by this
    // index.
    for (const Slot& s : collectionSpec(collection).layout.slots)
        columns << QString::fromLatin1(s.field);
    return columns;
}

dao::Result<QList<QStringList>> collectionRows(dao::Database& db, Collection collection, QList<RecordLeftOut>* leftOut)
{
    const CollectionSpec& spec = collectionSpec(collection);
    const QStringList columns = collectionColumns(collection);
    // Without `leftOut` an empty hash stands in, so the error check below serves both cases and
    // the extra reading is spared.
    auto details = leftOut ? leftOutDetails(db, spec.layout) : dao::Result(QHash<qint64, QStringList>{});
    if (!details)
        return details.error();
    using Row = RecordRow;
    QList<Row> rows;
    // A NULL title fails the `<>''` test as an empty one does, so neither reaches the preview.
    const dao::Status status = data::forEachRow(
        db, QStringLiteral("SELECT * FROM [%1] WHERE [TITLE]<>'' ORDER BY [TITLE]").arg(QLatin1String(spec.table)), {},
        [&](const dao::Recordset& rs) {
            Row row;
            for (qsizetype c = 0; c < columns.size(); ++c) {
                const QString value = common::db::text(rs.get(columns.at(c))).trimmed();
                // Only the leading columns are changed: with 4 of them, "O'Neil" in cells 0 to 3
                // becomes "O`Neil", while cell 4 keeps its apostrophe.
                row.cells << (c < spec.apostropheColumns ? backquoted(value) : value);
            }
            if (leftOut) {
                row.leftOut = leftOutOf(spec.layout, rs);
                // An ID without details gives an empty list here. What is left out stays in the
                // row, so the sort below moves it together with its cells.
                row.leftOut.fields << details->value(rs.get("ID").toLongLong());
            }
            rows << row;
        });
    if (!status)
        return status.error();
    // The sort key is a list of the title alone; the other cells take no part in the order.
    common::sortByLocale(rows, [](const Row& row) { return row.cells.mid(0, 1); });
    return takeCells(rows, leftOut);
}

CollectionFile writeCollectionFile(Collection collection, const QList<CheckedRow>& rows)
{
    const CollectionSpec& spec = collectionSpec(collection);
    const QStringList columns = collectionColumns(collection);
    RecordFileWriter writer(spec.layout.length);
    CollectionFile file;
    for (qsizetype k = 0; k < rows.size(); ++k) {
        const CheckedRow& row = rows.at(k);
        // value(0) is empty for a row without cells, so such a row is skipped like one without a
        // title.
        if (!row.checked || row.cells.value(0).trimmed().isEmpty())
            continue;
        FixedRecord record(spec.layout);
        for (qsizetype c = 0; c < columns.size(); ++c)
            record.setText(columns.at(c).toLatin1().constData(), row.cells.value(c));
        // The record number comes from the row's index, not from the count written: with rows 0
        // and 2 checked and row 1 not, the records go to places 1 and 3 and `written` ends at 2.
        writer.put(k + 1, record.bytes());
        ++file.written;
        if (record.losesText())
            file.lossy << row.cells.value(0).trimmed();
        if (!record.cutFields().isEmpty())
            file.cut << namedWithCutFields(row.cells.value(0).trimmed(), record.cutFields());
        file.leftOut.add(row.cells.value(0).trimmed(), row.leftOut);
    }
    file.bytes = writer.bytes();
    return file;
}

CollectionListing readCollectionFile(Collection collection, RecordReader& file)
{
    const QStringList columns = collectionColumns(collection);
    CollectionListing listing;
    while (const std::optional<FixedRecord> record = file.next()) {
        const QString title = record->text("TITLE");
        // The index of the first character that is not a space, or -1 when the title has none.
        const qsizetype firstUsed = [&title] {
            for (qsizetype i = 0; i < title.size(); ++i) {
                if (title.at(i) != u' ')
                    return i;
            }
            return qsizetype(-1);
        }();
        if (firstUsed >= 0 && title.at(firstUsed) == QChar(u'\0'))
            continue; // an empty place between written records
        if (firstUsed < 0) {
            // For books the loop ends before the record is listed; movies and music fall through
            // and list it with its blank title.
            listing.corrupt = true;
            if (collection == Collection::Books)
                break;
        }
        ListedRecord row;
        // The record's own number is kept because skipped places leave gaps between the listed
        // rows.
        row.number = file.number();
        for (const QString& column : columns) {
            const QString value = record->storedText(column.toLatin1().constData());
            row.cells << (collection == Collection::Music && column != u"TYPE" ? backquoted(value) : value);
        }
        listing.rows << row;
    }
    return listing;
}

CollectionImport importCollection(dao::Database& db, Collection collection, const QList<CheckedRow>& rows)
{
    const CollectionSpec& spec = collectionSpec(collection);
    const QStringList columns = collectionColumns(collection);
    const QString second = QString::fromLatin1(spec.secondField);
    CollectionImport result;
    // Holds the keys of the table's titles and then of each row added, so of two checked rows with
    // the same key the first is added and the second goes to `held`.
    QSet<QString> keys;
    result.status =
        data::forEachRow(db, QStringLiteral("SELECT [TITLE],[%1] FROM [%2]").arg(second, QLatin1String(spec.table)), {},
                         [&](const dao::Recordset& rs) {
                             keys.insert(dupKey(common::db::text(rs.get("TITLE")), common::db::text(rs.get(second))));
                         });
    if (!result.status)
        return result;
    QStringList marks;
    // One placeholder for each column: three columns A, B and C give ([A],[B],[C]) VALUES (?,?,?).
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO [%1] ([%2]) VALUES (%3)")
                            .arg(QLatin1String(spec.table), columns.join(QStringLiteral("],[")), marks.join(u','));
    if (result.status = db.beginTrans(); !result.status)
        return result;
    dao::Status status;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const CheckedRow& row = rows.at(i);
        if (!row.checked)
            continue;
        const QString key = dupKey(row.cells.value(0), row.cells.value(1));
        if (keys.contains(key)) {
            result.held << i;
            continue;
        }
        QVariantList values;
        for (qsizetype c = 0; c < columns.size(); ++c)
            values << common::db::textParam(row.cells.value(c).trimmed());
        // After beginTrans a failure must break and not return, or the transaction would be left
        // without the commitKeeping below.
        if (status = db.execute(sql, values); !status)
            break;
        // Key and count follow only a successful insert, so a refused row is not reported as
        // added.
        keys.insert(key);
        ++result.added;
    }
    result.status = common::db::commitKeeping(db, status);
    return result;
}

} // namespace exchange
