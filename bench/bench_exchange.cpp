// The transfer window's preview list at the size of the widest preview: 20,000 contacts by the 108 contact
// columns, filled in one batch and painted once. Aim: under 500 ms.
// The diary import: 20,000 appointments of a file into a table of 50,000. Aim: under 2 s.
// The comma-separated contacts import: 20,000 contacts into an empty book. Aim: under 2 s.
// The record files: 20,000 contacts into a book of 20,000 (aim under 2 s); 1,000 recipes of 10 lines; 20,000 books.
#include "Household.h"
#include "SchemaFile.h"
#include "common/SettingsFile.h"
#include "common/SettingsKeys.h"
#include "data/Globals.h"
#include "exchange/CollectionExchange.h"
#include "exchange/ContactsExchange.h"
#include "exchange/CsvContacts.h"
#include "exchange/DiaryExchange.h"
#include "exchange/PreviewList.h"
#include "exchange/RecipeExchange.h"
#include "exchange/RecordFile.h"
#include "exchange/frmImportEvents.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times the exchange code on generated data: filling a preview list, importing files, round trips
// from one book to another, and showing the transfer window's export lists. The import and
// round-trip runs build their base files before the loop, and each pass writes into a new copy
// from freshCopy, made while the timer is paused, so no pass meets the rows of the one before. In
// the round trips allChecked stands between reading and writing on both sides, in place of the
// user's ticks. The transfer window run instead goes through the process-wide AppGlobals, which
// HouseholdContacts fills, and measures its time by hand.
constexpr int kRows = 20000;
constexpr int kColumns = 108;

// A run's target: `base` copied afresh to `name` in `dir`, and opened.
dao::Result<dao::Database> freshCopy(const QTemporaryDir& dir, const QString& base, const QString& name)
{
    const QString path = QDir(dir.path()).filePath(name);
    // QFile::copy does not overwrite an existing file, so the last pass's copy has to go first.
    // Callers hold the opened database in a variable of the loop body, which is destroyed before
    // the next pass comes here.
    QFile::remove(path);
    QFile::copy(base, path);
    return dao::Engine::instance().openDatabase(path);
}

// Every row ticked, as a user who takes the list as it comes.
QList<exchange::CheckedRow> allChecked(const QList<QStringList>& cells)
{
    QList<exchange::CheckedRow> rows;
    for (const QStringList& c : cells)
        rows << exchange::CheckedRow{c, true};
    return rows;
}

// The import side's overload: of each record read from a file only the cells are kept. The
// overload above serves the export side, whose rows are already plain cells.
QList<exchange::CheckedRow> allChecked(const QList<exchange::ListedRecord>& records)
{
    QList<exchange::CheckedRow> rows;
    for (const exchange::ListedRecord& r : records)
        rows << exchange::CheckedRow{r.cells, true};
    return rows;
}

// The list's content, made once before timing. texts and subItems run in parallel: row r is
// texts[r] for column 0 and subItems[r] for the rest.
struct PreviewRows
{
    QStringList titles;
    QList<QString> texts;
    QList<QStringList> subItems;

    PreviewRows()
    {
        for (int c = 0; c < kColumns; ++c)
            titles.append(QStringLiteral("Column %1").arg(c));
        texts.reserve(kRows);
        subItems.reserve(kRows);
        for (int r = 0; r < kRows; ++r) {
            texts.append(QStringLiteral("Surname%1, Given").arg(r));
            QStringList cells;
            cells.reserve(kColumns - 1);
            // Starts at 1 because column 0 is the row's text, which leaves 107 cells a row, or
            // 2,140,000 for the whole list. Row 3 begins "Surname3, Given", "value 3.1", "value
            // 3.2".
            for (int c = 1; c < kColumns; ++c)
                cells.append(QStringLiteral("value %1.%2").arg(r).arg(c));
            subItems.append(std::move(cells));
        }
    }
};

