// The organiser started in the benchmark's own process as its main() starts it: the same windows and postings
// registered, the program's own start (startup::ProgramStart, its hooks and passes), its window shown, and a
// moment for the steps the start leaves until after the window (the diary passes' reload, the months read ahead),
// as a person looks at the window before the first click. Record forms open as the program opens them, modal; a
// FormWatch times them.
#pragma once

#include "accounts/AccountsPostings.h"
#include "accounts/frmEnterBill.h"
#include "books/BookForms.h"
#include "books/RecordBookForm.h"
#include "common/ProgramVersion.h"
#include "contacts/ContactForms.h"
#include "exchange/frmImportEvents.h"
#include "mainwindow/frmAbout.h"
#include "mainwindow/frmQuillo.h"
#include "print/ui/frmPreview.h"
#include "startup/ProgramStart.h"
#include "startup/ReportMenu.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <ctime>
#include <functional>
#include <memory>

#if __has_include("startup/ProgramParts.h")
#include "startup/ProgramParts.h"
#else
// An earlier build registered its parts in main() alone: the same list, once a process.
namespace startup {
inline void registerProgramParts()
{
    static const bool registered = [] {
        printing::installPreviewWindow();
        startup::installReportMenu();
        books::setBookHost({frmAbout::webSite(),
                            frmAbout::productName().toUpper() + u' ' + QString::number(common::kProgramMajorVersion)});
        books::registerBookForms();
        accounts::registerRecordForms();
        accounts::registerPostings();
        exchange::registerTransferWindow();
        contacts::registerContactForms();
        return true;
    }();
    (void)registered;
}
} // namespace startup
#endif

namespace benchdata {

inline void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The program's start on `home`, up to its window shown and a person's look at it.
class StartedProgram
{
public:
    explicit StartedProgram(const QString& home, int lookMs = 1000)
    {
        startup::registerProgramParts();
        qputenv("ZELTO_HOME", QFile::encodeName(home));
        m_program = std::make_unique<startup::ProgramStart>(home);
        bool shown = false;
        QObject::connect(&m_program->splash(), &startup::Startup::mainWindowShown, [&shown] { shown = true; });
        if (m_program->load() != startup::Startup::LoadResult::Continue)
            return;
        const QDeadlineTimer deadline(120000);
        while (!shown && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        waitMs(lookMs);
        m_ready = shown && m_program->mainWindow() && m_program->mainWindow()->isVisible();
    }
    ~StartedProgram()
    {
        // The window's close would end the event loop: it goes with the program's objects.
        m_program.reset();
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    [[nodiscard]] bool ready() const { return m_ready; }
    [[nodiscard]] frmQuillo& window() const { return *m_program->mainWindow(); }

private:
    std::unique_ptr<startup::ProgramStart> m_program;
    bool m_ready = false;
};

// Watches for the record form the program opens, modal, over its window: times from start() to the form's first
// paint, lets the person look at it for `lookMs`, then closes it as its close box does and times from that close
// (closedClock) to whenever the caller stops it.
class FormWatch : public QObject
{
public:
    explicit FormWatch(int lookMs) : m_lookMs(lookMs) { QCoreApplication::instance()->installEventFilter(this); }
    ~FormWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    FormWatch(const FormWatch&) = delete;
    FormWatch& operator=(const FormWatch&) = delete;

    void start()
    {
        m_form = nullptr;
        m_shownMs = -1;
        m_paintedMs = -1;
        m_paintedCpuMs = -1;
        m_cpuAtStart = threadCpuMs();
        m_clock.start();
    }
    // The processor time of this thread from start() to the first paint: what a quiet machine would wait.
    [[nodiscard]] double paintedCpuMs() const { return m_paintedCpuMs; }
    // From start() to the form's show (made and loaded) and to its first paint; -1 while it was not.
    [[nodiscard]] double shownMs() const { return m_shownMs; }
    [[nodiscard]] double paintedMs() const { return m_paintedMs; }
    // From the form's close on.
    [[nodiscard]] double msSinceClose() const { return static_cast<double>(m_closed.nsecsElapsed()) / 1e6; }
    [[nodiscard]] int formsPainted() const { return m_formsPainted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && m_shownMs < 0 && m_clock.isValid()) {
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isModal())
                m_shownMs = static_cast<double>(m_clock.nsecsElapsed()) / 1e6;
        }
        if (event->type() == QEvent::Paint && m_paintedMs < 0 && m_clock.isValid()) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isModal()) {
                m_paintedMs = static_cast<double>(m_clock.nsecsElapsed()) / 1e6;
                m_paintedCpuMs = threadCpuMs() - m_cpuAtStart;
                ++m_formsPainted;
                m_form = dialog;
                QTimer::singleShot(m_lookMs, this, [this] {
                    if (!m_form)
                        return;
                    m_closed.start();
                    m_form->close();
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static double threadCpuMs()
    {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }

    int m_lookMs;
    QElapsedTimer m_clock;
    QElapsedTimer m_closed;
    QPointer<QDialog> m_form;
    double m_shownMs = -1;
    double m_paintedMs = -1;
    double m_paintedCpuMs = -1;
    double m_cpuAtStart = 0;
    int m_formsPainted = 0;
};

} // namespace benchdata
