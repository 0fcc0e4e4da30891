// A repeating appointment saved in the diary editor as the user saves it, in a diary of 200,000 appointments (ten
// years, TenYearDiary.h) on a home the program has started on, with the main window started in this process as the
// program starts it. The editor is opened from the appointments due list on today's occurrence of a monthly series
// ("Klavierstunde", thirteen later occurrences), then:
// - Save clicked with nothing changed, until the editor is back (BM_SaveMonthlySeries);
// - its text changed and Save clicked (BM_RenameMonthlySeries).
// Each is a first time: one per process (run the program once per figure with --benchmark_filter=<its name>). Aim: at
// or under the last release's, beside it in the same run.
#include "TenYearDiary.h"
#include "YesPrompter.h"
#include "common/DataGrid.h"
#include "common/DataGridModel.h"
#include "common/FormRegistry.h"
#include "data/Globals.h"
#include "diary/frmRecord.h"
#include "mainwindow/DueGrids.h"
#include "mainwindow/frmQuillo.h"
#include "platform/VbRuntime.h"
#include "platform/dao/Dao.h"
#include "startup/Startup.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kAppointments = 200'000;
const QString kSeriesText = QStringLiteral("Klavierstunde");

// The program itself, started on the home until its window shows; false when it did not get there.
bool startProgram(const QString& home)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZELTO_HOME"), home);
    env.insert(QStringLiteral("ZELTO_QUIT_WHEN_SHOWN"), QStringLiteral("2"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ZELTOPLAN_BINARY), {});
    return process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The diary, and a monthly series from today on as a save of an earlier version left it: its row today and thirteen
// later ones, each with the rule.
bool fillDiary(const QString& home, QDate today)
{
    auto db = dao::Engine::instance().openDatabase(QDir(home).filePath(QStringLiteral("ZELTO.MDB")));
    if (!db || !benchdata::fillTenYearDiary(*db, {.today = today, .appointments = kAppointments}) || !db->beginTrans())
        return false;
    for (int month = 0; month <= 13; ++month) {
        const QDate day = today.addMonths(month);
        if (!db->execute(QStringLiteral("INSERT INTO [APPOINTMENTS] ([DATE],[DAY],[APPTIME],[APPOINTMENT],[MET],"
                                        "[Delete],[PeriodMonth],[PeriodDays],[TimeUpdate]) VALUES (?,?,?,?,?,?,?,?,?)"),
                         {benchdata::midnight(day), vb::Format(day, u"ddd"), QStringLiteral("4:30:00 PM"), kSeriesText,
                          false, false, 1, 0, true}))
            return false;
    }
    return db->commitTrans().ok() && db->close().ok();
}

// Once the start has settled, as the program's main() tells the window (the name differs between versions).
template <typename Window> void settle(Window& window)
{
    if constexpr (requires { window.prepareAhead(); })
        window.prepareAhead();
    else
        window.readAheadPeriods();
}