void BM_PreviewListFill20000x108(benchmark::State& state)
{
    static const PreviewRows rows;
    exchange::PreviewList list;
    list.resize(800, 500);
    list.show();
    for (auto _ : state) {
        // The same widget serves every pass, so emptying it and adding the columns again are part
        // of the measured time. Columns and rows both go in between beginFill and endFill, as one
        // batch.
        list.clear();
        list.beginFill();
        for (int c = 0; c < kColumns; ++c)
            list.addColumn(rows.titles.at(c), 1440);
        for (int r = 0; r < kRows; ++r)
            list.addRow(rows.texts.at(r), rows.subItems.at(r), r);
        list.endFill();
        // grab() renders the viewport at once, which puts the painting inside the measured time
        // instead of leaving it to a later paint event. The events still queued are then handled
        // in the same pass.
        benchmark::DoNotOptimize(list.view()->viewport()->grab());
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = static_cast<double>(list.rowCount());
}
BENCHMARK(BM_PreviewListFill20000x108)->Unit(benchmark::kMillisecond)->Iterations(5);

// Reading the file, the one read of the table for the duplicate test and the 20,000 new rows.
void BM_ImportAppointments20000Into50000(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString base = QDir(dir.path()).filePath(QStringLiteral("base.mdb"));
    {
        // The block ends the database object's life before the file is first copied in the loop.
        auto db = benchdata::createSchemaFile(base, data::DatabaseFile::Main);
        (void)db->beginTrans();
        // The 9,000 dates end on 21 August 2024, while the imported ones start in 2030, and the
        // texts differ too. The duplicate test therefore has 50,000 rows to compare with but no
        // match among them.
        for (int i = 0; i < 50000; ++i) {
            (void)db->execute(
                QStringLiteral("INSERT INTO [APPOINTMENTS] ([DATE],[DAY],[APPTIME],[APPOINTMENT]) VALUES (?,?,?,?)"),
                {QDate(2000, 1, 1).addDays(i % 9000), QStringLiteral("Mon"), QStringLiteral("10:00 AM"),
                 QStringLiteral("Held appointment %1").arg(i)});
        }
        (void)db->commitTrans();
    }
    QList<QStringList> rows;
    for (int i = 0; i < 20000; ++i) {
        // Dates repeat after 3,000 rows, but the number in the text keeps each row of the file
        // distinct.
        const QDate date = QDate(2030, 1, 1).addDays(i % 3000);
        // Qt writes the month as MM, since mm means minutes there; the pattern given to
        // readDiaryFile below names the same order as mm/dd/yyyy. The two must agree, or days and
        // months would be read wrongly.
        rows.append({date.toString(QStringLiteral("MM/dd/yyyy")), QStringLiteral("Tue"), QStringLiteral("09:15 AM"),
                     QStringLiteral("Imported appointment %1 with the family").arg(i), QStringLiteral("False"),
                     QStringLiteral("False")});
    }
    // Written once, before the loop: the export is not timed, and the passes read these bytes from
    // memory, not from disk.
    const QByteArray file = exchange::writeDiaryFile(exchange::DiaryKind::Appointments, rows);
    qsizetype added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = freshCopy(dir, base, QStringLiteral("ZELTO.MDB"));
        state.ResumeTiming();
        const auto records =
            exchange::readDiaryFile(exchange::DiaryKind::Appointments, file, QStringLiteral("mm/dd/yyyy")).records;
        added = exchange::importAppointments(*db, records).added;
    }
    state.counters["added"] = static_cast<double>(added);
}
// With a fixed count the library calls the function without trial runs to find one, so the slow
// setup of 50,000 rows is done once.
BENCHMARK(BM_ImportAppointments20000Into50000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportCsvContacts20000(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString base = QDir(dir.path()).filePath(QStringLiteral("base.mdb"));
    (void)benchdata::createProgramFile(base, data::DatabaseFile::Contacts);
    const QString csv = QDir(dir.path()).filePath(QStringLiteral("people.csv"));
    {
        // The block closes the file as out is destroyed, so that all lines are on disk before the
        // import opens it by its path.
        QFile out(csv);
        (void)out.open(QIODevice::WriteOnly);
        for (int i = 0; i < 20000; ++i) {
            // Starts as 87 empty strings, of which eight are filled. The position in the list is
            // the column in the file, so the empty ones must be written as well to keep the later
            // values in place.
            QStringList values(87);
            values[0] = QStringLiteral("Mr");
            values[1] = QStringLiteral("Given%1").arg(i);
            values[3] = QStringLiteral("Surname%1").arg(i);
            values[8] = QStringLiteral("%1 High Street").arg(i);
            values[36] = QStringLiteral("555-%1").arg(i);
            values[51] = QStringLiteral("03/04/1970");
            values[55] = QStringLiteral("person%1@example.org").arg(i);
            values[56] = QStringLiteral("Given%1 Surname%1").arg(i);
            // Each value is put in quotes and followed by a comma, and chop(1) takes off the last
            // comma. Row 5 begins "Mr","Given5","","Surname5". The values hold no quotes, so none
            // needs escaping, and only ASCII, so toLatin1 loses nothing.
            QString line;
            for (const QString& v : values)
                line += u'"' + v + QStringLiteral("\",");
            line.chop(1);
            out.write(line.toLatin1() + "\r\n");
        }
    }
    qsizetype added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = freshCopy(dir, base, QStringLiteral("CONTACTS.MDB"));
        state.ResumeTiming();
        // The import gets the path, so opening and reading the file count towards its time.
        added = exchange::importCsvContacts(*db, csv, exchange::CsvContactLayout::PhoneBook, false).added;
    }
    state.counters["added"] = static_cast<double>(added);
}
BENCHMARK(BM_ImportCsvContacts20000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The contacts exchange: preview and import of a 20,000-record CONTACTS.TXT into a book of 20,000 others.
// Aim: under 2 s.
void BM_ContactsFile20000Into20000(benchmark::State& state)
{
    // readMs and keysMs are overwritten in each pass, so the counters show the last pass, not a
    // sum or a mean. read_ms is a part of the benchmark's own time; keys_after_ms is not.
    double readMs = 0;
    double keysMs = 0;
    QTemporaryDir dir;
    const QString base = QDir(dir.path()).filePath(QStringLiteral("base.mdb"));
    {
        auto db = benchdata::createProgramFile(base, data::DatabaseFile::Contacts);
        (void)db->beginTrans();
        // The names start with "Held" and those of the file with "New", so no name in the file is
        // already in the book.
        for (int i = 0; i < 20000; ++i) {
            (void)db->execute(
                QStringLiteral("INSERT INTO [CONTACTS] ([SORTNAME],[LASTNAME],[FIRSTNAME]) VALUES (?,?,?)"),
                {QStringLiteral("Held%1, Ann").arg(i), QStringLiteral("Held%1").arg(i), QStringLiteral("Ann")});
        }
        (void)db->commitTrans();
        // The book as the household's lists left it: every contact with its order key.
        (void)benchdata::prepareContactOrder(*db);
    }
    QByteArray file;
    // Records are appended with nothing between them. The readers below must be given the same
    // contactsLayout to find where each one begins.
    for (int i = 0; i < 20000; ++i) {
        exchange::FixedRecord record(exchange::contactsLayout());
        record.setText("SORTNAME", QStringLiteral("New%1, Bo").arg(i));
        record.setText("LASTNAME", QStringLiteral("New%1").arg(i));
        record.setText("FIRSTNAME", QStringLiteral("Bo"));
        // As another household's export writes a person.
        record.setNumber("PRIVATE", -1);
        record.setText("FILEAS", QStringLiteral("New%1, Bo").arg(i));
        record.setText("FULLNAME", QStringLiteral("New%1, Bo").arg(i));
        record.setText("HOMETELEPHONENUMBER", QStringLiteral("555-%1").arg(i));
        record.setText("BIRTHDAY", QStringLiteral("03/04/1970"));
        record.setNumber("NEWIMPORT", -1);
        file += record.bytes();
    }
    qsizetype added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = freshCopy(dir, base, QStringLiteral("CONTACTS.MDB"));
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        exchange::RecordReader preview(exchange::contactsLayout(), file);
        // Takes the key of every contact the preview lists, as if all were ticked; the import is
        // told by these keys which records to bring in.
        QStringList chosen;
        for (const exchange::ListedContact& contact : exchange::readContactsFile(preview))
            chosen << contact.key;
        readMs = static_cast<double>(clock.elapsed());
        // The import has a reader of its own over the same bytes, not the one the preview has
        // already read through. The file is thus gone through twice within the measured time, as
        // in the window: once to list, once to import.
        exchange::RecordReader records(exchange::contactsLayout(), file);
        added = exchange::importContactsFile(*db, records, chosen, data::appGlobals().ContactsUpperCase).added;
        // The new contacts' order keys, which the next list fills: apart from the import's time.
        state.PauseTiming();
        clock.restart();
        (void)benchdata::prepareContactOrder(*db);
        keysMs = static_cast<double>(clock.elapsed());
        state.ResumeTiming();
    }
    state.counters["added"] = static_cast<double>(added);
    state.counters["read_ms"] = readMs;
    state.counters["keys_after_ms"] = keysMs;
}
BENCHMARK(BM_ContactsFile20000Into20000)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1,000 recipes of 10 ingredient lines: export from one book, import into another.
void BM_Recipes1000RoundTrip(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString from = QDir(dir.path()).filePath(QStringLiteral("from.mdb"));
    {
        auto db = benchdata::createSchemaFile(from, data::DatabaseFile::Recipe);
        (void)db->beginTrans();
        for (int i = 0; i < 1000; ++i) {
            (void)db->execute(QStringLiteral("INSERT INTO [RECIPE] ([CATEGORY],[TITLE],[METHOD]) VALUES (?,?,?)"),
                              {QStringLiteral("Category %1").arg(i % 20), QStringLiteral("Recipe %1").arg(i),
                               QStringLiteral("Stir well. ").repeated(50)});
            // Must be read before the ingredient inserts, which would change it. This ID ties the
            // ten lines to their recipe.
            const qint64 id = db->lastInsertRowId();
            for (int l = 0; l < 10; ++l)
                (void)db->execute(
                    QStringLiteral("INSERT INTO [INGREDIENTS] ([ID],[AMOUNT],[INGREDIENT]) VALUES (?,?,?)"),
                    {id, QStringLiteral("%1").arg(l), QStringLiteral("Ingredient %1").arg(l)});
        }
        (void)db->commitTrans();
    }
    // Made once and never written to: the passes import into copies of it.
    const QString empty = QDir(dir.path()).filePath(QStringLiteral("empty.mdb"));
    (void)benchdata::createSchemaFile(empty, data::DatabaseFile::Recipe);
    qsizetype added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto source = dao::Engine::instance().openDatabase(from);
        auto target = freshCopy(dir, empty, QStringLiteral("RECIPE.MDB"));
        state.ResumeTiming();
        // The path of the data: rows of the source, ticked, written as two files in memory, then
        // the recipe file read back, ticked and imported. The ingredients skip the ticking; their
        // reader goes straight to importRecipes. writeRecipeFiles needs the source database
        // besides the ticked rows.
        const auto cells = exchange::recipeRows(*source);
        const QList<exchange::CheckedRow> rows = allChecked(*cells);
        const auto files = exchange::writeRecipeFiles(*source, rows);
        exchange::RecordReader recipes(exchange::recipesLayout(), files->recipes);
        const QList<exchange::CheckedRow> incoming = allChecked(exchange::readRecipeFile(recipes).rows);
        exchange::RecordReader ingredients(exchange::ingredientsLayout(), files->ingredients);
        added = exchange::importRecipes(*target, incoming, ingredients).added;
    }
    state.counters["added"] = static_cast<double>(added);
}
BENCHMARK(BM_Recipes1000RoundTrip)->Unit(benchmark::kMillisecond)->Iterations(3);

