// Every record form on a whole household's book of 20,000 records: the window made, stood on a record, shown and
// painted as the user sees it (aim under 100 ms each). The books and recipes have benchmarks of their own with
// fuller rows; here each book's rows carry what its tree and lists read (the grouping fields, the category, the
// listed fields) and a review, so the tree, the lists and the first record are read as on a family's file.
// The garden and vehicle windows also time a Save as the user meets it: a changed name stored, the tree brought up to
// date and the window painted again (aim 50 ms); the garden's Save moves the plant to another letter of its tree.
#include "Household.h"
#include "PaintCount.h"
#include "SchemaFile.h"
#include "books/DefInventory.h"
#include "books/GardenDefs.h"
#include "books/HealthDefs.h"
#include "books/frmBooks.h"
#include "books/frmGarden.h"
#include "books/frmHealth.h"
#include "books/frmInventory.h"
#include "books/frmVehicle.h"
#include "common/RecordTreeView.h"
#include "data/EngineIndexes.h"
#include "data/Globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRecords = 20000;

// A file of the book's kind whose table holds 20,000 records; `finish`, when given, then puts the rows as the
// book's own saves leave them.
class BookFile
{
public:
    explicit BookFile(const books::BookDef& def, const QString& finish = {})
    {
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("BOOK.MDB"));
        auto db = benchdata::createSchemaFile(path, def.file);
        // Names are mostly unique; the fields of lists and groups by field repeat, as a family's values do.
        QSet<QString> names{QStringLiteral("TITLE"), QStringLiteral("USERNAME")};
        QSet<QString> wanted{QStringLiteral("CATEGORY"), QStringLiteral("COMMENTS"), QStringLiteral("TITLE"),
                             QStringLiteral("USERNAME")};
        for (const books::GroupingDef& g : def.groupings) {
            wanted.insert(g.field.toUpper());
            if (g.grouping == 1)
                names.insert(g.field.toUpper());
        }
        for (const books::ListDef& l : def.lists)
            wanted.insert(l.field.toUpper());
        const dao::Result<dao::TableDef> table = db->tableDef(def.table);
        if (!table)
            qFatal("no table %s", qUtf8Printable(def.table));
        QList<dao::Field> fields;
        for (const dao::Field& f : table->fields()) {
            if (wanted.contains(f.name().toUpper()) && !f.isCounter())
                fields.append(f);
        }
        QStringList columns;
        QStringList marks;
        for (const dao::Field& f : fields) {
            columns << u'[' + f.name() + u']';
            marks << QStringLiteral("?");
        }
        const QString insert =
            QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)").arg(def.table, columns.join(u','), marks.join(u','));
        std::mt19937 random(23);
        if (!db->beginTrans())
            qFatal("cannot write %s", qUtf8Printable(path));
        for (int i = 0; i < kRecords; ++i) {
            QVariantList values;
            for (const dao::Field& f : fields) {
                switch (f.type()) {
                case dao::DataType::Memo:
                    values << QStringLiteral("A note of some length. ").repeated(20);
                    break;
                case dao::DataType::Text:
                    values << (names.contains(f.name().toUpper()) ? benchdata::detail::wordsOf(random, 2)
                                                                  : QStringLiteral("%1 %2").arg(f.name()).arg(i % 25))
                                  .left(f.size());
                    break;
                case dao::DataType::Date:
                    values << QDateTime(QDate(2015, 1, 1).addDays(i % 3650), QTime(0, 0), Qt::UTC);
                    break;
                case dao::DataType::Boolean:
                    values << (i % 2 == 0);
                    break;
                default:
                    values << i % 100;
                    break;
                }
            }
            if (const dao::Status s = db->execute(insert, values); !s)
                qFatal("insert failed into %s: %s", qUtf8Printable(def.table), qUtf8Printable(s.error().description));
        }
        if (!db->commitTrans())
            qFatal("commit failed");
        if (!finish.isEmpty() && !db->execute(finish))
            qFatal("%s failed", qUtf8Printable(finish));
        // The indexes the program makes with the file.
        if (!data::CreateEngineIndexes(*db, def.file))
            qFatal("cannot index %s", qUtf8Printable(path));
        data::AppGlobals& g = data::appGlobals();
        g.databasePath(def.file) = path;
        if (def.file == data::DatabaseFile::Main)
            g.DataPath = path;
        g.IniPath = QDir(m_dir.path()).filePath(QStringLiteral("zeltoreminder.ini"));
    }

private:
    QTemporaryDir m_dir;
};

template <typename Form>
void openPainted(benchmark::State& state, const books::BookDef& def, const QString& finish = {})
{
    const BookFile file(def, finish);
    for (auto _ : state) {
        Form form;
        form.findRecord(kRecords / 2);
        if (!showToFirstPaint(form)) {
            state.SkipWithError("the window was not painted once");
            break;
        }
    }
}

