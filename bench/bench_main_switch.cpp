// The main window's contacts view as the user waits for it, on a whole household's app home (Household.h) that the
// program has started on before, with the program started in this process as its main() starts it
// (StartedProgram.h):
// - the first click on the Contacts button after the start: the view read, its columns fitted and its first screen
//   painted; aim 100 ms. The event loop's next passes, which read the rest of the book a share at a time, are given
//   beside it: their sum (rest_ms) and the longest (longest_pass_ms), while which the window cannot answer. With
//   20,000 and with 100,000 contacts;
// - a later switch: away to the books and back to Contacts, timed from the click back to the painted view;
// - the first keystroke in the search box right after the first switch, landing as a share of the rest begins to
//   be read (as a user's key lands while the window reads): a letter whose first match lies near the end of the
//   book, until the key is answered (aim 16 ms at 20,000 and 50 ms at 100,000), and until its row is current,
//   marked and painted;
// - the contacts window opened from the main window on the contact a search found halfway down the book, with
//   Enter in the search box while the rest is still read, until the window's first paint; and its first close,
//   back to the main window painted with that contact current (aim 100 ms at 100,000);
// - the first choices of next, last and this month after a start on a household of 200,000 appointments, each
//   through the period menu until the window is painted into its buffer, in the process (aim 5 ms a choice; the
//   user's wait to the last paint on screen is bench/user_path.py --months, aim 16 ms).
// Each is a first time after the program's own start, and runs in a process of its own (OwnProcess.h).
#include "Household.h"
#include "PaintCount.h"
#include "StartedProgram.h"
#include "common/DataGrid.h"
#include "common/DataGridModel.h"
#include "data/Globals.h"
#include "mainwindow/DueGrids.h"
#include "mainwindow/SubjectGrid.h"
#include "mainwindow/frmQuillo.h"
#include "platform/dao/Dao.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

namespace {

constexpr int kContactsButton = 8;
constexpr int kBooksButton = 9;

using benchdata::waitMs;

// The processor time of this thread, ms.
double threadCpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The program itself, started on the home until its window shows; false when it did not get there.
bool startProgram(const QString& home)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZELTO_HOME"), home);
    // It stays until the work it posts when its window shows is done: a first start makes the files it leaves for
    // after its window then, and they are there to be filled.
    env.insert(QStringLiteral("ZELTO_QUIT_WHEN_SHOWN"), QStringLiteral("2"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ZELTOPLAN_BINARY), {});
    return process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A household's home made by a first start, filled, and started on once more (what a start after new data does
// once is done there), then the program's own start in this process up to its window shown and a person's look.
// `before` runs on the home before that start (a book put back as an earlier version left it).
class StartedHousehold
{
public:
    explicit StartedHousehold(int contacts, int appointments = benchdata::HouseholdShape{}.appointments,
                              const std::function<bool(const QString& home)>& before = {})
    {
        const auto make = [&](const QString& home) {
            return startProgram(home) &&
                   benchdata::fillHousehold(
                       home, {.today = QDate::currentDate(), .appointments = appointments, .contacts = contacts}) &&
                   startProgram(home);
        };
        const QString shape = QStringLiteral("household-%1-%2").arg(contacts).arg(appointments);
        if (!benchdata::madeOrCopied(m_home.path(), shape, QStringLiteral(ZELTOPLAN_BINARY), make) ||
            (before && !before(m_home.path())))
            return;
        m_program = std::make_unique<benchdata::StartedProgram>(m_home.path());
        m_ready = m_program->ready();
    }
    ~StartedHousehold() { m_program.reset(); }

    [[nodiscard]] bool ready() const { return m_ready; }
    [[nodiscard]] frmQuillo& window() const { return m_program->window(); }
    [[nodiscard]] common::DataGrid& grid() const { return window().subjectGrid().grid(); }

