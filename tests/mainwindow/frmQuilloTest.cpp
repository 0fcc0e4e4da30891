/*
 * Exercises the main window as a user and the clock would: typing into grids, clicking panels,
 * choosing periods, ticking the timer, then reading back the database, the panels and the written
 * files. The MainWindowTest fixture builds each window with service callbacks that read a settable
 * clock and record sounds, notices and program ends in its fields. A test usually prepares rows
 * and settings first, then calls load(), moves the clock by assigning it and calls the timer
 * handler directly, so no real minutes pass. Two InformationLine tests need no database and work
 * on a bare InfoLine widget. Modal boxes have to be answered by a script or by a queued callback,
 * since they block the test until closed.
 */
#include "mainwindow/frmQuillo.h"

#include "MainDbFixture.h"
#include "common/ClickablePanel.h"
#include "common/FormRegistry.h"
#include "common/RecordForms.h"
#include "common/SettingsFile.h"
#include "common/frmInfo.h"
#include "common/frmInformation.h"
#include "diary/frmRecord.h"
#include "mainwindow/DetailsPanel.h"
#include "mainwindow/DueGrids.h"
#include "mainwindow/MainWindowFactory.h"
#include "mainwindow/PopupFeed.h"
#include "mainwindow/ReportPrinting.h"
#include "mainwindow/StatusPanels.h"
#include "support/FileSizeLimit.h"
#include "support/LaunchRecorder.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStaticText>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using mainwindow::DueGrid;
using mainwindowtest::at;
namespace AC = mainwindow::AppointmentsColumn;

namespace {

// The services made in load() capture this fixture, so a window must be gone before the fixture
// is. Windows held in local variables of a test body meet this, as they are destroyed when the
// body ends.
class MainWindowTest : public mainwindowtest::MainDbFixture
{
protected:
    void SetUp() override
    {
        MainDbFixture::SetUp();
        clock = at(2003, 12, 17, 9, 0); // a Wednesday
    }

    // Each call builds a fresh window on the same data folder. Two windows loaded in one test
    // share the clock, the sounds and the notes, which lets a test see whether both of them sent
    // the same notice.
    std::unique_ptr<frmQuillo> load()
    {
        MainWindowServices services;
        // The callback reads the field at each call, so assigning clock in a test moves the time
        // of windows that are already loaded.
        services.now = [this] { return clock; };
        services.programFolder = home();
        services.executablesFolder = home();
        services.playAlertSound = [this](int n) { sounds << n; };
        // Title and text are joined by a bar so that one comparison checks both, as in
        // "Dentist|Today at 9:05 AM, in 3 minutes".
        services.notify = [this](const QString& title, const QString& text) { notes << title + u'|' + text; };
        services.endProgram = [this] { ++ended; };
        return std::make_unique<frmQuillo>(services);
    }

    // Settings that the window reads while it loads have to be written before load(). A failed
    // assertion here leaves this helper and marks the test failed, but the calling test body goes
    // on.
    void setting(const QString& key, const QString& value)
    {
        ASSERT_TRUE(common::WriteIniSetting(data::appGlobals().IniPath, "Settings", key, value).ok());
    }

    // The month is fixed to December 2003, the month of the fixture's clock. Rows for other months
    // go through insert() directly.
    void appointment(int day, const QString& time, const QString& text)
    {
        insert("APPOINTMENTS", {{"DATE", at(2003, 12, day)}, {"APPTIME", time}, {"APPOINTMENT", text}});
    }

    // Returns the display texts in row order, so a comparison with a list checks the sorting as
    // well as the contents.
    static QStringList shown(common::DataGrid& grid, int column)
    {
        QStringList out;
        // recordCount() leaves out the empty add row at the end: a new user's grid has 0 records
        // and still takes typing in row 0.
        for (int row = 0; row < grid.model().recordCount(); ++row)
            out << grid.model().index(row, column).data().toString();
        return out;
    }

    // Types into a cell as the user does: the editor opens, takes the keys, and Enter stores the row.
    static void type(common::DataGrid& grid, int row, int column, const QString& keys)
    {
        const QModelIndex index = grid.model().index(row, column);
        grid.view().setCurrentIndex(index);
        grid.view().edit(index);
        // This takes the first line edit found below the view, so an editor left over from an
        // earlier cell must be deleted before the next one opens.
        auto* editor = grid.view().findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        for (const QChar c : keys) {
            // The line edit inserts the text carried by the event, not the key code. Characters
            // other than digits can therefore share Key_A, and the colon and blank of "9:05 am"
            // arrive unchanged.
            QKeyEvent press(QEvent::KeyPress, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, Qt::NoModifier,
                            QString(c));
            QApplication::sendEvent(editor, &press);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        // Lets the work queued by Enter run before the editor is disposed of. processEvents() does
        // not carry out deferred deletes, which is why they are sent separately afterwards.
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed editor goes
        ASSERT_FALSE(grid.isEditing());
    }

    // Types into a cell and leaves the editor open, as a user who goes on to a command without pressing Enter.
    static void startTyping(common::DataGrid& grid, int row, int column, const QString& keys)
    {
        const QModelIndex index = grid.model().index(row, column);
        grid.view().setCurrentIndex(index);
        grid.view().edit(index);
        auto* editor = grid.view().findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // Selecting the old text makes the first key replace it: "Old" becomes "Dentist" and not
        // "OldDentist".
        editor->selectAll();
        for (const QChar c : keys) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &press);
        }
        ASSERT_TRUE(grid.isEditing());
    }

    // Sends the move first, so the widget knows the pointer's place, and then the double click
    // event by itself without the presses and releases of a real one. The parameter hides the date
    // helper of the same name inside this function.
    static void doubleClick(QWidget* target, QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(target, &dbl);
    }

    common::FormRegistry registry;
    // Collects the files opened and the programs started, so tests can check them by path and
    // count.
    testsupport::LaunchRecorder launches;
    QDateTime clock;
    // The numbers handed to playAlertSound, in the order of the calls; an unchanged list means
    // that no further sound was asked for.
    QList<int> sounds;
    QStringList notes;
    // Counts the calls of endProgram, which here end nothing, so a test can close several windows
    // in one run.
    int ended = 0;
};

