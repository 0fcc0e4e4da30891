#include "mainwindow/GridSearch.h"

#include "MainDbFixture.h"
#include "common/DataGrid.h"
#include "common/FormRegistry.h"
#include "data/Globals.h"
#include "mainwindow/DueGrids.h"
#include "mainwindow/SubjectGrid.h"
#include "mainwindow/frmQuillo.h"
#include "platform/dao/Dao.h"
#include "support/LaunchRecorder.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using mainwindow::gridSearchMatches;
using mainwindow::searchGridRows;

namespace {

TEST(GridSearch, MatchRules)
{
    struct Case
    {
        const char* row;
        const char* typed;
        std::optional<bool> expected;
    };
    const Case cases[] = {
        {"Moby Dick", "m", true},          // one character: a prefix test, any case
        {"Emma", "m", false},              // ... not a contains test
        {"Emma", " m ", false},            // blanks around one character still make it one character
        {"Moby Dick", " M", true},         //
        {"Emma", "mm", true},              // longer: contains, any case
        {"The Smiths", "sm", true},        //
        {"Xa", "a?", false},               // "?" needs a character after the A
        {"Xab", "a?", true},               //
        {"Room 101", "m #", true},         // "#" a digit
        {"Room A", "m #", false},          //
        {"cat", "[!x]a", true},            // a list, negated
        {"xa", "[!x]a", false},            //
        {"abc", "[ab", std::nullopt},      // an unclosed list is no pattern
        {"MÜLLER, Jörg", "müll", true},    // case ignored in any alphabet
        {"Škoda garage", "ŠKODA g", true}, //
        {"山田 太郎", "田 太", true},      //
        {"Strasse", "straße", true},       // compared as the list is ordered: by the names' order keys
        {"Škoda garage", "sk", true},      //
        {"Škoda garage", "s", true},       //
        {"Ärztehaus", "arzt", true},       //
        {"Éva", "e", true},                //
        {"ДАЛЬ", "даль", true},            //
        {"Skoda", "šk", true},             //
        {"Sköld", "sko*d", true},          // with wildcards too
        {"", "m", false},                  //
        {"anything", "  ", false},         //
    };
    for (const Case& c : cases)
        EXPECT_EQ(gridSearchMatches(c.row, c.typed), c.expected) << c.row << " / " << c.typed;
}

TEST(GridSearch, FindNextStepsThroughTheMatchesThenStartsAgain)
{
    const QStringList rows = {"Emma", "Smith", "Jones", "Smalls"};
    const auto text = [&](int row, QString& into) { into = rows[row]; };
    auto r = searchGridRows(rows.size(), 0, "sm", text);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(*r.found, 1);
    r = searchGridRows(rows.size(), r.nextStart, "sm", text);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(*r.found, 3);
    EXPECT_EQ(r.nextStart, 4);
    r = searchGridRows(rows.size(), r.nextStart, "sm", text);
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.nextStart, 0);
    r = searchGridRows(rows.size(), r.nextStart, "sm", text);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(*r.found, 1);

    // A malformed pattern marks nothing and keeps where the next search starts.
    r = searchGridRows(rows.size(), 2, "[sm", text);
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.nextStart, 2);
    // An empty text searches nothing.
    EXPECT_FALSE(searchGridRows(rows.size(), 0, " ", text).found);
}

class GridSearchWindowTest : public mainwindowtest::MainDbFixture
{
protected:
    common::FormRegistry registry;
    testsupport::LaunchRecorder launches;

    // The main window's services at `now` on 17 December 2003, with no sound and no end of the program.
    MainWindowServices servicesAt(QTime now) const
    {
        MainWindowServices services;
        services.now = [now] { return QDateTime(QDate(2003, 12, 17), now); };
        services.programFolder = home();
        services.executablesFolder = home();
        services.playAlertSound = [](int) {};
        services.endProgram = [] {};
        return services;
    }
};

