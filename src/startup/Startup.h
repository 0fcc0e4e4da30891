#pragma once

#include "platform/Prompter.h"
#include "platform/WaitCursor.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QTimer;

namespace startup {

// How long the splash stays at least: the fifty ticks of a millisecond that the splash has always counted.
inline constexpr int kSplashPauseMs = 50;
// How long the work after the main window's show waits at most for the window to be on screen and active, and the
// quiet after the window's last expose, activation or paint that tells it has drawn.
inline constexpr int kActivationWaitMs = 400;
inline constexpr int kWindowQuietMs = 30;

// What the start-up needs of the main window and its neighbours. Every member may be left empty; an empty
// one is skipped (no main window) or takes the standard behaviour named.
struct StartupHooks
{
    // Loads the main window without showing it, running its load handler, and returns it; the caller keeps
    // ownership.
    std::function<QWidget*()> loadMainWindow{};
    // The main window's DisableButtons(count, enabled).
    std::function<void(int count, bool enabled)> disableButtons{};
    // Shows the calendar window modally over the main window.
    std::function<void()> showCalendar{};
    // Whether a printer can be used; empty: GetPrinter.
    std::function<bool()> printerPresent{};
    // Told once the main window is on screen, before the printer is asked for: the steps that change nothing it
    // shows.
    std::function<void()> shown{};
    // Told once the printer has been asked for, after the main window showed.
    std::function<void()> printerAnswered{};
    // Told after that, once the start is over: what only makes later steps quicker.
    std::function<void()> settled{};
    // The diary passes at the end of the splash; empty: roll-forward and purge on DataPath.
    std::function<void()> diaryPasses{};
    // Told when a pass after the main window showed made or moved records a book lists: the window reads again.
    std::function<void()> booksChanged{};
    // Told true when the main window shows while the password and journal files are still to be made (a first
    // start), and false once they are.
    std::function<void(bool)> protectedFilesPreparing{};
    // The program folder; empty: the app home.
    QString programFolder{};
};

// The start-up form: the splash window, and the sequence that fills the process-wide values, makes the
// databases ready, loads the main window hidden and, after a short pause, shows it.
class Startup : public QWidget
{
    Q_OBJECT

public:
    enum class LoadResult {
        Continue,     // the main window is loaded; LoadZelto follows after the pause
        CloseProgram, // the user chose to close during the database preparation
    };

    explicit Startup(StartupHooks hooks, QWidget* parent = nullptr);
    ~Startup() override;

    // The load handler, from the splash on. The program has made sure it is the only copy before this.
    [[nodiscard]] LoadResult Load();
    // The end of the splash: diary passes, the main window shown, the calendar when asked for.
    void LoadZelto();

    // True when printing can be used: with no printer installed pages go to a PDF file.
    [[nodiscard]] static bool GetPrinter();

    [[nodiscard]] QWidget* mainWindow() const { return m_mainWindow; }
    [[nodiscard]] bool splashPending() const;

Q_SIGNALS:
    void mainWindowShown();
    // Every database file of the start is there: told right after mainWindowShown, or, when files were left to be
    // made once the window showed, after they are made.
    void filesMade();
    // The start is over: the main window is on screen, active and drawn, or the wait for that ended. What the
    // window's first paint does not need (its icon) follows it.
    void startOver();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeOnScreen();
    // Runs afterWindowShown once the main window is on screen, active and has drawn, or after kActivationWaitMs.
    void afterWindowActive();
    [[nodiscard]] bool windowOnScreenAndActive() const;
    void windowReady();
    void afterWindowShown();
    void runShownPasses();
    void makePasswordFiles();
    void readDatabasePaths();
    // Asks the user with the splash out of the way.
    dialogs::Answer ask(const QString& text, dialogs::Style style);
    // The family's files are back after a run on stand-ins: the records written then are named, and brought into
    // the family's files, kept where they are, or left for the next start, as the user says.
    void tellStandInsBack(const QStringList& standIns);

    StartupHooks m_hooks;
    QString m_programFolder;
    QLabel* lblVersion = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QTimer* Timer1 = nullptr;
    QPointer<QWidget> m_mainWindow;
    bool m_waitingForWindow = false;
    QTimer* m_windowQuiet = nullptr;
    // This run works on the program folder's files in place of the family's files, which were not found.
    bool m_onStandIns = false;
    QStringList m_standIns;
    // The stand-ins of an earlier run, whose family's files are back.
    QStringList m_standInsBack;
    std::unique_ptr<platform::WaitCursor> m_busy;
    QElapsedTimer m_shownFor;
    // A first start's password files and the files its main window does not open, made once the window is on
    // screen: their slow key and their making do not hold it up.
    std::function<bool()> m_makePasswordFiles;
    // The look for engine indexes missing from the files in place, once the window is on screen.
    std::function<void()> m_makeIndexes;
};

} // namespace startup
