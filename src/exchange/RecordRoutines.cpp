/*
 * Gives the transfer window four routines for each record book: preview and run of the export,
 * preview and run of the import. A preview puts its rows into the list and into a state shared by
 * the book's four routines, each list row keyed by its index there. A run finds the rows again by
 * these keys, or for the contact import by their text, and hands them to the file or database
 * code. So a run relies on its own preview having filled both last. Runs return an error's text,
 * empty when done, declined or already told.
 */
#include "exchange/RecordRoutines.h"

#include "common/DbValues.h"
#include "data/Globals.h"
#include "exchange/CollectionExchange.h"
#include "exchange/ContactsExchange.h"
#include "exchange/ExchangeFiles.h"
#include "exchange/LostLetters.h"
#include "exchange/PreviewList.h"
#include "exchange/RecipeExchange.h"
#include "exchange/TransferCategories.h"
#include "exchange/frmImportEvents.h"
#include "platform/Prompter.h"
#include "platform/rtf/RtfText.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTextDocument>
#include <memory>

namespace exchange {

namespace {

const QString kNoFile = QStringLiteral("File Does not exist");
// The one column of the contact lists: the list's width less 350 twips.
constexpr int kContactColumnTwips = 8205 - 350;

// The exchange file `name` of the folder, read record by record; null when the folder holds none.
std::unique_ptr<RecordReader> openRecords(const QString& folder, const QString& name, const RecordLayout& layout)
{
    // An absent file gives null, while a file that is there but cannot be read gives a reader
    // whose problem() says why. Callers have to test for both.
    const QString path = findFile(folder, name);
    if (path.isEmpty())
        return nullptr;
    return std::make_unique<RecordReader>(layout, path);
}

// Writes one exchange file into the folder. The result is empty on success, else the error with
// the file's path before it.
QString save(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = writePath(folder, name);
    // Both values go in through one arg call, so a "%2" that happens to stand in the path is not
    // taken for a place marker.
    if (const QString error = saveFile(path, bytes); !error.isEmpty())
        return QStringLiteral("%1: %2").arg(path, error);
    return {};
}

// Why a file of `records` records of the layout may not be written, in the words its import would refuse it
// in; empty when it may.
QString tooManyToWrite(const QString& folder, const RecordLayout& layout, qsizetype records)
{
    // The bound depends on the record length: at 12807 bytes a record it is 100,000 contacts, and
    // the shorter records of the other files allow more.
    return tooManyRecords(QDir::toNativeSeparators(writePath(folder, QString::fromLatin1(layout.fileName))), records,
                          mostRecords(layout), QStringLiteral("written"));
}

// The rows of the list with their check marks and what the file does not carry of them, in order.
QList<CheckedRow> checkedRows(const PreviewList& list, const QList<QStringList>& cells,
                              const QList<RecordLeftOut>& leftOut = {})
{
    QList<CheckedRow> rows;
    for (qsizetype r = 1; r <= list.rowCount(); ++r) {
        // The key is the index the preview gave the row, counted from 0, while list rows count
        // from 1. Reading it back ties the row to its cells wherever it stands. An index without
        // an entry gives empty cells, and without a leftOut list each row gets an empty one.
        const qsizetype index = list.key(r).toLongLong();
        rows << CheckedRow{cells.value(index), list.isChecked(r), leftOut.value(index)};
    }
    return rows;
}

// Sets up the columns and fills the list, one row per entry. The first cell is the row's own text,
// the others follow as further columns, and the index i becomes the key that checkedRows reads
// back. A column without a width of its own gets 1300 twips.
void fill(PreviewList& list, const QStringList& titles, const QList<int>& widths, const QList<QStringList>& rows)
{
    for (qsizetype c = 0; c < titles.size(); ++c)
        list.addColumn(titles.at(c), widths.value(c, 1300));
    list.beginFill();
    for (qsizetype i = 0; i < rows.size(); ++i)
        list.addRow(rows.at(i).value(0), rows.at(i).mid(1), i);
    list.endFill();
}

// Takes the tick from rows named by their position in what checkedRows returned. Positions count
// from 0 and rows from 1, so position 0 is row 1. This holds only while the list has not been
// refilled since.
void uncheck(PreviewList& list, const QList<qsizetype>& held)
{
    for (const qsizetype i : held)
        list.setChecked(i + 1, false);
}

// Each routine opens the book anew through this; the states keep rows between preview and run, but
// no open database.
dao::Result<dao::Database> open(const QString& path)
{
    return common::db::open(path);
}

// The book's records that lose letters in a file, read before a preview so that they are known when they come
// back; a book that cannot be read gives none, and the import then says why.
LostLetters booksLostLetters(const QString& path, const QString& table, const QStringList& fields)
{
    // A failure to open is wrapped in the result type of the read, so the single test below covers
    // both failures.
    auto db = open(path);
    auto letters = db ? readLostLetters(*db, table, fields) : dao::Result<LostLetters>(db.error());
    return letters ? *letters : LostLetters{};
}

// The first `count` cells of each row.
QList<QStringList> leadingCells(const QList<QStringList>& rows, qsizetype count)
{
    // A row shorter than the count comes through whole, so a key may have fewer cells than asked
    // for.
    QList<QStringList> keys;
    keys.reserve(rows.size());
    for (const QStringList& cells : rows)
        keys << cells.mid(0, count);
    return keys;
}

// ---- Contacts ----

struct ContactsState
{
    // Filled by the export preview. The list's keys are indexes into it, so its order must not
    // change while the list stands.
    QList<ContactRow> exportRows;
    // Filled by the import preview; the import itself goes by the sort names in the list and does
    // not use it.
    QList<ListedContact> listed;
};

// The export preview: one row per named contact.
bool ExportContacts(frmImportEvents& w, ContactsState& state)
{
    // Emptied before anything can fail, so that after an error no rows of an earlier preview are
    // left for the export to pick up.
    state.exportRows.clear();
    auto db = open(data::appGlobals().ContactsDBPath);
    if (!db) {
        // The message has told the user, and the preview still counts as handled: it returns true
        // with an empty state and no rows added.
        dialogs::message(db.error().description, dialogs::Icon::Exclamation);
        return true;
    }
    auto rows = contactRows(*db);
    if (!rows) {
        dialogs::message(rows.error().description, dialogs::Icon::Exclamation);
        return true;
    }
    state.exportRows = rows->rows;
    w.lvExport->addColumn(QStringLiteral("SORTNAME"), kContactColumnTwips);
    w.lvExport->beginFill();
    for (qsizetype i = 0; i < state.exportRows.size(); ++i)
        w.lvExport->addRow(state.exportRows.at(i).text, {}, i);
    w.lvExport->endFill();
    w.lblRecords->setText(QString::number(state.exportRows.size()));
    // Nameless contacts are counted but not listed, so the user learns why the list is shorter
    // than the book. The marker %3 stands twice in the text, and one argument fills both.
    if (rows->nameless > 0)
        w.lblInfo->setText(QStringLiteral("%1 without a sort name or file-as name %2 not listed: give %3 a name in "
                                          "the contacts window to send %3.")
                               .arg(counted(rows->nameless, QStringLiteral("contact"), QStringLiteral("contacts")),
                                    isAre(rows->nameless),
                                    rows->nameless == 1 ? QStringLiteral("it") : QStringLiteral("them")));
    return true;
}

// Writes the ticked contacts to CONTACTS.TXT. The steps go from cheap to final: count, build in
// memory, ask about losses, save, report. Nothing on disk changes before the user has agreed.
QString writeContactsExchangeFile(frmImportEvents& w, ContactsState& state)
{
    QList<ContactRow> chosen;
    for (qsizetype row = 1; row <= w.lvExport->rowCount(); ++row) {
        if (w.lvExport->isChecked(row))
            chosen << state.exportRows.value(w.lvExport->key(row).toLongLong());
    }
    // Checked before the book is opened and the bytes are built, since one record takes 12807
    // bytes and too many would fill memory only to be refused.
    if (QString refused = tooManyToWrite(w.programFolder(), contactsLayout(), chosen.size()); !refused.isEmpty())
        return refused;
    auto db = open(data::appGlobals().ContactsDBPath);
    if (!db)
        return db.error().description;
    auto file = writeContactsFile(*db, chosen);
    if (!file)
        return file.error().description;
    // Two questions may come: one for letters the file cannot carry, one for texts cut or left
    // out. The second is asked only if the first was accepted. A "no" to either ends the export
    // with an empty result, as success does, but without the report of a written file.
    if (!w.writeDespiteLoss(file->lossy, QStringLiteral("contacts")) ||
        !w.writeDespiteShortfall(file->cut, file->leftOut, QStringLiteral("contact"), QStringLiteral("contacts")))
        return {};
    if (QString error = save(w.programFolder(), QStringLiteral("CONTACTS.TXT"), file->bytes); !error.isEmpty())
        return error;
    w.tellWritten(file->written, QStringLiteral("contact"), QStringLiteral("contacts"),
                  {writePath(w.programFolder(), QStringLiteral("CONTACTS.TXT"))});
    return {};
}

// The import preview: one row per contact of CONTACTS.TXT.
bool FillContactList(frmImportEvents& w, ContactsState& state)
{
    state.listed.clear();
    w.lvExport->addColumn(QStringLiteral("SORTNAME"), kContactColumnTwips);
    const auto file = openRecords(w.programFolder(), QStringLiteral("CONTACTS.TXT"), contactsLayout());
    if (!file) {
        dialogs::message(kNoFile);
        return false;
    }
    // Reading comes before the look at problem(), because a read that fails midway shows only
    // afterwards. The contacts read up to then are still listed.
    state.listed = readContactsFile(*file);
    w.lvExport->beginFill();
    for (qsizetype i = 0; i < state.listed.size(); ++i)
        w.lvExport->addRow(state.listed.at(i).key, {}, i);
    w.lvExport->endFill();
    // One key per list row, in the same order, made of the sort name alone. It matches the single
    // field that is read from the book below.
    QList<QStringList> keys;
    for (const ListedContact& contact : state.listed)
        keys << QStringList{contact.key};
    w.lblRecords->setText(QString::number(state.listed.size()));
    if (!file->problem().isEmpty())
        w.lblInfo->setText(file->problem());
    const LostLetters book =
        booksLostLetters(data::appGlobals().ContactsDBPath, QStringLiteral("CONTACTS"), {QStringLiteral("SORTNAME")});
    // Called even when the file has a problem, since it also takes ticks away. Only its text gives
    // way: the label holds one message, and the file's problem comes first.
    const QString damaged = w.untickDamaged(keys, book, QStringLiteral("contact"), QStringLiteral("contacts"));
    if (file->problem().isEmpty() && !damaged.isEmpty())
        w.lblInfo->setText(damaged);
    return true;
}

// Reads CONTACTS.TXT a second time, from its first record, and adds the contacts whose sort names
// are ticked. The preview's reader is gone by now, and the list holds names only, not whole
// records.
QString ImportContactsFile(frmImportEvents& w, ContactsState& /*state*/)
{
    const auto file = openRecords(w.programFolder(), QStringLiteral("CONTACTS.TXT"), contactsLayout());
    if (!file) {
        dialogs::message(kNoFile);
        return {};
    }
    // A file that cannot be opened or holds too many records is refused here, before the book is
    // touched.
    if (!file->problem().isEmpty())
        return file->problem();
    QStringList chosen;
    for (qsizetype row = 1; row <= w.lvExport->rowCount(); ++row) {
        if (w.lvExport->isChecked(row))
            chosen << w.lvExport->text(row);
    }
    auto db = open(data::appGlobals().ContactsDBPath);
    if (!db)
        return db.error().description;
    const ContactsImport result = importContactsFile(*db, *file, chosen, data::appGlobals().ContactsUpperCase);
    // Set before the status is looked at, so the user sees how many contacts were added even when
    // the import then reports an error.
    w.lblRecords->setText(QString::number(result.added));
    // One contact per sort name: the rows that found theirs taken are told, not dropped without a word.
    if (result.held > 0) {
        // When only part of the names was kept, the ellipsis tells the user that the list of names
        // goes on.
        QString names = result.heldNames.join(QStringLiteral("; "));
        if (result.heldNamesCut)
            names += QStringLiteral(" …");
        // After what the list said of the rows left unticked.
        const QString before = w.lblInfo->text().isEmpty() ? QString() : w.lblInfo->text() + u' ';
        // The earlier text is joined on after the markers are filled, so a percent sign in it, or
        // in a name, stays as it is.
        w.lblInfo->setText(
            before + QStringLiteral("%1 not added, because a contact of the same sort name is in the book or "
                                    "came earlier in the file: %2")
                         .arg(counted(result.held, QStringLiteral("row was"), QStringLiteral("rows were")), names));
    }
    if (!result.status)
        return result.status.error().description;
    // Asked again at the end: a read that failed during the import leaves the contacts before it
    // added, and the user must hear that the rest did not come.
    return file->problem();
}

void installContacts(frmImportEvents& w)
{
    // All four routines get this one state, which is how a run finds the rows its preview stored.
    // Separate states would leave the export with nothing to write.
    auto state = std::make_shared<ContactsState>();
    frmImportEvents::Routines r;
    r.previewExport = routine(w, state, &ExportContacts);
    r.runExport = routine(w, state, &writeContactsExchangeFile);
    r.previewImport = routine(w, state, &FillContactList);
    r.runImport = routine(w, state, &ImportContactsFile);
    w.setRoutines(QString::fromUtf16(category::kContacts), std::move(r));
}

// ---- Books, movies and music; recipes ----

struct ListState
{
    // The rows of the preview that ran last, export or import, at the indexes the list's keys
    // name. Each preview empties it first.
    QList<QStringList> cells;
    // Runs parallel to cells, index by index. Only the export previews clear and fill it, so an
    // import must not pass it on.
    QList<RecordLeftOut> leftOut; // of the export preview's rows
};

// Music leaves the switch and is served by the last return, so every path through the function
// gives a value.
QString pathOf(Collection c)
{
    const data::AppGlobals& g = data::appGlobals();
    switch (c) {
    case Collection::Books:
        return g.BooksDBPath;
    case Collection::Movies:
        return g.MovieDBPath;
    case Collection::Music:
        break;
    }
    return g.MusicDBPath;
}

QString fileNameOf(Collection c)
{
    return QString::fromLatin1(collectionSpec(c).layout.fileName);
}

bool fillCollectionExportList(frmImportEvents& w, ListState& state, Collection c)
{
    state.cells.clear();
    state.leftOut.clear();
    auto db = open(pathOf(c));
    // The rows and what the file leaves out of them are gathered in one pass, which keeps the two
    // lists in step. A book that did not open takes the same error path as a failed read.
    auto rows = db ? collectionRows(*db, c, &state.leftOut) : dao::Result<QList<QStringList>>(db.error());
    if (!rows) {
        dialogs::message(rows.error().description, dialogs::Icon::Exclamation);
        return true;
    }
    state.cells = *rows;
    // A comment kept as rich text travels as its plain text: the markup means nothing to the reader.
    const qsizetype comments = collectionColumns(c).indexOf(QStringLiteral("COMMENTS"));
    for (QStringList& cells : state.cells) {
        // The index is -1 for a collection without a COMMENTS column, and a row may have fewer
        // cells than columns; both are passed over. The plain text replaces the cell in the state
        // before the list is filled, so the list and the exported file carry the same words.
        if (comments >= 0 && comments < cells.size() && rtf::isRtf(cells.at(comments))) {
            QTextDocument document;
            rtf::setRichOrPlainText(document, cells.at(comments));
            cells[comments] = document.toPlainText().trimmed();
        }
    }
    fill(*w.lvExport, collectionColumns(c), collectionSpec(c).widthsTwips, state.cells);
    w.lblRecords->setText(QString::number(state.cells.size()));
    return true;
}

QString recordName(Collection c)
{
    switch (c) {
    case Collection::Books:
        return QStringLiteral("book");
    case Collection::Movies:
        return QStringLiteral("movie");
    case Collection::Music:
        break;
    }
    return QStringLiteral("music title");
}

QString recordsName(Collection c)
{
    switch (c) {
    case Collection::Books:
        return QStringLiteral("books");
    case Collection::Movies:
        return QStringLiteral("movies");
    case Collection::Music:
        break;
    }
    return QStringLiteral("music titles");
}

// Writes the collection's file from the rows kept by the preview, without opening the book again.
// Rows without a tick are handed over too, with their mark.
QString exportCollection(frmImportEvents& w, ListState& state, Collection c)
{
    const CollectionFile file = writeCollectionFile(c, checkedRows(*w.lvExport, state.cells, state.leftOut));
    const RecordLayout& layout = collectionSpec(c).layout;
    // The count comes from the size of the finished bytes: 34,750 bytes of books at 3475 a record
    // are 10 records. A place left empty between records would count as well, as it does for the
    // reader.
    if (QString refused = tooManyToWrite(w.programFolder(), layout, file.bytes.size() / layout.length);
        !refused.isEmpty())
        return refused;
    if (!w.writeDespiteLoss(file.lossy, recordsName(c)) ||
        !w.writeDespiteShortfall(file.cut, file.leftOut, recordName(c), recordsName(c)))
        return {};
    if (QString error = save(w.programFolder(), fileNameOf(c), file.bytes); !error.isEmpty())
        return error;
    w.tellWritten(file.written, recordName(c), recordsName(c), {writePath(w.programFolder(), fileNameOf(c))});
    return {};
}

// Lists the records of the collection's file. Without a file it shows the columns over an empty
// list and says nothing; the message comes when the import is started.
bool fillCollectionImportList(frmImportEvents& w, ListState& state, Collection c)
{
    state.cells.clear();
    w.lvExport->clear();
    const auto file = openRecords(w.programFolder(), fileNameOf(c), collectionSpec(c).layout);
    const CollectionListing listing = file ? readCollectionFile(c, *file) : CollectionListing{};
    // Taken after the file was read, so it also covers a read that failed midway.
    const QString problem = file ? file->problem() : QString();
    if (!problem.isEmpty())
        w.lblInfo->setText(problem);
    for (const ListedRecord& row : listing.rows)
        state.cells << row.cells;
    fill(*w.lvExport, collectionColumns(c), collectionSpec(c).widthsTwips, state.cells);
    const CollectionSpec& spec = collectionSpec(c);
    // The fields asked of the book, the title and the collection's second field, must be those of
    // the two leading cells in the keys below, in the same order, or the comparison would match
    // nothing.
    const LostLetters book = booksLostLetters(pathOf(c), QLatin1String(spec.table),
                                              {QStringLiteral("TITLE"), QLatin1String(spec.secondField)});
    const QString damaged = w.untickDamaged(leadingCells(state.cells, 2), book, recordName(c), recordsName(c));
    if (problem.isEmpty() && !damaged.isEmpty())
        w.lblInfo->setText(damaged);
    // This is the number of the last listed record in the file, not the count of rows: if records
    // 1, 2 and 5 are listed, it shows 5. With no rows the label keeps its text.
    if (!listing.rows.isEmpty())
        w.lblRecords->setText(QString::number(listing.rows.constLast().number));
    w.setImportFileCorrupt(listing.corrupt);
    return true;
}

// Adds the ticked rows to the book from the cells the preview kept. The file is only looked for
// here, not read again.
QString importCollectionFile(frmImportEvents& w, ListState& state, Collection c)
{
    if (findFile(w.programFolder(), fileNameOf(c)).isEmpty()) {
        dialogs::message(kNoFile);
        return {};
    }
    auto db = open(pathOf(c));
    if (!db)
        return db.error().description;
    // No leftOut goes along: it belongs to an export preview, and its entries would be tied to the
    // wrong rows.
    const CollectionImport result = importCollection(*db, c, checkedRows(*w.lvExport, state.cells));
    // The held rows lose their tick, and the count of added rows is shown, before the status is
    // judged, so both are right after a partly failed import too.
    uncheck(*w.lvExport, result.held);
    w.lblRecords->setText(QString::number(result.added));
    return result.status ? QString() : result.status.error().description;
}

// The three collections' routines: one body each, named per book.
bool FillBookExportList(frmImportEvents& w, ListState& s)
{
    return fillCollectionExportList(w, s, Collection::Books);
}
QString ExportBooks(frmImportEvents& w, ListState& s)
{
    return exportCollection(w, s, Collection::Books);
}
bool FillBookImportList(frmImportEvents& w, ListState& s)
{
    return fillCollectionImportList(w, s, Collection::Books);
}
QString ImportBooks(frmImportEvents& w, ListState& s)
{
    return importCollectionFile(w, s, Collection::Books);
}
// These small functions exist because ListRoutines holds plain function pointers, which cannot
// carry the collection along.
bool FillMovieExportList(frmImportEvents& w, ListState& s)
{
    return fillCollectionExportList(w, s, Collection::Movies);
}
QString ExportMovies(frmImportEvents& w, ListState& s)
{
    return exportCollection(w, s, Collection::Movies);
}
bool FillMovieImportList(frmImportEvents& w, ListState& s)
{
    return fillCollectionImportList(w, s, Collection::Movies);
}
QString ImportMovies(frmImportEvents& w, ListState& s)
{
    return importCollectionFile(w, s, Collection::Movies);
}
bool FillMusicExportList(frmImportEvents& w, ListState& s)
{
    return fillCollectionExportList(w, s, Collection::Music);
}
QString ExportMusic(frmImportEvents& w, ListState& s)
{
    return exportCollection(w, s, Collection::Music);
}
bool FillMusicImportList(frmImportEvents& w, ListState& s)
{
    return fillCollectionImportList(w, s, Collection::Music);
}
QString ImportMusic(frmImportEvents& w, ListState& s)
{
    return importCollectionFile(w, s, Collection::Music);
}

// The members are filled by position in installRecordRoutines, so their order matters. The two
// previews have the same type, as have the two runs, and a swapped pair would compile without
// complaint.
struct ListRoutines
{
    bool (*fillExportList)(frmImportEvents&, ListState&);
    QString (*exportFile)(frmImportEvents&, ListState&);
    bool (*fillImportList)(frmImportEvents&, ListState&);
    QString (*importFile)(frmImportEvents&, ListState&);
};

// Registers one category's routines over a state of its own, so a preview of books does not
// disturb the rows kept for movies.
void installList(frmImportEvents& w, const QString& category, const ListRoutines& routines)
{
    auto state = std::make_shared<ListState>();
    frmImportEvents::Routines r;
    r.previewExport = routine(w, state, routines.fillExportList);
    r.runExport = routine(w, state, routines.exportFile);
    r.previewImport = routine(w, state, routines.fillImportList);
    r.runImport = routine(w, state, routines.importFile);
    w.setRoutines(category, std::move(r));
}

// Both names must agree with the layouts' file names: a refusal for size names the file from the
// layout, while opening and saving go by these.
const QString kRecipesFile = QStringLiteral("RECIPESA.TXT");
const QString kRecipeLinesFile = QStringLiteral("RECIPESB.TXT");

bool FillRecipeExportList(frmImportEvents& w, ListState& state)
{
    state.cells.clear();
    state.leftOut.clear();
    auto db = open(data::appGlobals().RecipeDBPath);
    auto rows = db ? recipeRows(*db, &state.leftOut) : dao::Result<QList<QStringList>>(db.error());
    if (!rows) {
        dialogs::message(rows.error().description, dialogs::Icon::Exclamation);
        return true;
    }
    state.cells = *rows;
    fill(*w.lvExport, recipeColumns(), recipeWidthsTwips(), state.cells);
    w.lblRecords->setText(QString::number(state.cells.size()));
    return true;
}

// Writes the ticked recipes and their ingredient lines as a pair of files. The book is opened
// again, as the preview kept the recipes' cells but not their lines.
QString ExportRecipes(frmImportEvents& w, ListState& state)
{
    auto db = open(data::appGlobals().RecipeDBPath);
    if (!db)
        return db.error().description;
    auto files = writeRecipeFiles(*db, checkedRows(*w.lvExport, state.cells, state.leftOut));
    if (!files)
        return files.error().description;
    // Neither file is written when the import would refuse one of them.
    QStringList refused{
        tooManyToWrite(w.programFolder(), recipesLayout(), files->recipes.size() / recipesLayout().length),
        tooManyToWrite(w.programFolder(), ingredientsLayout(), files->ingredients.size() / ingredientsLayout().length)};
    // A file that fits gives an empty text, which is dropped here. If both are too large, the user
    // reads both reasons, one a line.
    refused.removeAll(QString());
    if (!refused.isEmpty())
        return refused.join(u'\n');
    if (!w.writeDespiteLoss(files->lossy, QStringLiteral("recipes")) ||
        !w.writeDespiteShortfall(files->cut, files->leftOut, QStringLiteral("recipe"), QStringLiteral("recipes")))
        return {};
    // The recipes and their lines are replaced together: the lines of an older export beside new recipes would be
    // tied to them by IDs that named other recipes.
    QList<platform::PrivateFileContent> written{{writePath(w.programFolder(), kRecipesFile), files->recipes}};
    if (files->writeIngredients)
        written.append({writePath(w.programFolder(), kRecipeLinesFile), files->ingredients});
    if (QString error = saveFiles(written); !error.isEmpty())
        return error;
    // The old lines file goes only after the save has succeeded, so a failed save does not take it
    // away.
    if (!files->writeIngredients) {
        if (const QString old = findFile(w.programFolder(), kRecipeLinesFile); !old.isEmpty())
            QFile::remove(old); // no recipes went out, so no lines go with them
    }
    QStringList places;
    for (const platform::PrivateFileContent& file : written)
        places << file.path;
    w.tellWritten(files->written, QStringLiteral("recipe"), QStringLiteral("recipes"), places);
    return {};
}

bool FillRecipeImportList(frmImportEvents& w, ListState& state)
{
    state.cells.clear();
    const auto file = openRecords(w.programFolder(), kRecipesFile, recipesLayout());
    const CollectionListing listing = file ? readRecipeFile(*file) : CollectionListing{};
    QString problem = file ? file->problem() : QString();
    // The import would refuse the recipes whose lines cannot be read: the user hears it before choosing.
    if (const auto lines = openRecords(w.programFolder(), kRecipeLinesFile, ingredientsLayout());
        problem.isEmpty() && lines)
        problem = lines->problem();
    // A missing lines file is no problem. No line is read here, so only what shows on opening is
    // told, such as too many records, and only if the recipes file had no problem of its own.
    if (!problem.isEmpty())
        w.lblInfo->setText(problem);
    for (const ListedRecord& row : listing.rows)
        state.cells << row.cells;
    fill(*w.lvExport, recipeColumns(), recipeWidthsTwips(), state.cells);
    // A recipe is named by its title, and known by its title, category and source.
    QList<QStringList> keys;
    // The list shows category, title, source, while the keys need the title first, hence cells 1,
    // 0, 2: "Soups", "Miso soup", "Family" becomes "Miso soup", "Soups", "Family". The fields read
    // from the book below follow the same order.
    for (const QStringList& cells : state.cells)
        keys << QStringList{cells.value(1), cells.value(0), cells.value(2)};
    const LostLetters book =
        booksLostLetters(data::appGlobals().RecipeDBPath, QStringLiteral("RECIPE"),
                         {QStringLiteral("TITLE"), QStringLiteral("CATEGORY"), QStringLiteral("SOURCE")});
    const QString damaged = w.untickDamaged(keys, book, QStringLiteral("recipe"), QStringLiteral("recipes"));
    if (problem.isEmpty() && !damaged.isEmpty())
        w.lblInfo->setText(damaged);
    if (!listing.rows.isEmpty())
        w.lblRecords->setText(QString::number(listing.rows.constLast().number));
    w.setImportFileCorrupt(listing.corrupt);
    return true;
}

// Adds the ticked recipes from the cells the preview kept; of the two files only the lines are
// read again.
QString ImportRecipes(frmImportEvents& w, ListState& state)
{
    // Without RECIPESB.TXT the recipes come without their lines.
    auto lines = openRecords(w.programFolder(), kRecipeLinesFile, ingredientsLayout());
    // An empty reader has no records and stands in for the absent file, so the import below needs
    // no case of its own for it.
    if (!lines)
        lines = std::make_unique<RecordReader>(ingredientsLayout(), QByteArray());
    // Checked before the book is opened, so recipes do not come in without lines that exist but
    // cannot be read.
    if (!lines->problem().isEmpty())
        return lines->problem();
    auto db = open(data::appGlobals().RecipeDBPath);
    if (!db)
        return db.error().description;
    const CollectionImport result = importRecipes(*db, checkedRows(*w.lvExport, state.cells), *lines);
    uncheck(*w.lvExport, result.held);
    w.lblRecords->setText(QString::number(result.added));
    return result.status ? QString() : result.status.error().description;
}

} // namespace

// The category text is what each set of routines is registered under, taken from the collection's
// specification or the category constants.
void installRecordRoutines(frmImportEvents& window)
{
    installContacts(window);
    installList(window, QString::fromLatin1(collectionSpec(Collection::Books).category),
                {&FillBookExportList, &ExportBooks, &FillBookImportList, &ImportBooks});
    installList(window, QString::fromLatin1(collectionSpec(Collection::Movies).category),
                {&FillMovieExportList, &ExportMovies, &FillMovieImportList, &ImportMovies});
    installList(window, QString::fromLatin1(collectionSpec(Collection::Music).category),
                {&FillMusicExportList, &ExportMusic, &FillMusicImportList, &ImportMusic});
    installList(window, QString::fromUtf16(category::kRecipes),
                {&FillRecipeExportList, &ExportRecipes, &FillRecipeImportList, &ImportRecipes});
}

} // namespace exchange
