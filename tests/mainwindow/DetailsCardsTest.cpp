/*
 * Checks the record card that the details panel draws when the pointer rests on a row of a due
 * grid. The tests insert records, load a window whose clock is fixed, then call SetToolTip for a
 * row and read back what the panel printed, along with the grid's tip and DetailsRow. The window
 * reads its records from the same database file that the tests fill, so they can also take a
 * record or the whole file away and watch the card fall back. Two free functions are tested
 * without a window: the tip of an event row and the choice of the book letter.
 */
#include "MainDbFixture.h"
#include "common/DataGrid.h"
#include "common/DateHelpers.h"
#include "common/DbValues.h"
#include "common/FormRegistry.h"
#include "common/SectionHelp.h"
#include "mainwindow/DetailsPanel.h"
#include "mainwindow/DiaryCards.h"
#include "mainwindow/DueGrids.h"
#include "mainwindow/frmQuillo.h"
#include "support/LaunchRecorder.h"

#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>

using mainwindowtest::at;

namespace {

// Colours here carry blue in the high byte and red in the low one, so this value is blue and not
// the red that an RGB reading would give.
constexpr std::int32_t kBlue = 0xFF0000;

class DetailsCardsTest : public mainwindowtest::MainDbFixture
{
protected:
    // Builds the shown window on 17 December 2003 at 9:00, the date the records carry, so that the
    // grids list them and the expected ages are fixed. Insert the records first: the tests do not
    // refresh the grids after this call.
    std::unique_ptr<frmQuillo> load()
    {
        MainWindowServices services;
        services.now = [] { return QDateTime(QDate(2003, 12, 17), QTime(9, 0)); };
        services.programFolder = home();
        services.executablesFolder = home();
        // The sound and the end of the program are replaced by empty functions, so that a test run
        // stays silent and its process goes on.
        services.playAlertSound = [](int) {};
        services.endProgram = [] {};
        auto w = std::make_unique<frmQuillo>(services);
        w->resize(1000, 750);
        w->show();
        return w;
    }

    static QStringList texts(const DetailsPanel& panel)
    {
        // Keeps the order of printing, so a list comparison also checks the sequence; positions,
        // colours and bold type are read from printed() itself.
        QStringList out;
        for (const auto& p : panel.printed())
            out << p.text;
        return out;
    }

    // Draws the card of the record `id` of the grid.
    static void point(frmQuillo& w, common::DataGrid& grid, qint64 id)
    {
        // Model rows count from 0 while SetToolTip counts the heading as 0, so the first record is
        // passed as 1. A failed assertion leaves just this helper, and the test that called it
        // carries on.
        const int row = grid.model().rowOfId(id);
        ASSERT_GE(row, 0) << id;
        w.SetToolTip(grid, 0, 0, row + 1);
    }