// Follows one 09:05 appointment through its life: entered at 09:00, announced in green at 09:02,
// red at 09:05 and gone at 09:06. The steps depend on each other, so the clock must move in this
// order.
TEST_F(MainWindowTest, NewUserAddsAnAppointmentAndIsReminded)
{
    auto w = load();
    // The window has to be shown, not just loaded, because the test opens cell editors and checks
    // isVisible(), which is false below a hidden window.
    w->show();
    common::DataGrid& grid = *w->dueGrids().APPOINTMENTSGRID();
    common::ClickablePanel& panel = *w->statusPanels().panAppoint;
    EXPECT_EQ(grid.model().recordCount(), 0);

    // Five minutes from now, typed into the empty last line: the row is dated today and stamped.
    const auto editing = std::make_shared<QList<bool>>();
    // The connection has no context object and lasts as long as the grid, which outlives the local
    // variables declared after the window. The shared pointer held by the lambda keeps the list
    // valid for that time.
    QObject::connect(&grid, &common::DataGrid::editorOpened, [&, editing] { *editing << w->Timer2().isActive(); });
    // Row 0 is the add row at first. Enter stores the time as a new record, so the second call
    // edits that same record: two editors open, but one row results.
    type(grid, 0, AC::Time, "9:05 am");
    type(grid, 0, AC::Appointment, "Dentist");
    EXPECT_EQ(*editing, (QList<bool>{false, false})); // the clock waits while a cell is typed in
    EXPECT_TRUE(w->Timer2().isActive());
    ASSERT_EQ(grid.model().recordCount(), 1);
    EXPECT_EQ(shown(grid, AC::Day), QStringList{"Wed"});
    EXPECT_EQ(shown(grid, AC::Appointment), QStringList{"Dentist"});
    const auto rows = column({"select * from [APPOINTMENTS]", {}}, "APPTIME");
    EXPECT_EQ(rows, QStringList{"09:05 AM"});
    EXPECT_EQ(column({"select * from [APPOINTMENTS]", {}}, "UsersName"), QStringList{"User"});
    EXPECT_EQ(column({"select * from [APPOINTMENTS]", {}}, "DATE"), QStringList{"2003-12-17T00:00:00.000Z"});
    // Nothing in the test asks for the feed to be written: storing the cells has to bring it up to
    // date.
    EXPECT_TRUE(readHomeFile(mainwindow::kPopupFeedFile).contains("\"Dentist\""));
    EXPECT_TRUE(panel.isHidden());

    // At 09:02:10 there are 2 minutes 50 seconds left, yet the notice says 3: that is the
    // difference of the clock minutes, 5 - 2, without the seconds.
    clock = at(2003, 12, 17, 9, 2, 10);
    w->Timer2_Timer();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.text(), " Appointment Reminder 09:05 AM ");
    EXPECT_EQ(panel.palette().color(QPalette::Window), mainwindow::kReminderGreen);
    EXPECT_EQ(grid.model().rowLook(0).style(AC::Time), "WARNING");
    EXPECT_EQ(w->statusPanels().lblTime->text(), "09:02 AM");
    EXPECT_EQ(sounds, QList<int>{6});
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.at(0), "Dentist|Today at 9:05 AM, in 3 minutes");
    // The panel is as wide as its text.
    EXPECT_GE(panel.width(), panel.fontMetrics().horizontalAdvance(panel.text()));

    // 20 seconds past the appointment still falls in its minute, so 5 - 5 leaves 0 minutes and the
    // panel stays up in red.
    clock = at(2003, 12, 17, 9, 5, 20);
    w->Timer2_Timer();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.palette().color(QPalette::Window), mainwindow::kReminderRed);
    EXPECT_TRUE(w->statusPanels().reminderTag().contains(" 0 minute/s remaining"));
    EXPECT_EQ(sounds, QList<int>{6}); // once per appointment
    EXPECT_EQ(notes.size(), 1);

    // A click on the reminder shows the whole reminder; a press on the information line the default details.
    {
        QString shownTitle;
        QString shownText;
        // The click below opens a modal window and does not return until that closes. The callback
        // is queued beforehand and runs in the modal window's own event loop, where it copies the
        // texts and closes it; without it the test would hang.
        QTimer::singleShot(0, [&] {
            frmInformation& info = frmInformation::instance();
            shownTitle = info.windowTitle();
            shownText = info.txtInfo()->toPlainText();
            info.reject();
        });
        QTest::mouseClick(&panel, Qt::LeftButton);
        EXPECT_EQ(shownTitle, "Appointment Warning");
        // The tag's CR LF line breaks are paragraphs in the window.
        EXPECT_EQ(shownText, QString(w->statusPanels().reminderTag()).replace(QStringLiteral("\r\n"), "\n"));
        EXPECT_TRUE(shownText.contains("Dentist")) << shownText.toStdString();
        // Closing the window must also unload the form, so that the next use starts with a new
        // one.
        EXPECT_FALSE(common::isFormLoaded<frmInformation>());
    }
    // Puts other details in the panel first, so that the default title and notice found after the
    // press must have come from the press.
    w->picDetails().ShowCalendarInfo();
    QTest::mousePress(w->statusPanels().panInfo, Qt::LeftButton);
    EXPECT_EQ(w->picDetails().printedText(), DetailsPanel::defaultTitle() + "\n" + DetailsPanel::defaultNotice());
    // The release makes the click: the tips window opens over the main window.
    QString tipsWindow;
    // Queued before the release for the same reason as above. If no modal window is open, the name
    // stays empty and the comparison below fails.
    QTimer::singleShot(0, [&tipsWindow] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            tipsWindow = QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });
    QTest::mouseRelease(w->statusPanels().panInfo, Qt::LeftButton);
    EXPECT_EQ(tipsWindow, "frmInfo");

    // One clock minute after the appointment the reminder ends by itself: the panel hides, the
    // remembered ID returns to 0 and the row's look, WARNING at 09:02, is TODAY again.
    clock = at(2003, 12, 17, 9, 6, 1);
    w->Timer2_Timer();
    EXPECT_TRUE(panel.isHidden());
    EXPECT_EQ(data::appGlobals().ReminderAppointmentID, 0);
    EXPECT_EQ(grid.model().rowLook(0).style(AC::Time), "TODAY");
}

