/*
 * Tests the frame of the main window: the placing of panels and buttons, what each view shows, and
 * which settings are read on loading and saved on closing. Each test builds its window with
 * load(), which replaces the clock, the folders, the alert sound, the settings dialog and the end
 * of the program with test versions. Settings meant for loading are written to the ini file before
 * that call. Positions are taken from the real widgets, so tests resize the window or let events
 * run before they measure.
 */
#include "MainDbFixture.h"
#include "common/ClickablePanel.h"
#include "common/FormRegistry.h"
#include "common/SettingsFile.h"
#include "mainwindow/DueGrids.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/SubjectGrid.h"
#include "mainwindow/frmQuillo.h"
#include "platform/Twips.h"
#include "support/LaunchRecorder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

using mainwindow::DueGrid;
using mainwindowtest::at;

namespace {

// Counts calls to end the program in place of ending it. The callback given to the window captures
// the fixture, so the window must not outlive it; a local pointer in the test body sees to that.
class MainFrameTest : public mainwindowtest::MainDbFixture
{
protected:
    // Builds the window without showing it. The clock stands still at 17 December 2003, 9:00, and
    // the dates expected in the tests are worked out from that day. The optional function takes
    // the place of the settings dialog.
    std::unique_ptr<frmQuillo> load(std::function<void(frmQuillo&)> settings = {})
    {
        MainWindowServices services;
        services.now = [] { return at(2003, 12, 17, 9, 0); };
        services.programFolder = home();
        services.executablesFolder = home();
        services.playAlertSound = [](int) {};
        services.endProgram = [this] { ++ended; };
        services.showSettings = std::move(settings);
        return std::make_unique<frmQuillo>(services);
    }

    // Writes straight to the ini file, so a loaded window notices a change only when it reads its
    // settings again. A failed write ends this helper but not the calling test.
    void setting(const QString& key, const QString& value, const QString& section = QStringLiteral("Settings"))
    {
        ASSERT_TRUE(common::WriteIniSetting(data::appGlobals().IniPath, section, key, value).ok());
    }
    // The fallback text tells a key that was never written from one that is stored empty.
    QString stored(const QString& key)
    {
        return common::ReadIniSetting(data::appGlobals().IniPath, "Settings", key, "<missing>");
    }

    // Converts back from whole pixels, so a value can differ a little from the twips asked for: at
    // 15 twips to the pixel, 725 becomes 48 pixels and reads as 720.
    static QRect twips(const QWidget* widget) { return platform::pixelsToTwips(widget->geometry()); }