    // As members of the fixture these outlive the window, which each test holds in a local
    // variable.
    common::FormRegistry registry;
    testsupport::LaunchRecorder launches;
};

TEST_F(DetailsCardsTest, CombinedViewFollowsTheGridUnderThePointer)
{
    // The text holds an empty line between its two lines; the card is expected to drop it and
    // print the two lines directly one after the other.
    const qint64 appointment =
        insert("APPOINTMENTS",
               {{"DATE", at(2003, 12, 17)}, {"APPTIME", "08:00 am"}, {"APPOINTMENT", "Dentist\r\n\r\nbring the card"}});
    const qint64 bill = insert("BILLS", {{"DATE", at(2003, 12, 17)}, {"BILL", "Gas"}, {"AMOUNT", 12.5}});
    const qint64 zero = insert("BILLS", {{"DATE", at(2003, 12, 17)}, {"BILL", "Water"}, {"AMOUNT", 0}});
    const qint64 event = insert("EVENTS", {{"DATE", at(2003, 12, 17)},
                                           {"SUBJECT", "Birthday party"},
                                           {"EVENT", "Aunt May turns sixty"},
                                           {"FILENAME", "  "}});
    auto w = load();
    // In this combined view the section code names no single book, so the card's layout has to
    // follow from the grid that is passed in.
    ASSERT_EQ(data::appGlobals().SectionCode, "All");
    DetailsPanel& panel = w->picDetails();
    DueGrids& grids = w->dueGrids();

    point(*w, *grids.APPOINTMENTSGRID(), appointment);
    EXPECT_EQ(texts(panel),
              (QStringList{"DATE:", "Wednesday 12/17/2003", "APPOINTMENT:", "Dentist", "bring the card"}));
    EXPECT_EQ(panel.printed()[0].at, QPoint(50, 30));
    // The value column starts at a different place for each book: 750 for an appointment, 850 for
    // a bill, while the labels start at 50.
    EXPECT_EQ(panel.printed()[1].at.x(), 750);

    point(*w, *grids.BILLSGRID(), bill);
    EXPECT_EQ(texts(panel), (QStringList{"DATE:", "Wednesday 12/17/2003", "BILL:", "Gas", "AMOUNT:", "12.50"}));
    EXPECT_EQ(panel.printed()[1].at.x(), 850);
    point(*w, *grids.BILLSGRID(), zero);
    // An amount of zero is printed with two decimals like other amounts and is not left blank.
    EXPECT_EQ(texts(panel).last(), "0.00");

    // Planted so that the check further down proves the tip was replaced and not merely left as it
    // was.
    grids.EVENTSGRID()->setGridToolTip("stale");
    point(*w, *grids.EVENTSGRID(), event);
    const QStringList shown = texts(panel);
    // Stops the test here if the footer is absent, since printed()[5] is read below without a
    // further check.
    ASSERT_GE(shown.size(), 6);
    EXPECT_EQ(shown.mid(0, 5),
              (QStringList{"DATE:", "Wednesday 12/17/2003", "EVENT:", "Birthday party", "Aunt May turns sixty"}));
    EXPECT_EQ(shown.mid(5),
              (QStringList{" Click the DATE Heading to display", " the Events in either Day or Date Order"}));
    EXPECT_EQ(panel.printed()[5].colour, kBlue);
    // The two footer lines are placed from the bottom edge, the first of them 500 above it, so
    // their place does not depend on the length of the event's text.
    EXPECT_EQ(panel.printed()[5].at.y(), panel.scaleHeight() - 500);
    // The event is dated on the test's own day, so both dates of the age are the same; the star
    // sign comes first because the subject contains "Birthday".
    EXPECT_EQ(grids.EVENTSGRID()->gridToolTip(), common::GetStarSign(QDate(2003, 12, 17)) + " - " +
                                                     common::GetAgeText(QDate(2003, 12, 17), QDate(2003, 12, 17)));
    EXPECT_FALSE(panel.picImage()->isVisible()) << "a name of blanks is no picture";

    // Every other book clears the tip the grid showed before.
    grids.BILLSGRID()->setGridToolTip(" Double Click Here for Full Display ");
    point(*w, *grids.BILLSGRID(), bill);
    EXPECT_EQ(grids.BILLSGRID()->gridToolTip(), "");
    // DetailsRow keeps the position that was passed to SetToolTip, which is the model row plus
    // one.
    EXPECT_EQ(w->DetailsRow, grids.BILLSGRID()->model().rowOfId(bill) + 1);
}

// A cell typed over in a list is written with no pointer move after it: the card on show is that row's, and it
// shows what was typed, in each list; a row written in another list leaves the card alone.
TEST_F(DetailsCardsTest, ARowTypedOverDrawsItsCardAgain)
{
    const qint64 appointment =
        insert("APPOINTMENTS", {{"DATE", at(2003, 12, 17)}, {"APPTIME", "08:00 AM"}, {"APPOINTMENT", "Dentist"}});
    const qint64 bill = insert("BILLS", {{"DATE", at(2003, 12, 17)}, {"BILL", "Gas"}, {"AMOUNT", 12.5}});
    const qint64 event = insert("EVENTS", {{"DATE", at(2003, 12, 17)}, {"SUBJECT", "Party"}, {"EVENT", "Aunt May"}});
    auto w = load();
    DetailsPanel& panel = w->picDetails();
    DueGrids& grids = w->dueGrids();
    const struct
    {
        common::DataGrid* grid;
        qint64 id;
        // Model column of the cell that is typed over. Column 3 of the events grid holds the
        // SUBJECT field, although its heading reads EVENT.
        int column;
        QString typed;
    } lists[] = {{grids.APPOINTMENTSGRID(), appointment, 4, "Dentist at nine"},
                 {grids.BILLSGRID(), bill, 3, "Gas and power"},
                 {grids.EVENTSGRID(), event, 3, "Aunt May's party"}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.typed.toStdString());
        // The card has to be on show before the write, because a write redraws the card of the row
        // on show; setData is then the sole cause of the new text.
        point(*w, *list.grid, list.id);
        const int row = list.grid->model().rowOfId(list.id);
        ASSERT_TRUE(list.grid->model().setData(list.grid->model().index(row, list.column), list.typed));
        EXPECT_TRUE(texts(panel).contains(list.typed)) << texts(panel).join(u'|').toStdString();
    }
    // The loop ended with the events list, so it is the event's card that the write to the bills
    // grid must leave untouched.
    const QStringList shown = texts(panel);
    ASSERT_TRUE(grids.BILLSGRID()->model().setData(
        grids.BILLSGRID()->model().index(grids.BILLSGRID()->model().rowOfId(bill), 3), "Gas alone"));
    EXPECT_EQ(texts(panel), shown) << "the events card stays on show";
}

