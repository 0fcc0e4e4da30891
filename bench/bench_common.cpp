// Start-up and record-book passes of the shared procedures on realistic sizes:
// - a book's tree grouped by initial over 10,000 records (36 queries), built and put into the tree control;
// - the start-up roll-forward over 5,000 recurring appointments that all lie a period behind;
// - the rest of a long list read in shares after its first rows, for 1,000, 20,000 and 100,000 contacts (all the
//   shares together, and the longest: it should grow as the list does, no faster).
#include "SchemaFile.h"
#include "common/DataGridModel.h"
#include "common/RecordTree.h"
#include "common/RecordTreeView.h"
#include "common/StartupPasses.h"
#include "data/ContactOrderKeys.h"
#include "data/Globals.h"
#include "data/SchemaTables.h"
#include "data/TableCreator.h"
#include "platform/VbRuntime.h"
#include "platform/dao/Dao.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

// A database file with every table of one of the program's files.
QString makeDatabase(const QString& folder, data::DatabaseFile file)
{
    const data::FileSchema& schema = data::fileSchema(file);
    const QString path = QDir(folder).filePath(
        QString::fromLatin1(schema.defaultFileName.data(), qsizetype(schema.defaultFileName.size())));
    (void)benchdata::createSchemaFile(path, file);
    return path;
}

void fill(const QString& path, const QString& sql, int rows, const std::function<QVariantList(int)>& values)
{
    auto db = dao::Engine::instance().openDatabase(path);
    if (!db || !db->beginTrans())
        qFatal("cannot open %s", qUtf8Printable(path));
    for (int i = 0; i < rows; ++i) {
        if (!db->execute(sql, values(i)))
            qFatal("insert failed");
    }
    if (!db->commitTrans())
        qFatal("commit failed");
}

QString randomTitle(QRandomGenerator& random)
{
    static const char* const kWords[] = {"garden", "river",  "night", "story", "journey",  "house",  "winter", "summer",
                                         "secret", "island", "1984",  "3 men", "'quoted'", "empire", "quiet",  "zebra"};
    QString title;
    for (int w = 0; w < 3; ++w)
        title += QLatin1String(kWords[random.bounded(16)]) + u' ';
    return title.trimmed();
}

