/*
 * Checks the ways from the main window into the diary editor: a double click on a due grid, the
 * EditBill and EditEvent calls and the New/Edit panels. The editor's modal display is replaced by
 * a hook that notes which record was opened, lets the test type into the form and then closes it,
 * saving any edit. Control therefore returns to the test with the editor already gone, and the
 * test looks at the grid, the popup feed and the database for the result. Set onEditor before the
 * opening action, as the hook runs within it.
 */
#include "MainDbFixture.h"
#include "common/FormRegistry.h"
#include "diary/frmRecord.h"
#include "mainwindow/DueGrids.h"
#include "mainwindow/PopupFeed.h"
#include "mainwindow/frmQuillo.h"
#include "support/LaunchRecorder.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using mainwindow::DueGrid;
using mainwindowtest::at;

namespace {

class DiaryEditorOpenersTest : public mainwindowtest::MainDbFixture
{
protected:
    void SetUp() override
    {
        MainDbFixture::SetUp();
        // Starts from a default host, so that no hook set elsewhere takes part in these tests.
        diary::diaryHost() = diary::DiaryHost{};
        // The editor as the user meets it: the step runs on the shown editor, then it is closed.
        diary::diaryHost().showModal = [this](QDialog& editor) {
            // The cast is unchecked: whatever is opened through this host during a test must be a
            // frmRecord.
            auto& form = static_cast<diary::frmRecord&>(editor);
            // Noted before the test's step runs, so the entry shows the mode letter and record id
            // as the editor was opened, for example "A 1".
            shownModes << form.mode() + " " + form.lblID2->text();
            if (onEditor)
                onEditor(form);
            // Escape, answering Yes when the editor asks whether to save an edit.
            testsupport::ScriptedAnswers script;
            // The answer is queued only when the question will come. The script has to stay alive
            // until reject() has returned, as the question is asked from within that call.
            if (form.hasUnsavedEdit())
                script.answer(dialogs::Answer::Yes);
            editor.reject();
        };
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it must not stay in the shared host once the fixture
        // is gone.
        diary::diaryHost() = diary::DiaryHost{};
        MainDbFixture::TearDown();
    }

    // Leaves the window hidden; a test that sends mouse events shows it first, since a cell's
    // place on screen is needed for them.
    std::unique_ptr<frmQuillo> load()
    {
        MainWindowServices services;
        services.now = [] { return QDateTime(QDate(2003, 12, 17), QTime(9, 0)); };
        services.programFolder = home();
        services.executablesFolder = home();
        services.playAlertSound = [](int) {};
        services.endProgram = [] {};
        return std::make_unique<frmQuillo>(services);
    }

    static void doubleClickRow(common::DataGrid& grid, int row, int column)
    {
        // The events go to the viewport, because that is the widget of an item view that receives
        // the mouse over its cells, and visualRect gives its coordinates.
        QWidget* viewport = grid.view().viewport();
        const QPoint at = grid.view().visualRect(grid.model().index(row, column)).center();
        // A move to the cell comes first, as with a real mouse, so that whatever follows the
        // pointer is already on this cell when the double click arrives.
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(viewport, &dbl);
        // Lets work that was queued by the double click finish before the test looks at the
        // result.
        QApplication::processEvents();
    }

