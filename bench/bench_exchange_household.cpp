// Every category of the transfer window at a household's size, run through the window as the user runs it: the
// export list and the export, then the import list and the import into a fresh home and back into the same one.
// Each category is one benchmark of one run; its counters make the table of the round trip:
//   rows          the rows the export listed (tasks: the cards of the address book's Tasks folder)
//   file_MB       the exchange file(s) written
//   export_ms     export list and export
//   fresh_ms      import list and import into a fresh home; added_fresh the records it added
//   same_ms       the same into the home the file came from; added_same the records it added (0: no copy)
//   unticked_*    the rows the import list left unticked (their letters came back as "?", or held already)
// The household holds names in other alphabets (山田, MÜLLER, Škoda, Даль), whose letters the files cannot carry.
#include "Household.h"
#include "SchemaFile.h"
#include "YesPrompter.h"
#include "common/SettingsFile.h"
#include "common/SettingsKeys.h"
#include "data/Globals.h"
#include "exchange/PreviewList.h"
#include "exchange/frmImportEvents.h"
#include "platform/Prompter.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString kYoga = QStringLiteral("Yoga 山田 太郎 MÜLLER Škoda Даль 🚗");
constexpr int kTasks = 2000;

struct FileOfHome
{
    const char* name;
    data::DatabaseFile file;
};
constexpr FileOfHome kFiles[] = {
    {"ZELTO.MDB", data::DatabaseFile::Main},  {"CONTACTS.MDB", data::DatabaseFile::Contacts},
    {"BOOKS.MDB", data::DatabaseFile::Books}, {"MOVIES.MDB", data::DatabaseFile::Movies},
    {"MUSIC.MDB", data::DatabaseFile::Music}, {"RECIPE.MDB", data::DatabaseFile::Recipe}};

// A home's database files, empty.
void makeHome(const QString& folder)
{
    for (const FileOfHome& f : kFiles)
        (void)benchdata::createProgramFile(QDir(folder).filePath(QLatin1String(f.name)), f.file);
}

// The globals pointed at a home's files; the address book folder is the household's.
void useHome(const QString& folder, const QString& ini)
{
    data::AppGlobals& g = data::appGlobals();
    const QDir dir(folder);
    g.DataPath = dir.filePath(QStringLiteral("ZELTO.MDB"));
    g.ContactsDBPath = dir.filePath(QStringLiteral("CONTACTS.MDB"));
    g.BooksDBPath = dir.filePath(QStringLiteral("BOOKS.MDB"));
    g.MovieDBPath = dir.filePath(QStringLiteral("MOVIES.MDB"));
    g.MusicDBPath = dir.filePath(QStringLiteral("MUSIC.MDB"));
    g.RecipeDBPath = dir.filePath(QStringLiteral("RECIPE.MDB"));
    g.IniPath = ini;
    g.FeatureFlags.fill(true);
    g.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
}

bool run(const QString& path, const QString& sql, const QVariantList& values = {})
{
    auto db = dao::Engine::instance().openDatabase(path);
    return db && db->execute(sql, values).ok() && db->close().ok();
}