// A home started on twice by the program, the second time with the diary filled, then the program's start in this
// process up to its window shown and settled.
class StartedDiary
{
public:
    StartedDiary()
    {
        const QDate today = QDate::currentDate();
        if (!startProgram(m_home.path()) || !fillDiary(m_home.path(), today) || !startProgram(m_home.path()))
            return;
        qputenv("ZELTO_HOME", QFile::encodeName(m_home.path()));
        MainWindowServices services;
        services.programFolder = m_home.path();
        services.playAlertSound = [](int) {};
        services.notify = [](const QString&, const QString&) {};
        services.endProgram = [] {};
        services.showRecordForm = [](QDialog&) {};
        m_splash = std::make_unique<startup::Startup>(startup::StartupHooks{
            .loadMainWindow =
                [this, services] {
                    m_window = std::make_unique<frmQuillo>(services);
                    return m_window.get();
                },
            .disableButtons = [this](int count, bool enabled) { m_window->DisableButtons(count, enabled); },
            .printerAnswered = [this] { m_window->printerAnswered(); },
            .settled = [this] { settle(*m_window); },
            .programFolder = m_home.path(),
        });
        bool shown = false;
        QObject::connect(m_splash.get(), &startup::Startup::mainWindowShown, [&shown] { shown = true; });
        if (m_splash->Load() != startup::Startup::LoadResult::Continue)
            return;
        const QDeadlineTimer deadline(60000);
        while (!shown && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        waitMs(1000);
        m_ready = shown && m_window && m_window->isVisible();
    }
    ~StartedDiary()
    {
        m_window.reset();
        m_splash.reset();
    }

    [[nodiscard]] bool ready() const { return m_ready; }

    // Puts the appointments list on today's occurrence of the series; false when the list does not show it.
    bool standOnSeries()
    {
        common::DataGrid& grid = m_window->dueGrids().grid(mainwindow::DueGrid::Appointments);
        auto db = dao::Engine::instance().openDatabase(data::appGlobals().DataPath);
        if (!db)
            return false;
        qint64 id = 0;
        (void)db->forEachRow(QStringLiteral("SELECT [ID] FROM [APPOINTMENTS] WHERE [APPOINTMENT]=? AND [DATE]=?"),
                             {kSeriesText, benchdata::midnight(QDate::currentDate())},
                             [&id](const dao::RowView& row) { id = row.integer(0); });
        (void)db->close();
        for (int row = 0; row < grid.model().rowCount(); ++row) {
            if (grid.model().id(row) == id) {
                grid.setCurrentCell(row, 1);
                return true;
            }
        }
        return false;
    }

    // The editor on the list's row, with `work` done in it before it closes.
    void edit(const std::function<void(diary::frmRecord& editor)>& work)
    {
        diary::diaryHost().showModal = [&work](QDialog& form) {
            if (auto* editor = qobject_cast<diary::frmRecord*>(&form))
                work(*editor);
        };
        m_window->EditAppointment();
        diary::diaryHost().showModal = {};
    }

private:
    // The windows' default instances, as main() holds them.
    common::FormRegistry m_forms;
    QTemporaryDir m_home;
    std::unique_ptr<startup::Startup> m_splash;
    std::unique_ptr<frmQuillo> m_window;
    bool m_ready = false;
};

void saveSeries(benchmark::State& state, const QString& newText)
{
    StartedDiary diary;
    if (!diary.ready() || !diary.standOnSeries()) {
        state.SkipWithError("the program did not start on the diary, or its list lacks the series");
        return;
    }
    YesPrompter yes;
    dialogs::ScopedPrompter answers(yes);
    for (auto _ : state) {
        double ms = -1;
        diary.edit([&](diary::frmRecord& editor) {
            if (!newText.isEmpty())
                editor.txtAppointment->setPlainText(newText);
            QElapsedTimer timer;
            timer.start();
            editor.cmdUpdate->click();
            QCoreApplication::processEvents();
            ms = double(timer.nsecsElapsed()) / 1e6;
        });
        if (ms < 0) {
            state.SkipWithError("the editor did not open");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
    auto db = dao::Engine::instance().openDatabase(data::appGlobals().DataPath);
    qint64 rows = 0;
    if (db)
        (void)db->forEachRow(QStringLiteral("SELECT COUNT(*) FROM [APPOINTMENTS] WHERE [APPOINTMENT]=?"),
                             {newText.isEmpty() ? kSeriesText : newText},
                             [&rows](const dao::RowView& row) { rows = row.integer(0); });
    state.counters["series_rows"] = double(rows);
}

void BM_SaveMonthlySeries(benchmark::State& state)
{
    saveSeries(state, {});
}
BENCHMARK(BM_SaveMonthlySeries)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RenameMonthlySeries(benchmark::State& state)
{
    saveSeries(state, QStringLiteral("Klavierstunde Anna"));
}
BENCHMARK(BM_RenameMonthlySeries)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