// A command taken while a cell is being typed in stores the cell first, as Enter would.
TEST_F(MainWindowTest, CommandsKeepTheCellBeingTypedIn)
{
    // This is the one record of the test, so row 0 means the same appointment in each pass and the
    // whole column can be compared with a single text.
    appointment(17, "09:00 AM", "Old");
    auto w = load();
    w->show();
    common::DataGrid& grid = *w->dueGrids().APPOINTMENTSGRID();
    // Finds a button by the tag in its action data, not by its caption. It returns null when no
    // button has the tag, which the assertion below rules out for the tag used.
    const auto toolbarButton = [&w](const QString& tag) {
        for (QAction* button : w->toolbarButtons()) {
            if (button->data().toString() == tag)
                return button;
        }
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_NE(toolbarButton("THIS WEEK"), nullptr);
    // Three ways to give a command: a toolbar button, a menu entry and a category button. Each
    // text differs from the one stored before it, so a lost edit shows up as the previous text.
    // This week and today both contain the 17th, which keeps row 0 in place for the next pass.
    const std::pair<QString, std::function<void()>> commands[] = {
        {"Dentist", [&] { toolbarButton("THIS WEEK")->trigger(); }},
        {"Plumber", [&] { w->menuAction("mnuToday")->trigger(); }},
        {"Vet", [&] { w->cmdCat(0)->click(); }},
    };
    for (const auto& [text, command] : commands) {
        startTyping(grid, 0, AC::Appointment, text);
        command();
        // Removes the closed editor, so that startTyping() finds the new one in the next pass.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(grid.isEditing()) << text.toStdString();
        EXPECT_EQ(column({"select * from [APPOINTMENTS]", {}}, "APPOINTMENT"), QStringList{text});
    }
}

// The stored setting may be a category name or a code: "Bills" gives B, while "BE" is taken as it
// stands, and an empty value gives All. The setting is read during loading, so each case needs its
// own window.
TEST_F(MainWindowTest, TheSavedCategoryIsShownAtStart)
{
    const struct
    {
        const char* stored;
        const char* code;
    } cases[] = {{"", "All"}, {"Bills", "B"}, {"BE", "BE"}, {"Appointments", "A"}};
    for (const auto& c : cases) {
        setting("Category", QString::fromLatin1(c.stored));
        auto w = load();
        EXPECT_EQ(data::appGlobals().SectionCode, c.code) << c.stored;
        // The bills grid belongs to codes containing B and to All, so it shows for B and BE but
        // not for A. isVisibleTo() is used because the window itself is never shown here.
        EXPECT_EQ(w->dueGrids().BILLSGRID()->isVisibleTo(w.get()),
                  QString::fromLatin1(c.code).contains('B') || QString::fromLatin1(c.code) == "All")
            << c.stored;
    }
}

// The start asks for the printer only once the window is on screen; the window then looks as one shown knowing.
TEST_F(MainWindowTest, APrinterAskedForAfterTheWindowShowedLeavesItAsIfKnownFromTheStart)
{
    // Flattens the enabled states into "name=1" or "name=0" entries for the print menu, its
    // entries and the toolbar buttons. Comparing two such lists covers the whole state and shows
    // the differing entry on failure.
    const auto printState = [](frmQuillo& w) {
        QStringList state;
        QAction* print = w.menuAction(QStringLiteral("mnuPrint"));
        state << print->objectName() + u'=' + QString::number(print->isEnabled());
        for (const QAction* entry : print->menu()->actions())
            state << entry->objectName() + u'=' + QString::number(entry->isEnabled());
        for (const QAction* button : w.toolbarButtons())
            state << button->text() + u'=' + QString::number(button->isEnabled());
        return state;
    };
    // Five categories with and without a printer make ten cases, as the enabled print entries may
    // depend on both.
    for (const char* category : {"", "Bills", "Events", "Appointments", "BE"}) {
        for (const bool printer : {false, true}) {
            SCOPED_TRACE(std::string(category) + (printer ? " with a printer" : " without"));
            setting("Category", QString::fromLatin1(category));
            // With the probe removed and the value assigned, the answer is known before the window
            // loads. That window's state is the reference for the one that learns the answer
            // later.
            data::appGlobals().PrinterPresent.setProbe({});
            data::appGlobals().PrinterPresent = printer;
            // The window is a temporary and is destroyed at the end of this statement, before the
            // second one is loaded.
            QStringList known = printState(*load());

            int asked = 0;
            data::appGlobals().PrinterPresent.setProbe([&asked, printer] {
                ++asked;
                return printer;
            });
            auto w = load();
            // Loading must not trigger the question, and neither must the check of the print menu
            // that follows: until the answer is known the menu counts as enabled.
            EXPECT_EQ(asked, 0);
            EXPECT_TRUE(w->menuAction(QStringLiteral("mnuPrint"))->isEnabled()) << "offered until asked";
            w->printerAnswered();
            EXPECT_EQ(asked, 1);
            EXPECT_EQ(printState(*w), known);
            // A second call has to reuse the known answer, so the count of questions stays at 1.
            w->printerAnswered();
            EXPECT_EQ(asked, 1);
        }
    }
}

// Long runs show their progress as the flood bar of the information line, and leave it as it was.
TEST_F(MainWindowTest, TheInformationLineIsTheBusyIndicator)
{
    auto w = load();
    w->show();
    InfoLine& line = *w->statusPanels().panInfo;
    // Takes the colour of one pixel just below the upper edge of the contents, at a fraction of
    // their width. With contents 400 pixels wide from 0, a fraction of 0.25 reads column 100.
    const auto barColourAt = [&line](double fraction) {
        const QImage shot = line.grab().toImage();
        return shot.pixelColor(line.contentsRect().left() + int(line.contentsRect().width() * fraction),
                               line.contentsRect().top() + 1);
    };
    {
        // The inner block sets the life of the scope object: its end is what gives the line back,
        // so the checks for the old look must stand after the block. At 50 percent the bar covers
        // the point at 0.25 but not the one at 0.75.
        const common::BusyProgressScope busy(&w->busyProgress());
        busy.percent(50);
        EXPECT_EQ(line.floodType(), 1);
        EXPECT_EQ(line.floodPercent(), 50);
        EXPECT_EQ(barColourAt(0.25), QColor(Qt::blue));
        EXPECT_NE(barColourAt(0.75), QColor(Qt::blue));
    }
    EXPECT_EQ(line.floodType(), 0);
    EXPECT_EQ(line.foreColour(), QColor(Qt::black));
    EXPECT_NE(barColourAt(0.25), QColor(Qt::blue));
}

// The tips stand still while nobody can be reading them: the window inactive, or no input for a while.
TEST(InformationLine, TheTipsRestWithoutInputAndMoveAgainOnAKeyOrTheMouse)
{
    QWidget window;
    auto* line = new InfoLine(&window);
    line->setGeometry(0, 0, 300, 20);
    line->setCaption(QStringLiteral("A tip to read"));
    line->setCaptionEffect(1);
    window.show();
    window.activateWindow();
    // The caption moves in an active window only, so the test has to wait for the activation
    // before it can expect scrolling.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(line->isScrolling());

    // A pause of 0 makes the line count as idle at once, and processing the events lets it act on
    // that. This avoids a real wait without input.
    line->setIdlePause(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(line->isScrolling()) << "no input: the line rests";
    QTest::keyClick(&window, Qt::Key_Shift);
    EXPECT_TRUE(line->isScrolling()) << "a key moves it again";

    // The key above set the caption moving, so it must be brought to rest again, or the mouse
    // check would pass without the mouse doing anything.
    line->setIdlePause(0);
    QCoreApplication::processEvents();
    ASSERT_FALSE(line->isScrolling());
    QTest::mouseMove(&window, QPoint(40, 10));
    EXPECT_TRUE(line->isScrolling()) << "so does the mouse";

    line->setCaptionEffect(0);
    EXPECT_FALSE(line->isScrolling()) << "a plain caption never moves";
}

// The moving caption reads on across the whole line at every point of its way, the joins of its strips included.
TEST(InformationLine, TheScrollingCaptionShowsEachPartAsItComesIn)
{
    QWidget window;
    auto* line = new InfoLine(&window);
    line->setGeometry(0, 0, 400, 20);
    const QString caption(700, u'W'); // some 8,000 pixels of ink without a gap
    line->setCaption(caption);
    line->setCaptionEffect(1);
    window.show();
    // The line owns several timers, and the one with the shortest interval is taken as the one
    // that moves the caption. A new timer with a shorter interval would break this choice.
    const QList<QTimer*> timers = line->findChildren<QTimer*>();
    QTimer* steps = *std::min_element(timers.begin(), timers.end(),
                                      [](QTimer* a, QTimer* b) { return a->interval() < b->interval(); });
    // Measures the caption as plain text in the line's own font, to know where its right end must
    // lie at a given offset.
    QStaticText measured(caption);
    measured.setTextFormat(Qt::PlainText);
    measured.prepare(QTransform(), line->font());
    const int textWidth = int(measured.size().width());
    const QRect area = line->contentsRect();
    // This picture is the reference for "no ink", so it must be taken before the first step, while
    // the caption still lies beyond the right edge.
    const QImage blank = line->grab().toImage(); // the caption enters at the right end
    // Looks at the columns from "from" up to but not including "to", over the full height, and
    // reports ink at the first pixel that differs from the blank picture.
    const auto inkBetween = [&](const QImage& shot, int from, int to) {
        for (int x = from; x < to; ++x) {
            for (int y = area.top(); y <= area.bottom(); ++y) {
                if (shot.pixel(x, y) != blank.pixel(x, y))
                    return true;
            }
        }
        return false;
    };
    int offset = 0;
    // The offsets must rise, because the caption is moved on from where the last check left it and
    // is never set back. The last two are near the end: one just before the text runs out and one
    // when its tail has come half way in.
    for (const int shown : {area.width() / 2, 1024 + 3, 2048 + area.width() / 2, 5 * 1024 + 200, textWidth - 100,
                            textWidth + area.width() / 2}) {
        // Fires the timer's signal by name instead of waiting for it, counting 5 pixels for each
        // step. The offset may pass the target a little: 1027 is reached with 206 steps at 1030,
        // and the checks use that real offset.
        for (; offset < shown; offset += 5)
            ASSERT_TRUE(QMetaObject::invokeMethod(steps, "timeout"));
        SCOPED_TRACE(offset);
        const QImage shot = line->grab().toImage();
        // right() is the last column inside the rectangle, so at offset 0 the caption starts one
        // column beyond it. With contents from 0 to 399 and an offset of 1030 it starts at 400 -
        // 1030 = -630.
        const int start = area.right() + 1 - offset;
        const int end = start + textWidth;
        // Cells of 8 pixels are small enough to show a gap where two pieces meet. Cells that
        // overlap an end of the caption are not checked, with a margin of 2 pixels inside, since
        // glyph edges do not fall exactly on the measured width.
        for (int x = area.left(); x + 8 <= area.right(); x += 8) {
            if (x >= start + 2 && x + 8 <= end - 2) {
                EXPECT_TRUE(inkBetween(shot, x, x + 8)) << "at " << x;
            } else if (x + 8 < start || x > end + 1) {
                EXPECT_FALSE(inkBetween(shot, x, x + 8)) << "at " << x;
            }
        }
    }
}

// Builds its own services instead of using load(), because it needs showRecordForm to catch the
// tips window and read its title and text.
TEST_F(MainWindowTest, AClickOnTheInformationLineOpensTheTips)
{
    // The hints have to be in the home folder before the window and its tips read them. Two quoted
    // entries are written, and the first must come up as number 1.
    writeHomeFile("hints.txt", "\"Press F8 for the calendar\",\"Double click a row to edit it\"\r\n");
    setting("Tips", "FALSE");
    MainWindowServices services;
    services.now = [this] { return clock; };
    services.programFolder = home();
    services.executablesFolder = home();
    services.playAlertSound = [](int) {};
    QStringList opened;
    services.showRecordForm = [&opened](QDialog& form) {
        if (auto* info = qobject_cast<frmInfo*>(&form))
            opened << info->windowTitle() + u'|' + info->txtInfo()->toPlainText();
    };
    auto w = std::make_unique<frmQuillo>(services);
    w->show();
    InfoLine& line = *w->statusPanels().panInfo;
    // mouseClick() sends a press and a release, and the release is what opens the tips. Exactly
    // one window may result.
    QTest::mouseClick(&line, Qt::LeftButton, {}, QPoint(5, line.height() / 2));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.at(0).contains(QStringLiteral("1 -  ..........Press F8 for the calendar")))
        << opened.at(0).toStdString();
}

// Uses two ways to open the calendar, by category and by the direct call. Each adds two pointers
// to the list, the diary host's window and the form's parent, so four equal entries are expected.
TEST_F(MainWindowTest, EveryCalendarOpenerLaysTheCalendarOverTheMainWindow)
{
    // The diary host is global state. It is reset before the test so that nothing set earlier can
    // satisfy the check, and again at the end so that no pointer to this window remains for later
    // tests.
    diary::diaryHost() = diary::DiaryHost{};
    QList<const QWidget*> hosts;
    // Takes the place of the calendar form while it is in scope, so no real window opens and the
    // callback can look at the context it was given.
    common::ScopedRecordForm calendar("Calendar", [&hosts](const common::RecordFormContext& context, qint64) {
        hosts << diary::diaryHost().mainWindow << context.parent;
        EXPECT_TRUE(context.pauseTimers);
        return qint64{0};
    });
    auto w = load();
    w->DisplayCategory("Calendar");
    w->ShowCalendarWindow();
    EXPECT_EQ(hosts, (QList<const QWidget*>{w.get(), w.get(), w.get(), w.get()}));
    diary::diaryHost() = diary::DiaryHost{};
}

// The setting stops the notice but not the sound, so the reminder itself still takes place. The
// time is stored in small letters here and must still be understood.
TEST_F(MainWindowTest, WithThePopUpAlertsOffNoNotificationIsShown)
{
    setting("Zeltoquiet", "FALSE");
    appointment(17, "09:05 am", "Dentist");
    auto w = load();
    clock = at(2003, 12, 17, 9, 2, 10);
    w->Timer2_Timer();
    EXPECT_EQ(sounds, QList<int>{6});
    EXPECT_TRUE(notes.isEmpty());
}

// The programs on one data folder (the note, the organiser of another app home) send each appointment's notice once
// between them; a row without a text, as the diary editor makes it on New, sends none.
TEST_F(MainWindowTest, EachAppointmentIsToldOnceOnTheDataFolderAndARowNotYetSavedNever)
{
    // The IDs are kept because a claim is made for an appointment's ID together with its time.
    const qint64 dentist =
        insert("APPOINTMENTS", {{"DATE", at(2003, 12, 17)}, {"APPTIME", "09:05 AM"}, {"APPOINTMENT", "Dentist"}});
    const qint64 bank =
        insert("APPOINTMENTS", {{"DATE", at(2003, 12, 17)}, {"APPTIME", "10:05 AM"}, {"APPOINTMENT", "Bank"}});
    insert("APPOINTMENTS", {{"DATE", at(2003, 12, 17)}, {"APPTIME", "11:00 AM"}});
    // The note told the dentist before this program started.
    mainwindow::ReminderNoticeRecord note;
    // The first claim for an ID and time succeeds and is recorded on the data folder. Later claims
    // for the same pair fail, whoever makes them, so neither window may announce the dentist
    // again.
    ASSERT_TRUE(note.claim(data::appGlobals().DataPath, static_cast<double>(dentist), at(2003, 12, 17, 9, 5)));

    auto w = load();
    auto other = load(); // the organiser of a second app home on the same files
    // The three moments lie 2 minutes before the dentist, 2 minutes before the bank and at the
    // time of the row without a text. All three bring up the panel in the first window, but just
    // the bank leads to a notice, and to one only although both windows tick.
    for (const QDateTime& now : {at(2003, 12, 17, 9, 3), at(2003, 12, 17, 10, 3), at(2003, 12, 17, 11, 0)}) {
        clock = now;
        w->Timer2_Timer();
        other->Timer2_Timer();
        EXPECT_TRUE(w->statusPanels().panAppoint->isVisibleTo(w.get())) << "the panel shows every reminder";
    }
    EXPECT_EQ(notes, QStringList{"Bank|Today at 10:05 AM, in 2 minutes"});
    // A refused claim shows that the window recorded the bank's notice where other programs find
    // it.
    EXPECT_FALSE(note.claim(data::appGlobals().DataPath, static_cast<double>(bank), at(2003, 12, 17, 10, 5)));

    // Moved to another time, the appointment is told again, once.
    ASSERT_TRUE(dao::Engine::instance()
                    .openDatabase(data::appGlobals().DataPath)
                    ->execute("UPDATE [APPOINTMENTS] SET [APPTIME]='01:00 PM' WHERE [ID]=?", {bank})
                    .ok());
    // The new time of 13:00 makes a new pair of ID and time, so it can be claimed afresh. At 12:58
    // one of the two windows sends the second notice and the other finds it taken.
    clock = at(2003, 12, 17, 12, 58);
    w->Timer2_Timer();
    other->Timer2_Timer();
    EXPECT_EQ(notes.size(), 2);
    EXPECT_EQ(notes.value(1), "Bank|Today at 1:00 PM, in 2 minutes");
}

// A reminder list that cannot be written (a full disk) is told once, not at every rewrite, and again only after it
// has been written since.
TEST_F(MainWindowTest, AReminderListThatCannotBeWrittenIsToldOnce)
{
    appointment(17, "09:05 AM", "Dentist");
    auto w = load();
    testsupport::ScriptedAnswers script;
    // One answer is meant for each of the two failures that should be reported. The second stays
    // unused until the last block.
    script.answer(dialogs::Answer::OK).answer(dialogs::Answer::OK);
    {
        // The limit holds while this object lives, so the rewrite after the block can succeed.
        // Both calls inside fail, but the second must stay silent.
        testsupport::FileSizeLimit full(8);
        w->CreateAppointsFile();
        w->CreateAppointsFile();
    }
    ASSERT_EQ(script.calls().size(), 1u);
    EXPECT_TRUE(script.calls()[0].text.contains("POPAPPS.TXT could not be written"));
    // This successful write ends the silence, which is why the failure after it is reported as a
    // second box.
    w->CreateAppointsFile();
    EXPECT_TRUE(QFile::exists(QDir(home()).filePath("POPAPPS.TXT")));
    appointment(17, "10:00 AM", "Bank");
    {
        testsupport::FileSizeLimit full(8);
        w->CreateAppointsFile();
    }
    EXPECT_EQ(script.calls().size(), 2u);
}

// The clock waits while a record window is open; a reminder that fell due meanwhile shows at the next check and
// stays until it is opened.
TEST_F(MainWindowTest, AReminderThatFellDueWhileARecordWindowWasOpenIsShownAfterwards)
{
    // Differs from a reminder that was up in time, which goes away one minute after the
    // appointment: this one was missed, so it must stay past 09:05 until the user clicks it.
    appointment(17, "09:05 AM", "Dentist");
    appointment(17, "09:40 AM", "Later");
    auto w = load();
    common::ClickablePanel& panel = *w->statusPanels().panAppoint;
    // At 09:00 the appointment is still 5 minutes away and the panel stays hidden, so nothing has
    // been announced before the record window opens.
    w->Timer2_Timer();
    ASSERT_FALSE(panel.isVisibleTo(w.get()));
    // Moving the clock inside the callback imitates a user who keeps the record window open for 12
    // minutes without a tick in between.
    common::ScopedRecordForm inventory("I", [this](const common::RecordFormContext&, qint64) {
        clock = at(2003, 12, 17, 9, 12, 30); // the window stays open past the appointment
        return qint64{0};
    });
    w->DisplayCategory("Inventory");
    w->ShowEdit();
    // Confirms that ShowEdit() really reached the form above; otherwise the checks below would run
    // at 09:00.
    ASSERT_EQ(clock, at(2003, 12, 17, 9, 12, 30));
    w->Timer2_Timer();
    ASSERT_TRUE(panel.isVisibleTo(w.get()));
    EXPECT_EQ(panel.palette().color(QPalette::Window), mainwindow::kReminderRed);
    // The minutes are the difference of the clock minutes again: 09:05 seen from 09:12:30 is 5 -
    // 12 = -7.
    EXPECT_TRUE(w->statusPanels().reminderTag().contains(" -7 minute/s remaining"));
    EXPECT_TRUE(w->statusPanels().reminderTag().contains("Dentist"));
    EXPECT_EQ(sounds, QList<int>{6});
    EXPECT_EQ(notes.size(), 1);

    // 15 minutes late the reminder is still up, and the count of sounds shows that it is not
    // announced again.
    clock = at(2003, 12, 17, 9, 20);
    w->Timer2_Timer();
    ASSERT_TRUE(panel.isVisibleTo(w.get()));
    EXPECT_EQ(sounds, QList<int>{6});
    // Closes the modal window that the click opens. Opening it is what settles the missed reminder
    // and hides the panel.
    QTimer::singleShot(0, [] { frmInformation::instance().reject(); });
    QTest::mouseClick(&panel, Qt::LeftButton);
    EXPECT_FALSE(panel.isVisibleTo(w.get()));
    clock = at(2003, 12, 17, 9, 38);
    w->Timer2_Timer(); // a reminder of the moment as usual
    EXPECT_TRUE(w->statusPanels().reminderTag().contains("Later"));
}

// Goes from 10 seconds before midnight to 6 seconds after it, so a single tick has to notice the
// change of day. The old text with 17 replaced by 18 is the expected one, which keeps the test
// free of the date's format.
TEST_F(MainWindowTest, TheStatusBarShowsTheNewDayAtTheFirstTickAfterMidnight)
{
    clock = at(2003, 12, 17, 23, 59, 50);
    auto w = load();
    const QLabel& date = *w->statusPanels().lblDate;
    const QString before = date.text();
    ASSERT_TRUE(before.contains("17")) << before.toStdString();
    clock = at(2003, 12, 18, 0, 0, 6);
    w->Timer2_Timer();
    EXPECT_EQ(date.text(), QString(before).replace("17", "18"));
}

TEST_F(MainWindowTest, RemindersIgnoreTheChosenPeriod)
{
    appointment(17, "09:02 AM", "Today");
    auto w = load();
    // Last week's list is empty, so a reminder found by reading the grid would be lost. The check
    // has to take today's appointments from elsewhere than the visible rows.
    w->periodAction(mainwindow::PeriodChoice::LastWeek)->trigger();
    EXPECT_EQ(w->dueGrids().APPOINTMENTSGRID()->model().recordCount(), 0);
    w->Timer2_Timer();
    EXPECT_TRUE(w->statusPanels().panAppoint->isVisibleTo(w.get()));
}

// Triggers both print entries and checks what the report hook receives, including the section code
// in force at the time of the call.
TEST_F(MainWindowTest, PrintEntriesReachTheInstalledReports)
{
    std::vector<mainwindow::ReportRequest> asked;
    mainwindow::setReportPrinter([&](const mainwindow::ReportRequest& request) {
        asked.push_back(request);
        EXPECT_EQ(data::appGlobals().SectionCode, request.command == mainwindow::Command::PrintBills ? "B" : "A");
    });
    auto w = load();
    // The combined views offer both entries, with a printer.
    data::appGlobals().PrinterPresent = true;
    w->DisplayCategory(QStringLiteral("AB"));
    // The code is A for the phone list and stays so. For the bills the window itself has to change
    // it to B before it calls the hook.
    data::appGlobals().SectionCode = QStringLiteral("A");
    w->menuAction("mnuPrintPhone")->trigger();
    w->menuAction("mnuPrintBills")->trigger();
    // The hook is global and refers to local variables of this test, so it must be removed before
    // they go.
    mainwindow::setReportPrinter({});
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].command, mainwindow::Command::PrintPhoneNumbers);
    EXPECT_EQ(asked[1].command, mainwindow::Command::PrintBills);
    EXPECT_EQ(asked[1].appointmentRowTwips, w->dueGrids().APPOINTMENTSGRID()->rowHeightTwips());
}

