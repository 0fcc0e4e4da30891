/*
 * Carries recipes between the tables RECIPE and INGREDIENTS and a pair of fixed-length record
 * files. For export, recipeRows lists the book and writeRecipeFiles turns the checked rows into
 * the bytes of both files; for import, readRecipeFile lists a recipe file and importRecipes adds
 * the checked rows with their ingredient lines. Both directions use the same seven cells, six
 * texts and then the ID, and the ID in cell 6 ties a recipe to its lines.
 */
#include "exchange/RecipeExchange.h"

#include "common/DbValues.h"
#include "common/LocaleOrder.h"
#include "common/TextHelpers.h"
#include "data/basDatabase.h"
#include "exchange/LostLetters.h"
#include "platform/rtf/RtfText.h"

#include <QHash>
#include <QSet>

namespace exchange {

namespace {

// The file's rule for a text's apostrophe. A method kept as rich text travels as it is: its escapes ("\'fc" for
// "ü") are made of apostrophes, and a typed one means nothing to a query that binds its values.
QString backquoted(const QString& text)
{
    return rtf::isRtf(text) ? text : common::ReplaceChars(text, QStringLiteral("'"), QStringLiteral("`"));
}

// Category, title and source of a recipe, as the duplicate test compares them: as the file gives them back, so
// that a recipe exported with "`" for its "'" is still the one the book holds.
QString recipeKey(const QString& category, const QString& title, const QString& source)
{
    return LostLetters::returnedForm({category, title, source});
}

// One ingredient line waiting for its recipe's new ID; the old ID is the key it is stored under,
// not a field.
struct IngredientLine
{
    QString amount;
    QString measure;
    QString ingredient;
    QString other;
};

// The preview's cells in record-file field order.
constexpr const char* kTextFields[] = {"CATEGORY", "TITLE", "SOURCE", "METHOD", "FILENAME", "NOTES"};

} // namespace

const QStringList& recipeColumns()
{
    static const QStringList columns{QStringLiteral("CATEGORY"), QStringLiteral("TITLE"),    QStringLiteral("SOURCE"),
                                     QStringLiteral("METHOD"),   QStringLiteral("FILENAME"), QStringLiteral("NOTES"),
                                     QStringLiteral("ID")};
    return columns;
}

// Entry n is the width of column n in recipeColumns, so the two lists must change together. At
// 1440 twips to the inch, 2300 is about 1.6 inches.
const QList<int>& recipeWidthsTwips()
{
    static const QList<int> widths{2300, 2300, 1300, 2000, 2000, 2000, 1000};
    return widths;
}

namespace {

// Builds the seven cells from any source that can give a field by name, a table row or a file
// record. Only the first four fields get the apostrophe rule: the title " Mom's pie " becomes
// "Mom`s pie", while a FILENAME of "Mom's.jpg" stays as it is.
QStringList shownCells(const std::function<QString(const char*)>& value, qint64 id)
{
    QStringList cells;
    for (int c = 0; c < 6; ++c) {
        const QString v = value(kTextFields[c]).trimmed();
        cells << (c < 4 ? backquoted(v) : v);
    }
    cells << QString::number(id);
    return cells;
}

} // namespace

// Keeps each row's cells and its RecordLeftOut together until after the sort, so that the two
// still match when takeCells receives them. A null leftOut skips gathering those details. Recipes
// whose title is null or blank are dropped by the query.
dao::Result<QList<QStringList>> recipeRows(dao::Database& db, QList<RecordLeftOut>* leftOut)
{
    auto details = leftOut ? leftOutDetails(db, recipesLayout()) : dao::Result(QHash<qint64, QStringList>{});
    if (!details)
        return details.error();
    using Row = RecordRow;
    QList<Row> rows;
    const dao::Status status = data::forEachRow(
        db, QStringLiteral("SELECT * FROM [RECIPE] WHERE TRIM([TITLE])<>'' ORDER BY [CATEGORY],[TITLE]"), {},
        [&](const dao::Recordset& rs) {
            Row row{shownCells([&rs](const char* f) { return common::db::text(rs.get(f)); }, rs.get("ID").toLongLong()),
                    {}};
            if (leftOut) {
                row.leftOut = leftOutOf(recipesLayout(), rs);
                // A recipe without details yields an empty list here, which adds nothing.
                row.leftOut.fields << details->value(rs.get("ID").toLongLong());
            }
            rows << row;
        });
    if (!status)
        return status.error();
    // Replaces the query's order with the locale's, comparing category and then title as the cells
    // show them.
    common::sortByLocale(rows, [](const Row& row) { return row.cells.mid(0, 2); });
    return takeCells(rows, leftOut);
}

// Builds the recipe records, then reads the ingredient lines, then walks the rows again. What goes
// wrong in a recipe and in its lines is gathered under the recipe's ID, so the last pass reports
// each checked row once, in list order.
dao::Result<RecipeFiles> writeRecipeFiles(dao::Database& db, const QList<CheckedRow>& rows)
{
    RecipeFiles files;
    RecordFileWriter recipes(recipesLayout().length);
    QSet<qint64> lossy;                      // recipe IDs
    QHash<qint64, QStringList> cutOf;        // the fields cut, by recipe ID
    QHash<qint64, RecordLeftOut> lineBlanks; // the lines' fields with blanks at an end, by recipe ID
    for (qsizetype k = 0; k < rows.size(); ++k) {
        const CheckedRow& row = rows.at(k);
        if (!row.checked)
            continue;
        FixedRecord record(recipesLayout());
        for (int c = 0; c < 6; ++c)
            record.setText(kTextFields[c], row.cells.value(c));
        record.setNumber("ID", row.cells.value(6).toInt());
        if (record.losesText())
            lossy.insert(row.cells.value(6).toLongLong());
        if (!record.cutFields().isEmpty())
            cutOf[row.cells.value(6).toLongLong()] = record.cutFields();
        // The record number is the row's place in the whole list, not among the checked ones: with
        // row 2 unchecked, row 3 is still put as record 3, while `written` counts 2.
        recipes.put(k + 1, record.bytes());
        ++files.written;
    }
    files.recipes = recipes.bytes();
    // A list with rows but none checked still asks for the ingredients file, which is then empty.
    files.writeIngredients = !rows.isEmpty();
    if (!files.writeIngredients)
        return files;

    // The query runs in ID order and covers the whole book, so lines wait here by ID until the
    // rows pick theirs in list order.
    QHash<qint64, QList<QByteArray>> lines;
    const dao::Status status =
        data::forEachRow(db, QStringLiteral("SELECT * FROM [INGREDIENTS] ORDER BY [ID],[INGREDIENT]"), {},
                         [&](const dao::Recordset& rs) {
                             FixedRecord record(ingredientsLayout());
                             const qint64 id = rs.get("ID").toLongLong();
                             record.setNumber("ID", static_cast<qint32>(id));
                             for (const char* f : {"AMOUNT", "MEASURE", "INGREDIENT", "OTHER"}) {
                                 const QString text = common::db::text(rs.get(f));
                                 record.setText(f, text);
                                 noteBlanks(lineBlanks[id], f, text);
                             }
                             if (record.losesText())
                                 lossy.insert(id);
                             for (const QString& field : record.cutFields()) {
                                 QStringList& fields = cutOf[id];
                                 // The recipe itself or an earlier line may have named this field
                                 // already; two lines with a cut AMOUNT report it once.
                                 if (!fields.contains(field))
                                     fields << field;
                             }
                             lines[id] << record.bytes();
                         });
    if (!status)
        return status.error();
    for (const CheckedRow& row : rows) {
        if (!row.checked)
            continue;
        const qint64 id = row.cells.value(6).toLongLong();
        for (const QByteArray& line : lines.value(id))
            files.ingredients += line;
        if (lossy.contains(id))
            files.lossy << row.cells.value(1).trimmed();
        if (const auto fields = cutOf.constFind(id); fields != cutOf.cend())
            files.cut << namedWithCutFields(row.cells.value(1).trimmed(), *fields);
        // A copy, as the rows are read-only; the lines' fields join those noted for the recipe,
        // each name once.
        RecordLeftOut leftOut = row.leftOut;
        for (const QString& field : lineBlanks.value(id).blanks) {
            if (!leftOut.blanks.contains(field))
                leftOut.blanks << field;
        }
        files.leftOut.add(row.cells.value(1).trimmed(), leftOut);
    }
    return files;
}

CollectionListing readRecipeFile(RecordReader& file)
{
    CollectionListing listing;
    while (const std::optional<FixedRecord> record = file.next()) {
        // Passed over before the title is looked at, so a record without an ID neither ends the
        // listing nor marks it corrupt.
        if (record->number("ID") == 0)
            continue;
        const QString title = record->text("TITLE").trimmed();
        // trimmed() strips white space but not a null character, so one at the start survives to
        // this test and ends the listing.
        if (title.startsWith(QChar(u'\0')))
            break;
        // The row is still listed; only the listing as a whole is marked.
        if (title.isEmpty())
            listing.corrupt = true;
        ListedRecord row;
        row.number = file.number();
        row.cells = shownCells([&record](const char* f) { return record->storedText(f); }, record->number("ID"));
        listing.rows << row;
    }
    return listing;
}

// Gathers the book's keys and all needed ingredient lines first and opens the transaction only
// then, so a failure while reading leaves the book untouched. `held` receives the 0-based
// positions of checked rows that were already present.
CollectionImport importRecipes(dao::Database& db, const QList<CheckedRow>& rows, RecordReader& ingredients)
{
    CollectionImport result;
    QSet<QString> keys;
    result.status = data::forEachRow(
        db, QStringLiteral("SELECT [CATEGORY],[TITLE],[SOURCE] FROM [RECIPE]"), {}, [&keys](const dao::Recordset& rs) {
            keys.insert(recipeKey(common::db::text(rs.get("CATEGORY")), common::db::text(rs.get("TITLE")),
                                  common::db::text(rs.get("SOURCE"))));
        });
    if (!result.status)
        return result;
    // The lines of the checked recipes by the ID they were exported under, in file order.
    QSet<qint32> wanted;
    for (const CheckedRow& row : rows) {
        if (row.checked)
            wanted.insert(row.cells.value(6).toInt());
    }
    QHash<qint32, QList<IngredientLine>> lines;
    while (const std::optional<FixedRecord> line = ingredients.next()) {
        // Lines of unchecked recipes are dropped, but the reading goes on to the end of the file,
        // since a problem may turn up in any record.
        if (const qint32 id = line->number("ID"); id > 0 && wanted.contains(id)) {
            lines[id] << IngredientLine{line->storedText("AMOUNT"), line->storedText("MEASURE"),
                                        line->storedText("INGREDIENT"), line->storedText("OTHER")};
        }
    }
    // Recipes without the lines the file holds for them would arrive half.
    if (!ingredients.problem().isEmpty()) {
        result.status = dao::Error{0, QStringLiteral("RECIPESB.TXT"), ingredients.problem()};
        return result;
    }
    if (result.status = db.beginTrans(); !result.status)
        return result;
    dao::Status status;
    QSet<qint32> taken; // an old ID brings its lines once
    for (qsizetype i = 0; i < rows.size() && status; ++i) {
        const CheckedRow& row = rows.at(i);
        if (!row.checked)
            continue;
        // Keys of added recipes join the book's, so a second copy within the same file is held
        // too.
        const QString key = recipeKey(row.cells.value(0), row.cells.value(1), row.cells.value(2));
        if (keys.contains(key)) {
            result.held << i;
            continue;
        }
        status = db.execute(QStringLiteral("INSERT INTO [RECIPE] ([CATEGORY],[TITLE],[SOURCE],[METHOD],[FILENAME],"
                                           "[NOTES]) VALUES (?,?,?,?,?,?)"),
                            {common::db::textParam(row.cells.value(0)), common::db::textParam(row.cells.value(1)),
                             common::db::textParam(row.cells.value(2)), common::db::textParam(row.cells.value(3)),
                             common::db::textParam(row.cells.value(4)), common::db::textParam(row.cells.value(5))});
        if (!status)
            break;
        // The insert names no ID, so the database assigns one. It must be read now, because the
        // ingredient inserts below would replace the last row ID.
        const qint64 newId = db.lastInsertRowId();
        keys.insert(key);
        ++result.added;
        const qint32 oldId = row.cells.value(6).toInt();
        // If two added rows carry old ID 12, the first gets the lines and the second arrives
        // without any. A held row never gets this far, so it does not use up the ID.
        if (oldId <= 0 || taken.contains(oldId))
            continue;
        taken.insert(oldId);
        for (const IngredientLine& line : lines.value(oldId)) {
            status = db.execute(
                QStringLiteral("INSERT INTO [INGREDIENTS] ([ID],[AMOUNT],[MEASURE],[INGREDIENT],[OTHER]) VALUES "
                               "(?,?,?,?,?)"),
                {newId, common::db::textParam(line.amount), common::db::textParam(line.measure),
                 common::db::textParam(line.ingredient), common::db::textParam(line.other)});
            // Leaves only the inner loop; the outer one stops because it tests status too.
            if (!status)
                break;
        }
    }
    // Reached after a full run and after a failed insert alike; status tells the two apart.
    result.status = common::db::commitKeeping(db, status);
    return result;
}

} // namespace exchange