// 20,000 books: export from one book, import into another.
void BM_Books20000RoundTrip(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString from = QDir(dir.path()).filePath(QStringLiteral("from.mdb"));
    {
        auto db = benchdata::createSchemaFile(from, data::DatabaseFile::Books);
        (void)db->beginTrans();
        // The 20,000 books share 500 authors, 40 books each, and every one carries a comment of
        // 130 characters.
        for (int i = 0; i < 20000; ++i) {
            (void)db->execute(QStringLiteral("INSERT INTO [BOOKS] ([TITLE],[AUTHOR],[COMMENTS]) VALUES (?,?,?)"),
                              {QStringLiteral("Book title %1").arg(i), QStringLiteral("Author %1").arg(i % 500),
                               QStringLiteral("A fine read. ").repeated(10)});
        }
        (void)db->commitTrans();
    }
    const QString empty = QDir(dir.path()).filePath(QStringLiteral("empty.mdb"));
    (void)benchdata::createSchemaFile(empty, data::DatabaseFile::Books);
    qsizetype added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto source = dao::Engine::instance().openDatabase(from);
        auto target = freshCopy(dir, empty, QStringLiteral("BOOKS.MDB"));
        state.ResumeTiming();
        // Both the export and the import are timed. Unlike the recipes, a collection is one file,
        // and writeCollectionFile makes it from the ticked rows alone, without the database.
        const auto cells = exchange::collectionRows(*source, exchange::Collection::Books);
        const QList<exchange::CheckedRow> rows = allChecked(*cells);
        const exchange::CollectionFile file = exchange::writeCollectionFile(exchange::Collection::Books, rows);
        exchange::RecordReader books(exchange::booksLayout(), file.bytes);
        const QList<exchange::CheckedRow> incoming =
            allChecked(exchange::readCollectionFile(exchange::Collection::Books, books).rows);
        added = exchange::importCollection(*target, exchange::Collection::Books, incoming).added;
    }
    state.counters["added"] = static_cast<double>(added);
}
BENCHMARK(BM_Books20000RoundTrip)->Unit(benchmark::kMillisecond)->Iterations(3);