void BM_OpenMovies20000(benchmark::State& state)
{
    openPainted<books::frmMovies>(state, books::moviesBook());
}
BENCHMARK(BM_OpenMovies20000)->Unit(benchmark::kMillisecond);

void BM_OpenMusic20000(benchmark::State& state)
{
    openPainted<books::frmMusic>(state, books::musicBook());
}
BENCHMARK(BM_OpenMusic20000)->Unit(benchmark::kMillisecond);

void BM_OpenInventory20000(benchmark::State& state)
{
    openPainted<books::frmInventory>(state, books::inventoryBook());
}
BENCHMARK(BM_OpenInventory20000)->Unit(benchmark::kMillisecond);

void BM_OpenGarden20000(benchmark::State& state)
{
    // A plant's save stores its name as its sort name.
    openPainted<books::frmGarden>(state, books::gardenBook(),
                                  QStringLiteral("UPDATE [Garden] SET [PLANTNAME]=[SORTNAME]"));
}
BENCHMARK(BM_OpenGarden20000)->Unit(benchmark::kMillisecond);

void BM_OpenVehicle20000(benchmark::State& state)
{
    openPainted<books::frmVehicle>(state, books::vehicleBook());
}
BENCHMARK(BM_OpenVehicle20000)->Unit(benchmark::kMillisecond);

void BM_OpenHealth20000(benchmark::State& state)
{
    openPainted<books::frmHealth>(state, books::healthBook());
}
BENCHMARK(BM_OpenHealth20000)->Unit(benchmark::kMillisecond);

// A Save through the window: the name box changed (so the row is written), Save pressed, the window painted.
// `changed` gives the box's text for each turn from the text it had at first.
template <typename Form>
void savePainted(benchmark::State& state, const books::BookDef& def, const QString& nameBox, const QString& finish,
                 const std::function<QString(const QString& original, int turn)>& changed)
{
    const BookFile file(def, finish);
    Form form;
    form.findRecord(kRecords / 2);
    if (!showToFirstPaint(form))
        state.SkipWithError("the window was not painted once");
    auto* name = form.template findChild<QLineEdit*>(nameBox);
    if (!name) {
        state.SkipWithError("no name box");
        return;
    }
    const QString original = name->text();
    int turn = 0;
    for (auto _ : state) {
        name->setText(changed(original, turn++));
        if (!form.Save())
            state.SkipWithError("the record was not saved");
        QCoreApplication::processEvents();
    }
}

QString suffixed(const QString& original, int turn)
{
    return original + (turn % 2 ? QStringLiteral(" b") : QStringLiteral(" a"));
}

// The heading the tree's current node stands under.
QString currentHeading(const QTreeWidget& tree)
{
    QTreeWidgetItem* const current = tree.currentItem();
    for (int at = current ? tree.indexOfTopLevelItem(current) : -1; at >= 0; --at) {
        const QTreeWidgetItem* item = tree.topLevelItem(at);
        if (item->data(0, common::kRecordTagRole).toString().isEmpty())
            return item->text(0);
    }
    return {};
}

// The plant moved to another group by each Save: its name's first letter changed between A and Z, so its node
// leaves one letter's heading for the other's, as a renamed plant's does.
void BM_SaveGarden20000(benchmark::State& state)
{
    const auto moved = [](const QString& original, int turn) {
        return (turn % 2 ? QStringLiteral("Zz ") : QStringLiteral("Aa ")) + original;
    };
    const BookFile file(books::gardenBook(), QStringLiteral("UPDATE [Garden] SET [PLANTNAME]=[SORTNAME]"));
    books::frmGarden form;
    form.findRecord(kRecords / 2);
    if (!showToFirstPaint(form))
        state.SkipWithError("the window was not painted once");
    auto* name = form.findChild<QLineEdit*>(QStringLiteral("txtPlantName"));
    if (!name) {
        state.SkipWithError("no name box");
        return;
    }
    const QString original = name->text();
    int turn = 0;
    for (auto _ : state) {
        const QString text = moved(original, turn++);
        name->setText(text);
        if (!form.Save())
            state.SkipWithError("the record was not saved");
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (!currentHeading(*form.tree()).startsWith(text.front().toUpper()))
            state.SkipWithError("the plant's node did not move to its new letter");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveGarden20000)->Unit(benchmark::kMillisecond);

void BM_SaveVehicle20000(benchmark::State& state)
{
    savePainted<books::frmVehicle>(state, books::vehicleBook(), QStringLiteral("txtModel"), {}, suffixed);
}
BENCHMARK(BM_SaveVehicle20000)->Unit(benchmark::kMillisecond);

} // namespace