    int ended = 0;
    const common::FormRegistry forms; // the window unloads its tools when it is activated
};

TEST_F(MainFrameTest, TheFrameFollowsTheWindowSize)
{
    auto w = load();
    w->show();
    // Sets the inner area directly and then runs the layout by hand, so the numbers below don't
    // depend on the height of menus or toolbars.
    w->centralWidget()->resize(platform::twipsToPixels(QSize(9870, 7275)));
    w->Form_Resize();
    EXPECT_EQ(twips(&w->SSPanel1()), QRect(720, 360, 8520, 4830)) << "whole pixels of 725, 360, 8520, 4830";
    // The button starts where the panel ends: 720 + 8520 = 9240.
    EXPECT_EQ(twips(w->cmdCat(8)).left(), 9240);
    // The indicators lie on the File Backup and Messages buttons.
    EXPECT_EQ(w->statusPanels().panBackup->pos(), w->cmdCat(5)->pos());
    EXPECT_EQ(w->statusPanels().panMessages->pos(), w->cmdCat(13)->pos());
    // Bottom band: income and expenses side by side above the vehicle button.
    EXPECT_EQ(w->cmdCat(24)->y(), w->cmdCat(23)->y());
    EXPECT_LT(w->cmdCat(23)->geometry().bottom(), w->cmdCat(22)->y());

    // The frame is placed again on every resize.
    w->resize(w->size() + QSize(150, 90));
    QApplication::processEvents();
    // The panel takes the width left between two columns of buttons.
    EXPECT_EQ(w->SSPanel1().width(), w->centralWidget()->width() - 2 * w->cmdCat(0)->width());
    // QRect::bottom() is top + height - 1, so height - 1 means flush with the lower edge.
    EXPECT_EQ(w->statusPanels().geometry().bottom(), w->centralWidget()->height() - 1);
}

// The edit panels sit over the grids each view shows; the search box is there for appointments and events.
TEST_F(MainFrameTest, EachViewShowsItsEditPanelsAndTheSearchBox)
{
    auto w = load();
    w->show();
    // isVisibleTo() asks whether the control would show if the window did, so hidden parents
    // between the two count. A missing control fails the test and reads as hidden, with no null
    // access.
    const auto shown = [&w](const char* name) {
        QWidget* control = w->frameControl(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control != nullptr && control->isVisibleTo(w.get());
    };
    // An edit panel goes with each list on view, so "BE" has those of bills and events. The search
    // box needs appointments or events on their own: "All" shows both lists but no box.
    const struct
    {
        const char* category;
        bool editA, editB, editE, search;
    } cases[] = {
        {"All", true, true, true, false},     {"Appointments", true, false, false, true},
        {"Bills", false, true, false, false}, {"Events", false, false, true, true},
        {"BE", false, true, true, false},
    };
    for (const auto& c : cases) {
        w->DisplayCategory(QString::fromLatin1(c.category));
        EXPECT_EQ(shown("panEditA"), c.editA) << c.category;
        EXPECT_EQ(shown("panEditB"), c.editB) << c.category;
        EXPECT_EQ(shown("panEditE"), c.editE) << c.category;
        EXPECT_EQ(shown("panSearch"), c.search) << c.category;
        EXPECT_FALSE(shown("panNew")) << c.category;
        EXPECT_FALSE(shown("panEditS")) << c.category;
    }
    w->DisplayCategory("Events");
    EXPECT_EQ(w->focusWidget(), w->frameControl("txtSearch"));

    // The panel over a grid lies inside it, by the grid's right edge.
    w->DisplayCategory("Appointments");
    const QWidget* editA = w->frameControl("panEditA");
    const QRect gridArea = w->dueGrids().APPOINTMENTSGRID()->geometry();
    EXPECT_TRUE(gridArea.contains(editA->geometry()));
}

// A grid's edit and new panels lie on its caption bar: they cover no heading and no row, however narrow the window.
TEST_F(MainFrameTest, GridPanelsCoverNoHeadingOrRow)
{
    auto w = load();
    w->show();
    // Pairs each panel with the grid it must lie on. The two panels of the Books view share one
    // grid.
    const struct
    {
        const char* category;
        std::vector<std::pair<const char*, common::DataGrid*>> panels;
    } views[] = {
        {"All",
         {{"panEditA", w->dueGrids().APPOINTMENTSGRID()},
          {"panEditB", w->dueGrids().BILLSGRID()},
          {"panEditE", w->dueGrids().EVENTSGRID()}}},
        {"Books", {{"panEditS", &w->subjectGrid().grid()}, {"panNew", &w->subjectGrid().grid()}}},
    };
    // Tries the tightest layout the window allows and a roomy one, since overlaps depend on the
    // width.
    for (const QSize size : {w->minimumSize(), QSize(1400, 900)}) {
        w->resize(size);
        for (const auto& view : views) {
            w->DisplayCategory(QString::fromLatin1(view.category));
            w->SizeGrids();
            // Lets pending layout work finish, or the positions measured next could still be those
            // of the previous view.
            QApplication::processEvents();
            for (const auto& [name, grid] : view.panels) {
                const QWidget* panel = w->frameControl(QString::fromLatin1(name));
                ASSERT_NE(panel, nullptr) << name;
                ASSERT_TRUE(panel->isVisibleTo(w.get())) << name;
                const QTableView& table = grid->view();
                // Brings the table, headings included, into the coordinates of the panel's parent;
                // rectangles relative to different parents can't be compared.
                const QRect headingsAndRows(table.mapTo(panel->parentWidget(), QPoint()), table.size());
                EXPECT_TRUE(grid->geometry().contains(panel->geometry())) << name << " " << size.width();
                EXPECT_FALSE(panel->geometry().intersects(headingsAndRows)) << name << " " << size.width();
            }
        }
    }
}

// A first start opens the window centred on the screen, never larger than it; later starts where it was left.
TEST_F(MainFrameTest, TheWindowOpensCentredThenWhereItWasLeft)
{
    QRect left;
    {
        auto w = load();
        // The window goes at the end of this block, so the second one can learn the position only
        // from what was stored.
        const QRect area = w->screen()->availableGeometry();
        EXPECT_TRUE(area.contains(w->geometry()));
        // One pixel of slack, because halving an odd difference in whole pixels can't hit the
        // centre exactly.
        EXPECT_LE(std::abs(w->geometry().center().x() - area.center().x()), 1);
        EXPECT_LE(std::abs(w->geometry().center().y() - area.center().y()), 1);
        // Moved off centre, to tell a restored position from a default one. The size satisfies
        // both the minimum and the size hint, so neither has a reason to alter it.
        left = QRect(area.topLeft() + QPoint(10, 20), w->minimumSizeHint().expandedTo(w->minimumSize()));
        w->setGeometry(left);
        w->close();
    }
    EXPECT_NE(stored("MainWindowGeometry"), "<missing>");
    auto again = load();
    EXPECT_EQ(again->geometry(), left);
}

// At the smallest size every caption of the side buttons fits its button.
TEST_F(MainFrameTest, SideButtonCaptionsFitTheirButtons)
{
    auto w = load();
    w->show();
    w->resize(w->minimumSize());
    QApplication::processEvents();
    // Goes through all the buttons and measures captions line by line, as a line break starts a
    // new line on the button. Six pixels of the width are held back from the text.
    for (int i = 0; i < mainwindow::kCategoryButtonCount; ++i) {
        const QPushButton* button = w->cmdCat(i);
        const QFontMetrics metrics(button->font());
        for (const QString& line : button->text().split('\n'))
            EXPECT_LE(metrics.horizontalAdvance(line), button->width() - 6) << line.toStdString();
    }
}

TEST_F(MainFrameTest, LoadedGridColoursSurviveTheDefaultMenu)
{
    setting("AppointsGridColour", "255"); // red
    setting("EmailClient", "Outlook");
    // Cleared first, so the true at the end shows that the EmailClient setting was taken up.
    data::appGlobals().UseOutlook = false;
    auto w = load();
    // The load handler runs DefaultMenu after the grid settings; the colour must still be the loaded one.
    EXPECT_EQ(w->dueGrids().gridColour(DueGrid::Appointments), QColor(255, 0, 0));
    w->DefaultMenu();
    EXPECT_EQ(w->dueGrids().gridColour(DueGrid::Appointments), QColor(255, 0, 0));
    EXPECT_TRUE(data::appGlobals().UseOutlook);
}

TEST_F(MainFrameTest, FeatureSwitchesHideBooksAndWithoutDueListsThePeriodControls)
{
    // The switches have a section of their own and must be off before load(), which decides what
    // is hidden.
    for (const char* key : {"Appointments", "Bills", "Events", "Books"})
        setting(key, "0", "Features");
    auto w = load();
    EXPECT_FALSE(w->cmdCat(9)->isVisibleTo(w.get()));
    EXPECT_TRUE(w->cmdCat(8)->isVisibleTo(w.get()));
    EXPECT_FALSE(w->cmdCat(3)->isVisibleTo(w.get()));
    EXPECT_FALSE(w->menuAction("mnuDisplayPeriod")->isVisible());
    EXPECT_FALSE(w->toolbarButtons().first()->isVisible());
    EXPECT_TRUE(w->toolbarButtons().last()->isVisible()) << "the calculator stays";
    auto* caption = w->findChild<QLabel*>("SSPanel1Caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "SELECT YOUR FEATURES IN SETUP");
    EXPECT_TRUE(caption->isVisibleTo(w.get()));
    EXPECT_EQ(data::appGlobals().FeatureFlags[6], false); // Books, copied into the process-wide flags
}

TEST_F(MainFrameTest, SetupSavesShowsTheDialogAndReloads)
{
    int dialogs = 0;
    auto w = load([&](frmQuillo& window) {
        ++dialogs;
        // The dialog has already seen the saved grid settings.
        EXPECT_EQ(stored("APPSROWHEIGHT").trimmed(), QString::number(window.gridLayouts().APPS));
        data::appGlobals().Network = false; // as the dialog saves it
        setting("EventsGridColour", "65280");
    });
    w->menuAction("mnuSetup")->trigger();
    EXPECT_EQ(dialogs, 1);
    // The changes made in the dialog have taken effect by the time the trigger returns: with the
    // network off, the messages entry is hidden and its timer stopped, and 65280 is read as green.
    EXPECT_FALSE(w->menuAction("mnuMessages")->isVisible());
    EXPECT_FALSE(w->TimerMessages().isActive());
    EXPECT_EQ(w->dueGrids().gridColour(DueGrid::Events), QColor(0, 255, 0));
}

TEST_F(MainFrameTest, ClosingSavesTheGridSettingsOnce)
{
    auto w = load();
    w->dueGrids().APPOINTMENTSGRID()->setColumnWidthTwips(3, 1230);
    // The second close must not end the program again, hence the count of 1.
    w->close();
    w->close();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(stored("APPSCOL3WIDTH"), "1230");
    EXPECT_EQ(stored("GridFontName"), "Arial");
}

TEST_F(MainFrameTest, MenuAndToolbarRouting)
{
    auto w = load();
    // The period menu keeps its entries' own names, and its toolbar buttons run them.
    w->menuAction("mnuNextweek")->trigger();
    // The fixed day is a Wednesday and weeks start on Sunday, so next week begins on the 21st.
    EXPECT_EQ(data::appGlobals().PeriodStart, "12/21/2003");
    w->menuAction("mnuAll")->trigger();
    EXPECT_EQ(w->statusPanels().panPeriod->text(), " (All Records)");
    w->toolbarButtons().at(0)->trigger(); // TODAY
    EXPECT_EQ(w->statusPanels().panPeriod->text(), " (Today - Wed 12/17/2003)");
    EXPECT_TRUE(w->toolbarButtons().at(4)->toolTip().startsWith("This Week ... ")) << "dated tool tips";

    // Greys the button at 0 but leaves those at 20 and 21 usable. The category click further down
    // has to undo this.
    w->DisableButtons(20, false);
    EXPECT_FALSE(w->toolbarButtons().at(0)->isEnabled());
    EXPECT_TRUE(w->toolbarButtons().at(20)->isEnabled());
    EXPECT_TRUE(w->toolbarButtons().at(21)->isEnabled());

    // A due-list category button arranges the grids for its view, and gives the toolbar back.
    w->cmdCat(1)->click();
    EXPECT_EQ(data::appGlobals().SectionCode, "B");
    EXPECT_TRUE(w->toolbarButtons().at(0)->isEnabled());
    EXPECT_TRUE(w->dueGrids().BILLSGRID()->isVisibleTo(w.get()));
    EXPECT_FALSE(w->dueGrids().APPOINTMENTSGRID()->isVisibleTo(w.get()));
}

} // namespace

namespace {

// A click on the clock opens the desktop's date and time settings, the first one installed.
TEST_F(MainFrameTest, ClickOnTheClockOpensTheDateAndTimeSettings)
{
    QTemporaryDir bin;
    // The name is one the window looks for, and the file is a script that does nothing.
    const QString tool = QDir(bin.path()).filePath(QStringLiteral("xfce4-datetime-settings"));
    {
        QFile script(tool);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n");
    }
    // The inner scope has closed the file by now. The execute permission lets a search of PATH
    // accept it as a program.
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // Replaces PATH instead of adding to it, so the tools installed on the machine can't be found
    // first and change the outcome.
    qputenv("PATH", bin.path().toLocal8Bit());
    // In place before the click, so that it records the launch.
    testsupport::LaunchRecorder launches;

    auto w = load();
    QTest::mouseClick(w->statusPanels().lblTime, Qt::LeftButton);
    // Restored before the first ASSERT after the click, as a failure there leaves the test at once
    // and later tests would inherit the changed PATH.
    qputenv("PATH", path);

    ASSERT_EQ(launches.started().size(), 1u);
    EXPECT_EQ(launches.started()[0].program, QStringLiteral("xfce4-datetime-settings"));
}

} // namespace