// The household: 50,000 appointments and the ten-year diary's events, 20,000 contacts, books, movies, music and
// recipes (ten ingredient lines each), 2,000 tasks in the address book folder.
class Household
{
public:
    Household()
    {
        const QDir dir(m_dir.path());
        m_ini = dir.filePath(QStringLiteral("zeltoreminder.ini"));
        makeHome(m_dir.path());
        const auto file = [&dir](const char* name) { return dir.filePath(QLatin1String(name)); };
        namespace d = benchdata::detail;
        const bool filled =
            d::inTransaction(file("ZELTO.MDB"),
                             [](dao::Database& db) {
                                 return db.commitTrans().ok() &&
                                        benchdata::fillTenYearDiary(db, {.today = QDate(2026, 12, 15)}) &&
                                        db.beginTrans().ok();
                             }) &&
            d::inTransaction(file("CONTACTS.MDB"), [](dao::Database& db) { return d::fillContacts(db, 20000); }) &&
            d::inTransaction(file("BOOKS.MDB"),
                             [](dao::Database& db) {
                                 return d::fillBook(db, QStringLiteral("BOOKS"), QStringLiteral("TITLE"),
                                                    QStringLiteral("AUTHOR"), 20000);
                             }) &&
            d::inTransaction(file("MOVIES.MDB"),
                             [](dao::Database& db) {
                                 return d::fillBook(db, QStringLiteral("MOVIES"), QStringLiteral("TITLE"),
                                                    QStringLiteral("STARS"), 20000);
                             }) &&
            d::inTransaction(file("MUSIC.MDB"),
                             [](dao::Database& db) {
                                 return d::fillBook(db, QStringLiteral("MUSIC"), QStringLiteral("TITLE"),
                                                    QStringLiteral("ARTIST"), 20000);
                             }) &&
            d::inTransaction(file("RECIPE.MDB"), [](dao::Database& db) { return d::fillRecipes(db, 20000); }) &&
            run(file("RECIPE.MDB"),
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) INSERT "
                               "INTO [INGREDIENTS] ([ID],[AMOUNT],[MEASURE],[INGREDIENT]) SELECT [ID], i, 'cup', "
                               "'Ingredient ' || i FROM [RECIPE], n")) &&
            run(file("ZELTO.MDB"),
                QStringLiteral("INSERT INTO [APPOINTMENTS] ([DATE],[APPTIME],[APPOINTMENT]) VALUES (?,?,?)"),
                {QDateTime(QDate(2026, 3, 4), QTime(0, 0)), QStringLiteral("10:02 AM"), kYoga}) &&
            run(file("ZELTO.MDB"), QStringLiteral("INSERT INTO [SUBJECTS] ([SUBJECT]) VALUES ('BIRTHDAY')")) &&
            run(file("ZELTO.MDB"),
                QStringLiteral("INSERT INTO [EVENTS] ([DATE],[SUBJECT],[EVENT]) VALUES (?,'BIRTHDAY',?)"),
                {QDateTime(QDate(1970, 5, 17), QTime(0, 0)), QStringLiteral("山田, 太郎")}) &&
            run(file("CONTACTS.MDB"),
                QStringLiteral("INSERT INTO [CONTACTS] ([SORTNAME],[LASTNAME]) VALUES ('山田, 太郎','山田'), "
                               "('MÜLLER, Škoda','MÜLLER'), ('ДАЛЬ, Vladimir','ДАЛЬ')"));
        if (!filled)
            qFatal("the household was not written");
        const QString tasks = dir.filePath(QStringLiteral("pim/Tasks"));
        QDir().mkpath(tasks);
        QDir().mkpath(dir.filePath(QStringLiteral("pim/Contacts")));
        for (int i = 0; i < kTasks; ++i) {
            QFile task(QDir(tasks).filePath(QStringLiteral("t%1.ics").arg(i)));
            if (!task.open(QIODevice::WriteOnly))
                qFatal("the tasks were not written");
            task.write(QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\nBEGIN:VTODO\r\nUID:t%1"
                                      "\r\nSUMMARY:Household task %1\r\nPRIORITY:5\r\nEND:VTODO\r\nEND:VCALENDAR\r\n")
                           .arg(i)
                           .toUtf8());
        }
        (void)common::WriteIniSetting(m_ini, QStringLiteral("Settings"), QStringLiteral("PimStorePath"),
                                      dir.filePath(QStringLiteral("pim")));
    }

    [[nodiscard]] QString folder() const { return m_dir.path(); }
    [[nodiscard]] QString ini() const { return m_ini; }

private:
    QTemporaryDir m_dir;
    QString m_ini;
};

std::unique_ptr<exchange::frmImportEvents> openWindow(const QString& folder)
{
    exchange::TransferHost host;
    host.programFolder = folder;
    host.playAlertSound = [](int) {};
    return std::make_unique<exchange::frmImportEvents>(std::move(host));
}

// Chooses the category and direction as a click would, and the subject of the events.
void choose(exchange::frmImportEvents& w, const QString& category, int direction)
{
    w.cboCategory->setCurrentIndex(w.cboCategory->findText(category));
    w.cboCategory_Click();
    if (!w.optPort[direction]->isChecked()) {
        w.optPort[direction]->setChecked(true);
        w.optPort_Click();
    }
    if (category == u"Events") {
        w.cboSubjects->setCurrentIndex(w.cboSubjects->findText(QStringLiteral("BIRTHDAY")));
        w.cboSubjects_Click();
    }
}