// The appointments view searches the APPOINTMENT column; typing restarts, the Right key and the arrow button go on.
TEST_F(GridSearchWindowTest, TypingAndFindNextInTheAppointmentsView)
{
    using mainwindowtest::at;
    insertAll("APPOINTMENTS", {{{"DATE", at(2003, 12, 17)}, {"APPTIME", "08:00 am"}, {"APPOINTMENT", "Dentist"}},
                               {{"DATE", at(2003, 12, 17)}, {"APPTIME", "09:00 am"}, {"APPOINTMENT", "Mrs Smith"}},
                               {{"DATE", at(2003, 12, 17)}, {"APPTIME", "10:00 am"}, {"APPOINTMENT", "Smalltalk"}}});
    frmQuillo w(servicesAt(QTime(7, 0)));
    data::appGlobals().SectionCode = "A";
    common::DataGrid& grid = *w.dueGrids().APPOINTMENTSGRID();
    ASSERT_EQ(grid.model().recordCount(), 3);
    const auto currentText = [&] { return grid.model().index(grid.currentRow(), 4).data().toString(); };

    QTest::keyClicks(&w.txtSearch(), "sm");
    EXPECT_EQ(currentText(), "Mrs Smith");
    EXPECT_EQ(grid.activeRowStyle(), "SEARCH");
    QTest::keyClick(&w.txtSearch(), Qt::Key_Right);
    EXPECT_EQ(currentText(), "Smalltalk");
    auto* next = w.findChild<QToolButton*>("cmdNext");
    ASSERT_NE(next, nullptr);
    next->click(); // past the last match: the first row, nothing found, no mark
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_EQ(grid.activeRowStyle(), "");
    next->click();
    EXPECT_EQ(currentText(), "Mrs Smith");
    EXPECT_EQ(grid.activeRowStyle(), "SEARCH");

    // A malformed pattern and an emptied box remove the mark and leave the row alone.
    w.txtSearch().setText("[sm");
    EXPECT_EQ(grid.activeRowStyle(), "");
    EXPECT_EQ(currentText(), "Mrs Smith");
    w.txtSearch().setText("sm");
    w.txtSearch().clear();
    EXPECT_EQ(grid.activeRowStyle(), "");
    EXPECT_EQ(currentText(), "Mrs Smith");

    // A typed apostrophe is a backquote; the text changed, so the search starts at the first row again.
    w.txtSearch().clear();
    QTest::keyClicks(&w.txtSearch(), "d'");
    EXPECT_EQ(w.txtSearch().text(), "d`");
}

// A match far down a long list is scrolled into view, though the grid's first column is a hidden key.
TEST_F(GridSearchWindowTest, AMatchBelowTheShownRowsIsScrolledIntoView)
{
    using mainwindowtest::at;
    QList<testdb::Row> rows;
    for (int i = 0; i < 142; ++i)
        rows.append({{"DATE", at(2003, 12, 17)},
                     {"TIME", at(1899, 12, 30, i / 12, i % 12 * 5)},
                     {"APPTIME", QStringLiteral("%1:%2 am").arg(i / 12).arg(i % 12 * 5, 2, 10, QChar(u'0'))},
                     {"APPOINTMENT", QStringLiteral("Appointment %1").arg(30445 + i)}});
    insertAll("APPOINTMENTS", rows);
    frmQuillo w(servicesAt(QTime(0, 30)));
    data::appGlobals().SectionCode = "A";
    w.resize(1000, 700);
    w.show();
    common::DataGrid& grid = *w.dueGrids().APPOINTMENTSGRID();
    ASSERT_EQ(grid.model().recordCount(), 142);
    ASSERT_TRUE(grid.view().isColumnHidden(0));
    grid.view().setCurrentIndex({}); // as after a change of period: no current cell yet

    QTest::keyClicks(&w.txtSearch(), "30586");
    ASSERT_EQ(grid.currentRow(), 141);
    ASSERT_EQ(grid.model().index(grid.currentRow(), 4).data().toString(), "Appointment 30586");
    const QRect shown = grid.view().visualRect(grid.model().index(grid.currentRow(), 4));
    EXPECT_TRUE(grid.view().viewport()->rect().contains(shown.center()));
}

