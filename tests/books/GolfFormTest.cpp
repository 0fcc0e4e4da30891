/*
 * Drives the golf book's form against a real temporary sports database and judges it mainly by the
 * rows left behind. Golfers live in General, their picture sets in Personal and their rounds in
 * Golf; the last two point back through IDNUM. The usual path is to insert golfers directly, open
 * a form, move with findRecord(), switch page with ShowInfo(), act, then read the tables with
 * plain SQL. The form and the helpers share the application globals, so the database path must be
 * set there before a form is built. Answers to dialogs are queued before the call that asks.
 */
#include "books/HealthPrint.h"
#include "books/frmSport.h"
#include "common/DataGrid.h"
#include "common/PictureSetPanel.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "platform/dao/Dao.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Gives each test its own sports database and puts the process-wide globals back afterwards, so
// tests don't depend on the order they run in.
class GolfFormTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        data::AppGlobals& g = data::appGlobals();
        // Copied before anything is changed, so TearDown() restores the original values even when
        // creating the database fails below.
        m_saved = g;
        g.IniPath = homeFile("zeltoreminder.ini");
        // Zero means no golfer is carried over as the current one from earlier work in the same
        // process.
        g.CurrentRecordID = 0;
        g.UserName = "Ann";
        g.DateDisplay = "dd/mm/yyyy";
        g.ShortDateFormat = "dd/mm/yyyy";
        g.LongDateFormat = "dd/mm/yyyy";
        const QString path = homeFile("SPORTS.MDB");
        // A failed assertion here ends the set-up, and the test body is then skipped, so no form
        // opens on a missing database.
        ASSERT_TRUE(testdb::makeDatabase(path, data::DatabaseFile::Sports));
        g.SportsDBPath = path;
    }
    void TearDown() override
    {
        data::appGlobals() = m_saved;
        TempHomeTest::TearDown();
    }
    QString sports() const { return data::appGlobals().SportsDBPath; }
    // Adds only the General row and returns its ID. No picture set comes with it: the form makes
    // one when it opens on a golfer who has none, which later set counts rely on.
    qint64 golfer(const QString& name)
    {
        return testdb::insert(sports(), "General", {{"USERNAME", name}, {"NOTES", ""}});
    }
    // Values in params are bound to the question marks in order, so names and IDs need no quoting.
    QList<QVariantMap> rows(const QString& sql, const QVariantList& params = {})
    {
        return testdb::rows(sports(), sql, params);
    }
    int count(const char* table) { return rows(QStringLiteral("SELECT * FROM [%1]").arg(table)).size(); }

    data::AppGlobals m_saved;
};

TEST_F(GolfFormTest, OpeningAnEmptyBookFiveTimesMakesOneGolferAndOneSet)
{
    // Each form is destroyed at the end of its pass without reject(), the call that discards an
    // untouched golfer in later tests. The first pass therefore leaves a golfer and a set, and the
    // other four must find them instead of adding more.
    for (int i = 0; i < 5; ++i) {
        books::frmSport form;
        EXPECT_TRUE(form.navigator().hasRow());
        EXPECT_TRUE(form.pictureSets().hasSets());
    }
    EXPECT_EQ(count("General"), 1);
    const auto sets = rows("SELECT * FROM [Personal]");
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].value("IDNUM").toLongLong(), rows("SELECT [ID] FROM [General]")[0].value("ID").toLongLong());
}

TEST_F(GolfFormTest, NewGolferGetsTodayAndOneSetTiedByNumber)
{
    golfer("Kim");
    books::frmSport form;
    form.AddNewRecord();
    const qint64 id = form.navigator().currentKey();
    EXPECT_EQ(data::appGlobals().CurrentRecordID, id);
    // Qt needs MM for months, as its mm means minutes, whereas the format in the globals writes
    // the month as mm. Both describe the same text, such as 04/03/2005.
    EXPECT_EQ(form.control<QLineEdit>("txtDate")->text(), QDate::currentDate().toString("dd/MM/yyyy"));
    const auto stored = rows("SELECT * FROM [General] WHERE [ID]=?", {id});
    // USERSNAME receives the application's user from the globals, unlike USERNAME, which holds the
    // golfer's own name.
    EXPECT_EQ(stored[0].value("USERSNAME").toString(), "Ann");
    EXPECT_EQ(rows("SELECT * FROM [Personal] WHERE [IDNUM]=?", {id}).size(), 1);
    EXPECT_EQ(count("Personal"), 2) << "the first golfer's set made at opening, the new golfer's";
}