    // A click on a category button, timed until the window is painted; the grid's paints are counted. The click's
    // handler returns to the event loop, whose next pass handles what it posted before it paints (the paint is
    // posted at a low priority): that pass is timed with it, as the user waits for it.
    double clickAndPaint(int button, PaintCount& paints) const
    {
        QWidget& viewport = *grid().view().viewport();
        viewport.installEventFilter(&paints);
        QElapsedTimer clock;
        clock.start();
        window().cmdCat(button)->click();
        QCoreApplication::processEvents();
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        viewport.removeEventFilter(&paints);
        return ms;
    }

    // The event loop's next pass, timed.
    static double nextPassMs()
    {
        QElapsedTimer clock;
        clock.start();
        QCoreApplication::processEvents();
        return static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }

    // The passes of the event loop after a switch, which read the rest of the book a share at a time: their sum
    // and the longest, during which the window cannot answer.
    struct Rest
    {
        double ms = 0;
        double longestMs = 0;
    };
    [[nodiscard]] Rest restPasses() const
    {
        // Until the last share is in (a grid nobody paints starts its shares a moment after its read).
        Rest rest;
        const QDeadlineTimer deadline(30000);
        while (!grid().model().allRowsRead() && !deadline.hasExpired()) {
            const double ms = nextPassMs();
            rest.ms += ms;
            rest.longestMs = std::max(rest.longestMs, ms);
        }
        return rest;
    }

    // The first switch to Contacts, untimed, and its rest read, as a person sees the view before what is timed.
    [[nodiscard]] bool switchedToContacts(benchmark::State& state, PaintCount& paints) const
    {
        if (!ready()) {
            state.SkipWithError("the household's window did not start");
            return false;
        }
        (void)clickAndPaint(kContactsButton, paints);
        (void)restPasses();
        waitMs(1000);
        return true;
    }