    common::FormRegistry registry;
    testsupport::LaunchRecorder launches;
    // One entry for each editor shown, in order, so its size also tells how often an editor was
    // opened.
    QStringList shownModes;
    // Left empty when a test has nothing to type; the editor is then merely opened and closed.
    std::function<void(diary::frmRecord&)> onEditor;
};

TEST_F(DiaryEditorOpenersTest, ADoubleClickedAppointmentIsEditedAndTheGridAndFeedFollow)
{
    const qint64 id =
        insert("APPOINTMENTS", {{"DATE", at(2003, 12, 17)}, {"APPTIME", "08:00 am"}, {"APPOINTMENT", "Dentist"}});
    auto w = load();
    w->show();
    // The step only changes the time. Closing the editor with the answer Yes is what saves it, and
    // the checks below see the saved value.
    onEditor = [](diary::frmRecord& form) {
        EXPECT_EQ(form.txtAppointment->toPlainText(), "Dentist");
        form.cboTime->setEditText("10:30 am");
    };
    common::DataGrid& apps = *w->dueGrids().APPOINTMENTSGRID();
    doubleClickRow(apps, 0, mainwindow::AppointmentsColumn::Appointment);
    EXPECT_EQ(shownModes, QStringList{"A " + QString::number(id)});
    EXPECT_EQ(apps.model().value(0, mainwindow::AppointmentsColumn::Time).toString(), "10:30 am");
    EXPECT_TRUE(readHomeFile(mainwindow::kPopupFeedFile).contains("\"10:30 am\",\"Dentist\""));
    // Opening an appointment also switches the section code to that book.
    EXPECT_EQ(data::appGlobals().SectionCode, "A");
    EXPECT_FALSE(common::isFormLoaded<diary::frmRecord>()) << "unloaded after closing";
}

// A double click on a due list's "*" line opens the editor on a new entry, never on a listed one, and leaves no
// editor open in the grid.
TEST_F(DiaryEditorOpenersTest, ADoubleClickOnTheNewRecordLineOpensANewEntry)
{
    for (const char* text : {"Reifen wechseln", "Milch kaufen"})
        insert("APPOINTMENTS", {{"DATE", at(2003, 12, 17)}, {"APPTIME", "08:00 am"}, {"APPOINTMENT", text}});
    auto w = load();
    w->show();
    onEditor = [](diary::frmRecord& form) {
        EXPECT_EQ(form.txtAppointment->toPlainText(), "");
        form.txtAppointment->setPlainText("Brot");
    };
    common::DataGrid& apps = *w->dueGrids().APPOINTMENTSGRID();
    // The count leaves out the "*" line, so the records are rows 0 and 1 and row 2 is the line for
    // a new entry.
    ASSERT_EQ(apps.model().recordCount(), 2);
    doubleClickRow(apps, 2, mainwindow::AppointmentsColumn::Appointment);
    ASSERT_EQ(shownModes.size(), 1);
    EXPECT_FALSE(apps.isEditing());
    // Sorted by ID, the new entry comes last and the two listed ones are unchanged.
    EXPECT_EQ(column({"select * from [APPOINTMENTS] ORDER BY [ID]", {}}, "APPOINTMENT"),
              QStringList({"Reifen wechseln", "Milch kaufen", "Brot"}));
}

TEST_F(DiaryEditorOpenersTest, AnEmptyListOpensTheEditorOnANewRowDatedToday)
{
    auto w = load();
    // A new bill is kept once something is typed into it.
    onEditor = [](diary::frmRecord& form) { form.txtBill->setPlainText("Rates"); };
    // Called with no bill in the list, so there is no row that could be edited.
    w->EditBill();
    ASSERT_EQ(shownModes.size(), 1);
    EXPECT_TRUE(shownModes[0].startsWith("B "));
    // The day comes from the window's own clock, set in load(), and is stored as midnight.
    EXPECT_EQ(column({"select * from [BILLS]", {}}, "DATE"), QStringList{"2003-12-17T00:00:00.000Z"});
    EXPECT_EQ(w->dueGrids().BILLSGRID()->model().recordCount(), 1) << "the grid shows the new bill";
}

TEST_F(DiaryEditorOpenersTest, EventsOpenUnlessACardBoxIsCurrentAndTheEditedEventStaysSelected)
{
    insert("EVENTS", {{"DATE", at(2003, 12, 16)}, {"SUBJECT", "WORK"}, {"EVENT", "Audit"}});
    const qint64 second = insert("EVENTS", {{"DATE", at(2003, 12, 17)}, {"SUBJECT", "WORK"}, {"EVENT", "Review"}});
    auto w = load();
    common::DataGrid& events = *w->dueGrids().EVENTSGRID();
    const int row = events.model().rowOfId(second);
    ASSERT_GE(row, 0);
    // With the current cell in a card column, EditEvent opens nothing, as the empty list of modes
    // shows.
    events.setCurrentCell(row, mainwindow::EventsColumn::Buy);
    w->EditEvent();
    EXPECT_TRUE(shownModes.isEmpty());
    events.setCurrentCell(row, mainwindow::EventsColumn::Details);
    onEditor = [](diary::frmRecord& form) { form.txtEvent->setPlainText("Review of the year"); };
    w->EditEvent();
    EXPECT_EQ(shownModes, QStringList{"E " + QString::number(second)});
    // Compared by id and not by row number, so the check still holds if the grid orders its rows
    // anew after the save.
    EXPECT_EQ(events.model().id(events.currentRow()), second);
    EXPECT_EQ(events.model().value(events.currentRow(), mainwindow::EventsColumn::Details).toString(),
              "Review of the year");
}

// The New/Edit panels over the due grids open the editor as a double click does.
TEST_F(DiaryEditorOpenersTest, TheNewEditPanelsOpenTheEditor)
{
    const qint64 id =
        insert("APPOINTMENTS", {{"DATE", at(2003, 12, 17)}, {"APPTIME", "08:00 am"}, {"APPOINTMENT", "Dentist"}});
    auto w = load();
    w->show();
    // The panel for appointments edits the current row, so one has to be chosen. The bills grid is
    // empty, so its panel opens a new bill whose id is not known beforehand.
    w->dueGrids().APPOINTMENTSGRID()->setCurrentCell(0, 4);
    QTest::mouseClick(w->frameControl("panEditA"), Qt::LeftButton);
    QTest::mouseClick(w->frameControl("panEditB"), Qt::LeftButton);
    ASSERT_EQ(shownModes.size(), 2);
    EXPECT_EQ(shownModes[0], "A " + QString::number(id));
    EXPECT_TRUE(shownModes[1].startsWith("B ")) << shownModes[1].toStdString();
}

} // namespace