// The contacts view's search runs over the whole book, rows past those read first included (as they arrive), and a
// one-character search tests the first character a row shows, whichever column gives it.
TEST_F(GridSearchWindowTest, TheContactsSearchReachesEveryRowAndTestsTheFirstCharacterShown)
{
    data::AppGlobals& g = data::appGlobals();
    g.ContactsDBPath = homeFile("CONTACTS.MDB");
    ASSERT_TRUE(testdb::makeDatabase(g.ContactsDBPath, data::DatabaseFile::Contacts));
    {
        auto db = dao::Engine::instance().openDatabase(g.ContactsDBPath);
        ASSERT_TRUE(db && db->beginTrans().ok());
        for (int i = 0; i < common::RecordsetModel::kFirstRows * 3; ++i)
            ASSERT_TRUE(db->execute("INSERT INTO [CONTACTS] ([SORTNAME],[INVISIBLE]) VALUES (?,0)",
                                    {QStringLiteral("Adams%1, Ann").arg(i, 3, 10, QChar(u'0'))})
                            .ok());
        ASSERT_TRUE(db->execute("INSERT INTO [CONTACTS] ([SORTNAME],[HOMETELEPHONENUMBER],[INVISIBLE]) VALUES "
                                "('Zeman, Jan','02 555',0),('','7 Nameless Row',0)")
                        .ok());
        ASSERT_TRUE(db->commitTrans().ok());
    }
    frmQuillo w(servicesAt(QTime(9, 0)));
    w.DisplayCategory("Contacts");
    common::DataGrid& grid = w.subjectGrid().grid();
    const int rows = grid.model().recordCount();
    ASSERT_EQ(rows, common::RecordsetModel::kFirstRows * 3 + 2);
    const auto found = [&](const char* typed) {
        w.txtSearch().clear();
        QTest::keyClicks(&w.txtSearch(), typed);
        // A match past the rows read is marked once its share is in.
        grid.model().startReadTurns();
        for (int pass = 0; pass < 100000 && grid.activeRowStyle().isEmpty(); ++pass)
            QCoreApplication::processEvents();
        return grid.activeRowStyle() == "SEARCH" ? grid.model().displayText(grid.currentRow(), 1) + u'|' +
                                                       grid.model().displayText(grid.currentRow(), 2)
                                                 : QString();
    };
    EXPECT_EQ(found("z"), "Zeman, Jan|02 555");
    EXPECT_FALSE(grid.model().rowsAwaited()) << "found: the rest goes back to its own pace";
    EXPECT_EQ(found("7"), "|7 Nameless Row") << "a row without a name is found by its first number";
    EXPECT_EQ(found("an, j"), "Zeman, Jan|02 555");
    EXPECT_EQ(found("jan02 5"), "Zeman, Jan|02 555") << "a row's cells are searched as one text";
    const mainwindow::GridRowText wholeText = mainwindow::gridSearchRowTexts(grid.model(), "P");
    const mainwindow::GridRowText firstText = mainwindow::gridSearchRowTexts(grid.model(), "P", 1);
    for (const int row : {0, rows / 2, rows - 1}) {
        QString whole;
        QString first = QStringLiteral("a longer text the row's replaces");
        wholeText(row, whole);
        firstText(row, first);
        EXPECT_EQ(first.left(1), whole.left(1)) << row;
    }
}

// A search whose match is not among the rows read has the rest read at full pace while it waits, and no longer
// once it is found, replaced by another search or dropped with the text.
TEST_F(GridSearchWindowTest, ASearchWaitingForItsRowHasTheRestReadAtFullPace)
{
    data::AppGlobals& g = data::appGlobals();
    g.ContactsDBPath = homeFile("CONTACTS.MDB");
    ASSERT_TRUE(testdb::makeDatabase(g.ContactsDBPath, data::DatabaseFile::Contacts));
    {
        auto db = dao::Engine::instance().openDatabase(g.ContactsDBPath);
        ASSERT_TRUE(db && db->beginTrans().ok());
        for (int i = 0; i < common::RecordsetModel::kFirstRows * 20; ++i)
            ASSERT_TRUE(db->execute("INSERT INTO [CONTACTS] ([SORTNAME],[INVISIBLE]) VALUES (?,0)",
                                    {QStringLiteral("Adams%1, Ann").arg(i, 4, 10, QChar(u'0'))})
                            .ok());
        ASSERT_TRUE(db->execute("INSERT INTO [CONTACTS] ([SORTNAME],[INVISIBLE]) VALUES ('Zeman, Jan',0)").ok());
        ASSERT_TRUE(db->commitTrans().ok());
    }
    frmQuillo w(servicesAt(QTime(9, 0)));
    w.DisplayCategory("Contacts");
    common::DataGrid& grid = w.subjectGrid().grid();
    const common::RecordsetModel& model = grid.model();
    ASSERT_FALSE(model.allRowsRead());

    QTest::keyClicks(&w.txtSearch(), "ad");
    EXPECT_EQ(grid.activeRowStyle(), "SEARCH") << "found among the rows read";
    EXPECT_FALSE(model.rowsAwaited()) << "no one waits";

    w.txtSearch().clear();
    QTest::keyClicks(&w.txtSearch(), "zem");
    EXPECT_TRUE(model.rowsAwaited()) << "the match is still to come";
    w.txtSearch().clear();
    EXPECT_FALSE(model.rowsAwaited()) << "dropped with the text";

    QTest::keyClicks(&w.txtSearch(), "zem");
    ASSERT_TRUE(model.rowsAwaited());
    grid.model().startReadTurns();
    for (int pass = 0; pass < 100000 && grid.activeRowStyle().isEmpty(); ++pass)
        QCoreApplication::processEvents();
    EXPECT_EQ(grid.activeRowStyle(), "SEARCH");
    EXPECT_EQ(model.displayText(grid.currentRow(), 1), "Zeman, Jan");
    EXPECT_FALSE(model.rowsAwaited()) << "found";
}

} // namespace
