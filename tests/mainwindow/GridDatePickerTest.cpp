/*
 * Drives the lists of the main window with mouse and key events to check that a date changed in a
 * row reaches the database together with its weekday. A test gets a row in place by typing a new
 * bill or inserting a record before the window loads, changes the date through the modal picker or
 * the cell's own editor, and reads DATE and DAY back with a query. Picker steps must be queued
 * before the event that opens the picker, because that event returns only once the picker has
 * closed.
 */
#include "MainDbFixture.h"
#include "common/DataGrid.h"
#include "common/FormRegistry.h"
#include "common/MonthGrid.h"
#include "common/frmCalendarDrop.h"
#include "mainwindow/DueGrids.h"
#include "mainwindow/MainWindowFactory.h"
#include "mainwindow/frmQuillo.h"
#include "support/LaunchRecorder.h"
#include "support/ModalUser.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using mainwindowtest::at;
using mainwindowtest::Row;
namespace BC = mainwindow::BillsColumn;

namespace {

class GridDatePickerTest : public mainwindowtest::MainDbFixture
{
protected:
    // The clock is fixed at 17 December 2003, a Wednesday. A new bill gets that date, so every
    // expected date and day below depends on it.
    std::unique_ptr<frmQuillo> load()
    {
        MainWindowServices services;
        services.now = [] { return at(2003, 12, 17, 9, 0); };
        services.programFolder = home();
        services.executablesFolder = home();
        services.playAlertSound = [](int) {};
        services.endProgram = [] {};
        return std::make_unique<frmQuillo>(services);
    }

    // Runs `user` on the picker once it is open and modal.
    static void whenPickerOpens(std::function<void(common::frmCalendarDrop&)> user)
    {
        testsupport::whenModalOpens<common::frmCalendarDrop>(std::move(user));
    }

    // A new bill typed into the empty last line of the bills grid.
    static void newBill(common::DataGrid& grid, const QString& text)
    {
        // Row 0 is the empty line only while BILLS has no records, so call this once on an empty
        // table.
        const QModelIndex index = grid.model().index(0, BC::Bill);
        grid.view().setCurrentIndex(index);
        grid.view().edit(index);
        auto* editor = grid.view().findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        for (const QChar c : text) {
            // The line edit inserts the event's text, not its key code, so Key_A serves for each
            // character.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &press);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        QApplication::processEvents();
        // The view disposes of a closed editor with a deferred delete, which processEvents alone
        // may leave pending. Flushing it here keeps a later findChild from meeting the old editor.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // As fixture members these outlive the window, which each test holds in a local variable.
    common::FormRegistry registry;
    testsupport::LaunchRecorder launches;
};

} // namespace

TEST_F(GridDatePickerTest, ANewBillIsDatedWithTheMouse)
{
    auto w = load();
    w->show();
    common::DataGrid& grid = *w->dueGrids().BILLSGRID();
    newBill(grid, "Water");
    ASSERT_EQ(column({"select * from [BILLS]", {}}, "BILL"), QStringList{"Water"});

    whenPickerOpens([](common::frmCalendarDrop& picker) {
        EXPECT_EQ(picker.model().chosenDate().date(), QDate(2003, 12, 17)); // the row's date
        const QRect day = picker.Pic->cellRect(22);                         // the 22nd: 1 December 2003 is a Monday
        QTest::mouseClick(picker.Pic, Qt::LeftButton, {}, day.center());
        QTest::mouseClick(picker.cmdApply, Qt::LeftButton);
    });
    QTableView& view = grid.view();
    const QRect cell = view.visualRect(grid.model().index(0, BC::Date));
    // The click lands 3 pixels inside the cell's right edge, the spot that opens the picker. The
    // cell's rectangle is only meaningful once the window is shown.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 3, cell.center().y()));

    EXPECT_EQ(data::appGlobals().DateRequestCode.trimmed(), "B");
    EXPECT_EQ(column({"select * from [BILLS]", {}}, "DATE"), QStringList{"2003-12-22T00:00:00.000Z"});
    EXPECT_EQ(column({"select * from [BILLS]", {}}, "DAY"), QStringList{"Mon"});
}

TEST_F(GridDatePickerTest, ANewBillIsDatedWithTheKeyboard)
{
    auto w = load();
    w->show();
    common::DataGrid& grid = *w->dueGrids().BILLSGRID();
    newBill(grid, "Power");

    // From the 17th, Down moves a week to the 24th and Right a day to the 25th, a Thursday. Enter
    // then applies the date without the button.
    whenPickerOpens([](common::frmCalendarDrop& picker) {
        QTest::keyClick(picker.Pic, Qt::Key_Down);
        QTest::keyClick(picker.Pic, Qt::Key_Right);
        QTest::keyClick(picker.Pic, Qt::Key_Enter);
    });
    grid.view().setFocus();
    // Alt+Down acts on the current cell, so the date cell has to be made current first.
    grid.view().setCurrentIndex(grid.model().index(0, BC::Date));
    QTest::keyClick(&grid.view(), Qt::Key_Down, Qt::AltModifier);

    EXPECT_EQ(column({"select * from [BILLS]", {}}, "DATE"), QStringList{"2003-12-25T00:00:00.000Z"});
    EXPECT_EQ(column({"select * from [BILLS]", {}}, "DAY"), QStringList{"Thu"});
}

TEST_F(GridDatePickerTest, CancelOnARowWithADateKeepsIt)
{
    auto w = load();
    w->show();
    common::DataGrid& grid = *w->dueGrids().BILLSGRID();
    newBill(grid, "Rates");
    whenPickerOpens([](common::frmCalendarDrop& picker) {
        // The 10th is picked and then cancelled, so the row must still hold the 17th after the
        // last button.
        QTest::mouseClick(picker.Pic, Qt::LeftButton, {}, picker.Pic->cellRect(10).center());
        QTest::mouseClick(picker.cmdCancel, Qt::LeftButton);
        QTest::mouseClick(picker.CmdAction, Qt::LeftButton);
    });
    grid.view().setCurrentIndex(grid.model().index(0, BC::Date));
    QTest::keyClick(&grid.view(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(column({"select * from [BILLS]", {}}, "DATE"), QStringList{"2003-12-17T00:00:00.000Z"});
    EXPECT_EQ(column({"select * from [BILLS]", {}}, "DAY"), QStringList{"Wed"}) << "the day of the date it was given";
}

// A date typed over a row's date in any of the three lists stores the day of the new date beside it, as the editor
// does: the editor's Day box and the exchange files read the stored day.
TEST_F(GridDatePickerTest, ADateTypedInAListStoresItsDay)
{
    struct Case
    {
        const char* table;
        mainwindow::DueGrid grid;
        Row row;
    };
    const QList<Case> cases{
        {"APPOINTMENTS", mainwindow::DueGrid::Appointments, {{"APPTIME", "03:00 pm"}, {"APPOINTMENT", "Swimming"}}},
        {"BILLS", mainwindow::DueGrid::Bills, {{"BILL", "Wasser"}, {"AMOUNT", 30}}},
        {"EVENTS", mainwindow::DueGrid::Events, {{"SUBJECT", "SPORTS"}, {"EVENT", "Final"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        Row row = c.row;
        // The stored day matches the 17th, so a DAY left untouched would still read Wed and fail
        // the check for Sat.
        row << std::pair<QString, QVariant>{"DATE", at(2003, 12, 17)} << std::pair<QString, QVariant>{"DAY", "Wed"};
        const qint64 id = insert(QString::fromLatin1(c.table), row);
        // The window is built after the insert so that its list loads the new record.
        auto w = load();
        w->show();
        common::DataGrid& grid = w->dueGrids().grid(c.grid);
        const int shown = grid.model().rowOfId(id);
        ASSERT_GE(shown, 0);
        // Column 1 holds the date in all three lists.
        const QModelIndex index = grid.model().index(shown, 1);
        grid.view().setCurrentIndex(index);
        grid.view().edit(index);
        auto* editor = grid.view().findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // Selecting the old date makes the typed text replace it instead of adding to it.
        editor->selectAll();
        QTest::keyClicks(editor, "20/12/2003");
        QTest::keyClick(editor, Qt::Key_Tab); // the events list swallows Enter
        QApplication::processEvents();
        const data::SqlQuery query{QStringLiteral("select * from [%1] where [ID]=?").arg(QString::fromLatin1(c.table)),
                                   {id}};
        EXPECT_EQ(column(query, "DATE"), QStringList{"2003-12-20T00:00:00.000Z"});
        EXPECT_EQ(column(query, "DAY"), QStringList{"Sat"});
    }
}