TEST_F(GolfFormTest, RoundsAreStampedAndVariationsWorkedOutAtSave)
{
    // The apostrophe checks that the name survives being written to the rounds; pasted unescaped
    // into SQL text, it would end the string early.
    const qint64 id = golfer("Kim O'Neil");
    books::frmSport form;
    ASSERT_TRUE(form.findRecord(id));
    form.ShowInfo(2);
    EXPECT_EQ(form.windowTitle(), "SPORTS SCOREBOARD - Golf Scores");
    EXPECT_FALSE(form.control("cmdNew")->isEnabled());
    EXPECT_TRUE(form.control("cmdScores")->isEnabled());
    common::RecordsetModel& model = form.roundsGrid().model();
    // Each round carries two expected variations because typing and saving treat an empty par
    // differently. With a par, both are score minus par: 75 - 72 = 3. Without one, the row first
    // shows 73 - 0 = 73, and Save() then settles it at 0.
    const struct
    {
        const char* date;
        const char* score;
        const char* par;
        double afterRow;
        double afterSave;
    } rounds[] = {{"01/03/2005", "75", "72", 3, 3},
                  {"02/03/2005", "70", "72", -2, -2},
                  {"03/03/2005", "72", "72", 0, 0},
                  {"04/03/2005", "73", "", 73, 0}};
    for (const auto& r : rounds) {
        // The record count is the index one past the last round, the grid's blank entry row.
        // Typing the date there appends a record, so the same index then addresses the new round
        // for the score and par.
        const int row = model.recordCount();
        // Typed as the user types: the date in the display format.
        ASSERT_TRUE(model.setData(model.index(row, 1), r.date, Qt::EditRole));
        ASSERT_TRUE(model.setData(model.index(row, 4), r.score, Qt::EditRole));
        // An empty par is never typed at all, so the field keeps whatever a new round starts with.
        if (*r.par) {
            ASSERT_TRUE(model.setData(model.index(row, 3), r.par, Qt::EditRole));
        }
        EXPECT_DOUBLE_EQ(model.value(row, "VARIATION").toDouble(), r.afterRow) << r.date;
    }
    // Read before Save(), so this shows that rounds reach the table, already stamped with the
    // golfer's name, as they are entered.
    const auto stamped = rows("SELECT [USERNAME] FROM [Golf]");
    ASSERT_EQ(stamped.size(), 4);
    for (const QVariantMap& r : stamped)
        EXPECT_EQ(r.value("USERNAME").toString(), "Kim O'Neil");
    ASSERT_TRUE(form.Save());
    // The dates rise in the order the rounds were typed, so sorting by them lines saved[i] up with
    // rounds[i].
    const auto saved = rows("SELECT [VARIATION] FROM [Golf] ORDER BY [DATE]");
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(saved[i].value("VARIATION").toDouble(), rounds[i].afterSave) << i;
    EXPECT_EQ(model.recordCount(), 4);
    // The date button belongs to the DATE column only.
    const QList<common::GridColumn>& columns = model.columns();
    for (int c = 0; c < columns.size(); ++c)
        EXPECT_EQ(columns[c].cellButton, c == 1) << c;
    EXPECT_EQ(columns[6].heading, "H`Cap");
}