class Books
{
public:
    Books()
    {
        m_path = makeDatabase(m_dir.path(), data::DatabaseFile::Books);
        QRandomGenerator random(42);
        fill(m_path, QStringLiteral("INSERT INTO [BOOKS] ([TITLE],[AUTHOR],[CATEGORY]) VALUES (?,?,?)"), 10000,
             [&random](int i) {
                 return QVariantList{randomTitle(random), QStringLiteral("Author %1").arg(i % 400),
                                     QStringLiteral("Category %1").arg(i % 25)};
             });
    }
    common::RecordTreeRequest request() const
    {
        return {m_path,
                QStringLiteral("BOOKS"),
                QStringLiteral("TITLE"),
                common::TreeGrouping::ByInitial,
                QStringLiteral("K"),
                false};
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

Books& books()
{
    static Books b;
    return b;
}

void BM_TreeByInitialBuild(benchmark::State& state)
{
    const common::RecordTreeRequest request = books().request();
    for (auto _ : state) {
        const common::RecordTreeFill fill = common::BuildRecordTree(request);
        benchmark::DoNotOptimize(fill.nodes.size());
    }
}
BENCHMARK(BM_TreeByInitialBuild)->Unit(benchmark::kMillisecond);

void BM_TreeByInitialFillControl(benchmark::State& state)
{
    const common::RecordTreeRequest request = books().request();
    QTreeWidget tree;
    for (auto _ : state) {
        common::FillRecordTree(tree, request);
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
}
BENCHMARK(BM_TreeByInitialFillControl)->Unit(benchmark::kMillisecond);

// Every iteration starts from the same file: 5,000 monthly or weekly appointments a period behind.
void BM_RollForward5000(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString original = makeDatabase(dir.path(), data::DatabaseFile::Main);
    const QDate today(2024, 6, 15);
    fill(
        original,
        QStringLiteral("INSERT INTO [APPOINTMENTS] ([APPOINTMENT],[DATE],[PeriodMonth],[PeriodDays]) VALUES (?,?,?,?)"),
        5000, [today](int i) {
            const bool monthly = i % 2 == 0;
            return QVariantList{QStringLiteral("Appointment %1").arg(i), vb::makeDate(today.addDays(-1 - i % 20)),
                                monthly ? 1 : 0, monthly ? 0 : 7};
        });
    const QString work = QDir(dir.path()).filePath(QStringLiteral("WORK.MDB"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(work);
        if (!QFile::copy(original, work))
            qFatal("copy failed");
        state.ResumeTiming();
        if (!common::RollForwardRecurring(work, today))
            state.SkipWithError("roll-forward failed");
    }
}
BENCHMARK(BM_RollForward5000)->Unit(benchmark::kMillisecond);

// The contacts view's list in the grid's model, as the main window reads it (its query and its columns, the
// numbers and addresses filled): its first rows, then the rest a share at each pass of the event loop. Beside the
// whole (the time), the longest pass, for which a key typed meanwhile waits.
void BM_GridRestInShares(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("CONTACTS.MDB"));
    (void)benchdata::createProgramFile(path, data::DatabaseFile::Contacts);
    QRandomGenerator random(5);
    fill(path,
         QStringLiteral("INSERT INTO [Contacts] ([SORTNAME],[Fullname],[HomeAddressCity],[HomeTelephoneNumber],"
                        "[BusinessTelephoneNumber],[MobileTelephoneNumber],[Email1Address],[Invisible]) "
                        "VALUES (?,?,?,?,?,?,?,0)"),
         count, [&random](int i) {
             const QString name = randomTitle(random).toUpper() + QStringLiteral(", %1").arg(i % 300);
             return QVariantList{name,
                                 name,
                                 QStringLiteral("Town %1").arg(i % 400),
                                 QStringLiteral("(02) 9%1").arg(1000000 + i),
                                 i % 3 == 0 ? QVariant(QStringLiteral("(02) 8%1").arg(2000000 + i)) : QVariant(),
                                 QStringLiteral("04%1").arg(10000000 + i),
                                 QStringLiteral("person%1@example.org").arg(i)};
         });
    QList<common::GridColumn> columns;
    for (const char* field : {"ID", "SORTNAME", "HomeTelephoneNumber", "BusinessTelephoneNumber",
                              "MobileTelephoneNumber", "Home2TelephoneNumber", "HomeFaxNumber", "Email1Address", "",
                              "FILENAME", "NEWIMPORT", "CONTACT", "SORTKEY"}) {
        common::GridColumn column;
        column.heading = QLatin1String(field);
        column.field = QLatin1String(field);
        columns << column;
    }
    common::GridSource source{
        path,
        QStringLiteral("CONTACTS"),
        {QStringLiteral("SELECT [ID],[SORTNAME],[HomeTelephoneNumber],[BusinessTelephoneNumber],"
                        "[MobileTelephoneNumber],[Home2TelephoneNumber],[HomeFaxNumber],[Email1Address],' ' AS PBUT,"
                        "[FILENAME],[NEWIMPORT],[CONTACT],[SORTKEY] FROM [CONTACTS] WHERE [INVISIBLE]=0 ORDER BY "
                        "[SORTKEY],[SORTNAME]"),
         {}}};
    source.prepare = [](dao::Database& db, data::SqlQuery&) { (void)data::prepareContactOrder(db); };
    // The keys of the rows written above are made once, as at the first reading of a book from before them.
    {
        QElapsedTimer keyed;
        keyed.start();
        auto db = dao::Engine::instance().openDatabase(path);
        if (!db || !data::prepareContactOrder(*db)) {
            state.SkipWithError("the order keys were not made");
            return;
        }
        state.counters["first_keys_ms"] = static_cast<double>(keyed.nsecsElapsed()) / 1e6;
    }
    double longest = 0;
    for (auto _ : state) {
        common::RecordsetModel model;
        model.setReadShownFirst(true);
        model.setColumns(columns);
        if (!model.setSource(source).ok() || model.allRowsRead()) {
            state.SkipWithError("the list was not read first rows first");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        model.startReadTurns();
        while (!model.allRowsRead()) {
            QElapsedTimer pass;
            pass.start();
            QCoreApplication::processEvents();
            longest = std::max(longest, static_cast<double>(pass.nsecsElapsed()) / 1e6);
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        if (model.recordCount() != count || model.id(count - 1) == 0)
            state.SkipWithError("the rest was not read whole");
    }
    state.counters["longest_pass_ms"] = longest;
}
BENCHMARK(BM_GridRestInShares)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

} // namespace