namespace {

// A household's 20,000 contacts in a home with an address-book folder.
class HouseholdContacts
{
public:
    // Writes the contacts, then points the shared AppGlobals at them. The globals keep the paths
    // after the constructor returns, so the object has to live as long as they are used; the
    // temporary folder is removed with it. That is why the benchmark holds it in a static.
    HouseholdContacts()
    {
        const QDir dir(m_dir.path());
        const QString path = dir.filePath(QStringLiteral("CONTACTS.MDB"));
        auto db = benchdata::createSchemaFile(path, data::DatabaseFile::Contacts);
        // Each step runs only if the one before succeeded, and the file is closed before a window
        // opens it. There is no benchmark state here to report a failure to, so the process is
        // ended instead of timing an incomplete book.
        if (!db->beginTrans() || !benchdata::detail::fillContacts(*db, kRows) || !db->commitTrans() || !db->close())
            qFatal("the household's contacts were not written");
        data::AppGlobals& g = data::appGlobals();
        g.ContactsDBPath = path;
        g.IniPath = dir.filePath(QStringLiteral("zeltoreminder.ini"));
        // The contacts switched on, and a folder, offer the address-book categories; the window opens on "Contacts".
        g.FeatureFlags.at(static_cast<std::size_t>(common::featureIndex(u"Contacts"))) = true;
        const QString store = dir.filePath(QStringLiteral("pim"));
        // mkpath makes "pim" and the "Contacts" folder in it with one call; the setting below
        // names the parent, not "Contacts" itself.
        QDir().mkpath(store + QStringLiteral("/Contacts"));
        (void)common::WriteIniSetting(g.IniPath, QStringLiteral("Settings"), QStringLiteral("PimStorePath"), store);
    }