    // Whether the contacts view is shown with every visible contact of the book.
    [[nodiscard]] bool showsContacts() const
    {
        const common::RecordsetModel& model = grid().model();
        auto db = dao::Engine::instance().openDatabase(data::appGlobals().ContactsDBPath);
        if (!db)
            return false;
        auto counted = db->openRecordset(QStringLiteral("SELECT COUNT(*) FROM [CONTACTS] WHERE [INVISIBLE]=0"),
                                         dao::RecordsetType::Snapshot);
        if (!counted || !counted->moveFirst().ok())
            return false;
        const int visible = counted->value(0).valueOr(QVariant()).toInt();
        return visible > 0 && data::appGlobals().SectionCode == u"P" && grid().isVisible() &&
               model.recordCount() == visible && !model.displayText(visible - 1, 1).isEmpty();
    }

private:
    QTemporaryDir m_home;
    std::unique_ptr<benchdata::StartedProgram> m_program;
    bool m_ready = false;
};

void BM_FirstSwitchToContacts(benchmark::State& state)
{
    const int contacts = static_cast<int>(state.range(0));
    StartedHousehold home(contacts);
    if (!home.ready()) {
        state.SkipWithError("the household's window did not start");
        return;
    }
    StartedHousehold::Rest rest;
    PaintCount paints;
    for (auto _ : state) {
        state.SetIterationTime(home.clickAndPaint(kContactsButton, paints) / 1e3);
        rest = home.restPasses();
    }
    state.counters["rest_ms"] = rest.ms;
    state.counters["longest_pass_ms"] = rest.longestMs;
    state.counters["rows"] = home.grid().model().recordCount();
    if (paints.paints < 1 || !home.showsContacts())
        state.SkipWithError("the contacts view was not shown whole and painted");
}
BENCHMARK(BM_FirstSwitchToContacts)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// The same on a book the last release left, read for the first time by this version: the click on Contacts until
// the view is painted (aim within a second at 100,000); the passes after it until the whole book is listed, and
// those that then fill the names' order keys (fill_ms, their longest longest_fill_pass_ms).
void BM_FirstSwitchToContactsOfEarlierBook(benchmark::State& state)
{
    const int contacts = static_cast<int>(state.range(0));
    StartedHousehold home(contacts, benchdata::HouseholdShape{}.appointments, [](const QString& path) {
        return benchdata::asEarlierVersionLeftContacts(QDir(path).filePath(QStringLiteral("CONTACTS.MDB")));
    });
    if (!home.ready()) {
        state.SkipWithError("the household's window did not start");
        return;
    }
    StartedHousehold::Rest rest;
    StartedHousehold::Rest fill;
    PaintCount paints;
    for (auto _ : state) {
        state.SetIterationTime(home.clickAndPaint(kContactsButton, paints) / 1e3);
        rest = home.restPasses();
        // The keys filled behind the list, in the passes after its rest.
        const QDeadlineTimer deadline(120000);
        while (benchdata::contactKeysBeingFilled() && !deadline.hasExpired()) {
            const double ms = StartedHousehold::nextPassMs();
            fill.ms += ms;
            fill.longestMs = std::max(fill.longestMs, ms);
        }
    }
    state.counters["rest_ms"] = rest.ms;
    state.counters["longest_pass_ms"] = rest.longestMs;
    state.counters["fill_ms"] = fill.ms;
    state.counters["longest_fill_pass_ms"] = fill.longestMs;
    state.counters["rows"] = home.grid().model().recordCount();
    if (paints.paints < 1 || !home.showsContacts())
        state.SkipWithError("the contacts view was not shown whole and painted");
}
BENCHMARK(BM_FirstSwitchToContactsOfEarlierBook)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// Away to the books and back: the click back to Contacts until the view is painted.
void BM_LaterSwitchToContacts(benchmark::State& state)
{
    constexpr int kContacts = 20000;
    const StartedHousehold home(kContacts);
    PaintCount paints;
    if (!home.switchedToContacts(state, paints))
        return;
    double restMs = 0;
    double longestPassMs = 0;
    for (auto _ : state) {
        PaintCount away;
        (void)home.clickAndPaint(kBooksButton, away);
        (void)home.restPasses();
        state.SetIterationTime(home.clickAndPaint(kContactsButton, paints) / 1e3);
        const StartedHousehold::Rest rest = home.restPasses();
        restMs += rest.ms;
        longestPassMs = std::max(longestPassMs, rest.longestMs);
    }
    state.counters["rest_ms"] = benchmark::Counter(restMs, benchmark::Counter::kAvgIterations);
    state.counters["longest_pass_ms"] = longestPassMs;
    if (paints.paints < state.iterations() + 1 || !home.showsContacts())
        state.SkipWithError("the contacts view was not shown whole and painted each time");
}
BENCHMARK(BM_LaterSwitchToContacts)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseManualTime();

// "z" pressed and let go in `box` as a key the system delivers while the window reads: posted behind the turn of
// the share under way, it waits for it.
void postKeyBehindTheShare(QLineEdit& box)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(&box, new QKeyEvent(type, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z")),
                                    Qt::LowEventPriority - 1);
}

// The first keystroke in the search box right after the first switch to Contacts, while the view still reads the
// rest of the book: "z", whose first match is the first sort name under Z, near the end of the book, in the part not
// read yet. Timed: the key until the window has answered it and painted (aim 16 ms at 20,000 contacts, 50 ms at
// 100,000). Beside it, the event loop's passes after it until the match is current, marked and painted: the time
// from the key (found_ms) and the longest pass (longest_pass_ms), while which the window cannot answer. A program
// that finds the match within the key has it at once.
void BM_FirstSearchKeystrokeInContacts(benchmark::State& state)
{
    const int contacts = static_cast<int>(state.range(0));
    const StartedHousehold home(contacts);
    if (!home.ready()) {
        state.SkipWithError("the household's window did not start");
        return;
    }
    PaintCount paints;
    (void)home.clickAndPaint(kContactsButton, paints);
    QLineEdit& box = home.window().txtSearch();
    common::DataGrid& grid = home.grid();
    QWidget& viewport = *grid.view().viewport();
    PaintCount marked;
    bool whileReading = false;
    double foundMs = 0;
    double longestPassMs = 0;
    // The shares of the rest have begun: the pass after the paint reads the first.
    QCoreApplication::processEvents();
    for (auto _ : state) {
        whileReading = !grid.model().allRowsRead();
        viewport.installEventFilter(&marked);
        QElapsedTimer clock;
        clock.start();
        // The key lands as the next share is due: it is taken after that share, as a key the system delivers
        // while the window reads. Posted behind the share's turn, it waits for it.
        postKeyBehindTheShare(box);
        const QDeadlineTimer typed(30000);
        while (box.text() != u"z" && !typed.hasExpired())
            QCoreApplication::processEvents();
        home.window().repaint();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        const QDeadlineTimer deadline(30000);
        while (grid.activeRowStyle() != u"SEARCH" && !deadline.hasExpired())
            longestPassMs = std::max(longestPassMs, StartedHousehold::nextPassMs());
        home.window().repaint();
        foundMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        viewport.removeEventFilter(&marked);
    }
    state.counters["found_ms"] = foundMs;
    state.counters["longest_pass_ms"] = longestPassMs;
    const common::RecordsetModel& model = grid.model();
    const int row = grid.currentRow();
    state.counters["row"] = row;
    state.counters["rows"] = model.recordCount();
    if (!whileReading)
        state.SkipWithError("the rest of the book was read before the key was typed");
    if (box.text() != u"z" || marked.paints < 1 || grid.activeRowStyle() != u"SEARCH" ||
        row < model.recordCount() * 9 / 10 || !model.displayText(row, 1).startsWith(u'Z') ||
        model.displayText(row - 1, 1).startsWith(u'Z'))
        state.SkipWithError("the first contact under Z was not found, marked and painted");
}
BENCHMARK(BM_FirstSearchKeystrokeInContacts)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// A key typed at a person's pace while the contacts' rest is read: "z" pressed 30 ms after the list's first paint,
// whatever the window is doing at that moment, so a share under way then is part of the wait. Timed from the
// press until the match is current, marked and painted; beside it (typed_ms) until the key is answered.
void BM_KeyTypedWhileContactsLoad(benchmark::State& state)
{
    constexpr qint64 kPressedAfterNs = 30'000'000;
    const StartedHousehold home(static_cast<int>(state.range(0)));
    if (!home.ready()) {
        state.SkipWithError("the household's window did not start");
        return;
    }
    PaintCount paints;
    (void)home.clickAndPaint(kContactsButton, paints);
    QElapsedTimer sinceShown;
    sinceShown.start();
    QLineEdit& box = home.window().txtSearch();
    common::DataGrid& grid = home.grid();
    bool whileReading = false;
    double typedMs = 0;
    const auto msSincePress = [&sinceShown] {
        return static_cast<double>(sinceShown.nsecsElapsed() - kPressedAfterNs) / 1e6;
    };
    for (auto _ : state) {
        // The window reads on while the person reaches for the key.
        while (sinceShown.nsecsElapsed() < kPressedAfterNs)
            QCoreApplication::processEvents();
        whileReading = !grid.model().allRowsRead();
        postKeyBehindTheShare(box);
        const QDeadlineTimer typed(30000);
        while (box.text() != u"z" && !typed.hasExpired())
            QCoreApplication::processEvents();
        home.window().repaint();
        typedMs = msSincePress();
        const QDeadlineTimer deadline(30000);
        while (grid.activeRowStyle() != u"SEARCH" && !deadline.hasExpired())
            QCoreApplication::processEvents();
        home.window().repaint();
        state.SetIterationTime(msSincePress() / 1e3);
    }
    state.counters["typed_ms"] = typedMs;
    const int row = grid.currentRow();
    if (!whileReading)
        state.SkipWithError("the rest of the book was read before the key was typed");
    if (box.text() != u"z" || grid.activeRowStyle() != u"SEARCH" ||
        !grid.model().displayText(row, 1).startsWith(u'Z') || grid.model().displayText(row - 1, 1).startsWith(u'Z'))
        state.SkipWithError("the first contact under Z was not found and marked");
}
BENCHMARK(BM_KeyTypedWhileContactsLoad)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// The SORTNAME of the visible contact halfway down the book, in the list's order.
QString middleSortName()
{
    auto db = dao::Engine::instance().openDatabase(data::appGlobals().ContactsDBPath);
    if (!db)
        return {};
    (void)benchdata::prepareContactOrder(*db);
    auto rows = db->openRecordset(QStringLiteral("SELECT [SORTNAME] FROM [CONTACTS] WHERE [INVISIBLE]=0") +
                                      benchdata::contactNameOrder() +
                                      QStringLiteral(" LIMIT 1 OFFSET (SELECT COUNT(*)/2 FROM [CONTACTS])"),
                                  dao::RecordsetType::Snapshot);
    return rows && rows->recordCount() == 1 && rows->moveFirst() ? rows->value(0).valueOr(QVariant()).toString()
                                                                 : QString();
}

// The contacts window as the user opens it: the first switch to Contacts, a contact's name typed in the search box
// and found halfway down the book, then Enter while the rest is still read. Timed: Enter until the window's first
// paint. Beside it (close_ms): the window closed after a look, until the main window is painted with that contact
// current; both the first time in the process.
void BM_ContactFormThroughMainWindow(benchmark::State& state)
{
    const int contacts = static_cast<int>(state.range(0));
    StartedHousehold home(contacts);
    if (!home.ready()) {
        state.SkipWithError("the household's window did not start");
        return;
    }
    PaintCount paints;
    (void)home.clickAndPaint(kContactsButton, paints);
    common::DataGrid& grid = home.grid();
    const QString name = middleSortName();
    home.window().txtSearch().setText(name);
    const QDeadlineTimer deadline(60000);
    while (grid.activeRowStyle() != u"SEARCH" && !deadline.hasExpired())
        QCoreApplication::processEvents();
    const qint64 found = grid.model().id(grid.currentRow());
    const bool whileReading = !grid.model().allRowsRead();
    // The user looks at the contact a moment before closing the window.
    benchdata::FormWatch form(1000);
    double closeMs = 0;
    for (auto _ : state) {
        form.start();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(&home.window().txtSearch(), &enter);
        QCoreApplication::processEvents();
        closeMs = form.msSinceClose();
        state.SetIterationTime(form.paintedMs() / 1e3);
    }
    state.counters["close_ms"] = closeMs;
    state.counters["cpu_ms"] = form.paintedCpuMs();
    state.counters["rows"] = grid.model().recordCount();
    // A program that reads the whole book for the search has it read before Enter.
    state.counters["while_reading"] = whileReading ? 1 : 0;
    if (name.isEmpty() || form.formsPainted() != 1 || found == 0 || grid.model().id(grid.currentRow()) != found)
        state.SkipWithError("the contact found was not opened and made current again");
}
BENCHMARK(BM_ContactFormThroughMainWindow)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// A record form opened again soon after it closed, as the user does: the books shown (20,000), the current book
// opened from the main window, closed after a look, and opened again at once. Timed: the second opening until the
// form's first paint, while the main window has just read its list again after the close (aim 100 ms). Beside it
// (close_ms): the close until the main window is painted.
void BM_RecordFormOpenedAgainAfterAClose(benchmark::State& state)
{
    StartedHousehold home(20000);
    if (!home.ready()) {
        state.SkipWithError("the household's window did not start");
        return;
    }
    PaintCount paints;
    (void)home.clickAndPaint(kBooksButton, paints);
    (void)home.restPasses();
    waitMs(1000);
    common::DataGrid& grid = home.grid();
    grid.setCurrentCell(grid.model().recordCount() / 2, 1);
    benchdata::FormWatch form(300);
    double closeMs = 0;
    double openMs = 0;
    double madeMs = 0;
    for (auto _ : state) {
        form.start();
        home.window().ShowEdit();
        QCoreApplication::processEvents();
        closeMs = form.msSinceClose();
        // At once again: the user double-clicks the same record.
        form.start();
        home.window().ShowEdit();
        openMs = form.paintedMs();
        madeMs = form.shownMs();
        state.SetIterationTime(openMs / 1e3);
    }
    state.counters["close_ms"] = closeMs;
    // Of the opening, the part until the form is made and loaded, before it is shown.
    state.counters["made_ms"] = madeMs;
    if (form.formsPainted() != 2)
        state.SkipWithError("the form was not opened and painted twice");
}
BENCHMARK(BM_RecordFormOpenedAgainAfterAClose)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The first choices of a month after a start on a household of 200,000 appointments, with the contacts shown as a
// person left them: next month, last month and this month, each through the period menu's handler until the window
// is painted, each the first time in the process (aim 5 ms a choice). The start reads the months ahead once it has
// settled, as the program does; the person looks at the window a moment first. The menu itself is off while the
// contacts are shown (a person chooses Appointments first, as bench/user_path.py does): the handler is called
// directly, and reloads the due lists behind the contacts and the contacts' grid.
// What these months measure: the program's own work, in its process, from the menu's command to the end of the
// event loop's pass that paints the window into its buffer (offscreen). What the user waits for is more: the key
// through the X server, the menu closed, the pass, and the window's pixels sent to the screen, until its last
// change; bench/user_path.py times that from outside (aim 16 ms to the last paint): --months right after a start,
// and its trial after Contacts and Appointments.
void BM_MonthsAfterStart200k(benchmark::State& state)
{
    StartedHousehold home(20000, 200000);
    PaintCount paints;
    if (!home.switchedToContacts(state, paints))
        return;
    const std::pair<mainwindow::PeriodChoice, const char*> months[] = {
        {mainwindow::PeriodChoice::NextMonth, "next_ms"},
        {mainwindow::PeriodChoice::LastMonth, "last_ms"},
        {mainwindow::PeriodChoice::ThisMonth, "this_ms"}};
    for (auto _ : state) {
        double total = 0;
        for (const auto& [month, counter] : months) {
            QElapsedTimer clock;
            clock.start();
            home.window().mnuPeriod_Click(month);
            QCoreApplication::processEvents();
            const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            state.counters[counter] = ms;
            total += ms;
        }
        state.SetIterationTime(total / 1e3 / 3);
    }
    if (!home.showsContacts())
        state.SkipWithError("the contacts were not shown whole");
}
BENCHMARK(BM_MonthsAfterStart200k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// One month chosen first after a start on a household of 200,000 appointments, with the window as it starts (the
// due lists of the period it keeps): next (0), last (1) or this month (2), through the period menu until the window
// is painted (aim 5 ms). Each in a process of its own, so each is the first choice the program meets. Measured as
// the months above (the program's work to its paint into the buffer, not the user's wait to the screen's last
// change, which bench/user_path.py --months gives).
void BM_FirstMonthAfterStart200k(benchmark::State& state)
{
    static constexpr mainwindow::PeriodChoice kMonths[] = {
        mainwindow::PeriodChoice::NextMonth, mainwindow::PeriodChoice::LastMonth, mainwindow::PeriodChoice::ThisMonth};
    const StartedHousehold home(20000, 200000);
    if (!home.ready()) {
        state.SkipWithError("the household's window did not start");
        return;
    }
    const QString caption = home.window().windowTitle();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double cpuAtClick = threadCpuMs();
        home.window().mnuPeriod_Click(kMonths[state.range(0)]);
        QCoreApplication::processEvents();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        // What a quiet machine would wait.
        state.counters["cpu_ms"] = threadCpuMs() - cpuAtClick;
    }
    state.counters["rows"] = home.window().dueGrids().grid(mainwindow::DueGrid::Appointments).model().recordCount();
    if (state.counters["rows"] < 1)
        state.SkipWithError("the month's appointments were not shown");
}
BENCHMARK(BM_FirstMonthAfterStart200k)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace
