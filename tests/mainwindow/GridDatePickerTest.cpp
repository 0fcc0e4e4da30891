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
namespace BC = mainwindow::BillsColumn;

namespace {

class GridDatePickerTest : public mainwindowtest::MainDbFixture
{
protected:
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
        const QModelIndex index = grid.model().index(0, BC::Bill);
        grid.view().setCurrentIndex(index);
        grid.view().edit(index);
        auto* editor = grid.view().findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &press);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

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
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 3, cell.center().y()));

    EXPECT_EQ(data::appGlobals().DateRequestCode.trimmed(), "B");
    EXPECT_EQ(column({"select * from [BILLS]", {}}, "DATE"), QStringList{"2003-12-22T00:00:00.000Z"});
}

TEST_F(GridDatePickerTest, ANewBillIsDatedWithTheKeyboard)
{
    auto w = load();
    w->show();
    common::DataGrid& grid = *w->dueGrids().BILLSGRID();
    newBill(grid, "Power");

    whenPickerOpens([](common::frmCalendarDrop& picker) {
        QTest::keyClick(picker.Pic, Qt::Key_Down);
        QTest::keyClick(picker.Pic, Qt::Key_Right);
        QTest::keyClick(picker.Pic, Qt::Key_Enter);
    });
    grid.view().setFocus();
    grid.view().setCurrentIndex(grid.model().index(0, BC::Date));
    QTest::keyClick(&grid.view(), Qt::Key_Down, Qt::AltModifier);

    EXPECT_EQ(column({"select * from [BILLS]", {}}, "DATE"), QStringList{"2003-12-25T00:00:00.000Z"});
}

TEST_F(GridDatePickerTest, CancelOnARowWithADateKeepsIt)
{
    auto w = load();
    w->show();
    common::DataGrid& grid = *w->dueGrids().BILLSGRID();
    newBill(grid, "Rates");
    whenPickerOpens([](common::frmCalendarDrop& picker) {
        QTest::mouseClick(picker.Pic, Qt::LeftButton, {}, picker.Pic->cellRect(10).center());
        QTest::mouseClick(picker.cmdCancel, Qt::LeftButton);
        QTest::mouseClick(picker.CmdAction, Qt::LeftButton);
    });
    grid.view().setCurrentIndex(grid.model().index(0, BC::Date));
    QTest::keyClick(&grid.view(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(column({"select * from [BILLS]", {}}, "DATE"), QStringList{"2003-12-17T00:00:00.000Z"});
}
