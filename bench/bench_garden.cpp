// The garden plant book with 5,000 plants and the vehicle register with 500 vehicles:
// - the garden tree's fill by letter (one ordered read, 26 headings, the navigator back on the first plant);
// - one keystroke of the search box (the first plant whose name starts with the text);
// - moving the vehicle window to the next vehicle (record, picture sets, tree selection; no picture files).
#include "SchemaFile.h"
#include "books/frmGarden.h"
#include "books/frmVehicle.h"
#include "data/Globals.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Fills a plant book and a vehicle register in a temporary folder and times the program's own
// windows on them. The constructor writes both databases and leaves their paths in the
// process-wide globals. Each benchmark therefore calls useFiles() before it makes its form, and
// both steps stay outside the timed loop. The three benchmarks share one set of files.
class Files
{
public:
    Files()
    {
        data::AppGlobals& g = data::appGlobals();
        g.IniPath = QDir(m_dir.path()).filePath(QStringLiteral("zeltoreminder.ini"));
        g.GardenDBPath = QDir(m_dir.path()).filePath(QStringLiteral("GARDEN.MDB"));
        g.HowToDBPath = QDir(m_dir.path()).filePath(QStringLiteral("HOWTO.MDB"));
        // The fixed seed gives the same plant names on every run, so timings can be compared.
        QRandomGenerator random(7);
        static const char* const kWords[] = {"rose",  "mint",   "lily",   "fern", "basil", "tulip", "oak",
                                             "maple", "orchid", "violet", "sage", "thyme", "iris",  "poppy"};
        auto garden = benchdata::createSchemaFile(g.GardenDBPath, data::DatabaseFile::Garden);
        // All 5,000 inserts share one transaction and are committed once.
        if (!garden->beginTrans())
            qFatal("cannot write the garden");
        for (int i = 0; i < 5000; ++i) {
            // The 14 words make only 196 pairs, so the row number at the end keeps the names
            // distinct.
            const QString name =
                QStringLiteral("%1 %2 %3")
                    .arg(QLatin1String(kWords[random.bounded(14)]), QLatin1String(kWords[random.bounded(14)]))
                    .arg(i);
            if (!garden->execute(QStringLiteral("INSERT INTO [Garden] ([PlantName],[SORTNAME],[Category],[PlantTime],"
                                                "[Notes]) VALUES (?,?,?,?,?)"),
                                 {name, name, QStringLiteral("Category %1").arg(i % 20),
                                  QStringLiteral("Month %1").arg(i % 12), QStringLiteral("Water well. ").repeated(20)}))
                qFatal("insert failed");
        }
        if (!garden->commitTrans())
            qFatal("commit failed");
        auto howTo = benchdata::createSchemaFile(g.HowToDBPath, data::DatabaseFile::HowTo);
        for (int i = 0; i < 500; ++i) {
            // Row 47 becomes Make 7, Model 47, Fleet 2. As 5 divides 40, a make stays within one
            // fleet.
            if (!howTo->execute(QStringLiteral("INSERT INTO [MotorVehicle] ([VEHICLEMAKE],[VEHICLEMODEL],[CATEGORY]) "
                                               "VALUES (?,?,?)"),
                                {QStringLiteral("Make %1").arg(i % 40), QStringLiteral("Model %1").arg(i),
                                 QStringLiteral("Fleet %1").arg(i % 5)}))
                qFatal("insert failed");
        }
    }

private:
    QTemporaryDir m_dir;
};

void useFiles()
{
    // The static is built on the first call and lives until the program exits, which keeps the
    // temporary folder in place for later benchmarks.
    static Files files;
}

void BM_GardenTreeFill5000(benchmark::State& state)
{
    useFiles();
    books::frmGarden form;
    for (auto _ : state)
        form.groupBy(QStringLiteral("cmdAll"));
}
BENCHMARK(BM_GardenTreeFill5000)->Unit(benchmark::kMillisecond);

void BM_GardenSearchKeystroke5000(benchmark::State& state)
{
    useFiles();
    books::frmGarden form;
    bool longer = false;
    for (auto _ : state) {
        // The text alternates, so no search repeats the one before it; both texts are beginnings
        // of "tulip".
        form.search(longer ? QStringLiteral("tuli") : QStringLiteral("tul"));
        longer = !longer;
    }
}
BENCHMARK(BM_GardenSearchKeystroke5000)->Unit(benchmark::kMillisecond);

void BM_VehicleMoveNext500(benchmark::State& state)
{
    useFiles();
    books::frmVehicle form;
    for (auto _ : state) {
        // A false return wraps round to the first vehicle, so the loop can run for more than 500
        // iterations.
        if (!form.navigator().moveNext())
            form.navigator().moveFirst();
    }
}
BENCHMARK(BM_VehicleMoveNext500)->Unit(benchmark::kMillisecond);

} // namespace