    [[nodiscard]] QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// The transfer window's export lists on the household's contacts, as the user first waits for them in a run: the
// window opens on "Contacts" and lists the named contacts for the exchange file (0); "Outlook - Contacts", chosen
// next, lists those not yet linked to a card of the address-book folder (1). Timed from the window's making, or
// the category's choice, to the list painted; again_ms is the same list filled a second time. Aim: under 1 s.
// A list is the first of its run only in a run of its own (--benchmark_filter=TransferWindow.*/0$).
void BM_TransferWindowContactsExportList(benchmark::State& state)
{
    static const HouseholdContacts household;
    const bool folder = state.range(0) != 0;
    const QString category = folder ? QStringLiteral("Outlook - Contacts") : QStringLiteral("Contacts");
    // Shows the window, lets the queued events run, then renders the list at once so that its
    // painting falls within the clock's time. On a window already shown, show() changes nothing
    // and the rest still applies.
    const auto painted = [](exchange::frmImportEvents& window) {
        window.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.lvExport->view()->viewport()->grab());
    };
    qsizetype listed = 0;
    double againMs = 0;
    for (auto _ : state) {
        // Made anew in each pass because it is moved into the window. The alert sound is replaced
        // by a function that does nothing, so the run stays silent.
        exchange::TransferHost host;
        host.programFolder = household.folder();
        host.playAlertSound = [](int) {};
        QElapsedTimer clock;
        clock.start();
        exchange::frmImportEvents window(std::move(host));
        // The window opens on "Contacts", so that list is first shown and painted; the clock then
        // starts again and only the change of category is measured.
        if (folder) {
            painted(window);
            clock.restart();
            // findText gives -1 when the category is not offered, which clears the selection; the
            // test below compares the window's category with the one wanted.
            window.cboCategory->setCurrentIndex(window.cboCategory->findText(category));
            window.cboCategory_Click();
        }
        painted(window);
        // Seconds, as the library expects: nanoseconds divided by 1e9. This is the only time
        // reported for the pass, so the checks and the second fill below do not count, and no
        // pausing is needed.
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        listed = window.lvExport->rowCount();
        // An empty or different list would give a good but meaningless time. SkipWithError marks
        // the run as failed without leaving the loop body, so the lines below still run.
        if (window.category() != category || window.direction() != exchange::Direction::Export || listed == 0)
            state.SkipWithError("the export list was not shown");
        // The same window fills its list again, so the difference from the first time shows what
        // the first fill costs beyond the work of every fill.
        clock.restart();
        window.FillDataList();
        painted(window);
        againMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }
    state.counters["listed"] = static_cast<double>(listed);
    state.counters["again_ms"] = againMs;
}
// One pass per list, since a second pass would no longer be a first showing. UseManualTime makes
// the library take the value given to SetIterationTime instead of its own clock.
BENCHMARK(BM_TransferWindowContactsExportList)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

} // namespace
