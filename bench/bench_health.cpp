// The health book on realistic data: a person with 10,000 weight readings (about 27 years of daily weighing)
// - recomputing the variations of all of them (every row changed);
// - opening the health book standing on that person (weight log read and put in calendar order).
#include "SchemaFile.h"
#include "books/HealthRules.h"
#include "books/frmHealth.h"
#include "common/DataGrid.h"
#include "data/Globals.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

class Clinic
{
public:
    Clinic()
    {
        data::AppGlobals& g = data::appGlobals();
        g.IniPath = file(QStringLiteral("zeltoreminder.ini"));
        g.DateDisplay = QStringLiteral("dd/mm/yyyy");
        g.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        g.LongDateFormat = QStringLiteral("dd mmm yyyy");
        m_path = file(QStringLiteral("HOWTO.MDB"));
        auto db = benchdata::createSchemaFile(m_path, data::DatabaseFile::HowTo);
        if (!db->execute(QStringLiteral("INSERT INTO [HEALTH] ([USERNAME],[DATE]) VALUES (?,?)"),
                         {QStringLiteral("Pat O'Brien"), QStringLiteral("01 Jan 2000")}))
            qFatal("insert failed");
        if (!db->beginTrans())
            qFatal("cannot write %s", qUtf8Printable(m_path));
        const QDate first(1999, 1, 1);
        for (int i = 0; i < 10000; ++i) {
            // Written in no order, as readings typed late are.
            const QDate day = first.addDays((i * 7919) % 10000);
            if (!db->execute(
                    QStringLiteral("INSERT INTO [HEALTHDATA] ([ID],[USERNAME],[DATE],[REASON],[VALUE],[NOTES]) "
                                   "VALUES (?,?,?,?,?,?)"),
                    {1, QStringLiteral("Pat O'Brien"), day.toString(QStringLiteral("dd/MM/yyyy")),
                     QStringLiteral("WEIGHT"), 70.0 + (i % 50) / 10.0, QStringLiteral("morning")}))
                qFatal("insert failed");
        }
        if (!db->commitTrans())
            qFatal("commit failed");
        g.HowToDBPath = m_path;
    }

    [[nodiscard]] QString file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    [[nodiscard]] const QString& path() const { return m_path; }

    // Every stored variation made wrong, so a recomputation writes all of them.
    void spoil() const
    {
        auto db = dao::Engine::instance().openDatabase(m_path);
        if (!db->execute(QStringLiteral("UPDATE [HEALTHDATA] SET [VARIATION]=99")))
            qFatal("update failed");
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

Clinic& clinic()
{
    static Clinic c;
    return c;
}

void BM_CalculateWeightVariations10000(benchmark::State& state)
{
    const Clinic& c = clinic();
    for (auto _ : state) {
        state.PauseTiming();
        c.spoil();
        state.ResumeTiming();
        if (!books::CalculateWeightVariations(c.path(), 1, QStringLiteral("dd/mm/yyyy"), QStringLiteral("dd/mm/yyyy")))
            state.SkipWithError("recomputation failed");
    }
}
BENCHMARK(BM_CalculateWeightVariations10000)->Unit(benchmark::kMillisecond);

void BM_OpenHealthWith10000Weights(benchmark::State& state)
{
    clinic();
    for (auto _ : state) {
        books::frmHealth form;
        benchmark::DoNotOptimize(form.weightGrid().model().recordCount());
    }
}
BENCHMARK(BM_OpenHealthWith10000Weights)->Unit(benchmark::kMillisecond);

} // namespace