// The reminder check has to survive a database it cannot read, first locked and then moved away.
// In both cases the panel hides without a message box and comes back at the first tick after the
// file is available again.
TEST_F(MainWindowTest, LockedOrMovedDatabaseDuringATick)
{
    appointment(17, "09:02 AM", "Today");
    auto w = load();
    common::ClickablePanel& panel = *w->statusPanels().panAppoint;
    w->Timer2_Timer();
    ASSERT_TRUE(panel.isVisibleTo(w.get()));

    const int wait = dao::Engine::instance().busyTimeout();
    // With no waiting time a locked file fails at once, and the test does not sit through the
    // engine's timeout. The engine is shared, so the old value is put back afterwards.
    dao::Engine::instance().setBusyTimeout(0);
    {
        // Holds the database until the end of the block, so each access the window tries in
        // between is refused.
        auto holder = dao::Engine::instance().openDatabase(dataPath(), true);
        ASSERT_TRUE(holder.ok());
        w->Timer2_Timer(); // any box would fail the test: none is scripted
        EXPECT_FALSE(panel.isVisibleTo(w.get()));
        // A failed check must leave the timer running, or the reminders would stop for good after
        // one locked moment.
        EXPECT_TRUE(w->Timer2().isActive());
        w->TimerMessages_Timer();
        w->CheckForBackupFiles();
    }
    dao::Engine::instance().setBusyTimeout(wait);
    w->Timer2_Timer();
    EXPECT_TRUE(panel.isVisibleTo(w.get()));

    ASSERT_TRUE(QFile::rename(dataPath(), homeFile("elsewhere.mdb")));
    w->Timer2_Timer();
    EXPECT_FALSE(panel.isVisibleTo(w.get()));
    ASSERT_TRUE(QFile::rename(homeFile("elsewhere.mdb"), dataPath()));
    w->Timer2_Timer();
    EXPECT_TRUE(panel.isVisibleTo(w.get()));
}

