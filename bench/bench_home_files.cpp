// The one-off rewrite of full names of app-home files, run after the main window shows: a household of 20,000
// contacts, each with its picture named in full in the folder an earlier version used, and 2,000 picture sets of
// six; aim under 1 s. Once recorded, a start pays only the look at the settings file: aim under 1 ms.
#include "SchemaFile.h"
#include "common/HomeFilesPass.h"
#include "common/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kContacts = 20000;
constexpr int kSets = 2000;

void fillHousehold(const QString& home, data::AppGlobals& g)
{
    QDir(home).mkpath(QStringLiteral("ContactPictures"));
    QFile(QDir(home).filePath(QStringLiteral("ContactPictures/face.jpg"))).open(QIODevice::WriteOnly);
    g.IniPath = QDir(home).filePath(QStringLiteral("zeltoreminder.ini"));
    g.ContactsDBPath = QDir(home).filePath(QStringLiteral("CONTACTS.MDB"));
    QFile::remove(g.ContactsDBPath);
    QFile::remove(g.IniPath);
    auto db = benchdata::createSchemaFile(g.ContactsDBPath, data::DatabaseFile::Contacts);
    (void)db->beginTrans();
    const QString face = home + QStringLiteral("/ContactPictures/face.jpg");
    for (int i = 0; i < kContacts; ++i)
        (void)db->execute(QStringLiteral("INSERT INTO [Contacts] ([LastName],[FILENAME]) VALUES (?,?)"),
                          {QStringLiteral("Person %1").arg(i), face});
    for (int i = 0; i < kSets; ++i)
        (void)db->execute(QStringLiteral("INSERT INTO [ContactData] ([ID],[PICFILE1],[PICFILE2],[PICFILE3],[PICFILE4],"
                                         "[PICFILE5],[PICFILE6]) VALUES (?,?,?,?,?,?,?)"),
                          {i + 1, face, face, face, face, face, face});
    (void)db->commitTrans();
}

void BM_RewriteHomeFilesOfAHousehold(benchmark::State& state)
{
    QTemporaryDir dir;
    data::AppGlobals g;
    for (auto _ : state) {
        state.PauseTiming();
        fillHousehold(dir.path(), g);
        state.ResumeTiming();
        const common::HomeFilesPassOutcome outcome = common::RewriteHomeFiles(g, dir.path());
        if (outcome.rewritten != kContacts + 6 * kSets)
            state.SkipWithError("not every name was rewritten");
    }
}
BENCHMARK(BM_RewriteHomeFilesOfAHousehold)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RecordedPassAtStart(benchmark::State& state)
{
    QTemporaryDir dir;
    data::AppGlobals g;
    fillHousehold(dir.path(), g);
    common::RewriteHomeFilesOnce(g, dir.path());
    for (auto _ : state)
        common::RewriteHomeFilesOnce(g, dir.path());
}
BENCHMARK(BM_RecordedPassAtStart)->Unit(benchmark::kMicrosecond);

} // namespace