TEST_F(DetailsCardsTest, NoRowDeletedRecordAndUnreadableFile)
{
    const qint64 bill = insert("BILLS", {{"DATE", at(2003, 12, 17)}, {"BILL", "Gas"}, {"AMOUNT", 3}});
    const qint64 event = insert("EVENTS", {{"DATE", at(2003, 12, 17)}, {"SUBJECT", "WORK"}, {"EVENT", "Audit"}});
    auto w = load();
    DetailsPanel& panel = w->picDetails();
    common::DataGrid& bills = *w->dueGrids().BILLSGRID();
    common::DataGrid& events = *w->dueGrids().EVENTSGRID();

    // The heading position and the space below the rows hold no record.
    w->SetToolTip(bills, 0, 0, 0);
    // The default text is drawn again first.
    ASSERT_EQ(panel.printed().size(), 4u);
    // Entries 0 and 1 are the default title and notice; the book's heading and its hint follow as
    // 2 and 3.
    EXPECT_EQ(panel.printed()[0].text, DetailsPanel::defaultTitle());
    EXPECT_EQ(panel.printed()[2].text, "BILLS");
    EXPECT_EQ(panel.printed()[2].at, QPoint(50, 30));
    EXPECT_TRUE(panel.printed()[2].bold);
    EXPECT_EQ(panel.printed()[2].colour, kBlue);
    EXPECT_EQ(panel.printed()[3].text, common::GetSectionHint(1));
    EXPECT_FALSE(panel.printed()[3].bold);
    EXPECT_EQ(w->DetailsRow, 0);

    // A record deleted behind the grid's back: a blank card; for events the footer alone.
    auto db = common::db::open(dataPath());
    // Deletes through a second connection, so the grids still hold their rows and point() still
    // finds them by id, while the card's own read of the record finds nothing.
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->execute("DELETE FROM [BILLS]").ok());
    ASSERT_TRUE(db->execute("DELETE FROM [EVENTS]").ok());
    point(*w, bills, bill);
    EXPECT_TRUE(panel.printed().empty());
    point(*w, events, event);
    EXPECT_EQ(texts(panel),
              (QStringList{" Click the DATE Heading to display", " the Events in either Day or Date Order"}));
    // With no record the footer is the first thing printed, hence index 0 here instead of 5.
    EXPECT_EQ(panel.printed()[0].at.x(), 50);
    // The subject is WORK, so the tip is the age alone, with no star sign.
    EXPECT_EQ(events.gridToolTip(), common::GetAgeText(QDate(2003, 12, 17), QDate(2003, 12, 17)))
        << "the tip comes from the grid row";

    // The file gone: the book's own view, no message, no crash.
    ASSERT_TRUE(QFile::remove(dataPath()));
    // A record that is missing gives a blank card, but a file that cannot be read gives the same
    // view as the heading position: default text, then the book's heading and hint.
    point(*w, events, event);
    ASSERT_GE(panel.printed().size(), 4u);
    EXPECT_EQ(panel.printed()[2].text, "EVENTS");
    EXPECT_EQ(events.gridToolTip(), common::GetAgeText(QDate(2003, 12, 17), QDate(2003, 12, 17)));
}

TEST(EventRowTip, BirthdayAgeOrNothing)
{
    const QDate today(2005, 6, 1);
    const QDate born(1970, 8, 3);
    // Written month first, so it is 3 August and not 8 March; a day-first reading would change
    // both the star sign and the age.
    const QString date = "08/03/1970";
    // The subject is searched for the word without regard to case, and further words may follow
    // it. Another subject gets the age alone, and a date that is empty or cannot be read gives an
    // empty tip.
    EXPECT_EQ(mainwindow::eventRowTip(date, "Birthday party", today),
              common::GetStarSign(born) + " - " + common::GetAgeText(born, today));
    EXPECT_EQ(mainwindow::eventRowTip(date, "ANNIVERSARY", today), common::GetAgeText(born, today));
    EXPECT_EQ(mainwindow::eventRowTip("", "BIRTHDAY", today), "");
    EXPECT_EQ(mainwindow::eventRowTip("no date", "BIRTHDAY", today), "");
}

TEST(DetailsBookCode, CombinedViewsTakeTheGridsLetter)
{
    // The grid's letter replaces a code for several books, even one that lacks that letter, as
    // "BE" with the appointments grid shows. SUBJECTGRID is none of the due grids, so the code
    // comes back unchanged.
    EXPECT_EQ(mainwindow::detailsBookCode("All", "EVENTSGRID"), "E");
    EXPECT_EQ(mainwindow::detailsBookCode("AB", "BILLSGRID"), "B");
    EXPECT_EQ(mainwindow::detailsBookCode("BE", "APPOINTMENTSGRID"), "A");
    EXPECT_EQ(mainwindow::detailsBookCode("AE", "SUBJECTGRID"), "AE");
    EXPECT_EQ(mainwindow::detailsBookCode("K", "SUBJECTGRID"), "K");
}

} // namespace