TEST_F(GolfFormTest, PicturesPageAddsSetsAndDeleteRemovesThemWithTheRounds)
{
    const qint64 kim = golfer("Kim");
    const qint64 lee = golfer("Lee");
    testdb::insert(sports(), "Golf", {{"IDNUM", kim}, {"USERNAME", "Kim"}, {"SCORE", "80"}});
    // Lee's round is the control: it must outlast the deletion of Kim.
    testdb::insert(sports(), "Golf", {{"IDNUM", lee}, {"USERNAME", "Lee"}, {"SCORE", "90"}});
    books::frmSport form;
    ASSERT_TRUE(form.findRecord(kim));
    form.ShowInfo(3);
    EXPECT_EQ(form.windowTitle(), "SPORTS SCOREBOARD - Golf Pictures");
    EXPECT_EQ(form.control<QPushButton>("cmdNew")->text(), "Pics");
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);
    // On the pictures page this button adds a picture set to the current golfer, not a new golfer.
    form.newClicked();
    // The set made when the book opened on Kim, and the one added now.
    EXPECT_EQ(rows("SELECT * FROM [Personal] WHERE [IDNUM]=? AND [USERNAME]='Kim'", {kim}).size(), 2);
    form.ShowInfo(1);
    script.answer(dialogs::Answer::Yes);
    form.Delete();
    // The question names the golfer and what goes with him.
    EXPECT_EQ(script.lastMessage(), "Do you want to Delete this Record ?\n\n\"Kim\"\n\nIts 2 picture sets and 1 round "
                                    "will be deleted with it.");
    EXPECT_EQ(rows("SELECT * FROM [Personal] WHERE [IDNUM]=?", {kim}).size(), 0);
    // Comparing the whole list checks both that a single round is left and that it is Lee's.
    EXPECT_EQ(rows("SELECT [SCORE] FROM [Golf]"), (QList<QVariantMap>{{{"SCORE", "90"}}}));
    // After a deletion the form settles on a remaining golfer, not on an empty record.
    EXPECT_EQ(form.navigator().currentKey(), lee);
}

// Rounds belong to their golfer by ID: a namesake made after a delete starts with none, and a renamed golfer keeps
// his.
TEST_F(GolfFormTest, RoundsFollowTheGolferNotHisName)
{
    const qint64 kim = golfer("Kim");
    testsupport::ScriptedAnswers script;
    {
        books::frmSport form;
        ASSERT_TRUE(form.findRecord(kim));
        form.ShowInfo(2);
        common::RecordsetModel& model = form.roundsGrid().model();
        // A score alone is enough to create the round; index 0 is the blank entry row because Kim
        // has none yet.
        ASSERT_TRUE(model.setData(model.index(0, 4), "80", Qt::EditRole));
        form.ShowInfo(1);
        form.control<QLineEdit>("txtName")->setText("Kim Berg");
        ASSERT_TRUE(form.Save());
        form.ShowInfo(2);
        EXPECT_EQ(form.roundsGrid().model().recordCount(), 1) << "the renamed golfer keeps his round";
        form.ShowInfo(1);
        script.answer(dialogs::Answer::Yes);
        form.Delete();
    }
    EXPECT_EQ(count("Golf"), 0);
    // Takes the name the deleted golfer had after renaming, so a lookup by name would confuse the
    // two.
    const qint64 namesake = golfer("Kim Berg");
    books::frmSport form;
    ASSERT_TRUE(form.findRecord(namesake));
    form.ShowInfo(2);
    EXPECT_EQ(form.roundsGrid().model().recordCount(), 0);
    // The printing code reads rounds by its own route, so it is checked separately from the grid,
    // with the same golfer ID.
    const auto printed = books::readGolfRounds(sports(), std::int32_t(namesake), "dd/mm/yyyy");
    ASSERT_TRUE(printed.ok());
    EXPECT_TRUE(printed->isEmpty());
}

// A golfer left as New made it goes with its picture set when the window closes: the empty book's first golfer
// too, and a New on a golfer whose rounds were shown before.
TEST_F(GolfFormTest, AnUntouchedNewGolferLeavesNoRowsBehind)
{
    {
        books::frmSport form; // an empty book starts with a golfer
        form.AddNewRecord();  // as the main window opens the book without a golfer chosen
        EXPECT_EQ(count("General"), 1) << "the first golfer went with the second New";
        form.reject();
    }
    EXPECT_EQ(count("General"), 0);
    EXPECT_EQ(count("Personal"), 0);

    const qint64 kim = golfer("Kim");
    testdb::insert(sports(), "Golf", {{"IDNUM", kim}, {"USERNAME", "Kim"}, {"SCORE", "80"}});
    {
        books::frmSport form;
        EXPECT_TRUE(form.findRecord(kim));
        // Visiting the rounds page loads Kim's round into the grid. The golfer added next must
        // still count as untouched, although that grid was filled for someone else.
        form.ShowInfo(2);
        form.ShowInfo(1);
        form.AddNewRecord();
        form.reject();
    }
    // value(0) yields an empty map when no row exists, so a lost golfer fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(rows("SELECT [ID] FROM [General]").value(0).value("ID").toLongLong(), kim);
    EXPECT_EQ(count("General"), 1);
    EXPECT_EQ(rows("SELECT * FROM [Personal] WHERE [IDNUM]=?", {kim}).size(), 1);
    EXPECT_EQ(count("Personal"), 1);
    EXPECT_EQ(count("Golf"), 1);
}

