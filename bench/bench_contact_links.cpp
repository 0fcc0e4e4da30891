// The contacts book's links out of the window:
// - recomputing the twelve events ticks of the Dates tab against a diary of 50,000 events (aim under 5 ms);
// - a linked save of one contact into an address-book store of 20,000 cards (aim under 20 ms).
#include "SchemaFile.h"
#include "common/ContactCard.h"
#include "common/ContactEvents.h"
#include "data/EngineIndexes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Fills a database file with 50,000 events, two birthdays for each wedding: row 1 is a Birthday
// for "Person1, Name1", row 3 a Wedding for "Person3, Name3". The subject is built from the row
// number, so a caller can work out a name that exists.
class Diary
{
public:
    Diary()
    {
        m_path = QDir(m_dir.path()).filePath(QStringLiteral("ZELTO.MDB"));
        auto db = benchdata::createSchemaFile(m_path, data::DatabaseFile::Main);
        // One transaction holds all the inserts, so the file is not committed once per row.
        if (!db->beginTrans())
            qFatal("cannot write %s", qUtf8Printable(m_path));
        for (int i = 0; i < 50000; ++i) {
            const bool birthday = i % 3 != 0;
            if (!db->execute(QStringLiteral("INSERT INTO [EVENTS] ([DATE],[SUBJECT],[EVENT],[ContactID]) "
                                            "VALUES (?,?,?,?)"),
                             {QDate(1950, 1, 1).addDays(i % 20000),
                              birthday ? QStringLiteral("Birthday") : QStringLiteral("Wedding"),
                              QStringLiteral("Person%1, Name%2").arg(i).arg(i % 300), i}))
                qFatal("insert failed");
        }
        if (!db->commitTrans())
            qFatal("commit failed");
        // Made after the commit, so the bulk insert does not have to keep these indexes up to
        // date.
        if (!data::CreateEngineIndexes(*db, data::engineIndexes(data::DatabaseFile::Main)))
            qFatal("indexes failed");
    }
    [[nodiscard]] const QString& path() const { return m_path; }

private:
    // Deletes the directory and the file in it when the object is destroyed.
    QTemporaryDir m_dir;
    QString m_path;
};

void BM_RecomputeEventTicks(benchmark::State& state)
{
    // Static, because the benchmark library may call this function several times while it settles
    // the iteration count.
    static Diary diary;
    std::array<contacts::BirthdayRow, 6> births;
    std::array<contacts::AnniversaryRow, 6> annivs;
    for (int i = 0; i < 6; ++i) {
        const int k = i * 7000 + 1; // a birthday row of the diary
        births[i] = {QStringLiteral("Name%1").arg(k % 300), QStringLiteral("Person%1").arg(k),
                     QStringLiteral("03/04/1985")};
        // Multiples of 3000 divide by both 3 and 300, so each is a Wedding row with Name0: i = 2
        // gives "Person6000, Name0".
        annivs[i] = {QStringLiteral("Person%1, Name0").arg(i * 3000), QStringLiteral("Wedding"),
                     QStringLiteral("12/06/2010")};
    }
    for (auto _ : state) {
        auto ticks = contacts::CheckContactEvents(diary.path(), births, annivs, QStringLiteral("dd/mm/yyyy"));
        // Row 1 matches births[0], so a missing tick means the lookup failed and its time is
        // worthless.
        if (!ticks || !ticks->birthdays[0])
            state.SkipWithError("recompute failed");
        benchmark::DoNotOptimize(ticks);
    }
}
BENCHMARK(BM_RecomputeEventTicks)->Unit(benchmark::kMillisecond);

void BM_LinkedSaveInto20000Cards(benchmark::State& state)
{
    static QTemporaryDir dir;
    static QString linked;
    const QString root = dir.path();
    platform::pim::PimStore store(root);
    // The empty id doubles as the mark that the store is not filled yet; later calls reuse the
    // 20,000 cards.
    if (linked.isEmpty()) {
        QDir().mkpath(root + QStringLiteral("/Contacts"));
        for (int i = 0; i < 20000; ++i) {
            platform::pim::VCard card;
            card.set(platform::pim::Property::fromText(QStringLiteral("FN"), QStringLiteral("Person %1").arg(i)));
            if (store.writeContact(card).isEmpty())
                qFatal("store write failed");
            if (i == 10000)
                linked = card.uid();
        }
    }
    const contacts::ContactFieldText field = [](const QString& name) {
        return name == QLatin1String("LastName") ? QStringLiteral("LANE") : QStringLiteral("x");
    };
    for (auto _ : state) {
        auto link = contacts::UpdateOutlookContact(store, linked, field, QStringLiteral("dd/mm/yyyy"));
        // Another id would mean the save went to a different card than the linked one.
        if (!link || link->entryId != linked)
            state.SkipWithError("linked save failed");
    }
}
BENCHMARK(BM_LinkedSaveInto20000Cards)->Unit(benchmark::kMillisecond);

} // namespace