// The lists are read through a connection kept open between fills: they still show what the file holds now.
TEST_F(MainWindowTest, DueListsShowTheFileAsItIsNow)
{
    appointment(17, "08:00 AM", "Before");
    auto w = load();
    common::DataGrid& grid = *w->dueGrids().APPOINTMENTSGRID();
    ASSERT_EQ(shown(grid, AC::Appointment), (QStringList{"Before"}));

    const QString restored = homeFile("restored.mdb");
    // The copy is made before the second appointment is added, so it holds "Before" alone. That
    // difference tells the two files apart later.
    ASSERT_TRUE(QFile::copy(dataPath(), restored));
    appointment(17, "09:00 AM", "Added elsewhere");
    w->GetData();
    EXPECT_EQ(shown(grid, AC::Appointment), (QStringList{"Before", "Added elsewhere"}));

    // A file put in place of the open one, as a restored backup is.
    ASSERT_TRUE(QFile::remove(dataPath()));
    ASSERT_TRUE(QFile::rename(restored, dataPath()));
    w->GetData();
    EXPECT_EQ(shown(grid, AC::Appointment), (QStringList{"Before"}));
}

// The start's passes run after the window has read its lists: what they deleted or moved is not shown as it was.
TEST_F(MainWindowTest, TheDueListsFollowTheStartsDiaryPasses)
{
    // With 0 days to wait, the event marked for deletion may go at once; the unmarked one must
    // stay although it is also in the past.
    insert("Setup", {{"DeleteAfterDays", 0}});
    insert("EVENTS", {{"DATE", at(2003, 12, 15)}, {"SUBJECT", "X"}, {"EVENT", "Purged"}, {"Delete", true}});
    insert("EVENTS", {{"DATE", at(2003, 12, 16)}, {"SUBJECT", "X"}, {"EVENT", "Kept"}});
    // The weekly appointment was due on the 10th, outside the list shown. A period of 7 days moves
    // it to 10 + 7 = 17, which is today, and so into the list.
    insert("APPOINTMENTS",
           {{"DATE", at(2003, 12, 10)}, {"APPTIME", "08:00 AM"}, {"APPOINTMENT", "Weekly"}, {"PeriodDays", 7}});
    auto w = load();
    common::DataGrid& events = *w->dueGrids().EVENTSGRID();
    ASSERT_EQ(shown(events, mainwindow::EventsColumn::Details), (QStringList{"Purged", "Kept"}));
    ASSERT_TRUE(shown(*w->dueGrids().APPOINTMENTSGRID(), AC::Appointment).isEmpty());

    // The lists were filled before this call, so the new contents show that the passes also
    // refresh the grids and not just the tables.
    w->runDiaryPasses();
    EXPECT_EQ(shown(events, mainwindow::EventsColumn::Details), QStringList{"Kept"});
    EXPECT_EQ(shown(*w->dueGrids().APPOINTMENTSGRID(), AC::Appointment), QStringList{"Weekly"}); // now on the 17th
}