// A golfer left as New made it, for another golfer or by closing the window, goes with its picture set in one
// transaction: when the set cannot be deleted, the golfer stays with it rather than leaving a set of no golfer.
TEST_F(GolfFormTest, AnUntouchedNewGolferGoesWithItsSetOrBothStay)
{
    const qint64 kim = golfer("Kim");
    // All four combinations run on one database, and the refused ones leave their golfer behind.
    // The checks therefore look up rows by the added ID instead of counting whole tables.
    for (const bool byMove : {true, false}) {
        for (const bool setStays : {false, true}) {
            SCOPED_TRACE(testing::Message() << (byMove ? "left for another golfer" : "closed")
                                            << (setStays ? ", its set cannot be deleted" : ""));
            qint64 added = 0;
            {
                books::frmSport form;
                ASSERT_TRUE(form.findRecord(kim));
                form.AddNewRecord();
                added = form.navigator().currentKey();
                ASSERT_EQ(rows("SELECT * FROM [Personal] WHERE [IDNUM]=?", {added}).size(), 1);
                if (setStays) {
                    auto db = dao::Engine::instance().openDatabase(sports());
                    ASSERT_TRUE(db.ok());
                    // The trigger aborts deletion of this golfer's set alone. Both %1 markers take
                    // the ID, which also keeps the trigger names distinct when a second one is
                    // created in a later pass.
                    ASSERT_TRUE(db->execute(QStringLiteral("CREATE TRIGGER [keep%1] BEFORE DELETE ON [Personal] WHEN "
                                                           "OLD.[IDNUM]=%1 BEGIN SELECT RAISE(ABORT, 'kept'); END")
                                                .arg(added))
                                    .ok());
                }
                testsupport::ScriptedAnswers script;
                if (byMove) {
                    if (setStays)
                        script.answer(dialogs::Answer::OK); // the move is refused and says why
                    EXPECT_EQ(form.findRecord(kim), !setStays);
                    // A refused move leaves the form on the added golfer, so the reject() below
                    // meets the same trigger again. After a successful move it closes on Kim,
                    // whose rows must stay.
                    EXPECT_EQ(form.navigator().currentKey(), setStays ? added : kim);
                }
                form.reject();
            }
            // Both tables expect the same count: one without the other would mean the deletion was
            // only half undone.
            EXPECT_EQ(rows("SELECT * FROM [General] WHERE [ID]=?", {added}).size(), setStays ? 1 : 0);
            EXPECT_EQ(rows("SELECT * FROM [Personal] WHERE [IDNUM]=?", {added}).size(), setStays ? 1 : 0);
        }
    }
    EXPECT_EQ(rows("SELECT * FROM [General] WHERE [ID]=?", {kim}).size(), 1);
    EXPECT_EQ(rows("SELECT * FROM [Personal] WHERE [IDNUM]=?", {kim}).size(), 1);
}

// A caption typed into the new golfer's set, shown or not, keeps the golfer and the set.
TEST_F(GolfFormTest, ANewGolferWithACaptionInItsSetIsKept)
{
    golfer("Kim");
    {
        books::frmSport form;
        form.AddNewRecord();
        form.ShowInfo(3);
        ASSERT_NE(form.findChild<QPlainTextEdit*>("txtCaption(0)"), nullptr);
        // Nothing saves the caption explicitly; it has to be stored on the way when another set is
        // shown or the window closes.
        form.findChild<QPlainTextEdit*>("txtCaption(0)")->setPlainText("Birdie at the 9th");
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        // With the new empty set on display, the check for an untouched golfer must also take in
        // sets that are not shown.
        form.newClicked(); // another set, shown empty
        form.reject();
    }
    EXPECT_EQ(count("General"), 2);
    EXPECT_EQ(rows("SELECT * FROM [Personal] WHERE [PICFILE1CAPTION]='Birdie at the 9th'").size(), 1);
}

} // namespace
