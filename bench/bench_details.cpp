// The details panel and the search box of the main window on a large contacts book (20,000 contacts, every
// number, address and e-mail field filled):
// - one card per hover: the contact read by its ID and drawn with its picture test, as a pointer move onto a new
//   row does; reported as the 95th percentile over 2,000 hovers spread over the book; aim p95 under 15 ms;
// - one search keystroke over the 20,000 rows of the contacts view: every row's six columns joined as shown and
//   matched, the match made current, scrolled to, marked and painted; a text found only near the end; aim 16 ms
//   (one frame), also for the first keystroke after the view was switched to the contacts.
#include "SchemaFile.h"
#include "common/DataGrid.h"
#include "mainwindow/BookCards.h"
#include "mainwindow/DetailsPanel.h"
#include "mainwindow/GridSearch.h"
#include "mainwindow/SubjectGrid.h"
#include "mainwindow/SubjectViews.h"
#include "platform/dao/Dao.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kContacts = 20000;

class Contacts
{
public:
    Contacts()
    {
        path = folder.filePath(QStringLiteral("CONTACTS.MDB"));
        auto db = benchdata::createSchemaFile(path, data::DatabaseFile::Contacts);
        (void)db->beginTrans();
        const QString sql = QStringLiteral(
            "INSERT INTO [CONTACTS] ([SORTNAME],[LASTNAME],[FIRSTNAME],[FULLNAME],[PRIVATE],[HOMETELEPHONENUMBER],"
            "[HOME2TELEPHONENUMBER],[BUSINESSTELEPHONENUMBER],[MOBILETELEPHONENUMBER],[HOMEFAXNUMBER],"
            "[BUSINESSFAXNUMBER],[BIRTHDAY],[EMAIL1ADDRESS],[EMAIL2ADDRESS],[FILENAME],[CONTACT],"
            "[HOMEADDRESSSTREET],[HOMEADDRESSCITY],[HOMEADDRESSSTATE],[HOMEADDRESSPOSTALCODE],"
            "[BUSINESSADDRESSSTREET],[BUSINESSADDRESSCITY],[WEBPAGE]) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        for (int i = 0; i < kContacts; ++i) {
            const QString last = QStringLiteral("Surname%1").arg((i * 7919) % kContacts, 5, 10, QLatin1Char('0'));
            const QString first = QStringLiteral("Given%1").arg(i % 97);
            const QString number = QStringLiteral("02 %1").arg(10000000 + i);
            (void)db->execute(sql, {last + QStringLiteral(", ") + first,
                                    last,
                                    first,
                                    first + u' ' + last,
                                    i % 2 == 0,
                                    number,
                                    number,
                                    number,
                                    number,
                                    number,
                                    number,
                                    QStringLiteral("12/05/1970"),
                                    first + QStringLiteral("@example.org"),
                                    last + QStringLiteral("@example.org"),
                                    folder.filePath(QStringLiteral("missing%1.jpg").arg(i)),
                                    QStringLiteral("Office"),
                                    QStringLiteral("%1 Long Street").arg(i),
                                    QStringLiteral("Springfield"),
                                    QStringLiteral("State"),
                                    QStringLiteral("1234"),
                                    QStringLiteral("%1 Business Road").arg(i),
                                    QStringLiteral("Shelbyville"),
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

void BM_ContactCardPerHover(benchmark::State& state)
{
    DetailsPanel panel(DetailsPanel::Context{});
    panel.resize(560, 170);
    panel.show();
    const QString path = contacts().path;
    std::vector<double> times;
    qint64 id = 1;
    int drawn = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        panel.ShowDefaultDetails();
        panel.Cls();
        const auto contact = mainwindow::readRecordById(path, QStringLiteral("CONTACTS"), {}, id);
        if (contact && *contact) {
            panel.LoadDetailsPicture(mainwindow::fieldText(**contact, QStringLiteral("FILENAME")));
            panel.showContactCard(**contact, false);
            ++drawn;
        }
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        id = (id - 1 + 7919) % kContacts + 1; // spread over the book
    }
    if (drawn != static_cast<int>(times.size()))
        state.SkipWithError("a contact was not found");
    std::sort(times.begin(), times.end());
    state.counters["p95_ms"] = times.empty() ? 0.0 : times[times.size() * 95 / 100];
    state.counters["p95_to_aim_15ms"] = state.counters["p95_ms"] / 15.0;
}
BENCHMARK(BM_ContactCardPerHover)->Unit(benchmark::kMillisecond)->Iterations(2000);

// The contacts' subject grid in a shown frame, as the main window holds it.
struct ContactsSubjects
{
    QWidget frame;
    data::AppGlobals globals = [] {
        data::AppGlobals g;
        g.ContactsDBPath = contacts().path;
        return g;
    }();
    mainwindow::HeadingSort sort;
    // Today from the clock, as the window asks it.
    SubjectGrid subjects{&frame, globals, sort, [] { return QDateTime::currentDateTime().date(); }};

    ContactsSubjects()
    {
        frame.resize(1000, 600);
        subjects.grid().setGeometry(0, 0, 1000, 600);
        frame.show();
    }
};

// One search keystroke as the main window runs it: the matching row, if any, becomes current and marked.
int searchKeystroke(common::DataGrid& grid, const QString& typed)
{
    const common::RecordsetModel& model = grid.model();
    grid.setActiveRowStyle({});
    const mainwindow::GridSearchResult result = mainwindow::searchGridRows(
        model.recordCount(), 0, typed, mainwindow::gridSearchRowTexts(model, QStringLiteral("P")));
    if (!result.found)
        return -1;
    grid.setCurrentCell(*result.found, 1);
    grid.view().scrollTo(model.index(*result.found, 0), QAbstractItemView::PositionAtTop);
    grid.setActiveRowStyle(QStringLiteral("SEARCH"));
    return *result.found;
}

void BM_SearchKeystrokeContacts(benchmark::State& state)
{
    ContactsSubjects shown;
    SubjectGrid& subjects = shown.subjects;
    const mainwindow::SubjectView& view = *mainwindow::subjectView(QStringLiteral("P"));
    (void)subjects.bind(view, view.query, 270);
    common::DataGrid& grid = subjects.grid();
    const common::RecordsetModel& model = grid.model();
    // Found only in the last rows of the sorted book.
    const QString typed = QStringLiteral("Surname1999");
    int found = -1;
    for (auto _ : state) {
        // Back at the top, painted (not timed), as before the keystroke.
        state.PauseTiming();
        grid.setCurrentCell(0, 1);
        shown.frame.repaint();
        state.ResumeTiming();
        if (const int row = searchKeystroke(grid, typed); row >= 0)
            found = row;
        shown.frame.repaint();
    }
    if (found < kContacts * 9 / 10)
        state.SkipWithError("the match was not near the end");
    state.counters["rows"] = model.recordCount();
}
BENCHMARK(BM_SearchKeystrokeContacts)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The first keystroke after the view was switched to the contacts: the view bound anew and the event loop run until
// the rest of the book is read, as before a person types (not timed), then one keystroke, whose rows the grid has
// not shown before. The first keystroke in a process is BM_FirstSearchKeystrokeInContacts (bench_main_switch).
void BM_FirstSearchKeystrokeAfterViewSwitch(benchmark::State& state)
{
    ContactsSubjects shown;
    SubjectGrid& subjects = shown.subjects;
    QWidget& frame = shown.frame;
    const mainwindow::SubjectView& view = *mainwindow::subjectView(QStringLiteral("P"));
    common::DataGrid& grid = subjects.grid();
    const QString typed = QStringLiteral("Surname1999");
    int found = -1;
    for (auto _ : state) {
        state.PauseTiming();
        if (!subjects.unbind())
            state.SkipWithError("the view did not unbind");
        if (!subjects.bind(view, view.query, 270))
            state.SkipWithError("the view did not bind");
        frame.repaint();
        // The event loop runs before a person can type: what the view leaves for it is done.
        while (!grid.model().allRowsRead())
            QCoreApplication::processEvents();
        state.ResumeTiming();
        if (const int row = searchKeystroke(grid, typed); row >= 0)
            found = row;
        frame.repaint();
    }
    if (found < kContacts * 9 / 10)
        state.SkipWithError("the match was not near the end");
}
BENCHMARK(BM_FirstSearchKeystrokeAfterViewSwitch)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