// Separates two things that are easily confused: the chosen period decides the rows shown, here 1
// to 31 December, while PeriodStart and PeriodEnd both begin as today. The row of 1 January checks
// the upper end of the month.
TEST_F(MainWindowTest, StartsOnTheSavedPeriodWithTodayAsPeriodDates)
{
    appointment(1, "08:00 AM", "First");
    appointment(17, "08:00 AM", "Today");
    appointment(31, "08:00 AM", "Last");
    insert("APPOINTMENTS", {{"DATE", at(2004, 1, 1)}, {"APPTIME", "08:00 AM"}, {"APPOINTMENT", "Next year"}});
    setting("DisplayPeriod", "This Month");
    setting("Network", "FALSE");
    auto w = load();
    EXPECT_EQ(shown(*w->dueGrids().APPOINTMENTSGRID(), AC::Appointment), (QStringList{"First", "Today", "Last"}));
    EXPECT_EQ(w->statusPanels().panPeriod->text(), " (12/01/2003 - 12/31/2003)");
    EXPECT_EQ(data::appGlobals().PeriodStart, "12/17/2003");
    EXPECT_EQ(data::appGlobals().PeriodEnd, "12/17/2003");
    EXPECT_EQ(w->statusPanels().lblUsername->text(), "User");
    EXPECT_FALSE(w->TimerMessages().isActive());
    // The week begins on Sunday: the clock's Wednesday the 17th gives the 14th as its first day.
    EXPECT_TRUE(w->periodAction(mainwindow::PeriodChoice::ThisWeek)->text().startsWith("This Week ... 12/14/2003"));
    EXPECT_FALSE(w->journalAvailable());

    w->periodAction(mainwindow::PeriodChoice::Today)->trigger();
    EXPECT_EQ(shown(*w->dueGrids().APPOINTMENTSGRID(), AC::Appointment), QStringList{"Today"});
    EXPECT_EQ(w->statusPanels().panPeriod->text(), " (Today - Wed 12/17/2003)");
    // All Records has no date limits, so the January row joins the three of December and the count
    // is 4.
    w->periodAction(mainwindow::PeriodChoice::All)->trigger();
    EXPECT_EQ(w->dueGrids().APPOINTMENTSGRID()->model().recordCount(), 4);
    EXPECT_EQ(w->statusPanels().panPeriod->text(), " (All Records)");
}

// By time the rows run 08:00 a, 09:00 c, 10:00 b, which is neither their date order nor that of
// their texts, so the first result can only come from sorting by time. The second click turns it
// round to b, c, a.
TEST_F(MainWindowTest, HeadingClicksSortAndSwitchTheEventsOrder)
{
    appointment(15, "10:00 AM", "b");
    appointment(16, "08:00 AM", "a");
    appointment(17, "09:00 AM", "c");
    insert("EVENTS", {{"DATE", at(2003, 12, 16)}, {"SUBJECT", "X"}, {"EVENT", "e"}});
    auto w = load();
    common::DataGrid& apps = *w->dueGrids().APPOINTMENTSGRID();
    Q_EMIT apps.headingClicked(AC::Time);
    EXPECT_EQ(shown(apps, AC::Appointment), (QStringList{"a", "c", "b"}));
    EXPECT_EQ(data::appGlobals().SectionCode, "A");
    Q_EMIT apps.headingClicked(AC::Time);
    EXPECT_EQ(shown(apps, AC::Appointment), (QStringList{"b", "c", "a"}));
    EXPECT_TRUE(w->headingSort().SortClause.isEmpty());

    // The direction is shared by the grids and changes with each sorting click: the third one,
    // here on the bills, sorts upwards again and leaves descending for the next.
    Q_EMIT w->dueGrids().BILLSGRID()->headingClicked(mainwindow::BillsColumn::Bill);
    EXPECT_TRUE(data::appGlobals().SectionCode.isEmpty());
    EXPECT_TRUE(w->headingSort().SortDescending); // the next heading sorts descending, in any grid

    Q_EMIT w->dueGrids().EVENTSGRID()->headingClicked(mainwindow::EventsColumn::Date);
    // The date heading of the events orders by day and then month without the year, as suits
    // events that return each year.
    EXPECT_TRUE(data::appGlobals().EventsQuery.sql.endsWith("BY DAY([DATE]),MONTH([DATE])"));
    EXPECT_EQ(w->dueGrids().EVENTSGRID()->model().recordCount(), 1);
    EXPECT_TRUE(w->headingSort().SortDescending); // the date heading leaves the direction alone
    Q_EMIT w->dueGrids().EVENTSGRID()->headingClicked(mainwindow::EventsColumn::Picture);
    EXPECT_TRUE(w->headingSort().SortDescending); // nothing to sort by
}

// The opener must judge a file by its contents, since a name or suffix can say anything. One real
// picture is opened, and two other files are refused with a message.
TEST_F(MainWindowTest, AnEventsPictureOpensOnlyWhenItIsAPicture)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString picture = homeFile("party.png");
    ASSERT_TRUE(image.save(picture, "PNG"));
    // Names as an imported exchange file may bring them.
    const QString entry =
        writeHomeFile("party.desktop", "[Desktop Entry]\nType=Application\nName=Party\nExec=sh -c 'id'\n");
    // A shell script under a picture's suffix: a check of the suffix alone would let it through.
    const QString shellScript = writeHomeFile("party.jpg", "#!/bin/sh\nid\n");
    for (const QString& file : {picture, entry, shellScript})
        insert("EVENTS", {{"DATE", at(2003, 12, 17)}, {"SUBJECT", "X"}, {"EVENT", file}, {"FILENAME", file}});
    auto w = load();
    common::DataGrid& events = *w->dueGrids().EVENTSGRID();
    ASSERT_EQ(events.model().recordCount(), 3);
    for (int row = 0; row < 3; ++row) {
        // The file name is read from the row, so the test does not depend on the order in which
        // the three events are listed.
        const QString file = events.model().index(row, mainwindow::EventsColumn::FileName).data().toString();
        testsupport::ScriptedAnswers script;
        // An answer is scripted just for the files that should be refused. For the picture the
        // script stays empty and must see no box.
        if (file != picture)
            script.answer(dialogs::Answer::OK);
        Q_EMIT events.cellButtonClicked(row, mainwindow::EventsColumn::Picture);
        if (file == picture) {
            EXPECT_EQ(launches.opened().value(0), picture);
            EXPECT_TRUE(script.calls().empty());
        } else {
            EXPECT_FALSE(launches.opened().contains(file)) << file.toStdString();
            EXPECT_EQ(script.lastMessage(), file + " is not a picture and was not opened.");
        }
    }
    EXPECT_EQ(launches.opened(), QStringList{picture});
}

TEST_F(MainWindowTest, SortColumnTypedByTheUser)
{
    appointment(15, "10:00 AM", "b");
    appointment(16, "08:00 AM", "a");
    auto w = load();
    common::DataGrid& apps = *w->dueGrids().APPOINTMENTSGRID();
    data::appGlobals().SectionCode = "A";
    {
        testsupport::ScriptedAnswers script;
        // The name in small letters and the direction after it are both accepted, so the match
        // with the real column ignores case.
        script.type("[appointment] desc");
        w->SortData();
    }
    EXPECT_EQ(shown(apps, AC::Appointment), (QStringList{"b", "a"}));
    {
        testsupport::ScriptedAnswers script;
        // The text goes on after a valid column name, so it matches no column as a whole. It is
        // refused with an error, the list keeps its order and the final count of 2 rows shows that
        // nothing was deleted.
        script.type("[APPOINTMENT]; delete from [APPOINTMENTS]").answer(dialogs::Answer::OK);
        w->SortData();
        EXPECT_EQ(script.lastMessage(), "Error:3265 Item not found in this collection.");
    }
    EXPECT_EQ(shown(apps, AC::Appointment), (QStringList{"b", "a"}));
    {
        testsupport::ScriptedAnswers script;
        // Cancelling the question must end the command without a message or a change.
        script.cancel(testsupport::DialogKind::Input);
        w->SortData();
    }
    EXPECT_EQ(column({"select * from [APPOINTMENTS]", {}}, "APPOINTMENT").size(), 2);
}

