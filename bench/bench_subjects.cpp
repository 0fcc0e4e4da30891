// The record-book grid of the main window on a large contacts book:
// - binding the contacts view to 20,000 contacts and painting its first screen; aim 100 ms;
// - one sort by a column heading of that view; aim 50 ms.
#include "SchemaFile.h"
#include "mainwindow/DueGridColumns.h"
#include "mainwindow/SubjectGrid.h"
#include "mainwindow/SubjectViews.h"
#include "platform/dao/Dao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

constexpr int kContacts = 20000;

// CONTACTS.MDB with 20,000 contacts whose every number, address and picture field is filled.
class Contacts
{
public:
    Contacts()
    {
        path = folder.filePath(QStringLiteral("CONTACTS.MDB"));
        auto db = benchdata::createProgramFile(path, data::DatabaseFile::Contacts);
        (void)db->beginTrans();
        const QString sql = QStringLiteral(
            "INSERT INTO [CONTACTS] ([SORTNAME],[LASTNAME],[FIRSTNAME],[FULLNAME],[HOMETELEPHONENUMBER],"
            "[BUSINESSTELEPHONENUMBER],[MOBILETELEPHONENUMBER],[HOME2TELEPHONENUMBER],[HOMEFAXNUMBER],[EMAIL1ADDRESS],"
            "[FILENAME],[NEWIMPORT],[CONTACT],[HOMEADDRESSSTREET],[HOMEADDRESSCITY],[WEBPAGE]) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        for (int i = 0; i < kContacts; ++i) {
            const QString last = QStringLiteral("Surname%1").arg((i * 7919) % kContacts, 5, 10, QLatin1Char('0'));
            const QString first = QStringLiteral("Given%1").arg(i % 97);
            const QString number = QStringLiteral("02 %1").arg(10000000 + i);
            (void)db->execute(sql, {last + QStringLiteral(", ") + first, last, first, first + u' ' + last, number,
                                    number, number, number, number, first + QStringLiteral("@example.org"),
                                    i % 3 == 0 ? QStringLiteral("/pictures/%1.jpg").arg(i) : QString(), i % 50 == 0,
                                    i % 11 == 0 ? QStringLiteral("Office") : QString(),
                                    QStringLiteral("%1 Long Street").arg(i), QStringLiteral("Springfield"),
                                    QStringLiteral("https://example.org/%1").arg(i)});
        }
        (void)db->commitTrans();
        (void)db->close();
    }

    QTemporaryDir folder;
    QString path;
};

Contacts& contacts()
{
    static Contacts c;
    return c;
}

struct Window
{
    Window() : grid(&frame, globals, sort, [] { return QDate(2004, 6, 10); })
    {
        globals.ContactsDBPath = contacts().path;
        frame.resize(1000, 600);
        grid.grid().setGeometry(0, 0, 1000, 600);
        grid.setLook(QFont(QStringLiteral("Arial"), 9), {});
        frame.show();
    }

    QWidget frame;
    data::AppGlobals globals;
    mainwindow::HeadingSort sort;
    SubjectGrid grid;
};

void BM_BindAndPaintContacts(benchmark::State& state)
{
    Window window;
    const mainwindow::SubjectView& view = *mainwindow::subjectView(QStringLiteral("P"));
    int rows = 0;
    for (auto _ : state) {
        (void)window.grid.bind(view, view.query, 270);
        window.grid.grid().show();
        const QPixmap painted = window.grid.grid().grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        rows = window.grid.grid().model().recordCount();
    }
    if (rows != kContacts)
        state.SkipWithError("not every contact was read");
    state.counters["rows"] = rows;
}
BENCHMARK(BM_BindAndPaintContacts)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The first showing of the contacts view in a run, as the user's first click on Contacts after a start: nothing of
// the book read before; timed until its first screen is painted, with the reading of the rest of the book, which
// the event loop does next, beside it (rest_ms). Only one is timed: run the program once per figure with
// --benchmark_filter=FirstBind.
void BM_FirstBindAndPaintContacts(benchmark::State& state)
{
    contacts();
    Window window;
    QCoreApplication::processEvents();
    const mainwindow::SubjectView& view = *mainwindow::subjectView(QStringLiteral("P"));
    double restMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        (void)window.grid.bind(view, view.query, 270);
        window.grid.grid().show();
        // The event loop's next pass paints what the bind left, as after a click.
        QCoreApplication::processEvents();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        // The rest of the book, read a share at each later pass of the event loop.
        clock.restart();
        while (!window.grid.grid().model().allRowsRead())
            QCoreApplication::processEvents();
        restMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }
    state.counters["rest_ms"] = restMs;
    if (window.grid.grid().model().recordCount() != kContacts ||
        window.grid.grid().model().displayText(kContacts - 1, 1).isEmpty())
        state.SkipWithError("not every contact was read");
}
BENCHMARK(BM_FirstBindAndPaintContacts)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_SortContactsByHeading(benchmark::State& state)
{
    Window window;
    const mainwindow::SubjectView& view = *mainwindow::subjectView(QStringLiteral("P"));
    (void)window.grid.bind(view, view.query, 270);
    for (auto _ : state) {
        window.grid.headingClicked(2); // home numbers, up and down in turn
        benchmark::DoNotOptimize(window.grid.grid().model().id(0));
    }
}
BENCHMARK(BM_SortContactsByHeading)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