qsizetype unticked(const exchange::frmImportEvents& w)
{
    qsizetype n = 0;
    for (qsizetype r = 1; r <= w.lvExport->rowCount(); ++r)
        n += w.lvExport->isChecked(r) ? 0 : 1;
    return n;
}

struct Import
{
    double ms = 0;
    qsizetype added = 0;
    qsizetype unticked = 0;
};

Import importInto(const QString& folder, const QString& category)
{
    QElapsedTimer clock;
    clock.start();
    const auto w = openWindow(folder);
    choose(*w, category, 1);
    Import result;
    result.unticked = unticked(*w);
    w->cmdImport_Click();
    result.ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    result.added = w->lblRecords->text().toLongLong();
    return result;
}

void BM_HouseholdRoundTrip(benchmark::State& state, const QString& category, const QStringList& files)
{
    static const Household household;
    YesPrompter yes;
    const dialogs::ScopedPrompter scoped(yes);
    const bool tasks = category == u"Outlook - Tasks";
    for (auto _ : state) {
        useHome(household.folder(), household.ini());
        QElapsedTimer clock;
        clock.start();
        qsizetype rows = 0;
        double exportMs = 0;
        if (!tasks) {
            const auto w = openWindow(household.folder());
            choose(*w, category, 0);
            rows = w->lvExport->rowCount();
            w->cmdImport_Click();
            exportMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            if (w->lblRecords->text().toLongLong() != rows)
                state.SkipWithError(qPrintable(QStringLiteral("%1 of %2 written: %3")
                                                   .arg(w->lblRecords->text())
                                                   .arg(rows)
                                                   .arg(w->lblInfo->text())));
        }
        double megabytes = 0;
        QTemporaryDir fresh;
        makeHome(fresh.path());
        for (const QString& file : files) {
            const QString from = QDir(household.folder()).filePath(file);
            megabytes += static_cast<double>(QFileInfo(from).size()) / (1 << 20);
            QFile::copy(from, QDir(fresh.path()).filePath(file));
        }
        useHome(fresh.path(), household.ini());
        const Import intoFresh = importInto(fresh.path(), category);
        if (tasks)
            rows = intoFresh.added + intoFresh.unticked;
        useHome(household.folder(), household.ini());
        // The tasks come from the address book, not from a file of this home: "the same home" is a second import.
        if (tasks)
            (void)importInto(household.folder(), category);
        const Import intoSame = importInto(household.folder(), category);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        state.counters["rows"] = static_cast<double>(rows);
        state.counters["file_MB"] = megabytes;
        state.counters["export_ms"] = exportMs;
        state.counters["fresh_ms"] = intoFresh.ms;
        state.counters["added_fresh"] = static_cast<double>(intoFresh.added);
        state.counters["unticked_fresh"] = static_cast<double>(intoFresh.unticked);
        state.counters["same_ms"] = intoSame.ms;
        state.counters["added_same"] = static_cast<double>(intoSame.added);
        state.counters["unticked_same"] = static_cast<double>(intoSame.unticked);
    }
}

void registerAll()
{
    const std::pair<const char*, QStringList> categories[] = {
        {"Contacts", {QStringLiteral("CONTACTS.TXT")}},
        {"Outlook - Tasks", {}},
        {"Appointments", {QStringLiteral("APPOINTS.TXT")}},
        {"Events", {QStringLiteral("BIRTHDAY.TXT")}},
        {"Books", {QStringLiteral("BOOKS.TXT")}},
        {"Movies", {QStringLiteral("MOVIES.TXT")}},
        {"Music", {QStringLiteral("MUSIC.TXT")}},
        {"Recipes", {QStringLiteral("RECIPESA.TXT"), QStringLiteral("RECIPESB.TXT")}},
    };
    for (const auto& [category, files] : categories) {
        const QString name = QString::fromLatin1(category);
        const std::string title = (QStringLiteral("BM_HouseholdRoundTrip/") + name).toStdString();
        benchmark::RegisterBenchmark(title.c_str(), &BM_HouseholdRoundTrip, name, files)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseManualTime();
    }
}

const int kRegistered = (registerAll(), 0);

} // namespace