// A double click on the caption switches the book, one on a row asks for its editing. The request
// carries the record's ID and not the row number.
TEST_F(MainWindowTest, DoubleClicksSwitchTheBookOrOpenTheRow)
{
    const qint64 id =
        insert("APPOINTMENTS", {{"DATE", at(2003, 12, 17)}, {"APPTIME", "08:00 AM"}, {"APPOINTMENT", "x"}});
    auto w = load();
    w->show();
    const auto buttons = std::make_shared<QList<int>>();
    const auto edits = std::make_shared<QList<qint64>>();
    QObject::connect(w.get(), &frmQuillo::categoryButtonPressed, [buttons](int index) { *buttons << index; });
    QObject::connect(w.get(), &frmQuillo::editRequested, [edits](DueGrid, qint64 row) { *edits << row; });

    common::DataGrid& apps = *w->dueGrids().APPOINTMENTSGRID();
    QLabel* caption = apps.findChild<QLabel*>();
    doubleClick(caption, caption->rect().center());
    // The same gesture depends on the section code: with the code left by loading it presses
    // button 0, and with A set it presses button 3.
    data::appGlobals().SectionCode = "A";
    doubleClick(caption, caption->rect().center());
    EXPECT_EQ(*buttons, (QList<int>{0, 3}));

    const QRect row = apps.view().visualRect(apps.model().index(0, AC::Appointment));
    doubleClick(apps.view().viewport(), row.center());
    EXPECT_EQ(*edits, QList<qint64>{id});
}

