// The asset inventory and the file-backup register on realistic data:
// - the inventory's tree of 10,000 assets refilled by Refresh (aim: under 50 ms);
// - opening the inventory window on 10,000 assets;
// - copying a 1 GB file from the register's Copy command, with the longest pause of the window's event loop
//   while it copies (the window stays responsive when that pause is short).
#include "SchemaFile.h"
#include "YesPrompter.h"
#include "books/frmBackup.h"
#include "books/frmInventory.h"
#include "common/RecordTree.h"
#include "data/Globals.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

class Household
{
public:
    Household()
    {
        const QString path = file(QStringLiteral("ZELTO.MDB"));
        auto db = benchdata::createSchemaFile(path, data::DatabaseFile::Main);
        QRandomGenerator random(42);
        static const char* const kItems[] = {"television", "fridge", "camera", "drill", "kettle",   "sofa",
                                             "laptop",     "watch",  "bike",   "lamp",  "2 chairs", "mower"};
        if (!db->beginTrans())
            qFatal("cannot write %s", qUtf8Printable(path));
        for (int i = 0; i < 10000; ++i) {
            const QString item = QLatin1String(kItems[random.bounded(12)]) + QStringLiteral(" %1").arg(i);
            if (!db->execute(QStringLiteral("INSERT INTO [INVENTORY] ([ITEM],[MAKE],[MODEL],[CATEGORY],[COST],"
                                            "[DATEPURCHASED],[WARRANTYPERIOD],[NOTES]) VALUES (?,?,?,?,?,?,?,?)"),
                             {item, QStringLiteral("Make %1").arg(i % 90), QStringLiteral("M-%1").arg(i),
                              QStringLiteral("Category %1").arg(i % 20), 10.0 + i % 900, QStringLiteral("14/03/2020"),
                              12, QStringLiteral("Bought in town. ").repeated(10)}))
                qFatal("insert failed");
        }
        if (!db->commitTrans())
            qFatal("commit failed");
        data::AppGlobals& g = data::appGlobals();
        g.DataPath = path;
        g.databasePath(data::DatabaseFile::Main) = path;
        g.IniPath = file(QStringLiteral("zeltoreminder.ini"));
        g.DateDisplay = QStringLiteral("dd/mm/yyyy");
    }
    [[nodiscard]] QString file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

private:
    QTemporaryDir m_dir;
};

Household& household()
{
    static Household h;
    return h;
}

void BM_InventoryTreeRefresh10000(benchmark::State& state)
{
    household();
    books::frmInventory form;
    for (auto _ : state)
        form.RefreshTree();
}
BENCHMARK(BM_InventoryTreeRefresh10000)->Unit(benchmark::kMillisecond);

// The rows of that tree alone, without the widget: how much of the refresh is the read.
void BM_InventoryTreeRows10000(benchmark::State& state)
{
    household();
    const common::RecordTreeRequest request{data::appGlobals().DataPath, QStringLiteral("INVENTORY"),
                                            QStringLiteral("ITEM"),      common::treeGroupingFromNumber(1),
                                            QStringLiteral("I"),         false};
    for (auto _ : state)
        benchmark::DoNotOptimize(common::BuildRecordTree(request));
}
BENCHMARK(BM_InventoryTreeRows10000)->Unit(benchmark::kMillisecond);

void BM_OpenInventoryWindow10000(benchmark::State& state)
{
    household();
    for (auto _ : state) {
        books::frmInventory form;
        form.findRecord(5000);
        benchmark::DoNotOptimize(form.tree());
    }
}
BENCHMARK(BM_OpenInventoryWindow10000)->Unit(benchmark::kMillisecond);

void BM_BackupCopy1GB(benchmark::State& state)
{
    const Household& h = household();
    const QString source = h.file(QStringLiteral("photos.tar"));
    {
        QFile out(source);
        if (!out.open(QIODevice::WriteOnly))
            qFatal("cannot write the source");
        const QByteArray block(4 << 20, 'z');
        for (int i = 0; i < 256; ++i)
            out.write(block);
    }
    QDir(h.file({})).mkpath(QStringLiteral("copies"));
    YesPrompter yes;
    const dialogs::ScopedPrompter scoped(yes);
    books::frmBackup form;
    form.AddNewRecord();
    form.control<QLineEdit>(QStringLiteral("txtFilename"))->setText(source);
    double longestPauseMs = 0;
    for (auto _ : state) {
        form.control<QLineEdit>(QStringLiteral("txtFileCopy"))->setText(h.file(QStringLiteral("copies/photos.tar")));
        // A timer that should fire every 10 ms: the longest gap between its ticks is how long the window froze.
        QElapsedTimer since;
        since.start();
        qint64 longest = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, since.restart()); });
        tick.start(10);
        form.CopyFile();
        tick.stop();
        longestPauseMs = std::max(longestPauseMs, double(longest));
    }
    state.counters["longest_pause_ms"] = longestPauseMs;
    QFile::remove(source);
    QFile::remove(h.file(QStringLiteral("copies/photos.tar")));
}
BENCHMARK(BM_BackupCopy1GB)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