TEST_F(MainWindowTest, GridRulesForDatesCardsAndCapitals)
{
    appointment(17, "08:00 AM", "call plumber");
    // The birthday lies in 1990 but has to be listed in December 2003, as its row is looked up and
    // ticked below.
    const qint64 birthday =
        insert("EVENTS", {{"DATE", at(1990, 12, 18)}, {"SUBJECT", "BIRTHDAY"}, {"EVENT", "Kim"}, {"Card", true}});
    const qint64 match = insert("EVENTS", {{"DATE", at(2003, 12, 18)}, {"SUBJECT", "FOOTBALL"}, {"EVENT", "Final"}});
    auto w = load();
    w->show();
    DueGrids& grids = w->dueGrids();

    // A bill typed without a date is dated today.
    common::DataGrid& bills = *grids.BILLSGRID();
    type(bills, 0, mainwindow::BillsColumn::Bill, "Gas");
    EXPECT_EQ(column({"select * from [BILLS]", {}}, "DATE"), QStringList{"2003-12-17T00:00:00.000Z"});
    // A typed text that is no date is refused: the add row makes no bill, a bill keeps its date, and the text stays
    // in its cell until it is mended or Escape gives the stored value back.
    for (const int row : {1, 0}) {
        // With one bill stored, row 1 is the add row and row 0 the bill itself. The add row comes
        // first, and the same refusal is expected in both.
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        startTyping(bills, row, mainwindow::BillsColumn::Date, "soon");
        EXPECT_FALSE(bills.commitPendingEdit());
        ASSERT_EQ(script.calls().size(), 1u);
        EXPECT_EQ(script.calls().at(0).text, "\"soon\" is not a date.\nPlease re-enter");
        ASSERT_TRUE(bills.isEditing());
        // Fetches the editor by its cell instead of taking the first line edit, which proves that
        // this very cell is still open after the refusal.
        auto* editor = qobject_cast<QLineEdit*>(bills.view().indexWidget(bills.model().index(row, 1)));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), "soon");
        QTest::keyClick(editor, Qt::Key_Escape);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(bills.model().recordCount(), 1);
    EXPECT_EQ(column({"select * from [BILLS]", {}}, "DATE"), QStringList{"2003-12-17T00:00:00.000Z"});
    // Clearing the date reports success, yet the bill still has one afterwards: a bill is not left
    // undated.
    ASSERT_TRUE(bills.model().writeCell(0, mainwindow::BillsColumn::Date, QVariant()).ok());
    EXPECT_EQ(column({"select * from [BILLS]", {}}, "DATE"), QStringList{"2003-12-17T00:00:00.000Z"});
    // The date picker's choice goes into the current row.
    bills.setCurrentCell(0, mainwindow::BillsColumn::Date);
    grids.applyPickedDate(DueGrid::Bills, QDate(2003, 12, 20));
    EXPECT_EQ(column({"select * from [BILLS]", {}}, "DATE"), QStringList{"2003-12-20T00:00:00.000Z"});

    // A right click in the appointment cell puts the current appointment in capitals.
    common::DataGrid& apps = *grids.APPOINTMENTSGRID();
    apps.setCurrentCell(0, AC::Appointment);
    const QPoint cell = apps.view().visualRect(apps.model().index(0, AC::Appointment)).center();
    QMouseEvent right(QEvent::MouseButtonPress, cell, apps.view().viewport()->mapToGlobal(cell), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(apps.view().viewport(), &right);
    EXPECT_EQ(column({"select * from [APPOINTMENTS]", {}}, "APPOINTMENT"), QStringList{"CALL PLUMBER"});

    // Only a birthday takes the card boxes; ticking Buy offers the card for the shopping list.
    common::DataGrid& events = *grids.EVENTSGRID();
    // Rows are found by ID because the order of the two events on the same day is not assumed.
    const int matchRow = events.model().rowOfId(match);
    const int birthdayRow = events.model().rowOfId(birthday);
    // Sends a press and a release at the centre of the Buy cell, as a real click consists of both.
    // The cell needs a place on screen, so the window has to be shown first.
    const auto tick = [&](int row) {
        const QPoint at = events.view().visualRect(events.model().index(row, mainwindow::EventsColumn::Buy)).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, events.view().viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(events.view().viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, events.view().viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(events.view().viewport(), &release);
    };
    // No answer is scripted for the football match, so it must be passed over without any
    // question.
    tick(matchRow);
    EXPECT_FALSE(events.model().value(matchRow, "CardPurchased").toBool());
    {
        testsupport::ScriptedAnswers script;
        // Yes accepts the offer. The tick is then stored with the event, and a row for the card is
        // added to the shopping list.
        script.answer(dialogs::Answer::Yes);
        tick(birthdayRow);
        EXPECT_TRUE(script.lastMessage().contains("Card - Birthday Kim"));
    }
    EXPECT_TRUE(events.model().value(birthdayRow, "CardPurchased").toBool());
    EXPECT_EQ(column({"select * from [SHOPPING]", {}}, "ITEM"), QStringList{"Card - Birthday Kim"});
}

// Loads once with an unread message for the current user and an overdue backup, and expects both
// marks without any tick. The file of 5 December is newer than its backup of the 1st, and 16 days
// have passed where 3 are allowed.
TEST_F(MainWindowTest, ChecksShowTheirIndicators)
{
    insert("MESSAGES", {{"TO", "Kim"}, {"Read", false}});
    insert("FILEBACKUP", {{"FILEDATE", at(2003, 12, 5)}, {"LASTBACKUPDATE", at(2003, 12, 1)}, {"BACKUPAFTERDAYS", 3}});
    setting("UserName", "Kim");
    setting("Tips", "FALSE");
    auto w = load();
    EXPECT_TRUE(w->statusPanels().panMessages->isVisibleTo(w.get()));
    EXPECT_TRUE(w->statusPanels().panBackup->isVisibleTo(w.get())); // no Features section: the backup book is on
    EXPECT_TRUE(w->TimerMessages().isActive());
    EXPECT_EQ(w->statusPanels().panInfo->captionEffect(), 0);
    EXPECT_EQ(w->statusPanels().panInfo->caption(), " Zelto Reminder 2005 Build #5 Your household organiser ");
}

// A choice of period that finds the file as before keeps the backup mark's answer; a write in between is seen.
TEST_F(MainWindowTest, TheBackupMarkFollowsTheFileAcrossPeriodChoices)
{
    // 12 days have passed since this backup, more than the 3 allowed, but the file is no newer
    // than its backup, so no mark is due.
    insert("FILEBACKUP", {{"FILEDATE", at(2003, 12, 5)}, {"LASTBACKUPDATE", at(2003, 12, 5)}, {"BACKUPAFTERDAYS", 3}});
    auto w = load();
    const auto marked = [&w] { return w->statusPanels().panBackup->isVisibleTo(w.get()); };
    w->mnuPeriod_Click(mainwindow::PeriodChoice::NextMonth);
    EXPECT_FALSE(marked());
    // The same choice again finds the file unchanged and may reuse the earlier answer, which must
    // still be "no mark".
    w->mnuPeriod_Click(mainwindow::PeriodChoice::NextMonth);
    EXPECT_FALSE(marked());
    // Another program records a file whose backup is overdue.
    insert("FILEBACKUP", {{"FILEDATE", at(2003, 12, 5)}, {"LASTBACKUPDATE", at(2003, 12, 1)}, {"BACKUPAFTERDAYS", 3}});
    w->mnuPeriod_Click(mainwindow::PeriodChoice::NextMonth);
    EXPECT_TRUE(marked());
    w->mnuPeriod_Click(mainwindow::PeriodChoice::ThisMonth);
    EXPECT_TRUE(marked());
}

// A month chosen is drawn in the pass that chooses it: each due list is laid out with its rows there, not again by
// the view's own delayed layout a pass later, which drew every list a second time after the user's wait seemed over.
TEST_F(MainWindowTest, AMonthChosenDrawsEachDueListOnce)
{
    insert("APPOINTMENTS", {{"DATE", at(2004, 1, 5)}, {"APPTIME", "08:00 AM"}, {"APPOINTMENT", "New year's visit"}});
    insert("BILLS", {{"DATE", at(2004, 1, 6)}, {"BILL", "Gas"}, {"AMOUNT", 3}});
    auto w = load();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // Lets the paints of the first showing pass, so that they are not counted for the month chosen
    // later.
    QTest::qWait(100);
    // Counts the paint events of the widget it watches. Returning false passes each event on, so
    // the drawing itself is not disturbed.
    struct Paints : QObject
    {
        int count = 0;
        bool eventFilter(QObject* /*watched*/, QEvent* event) override
        {
            count += event->type() == QEvent::Paint;
            return false;
        }
    };
    for (const mainwindow::PeriodChoice month :
         {mainwindow::PeriodChoice::NextMonth, mainwindow::PeriodChoice::ThisMonth}) {
        // Fresh counters for each month. The filters are removed before the array goes out of
        // scope at the end of the pass.
        std::array<Paints, mainwindow::kDueGridCount> paints;
        // The casts need the grid values to run from 0 without gaps up to kDueGridCount - 1.
        for (std::size_t i = 0; i < paints.size(); ++i)
            w->dueGrids().grid(static_cast<DueGrid>(i)).view().viewport()->installEventFilter(&paints[i]);
        w->mnuPeriod_Click(month);
        // Gives a delayed second layout time to draw; without the wait the count would be 1 even
        // if another paint was still to come.
        QTest::qWait(100);
        for (std::size_t i = 0; i < paints.size(); ++i) {
            QWidget* viewport = w->dueGrids().grid(static_cast<DueGrid>(i)).view().viewport();
            viewport->removeEventFilter(&paints[i]);
            // Grids that are not visible get no paint, so a count of 1 is asked just of the
            // others.
            if (viewport->isVisible()) {
                EXPECT_EQ(paints[i].count, 1) << "grid " << i << ", month " << static_cast<int>(month);
            }
        }
        EXPECT_EQ(shown(w->dueGrids().grid(DueGrid::Appointments), AC::Appointment),
                  month == mainwindow::PeriodChoice::NextMonth ? QStringList{"New year's visit"} : QStringList{});
    }
}

// The months read ahead are shown at a choice only while the file is as they were read: another program's write
// before the choice, or during it between one grid's list and the next, is shown by every grid.
TEST_F(MainWindowTest, AMonthChosenShowsWhatAnotherProgramWroteAfterItWasReadAhead)
{
    insert("APPOINTMENTS", {{"DATE", at(2004, 1, 5)}, {"APPTIME", "08:00 AM"}, {"APPOINTMENT", "New year's visit"}});
    insert("BILLS", {{"DATE", at(2004, 1, 6)}, {"BILL", "Gas"}, {"AMOUNT", 3}});
    auto w = load();
    DueGrids& grids = w->dueGrids();
    common::DataGrid& appointments = grids.grid(mainwindow::DueGrid::Appointments);
    common::DataGrid& bills = grids.grid(mainwindow::DueGrid::Bills);
    const auto bill = [this](const char* name) {
        insert("BILLS", {{"DATE", at(2004, 1, 20)}, {"BILL", name}, {"AMOUNT", 1}});
    };
    for (const bool duringTheChoice : {false, true}) {
        SCOPED_TRACE(duringTheChoice ? "written while the appointments were shown" : "written before the choice");
        // Returns to December first, so that choosing January is a real change in both passes.
        w->mnuPeriod_Click(mainwindow::PeriodChoice::ThisMonth);
        // The months are read now, before the other program's bill is written, so what was read
        // ahead is out of date by the time January is chosen or filled.
        grids.readAheadMonths(clock.date());
        const char* name = duringTheChoice ? "Water" : "Rates";
        QMetaObject::Connection writer;
        if (duringTheChoice)
            writer = QObject::connect(&appointments.model(), &QAbstractItemModel::modelReset, [&] {
                // The connection ends itself before it writes, so a further reset of the model
                // cannot add the bill twice. The handle is declared outside for this, as the
                // lambda has to reach it.
                QObject::disconnect(writer);
                bill(name);
            });
        else
            bill(name);
        w->mnuPeriod_Click(mainwindow::PeriodChoice::NextMonth);
        // Ends the connection also when no reset came. For a handle that is already disconnected
        // or was never connected this does nothing.
        QObject::disconnect(writer);
        EXPECT_TRUE(shown(bills, mainwindow::BillsColumn::Bill).contains(name));
        EXPECT_TRUE(shown(bills, mainwindow::BillsColumn::Bill).contains("Gas"));
        EXPECT_EQ(shown(appointments, mainwindow::AppointmentsColumn::Appointment), QStringList{"New year's visit"});
        // A stamp must be there after the choice, also when the lists had to be read again.
        EXPECT_TRUE(grids.readStamp().has_value());
    }
}

TEST_F(MainWindowTest, ClosingEndsTheProgramAndClosesThePopups)
{
    // The program to be started has to exist and be executable in the folder given as
    // executablesFolder. The launch is recorded by path and checked below.
    const QString closer = writeHomeFile("zeltoquiet", "#!/bin/sh\n");
    QFile::setPermissions(closer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto w = load();
    w->close();
    EXPECT_EQ(ended, 1);
    ASSERT_EQ(launches.started().size(), 1u);
    EXPECT_EQ(launches.started().front().program, closer);

    // With this setting off, closing still ends the program, so the count rises to 2, but no
    // second launch is added.
    setting("Zeltoquiet", "FALSE");
    auto quiet = load();
    quiet->close();
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(launches.started().size(), 1u);
}

} // namespace

namespace {

// Repeated calls must return the same window, since the start-up and later callers have to work on
// one object. The address comparison checks this.
TEST_F(MainWindowTest, TheStartUpLoadsOneMainWindow)
{
    QWidget& first = mainwindow::LoadMainWindow();
    EXPECT_NE(qobject_cast<frmQuillo*>(&first), nullptr);
    EXPECT_FALSE(first.isVisible()); // loaded hidden; the start-up shows it
    EXPECT_EQ(&mainwindow::LoadMainWindow(), &first);
    // The pop-up feed is written once the window is on screen.
    EXPECT_FALSE(QFile::exists(homeFile(mainwindow::kPopupFeedFile)));
    // The steps meant for a window on screen are called directly. The feed file, absent after
    // loading, has to exist after them, which ties its writing to this stage.
    static_cast<frmQuillo&>(first).runShownSteps();
    EXPECT_TRUE(QFile::exists(homeFile(mainwindow::kPopupFeedFile)));
}

} // namespace
