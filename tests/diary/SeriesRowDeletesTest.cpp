// An occurrence deleted by any of the program's ways of deleting a row of a series stays deleted when an earlier
// occurrence is saved again, and another series of the same text keeps every row.
#include "data/SeriesRowDeletes.h"

#include "DiaryFixture.h"
#include "common/DataGridModel.h"
#include "common/StartupPasses.h"
#include "diary/frmRecord.h"
#include "diary/series/SeriesWriter.h"
#include "exchange/DiaryExchange.h"
#include "platform/VbRuntime.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

using dialogs::Answer;
using diary::series::Kind;
using diary::series::SeriesRecord;
using diarytest::at;

namespace {

// Rows of the series under test carry this amount. The other series uses 99 and a later save uses
// 55, so date and amount together tell whose row was found and whether a save has reached it.
constexpr double kOwnAmount = 40;

// Drives one monthly bill series through each way of deleting or writing its rows. The helpers
// work on the database file at dataPath through connections of their own, so every check reads
// what was really stored. A fatal assertion inside a void helper ends that helper only; the test
// calling it goes on.
class SeriesRowDeletesTest : public diarytest::DiaryFixture
{
protected:
    // A monthly bill "Wasser" written as the editor's save writes a new series.
    qint64 startSeries(QDate date, double amount)
    {
        // The first occurrence has to be in the table before the rebuild, because the record below
        // names it by its ID. The period and the fixed amount stored here match the rule that
        // record() describes.
        const qint64 id = insert(QStringLiteral("BILLS"), {{"DATE", vb::makeDate(date)},
                                                           {"BILL", "Wasser"},
                                                           {"AMOUNT", amount},
                                                           {"FixedAmount", true},
                                                           {"PeriodMonth", 1}});
        SeriesRecord r = record(id, date, amount);
        // This marks the save as one that begins a series. The later saves in these tests use
        // record() as it comes, because their series already exists.
        r.startsSeries = true;
        auto db = dao::Engine::instance().openDatabase(dataPath);
        EXPECT_TRUE(db.ok());
        // The rebuild writes the later occurrences. How far they reach depends on today, which is
        // why the fixture pins that date.
        const dao::Status s = diary::series::rebuildSeries(*db, r, today);
        EXPECT_TRUE(s.ok()) << (s ? "" : s.error().description.toStdString());
        return id;
    }

    static SeriesRecord record(qint64 id, QDate date, double amount)
    {
        // Text, date and rule equal their stored counterparts, so the amount is the only thing
        // that can differ. The stored amount is always kOwnAmount: record(id, date, 55) describes
        // a save that changes 40 to 55, and record(id, date, 40) one that changes nothing.
        SeriesRecord r;
        r.kind = Kind::Bill;
        r.id = id;
        r.date = date;
        r.text = QStringLiteral("Wasser");
        r.oldText = r.text;
        r.storedDate = date;
        r.rule.periodMonths = 1;
        r.storedRule = r.rule;
        r.amount = amount;
        r.storedAmount = kOwnAmount;
        r.fixedAmount = true;
        r.storedFixedAmount = true;
        return r;
    }

    qint64 idOn(QDate date, double amount)
    {
        const QList<QVariantMap> found =
            testdb::rows(dataPath, QStringLiteral("SELECT [ID] FROM [BILLS] WHERE [DATE]=? AND [AMOUNT]=?"),
                         {vb::makeDate(date), amount});
        // Zero stands for "no such row", and the tests compare against it in both directions.
        return found.isEmpty() ? 0 : found.at(0).value("ID").toLongLong();
    }

    QStringList rowsOf(const QString& key)
    {
        // One line per row, such as "7 2004-01-03 99", in ID order. Comparing two such lists shows
        // a row that was added, removed, moved to another date, given another amount or replaced
        // under a new ID.
        QStringList out;
        for (const QVariantMap& r : testdb::rows(
                 dataPath, QStringLiteral("SELECT [ID],[DATE],[AMOUNT] FROM [BILLS] WHERE [SeriesKey]=? ORDER BY [ID]"),
                 {key}))
            out << QStringLiteral("%1 %2 %3")
                       .arg(r.value("ID").toString(), r.value("DATE").toDateTime().date().toString(Qt::ISODate),
                            r.value("AMOUNT").toString());
        return out;
    }

    QString keyOf(qint64 id)
    {
        auto db = dao::Engine::instance().openDatabase(dataPath);
        // The non-fatal EXPECT is needed because a GoogleTest ASSERT returns without a value and
        // cannot stand in a function that returns one.
        EXPECT_TRUE(db.ok());
        const dao::Result<QString> key = diary::series::seriesKeyOf(*db, Kind::Bill, id);
        EXPECT_TRUE(key.ok());
        return key ? *key : QString();
    }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        // The statement goes straight to the database, past the editor and the grid model, so none
        // of their series handling runs.
        auto db = dao::Engine::instance().openDatabase(dataPath);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(db->execute(sql, params).ok()) << sql.toStdString();
    }

    void deleteFromGrid(qint64 id)
    {
        // The model is opened over the whole BILLS table without a filter, so a row of any series
        // can be found by its ID.
        common::RecordsetModel grid;
        ASSERT_TRUE(grid.setSource({dataPath, QStringLiteral("BILLS"), {QStringLiteral("BILLS"), {}}}).ok());
        const int row = grid.rowOfId(id);
        ASSERT_GE(row, 0);
        ASSERT_TRUE(grid.deleteRow(row).ok());
    }

    void deleteInEditor(qint64 id, Answer series)
    {
        diary::frmRecord& form = open("B", id);
        {
            // The answers are used up in order: the first confirms the delete, the second tells
            // whether the later entries go too. The inner block ends the script before the form is
            // closed, so closing takes place without scripted answers.
            testsupport::ScriptedAnswers script;
            script.answer(Answer::Yes).answer(series);
            form.cmdDelete_Click();
            // Both questions must have come up. With only one, the answer about the series would
            // never have been used and the test would not have driven the path it names.
            ASSERT_EQ(script.calls().size(), 2u) << "the delete question and the series' question";
        }
        close();
    }

    void deleteBy(data::SeriesRowDelete path, qint64 id)
    {
        // There is no default case: each handled way returns, and a value without a case drops out
        // of the switch to the failure at the end. A new entry in kSeriesRowDeletes therefore
        // fails the test until it gets a driver here.
        switch (path) {
        case data::SeriesRowDelete::DueGrid:
        case data::SeriesRowDelete::SubjectGrid:
            // Both lists delete through their grid's model.
            deleteFromGrid(id);
            return;
        case data::SeriesRowDelete::EditorFromHere:
            deleteInEditor(id, Answer::Yes);
            return;
        case data::SeriesRowDelete::EditorThisEntryOnly:
            deleteInEditor(id, Answer::No);
            return;
        case data::SeriesRowDelete::PurgeAfterDays: {
            // The row is first only marked as deleted, with -1 as the database's True, and the
            // purge then removes it. Dated 18 March 2004, it lies 75 days before the 1 June passed
            // as the current day, well beyond the 30 days given.
            exec(QStringLiteral("UPDATE [BILLS] SET [Delete]=-1 WHERE [ID]=?"), {id});
            ASSERT_TRUE(common::PurgeDeletedEntries(dataPath, 30, QDate(2004, 6, 1)).ok());
            return;
        }
        case data::SeriesRowDelete::OtherProgram:
            // Nothing of the program runs at this delete, so no left-out date can be noted at that
            // moment. The later save has only the gap in the rows to go by.
            exec(QStringLiteral("DELETE FROM [BILLS] WHERE [ID]=?"), {id});
            return;
        }
        FAIL() << "a way of deleting without a driver";
    }

    // Fixed so that the extent of a series does not depend on the day the test runs. Seen from
    // December 2003 the next year is 2004, so a monthly series from January 2004 runs on into
    // January 2005.
    const QDate today{2003, 12, 17};
};

} // namespace

TEST_F(SeriesRowDeletesTest, EveryWayOfDeletingAnOccurrenceKeepsItDeletedThroughALaterSave)
{
    QStringList seriesKeys; // of every series made so far: the dates left out are kept under them alone
    for (const data::SeriesRowDelete path : data::kSeriesRowDeletes) {
        SCOPED_TRACE(static_cast<int>(path));
        // Only the bills are cleared between rounds. Rows in SeriesSkips from earlier rounds stay,
        // which is why the keys are collected across the whole loop.
        exec(QStringLiteral("DELETE FROM [BILLS]"));
        const qint64 first = startSeries(QDate(2004, 1, 18), kOwnAmount);
        // Same text and same period, but on the 3rd and with another amount. The two series never
        // share a date, so they can be told apart although both are called "Wasser".
        const qint64 other = startSeries(QDate(2004, 1, 3), 99);
        const QString otherKey = keyOf(other);
        const QStringList otherRows = rowsOf(otherKey);
        // Monthly from 3 January 2004 to 3 January 2005 makes 13 rows: twelve in 2004 and the one
        // that first passes its end.
        ASSERT_EQ(otherRows.size(), 13) << "up to the first past the end of next year";
        const qint64 march = idOn(QDate(2004, 3, 18), kOwnAmount);
        ASSERT_NE(march, 0);
        seriesKeys << keyOf(first) << otherKey;

        deleteBy(path, march);
        ASSERT_EQ(idOn(QDate(2004, 3, 18), kOwnAmount), 0);

        // The first occurrence's amount changes: its later rows follow, and no question is due.
        auto db = dao::Engine::instance().openDatabase(dataPath);
        ASSERT_TRUE(db.ok());
        // Planning and applying are separate steps. A plan that asks nothing can be applied at
        // once, without an answer from the user.
        const auto plan = diary::series::planSeries(*db, record(first, QDate(2004, 1, 18), 55), today);
        ASSERT_TRUE(plan.ok());
        EXPECT_FALSE(plan->asks());
        ASSERT_TRUE(diary::series::applySeriesPlan(*db, *plan).ok());
        ASSERT_TRUE(db->close().ok());

        const bool fromHere = path == data::SeriesRowDelete::EditorFromHere;
        // The search is by date alone, so a row brought back with the old amount 40 is caught as
        // well as one with the new 55. The other series cannot disturb this, as it never falls on
        // the 18th.
        const QList<QVariantMap> march18 = testdb::rows(
            dataPath, QStringLiteral("SELECT [ID] FROM [BILLS] WHERE [DATE]=?"), {vb::makeDate(QDate(2004, 3, 18))});
        EXPECT_TRUE(march18.isEmpty()) << "the deleted occurrence came back";
        // February lies before the deleted row, so it must take the new amount whichever way March
        // was deleted.
        EXPECT_EQ(idOn(QDate(2004, 2, 18), 55) != 0, true);
        // Only the editor's delete from here on removes April as well. After every other way the
        // April row must exist and carry 55.
        EXPECT_EQ(idOn(QDate(2004, 4, 18), 55) != 0, !fromHere) << "the series goes on after the one deleted alone";
        EXPECT_EQ(rowsOf(otherKey), otherRows) << "the other series of the text";
        // An empty table passes too, since not every way has to leave a record here. The column
        // names are looked up in upper case, whatever their spelling in the query.
        for (const QVariantMap& skip :
             testdb::rows(dataPath, QStringLiteral("SELECT [SeriesKey],[SkipDate] FROM [SeriesSkips]"), {}))
            EXPECT_TRUE(seriesKeys.contains(skip.value("SERIESKEY").toString()))
                << "a date left out under a key no series has: " << skip.value("SKIPDATE").toString().toStdString();
    }
}

// Another program's delete is told from a series whose rule changed on the way: there the save writes the series as
// its rule gives it, as before.
TEST_F(SeriesRowDeletesTest, ASeriesWhoseLaterRowsFollowAnotherRuleIsNotTakenForADeleteElsewhere)
{
    const qint64 first = startSeries(QDate(2004, 1, 18), kOwnAmount);
    // The rows from May on keep their monthly dates but now carry a two-month period, so they no
    // longer follow the rule of the first row.
    exec(QStringLiteral("UPDATE [BILLS] SET [PeriodMonth]=2 WHERE [DATE]>=?"), {vb::makeDate(QDate(2004, 5, 1))});
    // This makes the same kind of gap as a delete by another program, but among rows that carry
    // the other rule.
    exec(QStringLiteral("DELETE FROM [BILLS] WHERE [DATE]=?"), {vb::makeDate(QDate(2004, 6, 18))});
    auto db = dao::Engine::instance().openDatabase(dataPath);
    ASSERT_TRUE(db.ok());
    const auto plan = diary::series::planSeries(*db, record(first, QDate(2004, 1, 18), 55), today);
    ASSERT_TRUE(plan.ok());
    // The missing 18 June must not count as deliberately left out. It is the one date the monthly
    // rule gives that has no row, so the plan holds exactly that one addition. The plan is only
    // inspected here, never applied.
    EXPECT_TRUE(plan->leftOut.isEmpty());
    ASSERT_EQ(plan->added.size(), 1);
    EXPECT_EQ(plan->added.at(0).date, QDate(2004, 6, 18));
}

// Every way a row of a series is written outside the editor follows the editor's rules: a list's cell (typed, pasted
// or picked) takes the row out of its series as "this entry only" does, a copy starts a series of its own, and an
// import adds rows of no series. The series' later saves never bring the old date back nor touch the row, and the
// other series of the text keeps every row.
TEST_F(SeriesRowDeletesTest, EveryWayOfWritingARowOutsideTheEditorLeavesTheSeriesAsTheEditorWould)
{
    // One value to write into the March row, and whether writing it takes that row out of its
    // series.
    struct Cell
    {
        const char* field;
        QVariant value;
        bool leaves;
    };
    // "Bill 9999" is also the text of the other series, so a row given that text must not be drawn
    // into it. The date moves by two days. The last case writes back the 40 already stored, which
    // is no change and must leave the row where it is.
    const QList<Cell> cells{{"BILL", QStringLiteral("Bill 9999"), true},
                            {"AMOUNT", 12.5, true},
                            {"DATE", vb::makeDate(QDate(2004, 3, 20)), true},
                            {"AMOUNT", kOwnAmount, false}};
    const auto fresh = [&](qint64& first, qint64& march, QString& key, QString& otherKey, QStringList& otherRows) {
        // Results go out through references because the fatal assertions below need a function
        // returning void.
        exec(QStringLiteral("DELETE FROM [BILLS]"));
        first = startSeries(QDate(2004, 1, 18), kOwnAmount);
        const qint64 other = insert(QStringLiteral("BILLS"), {{"DATE", at(2004, 1, 3)},
                                                              {"BILL", "Bill 9999"},
                                                              {"AMOUNT", 99},
                                                              {"FixedAmount", true},
                                                              {"PeriodMonth", 1}});
        // startSeries() always writes "Wasser", so this series is built by hand. Text and stored
        // amount are set to match the row just inserted.
        SeriesRecord r = record(other, QDate(2004, 1, 3), 99);
        r.text = r.oldText = QStringLiteral("Bill 9999");
        r.storedAmount = 99;
        r.startsSeries = true;
        auto db = dao::Engine::instance().openDatabase(dataPath);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(diary::series::rebuildSeries(*db, r, today).ok());
        march = idOn(QDate(2004, 3, 18), kOwnAmount);
        key = keyOf(first);
        otherKey = keyOf(other);
        otherRows = rowsOf(otherKey);
    };
    // The first occurrence's amount changes afterwards.
    const auto saveFirst = [&](qint64 first) {
        auto db = dao::Engine::instance().openDatabase(dataPath);
        ASSERT_TRUE(db.ok());
        const auto plan = diary::series::planSeries(*db, record(first, QDate(2004, 1, 18), 55), today);
        ASSERT_TRUE(plan.ok());
        EXPECT_FALSE(plan->asks());
        ASSERT_TRUE(diary::series::applySeriesPlan(*db, *plan).ok());
    };
    for (const data::SeriesRowWrite path : data::kSeriesRowWrites) {
        SCOPED_TRACE(static_cast<int>(path));
        switch (path) {
        case data::SeriesRowWrite::GridCell:
            for (const Cell& cell : cells) {
                SCOPED_TRACE(cell.field);
                qint64 first = 0, march = 0;
                QString key, otherKey;
                QStringList otherRows;
                fresh(first, march, key, otherKey, otherRows);
                common::RecordsetModel grid;
                ASSERT_TRUE(grid.setSource({dataPath, QStringLiteral("BILLS"), {QStringLiteral("BILLS"), {}}}).ok());
                // The grid gets a single column, so column 0 in the write below is the field under
                // test.
                common::GridColumn column;
                column.field = QLatin1String(cell.field);
                grid.setColumns({column});
                ASSERT_TRUE(grid.writeCell(grid.rowOfId(march), 0, cell.value).ok());
                const QList<QVariantMap> written = testdb::rows(
                    dataPath, QStringLiteral("SELECT [SeriesKey],[PeriodMonth] FROM [BILLS] WHERE [ID]=?"), {march});
                ASSERT_EQ(written.size(), 1);
                // A row that has left its series has no key and a period of 0, like a single
                // entry. A row that stays keeps both.
                EXPECT_EQ(written.at(0).value("SERIESKEY").toString(), cell.leaves ? QString() : key);
                EXPECT_EQ(written.at(0).value("PERIODMONTH").toInt(), cell.leaves ? 0 : 1);
                saveFirst(first);
                if (cell.leaves) {
                    // The written row itself is excluded, because after a change of text or amount
                    // it still stands on 18 March. Any other row on that date would be one the
                    // series had written again.
                    EXPECT_TRUE(testdb::rows(dataPath,
                                             QStringLiteral("SELECT [ID] FROM [BILLS] WHERE [DATE]=? AND [ID]<>?"),
                                             {vb::makeDate(QDate(2004, 3, 18)), march})
                                    .isEmpty())
                        << "the series wrote its old date again";
                } else {
                    // Only a row still in the series follows the save from 40 to 55, so finding it
                    // with the new amount proves that it stayed.
                    EXPECT_NE(idOn(QDate(2004, 3, 18), 55), 0) << "a cell left as it was keeps the row in its series";
                }
                EXPECT_NE(idOn(QDate(2004, 4, 18), 55), 0);
                EXPECT_EQ(rowsOf(otherKey), otherRows) << "the series whose text was typed";
            }
            break;
        case data::SeriesRowWrite::Replicate: {
            qint64 first = 0, march = 0;
            QString key, otherKey;
            QStringList otherRows;
            fresh(first, march, key, otherKey, otherRows);
            const QStringList own = rowsOf(key);
            diary::frmRecord& form = open("B", march);
            {
                testsupport::ScriptedAnswers script;
                script.answer(Answer::Yes);
                form.cmdReplicate_Click();
            }
            // The key has to be read while the form is still open. The form then stands on the
            // copy, which the check against march confirms.
            const qint64 copy = form.dtaData.currentKey();
            close();
            ASSERT_NE(copy, march);
            EXPECT_NE(keyOf(copy), key) << "a series of its own until its save joins";
            // The copy must not show up under the old key, and the original rows must be
            // unchanged.
            EXPECT_EQ(rowsOf(key), own);
            break;
        }
        case data::SeriesRowWrite::ExchangeImport: {
            qint64 first = 0, march = 0;
            QString key, otherKey;
            QStringList otherRows;
            fresh(first, march, key, otherKey, otherRows);
            const QStringList own = rowsOf(key);
            auto db = dao::Engine::instance().openDatabase(dataPath);
            ASSERT_TRUE(db.ok());
            // A weekly appointment on Monday 5 January. The row imported next has the same text
            // and time and falls on 12 January, exactly where this series would have its next
            // occurrence.
            exec(QStringLiteral("INSERT INTO [APPOINTMENTS] ([DATE],[APPOINTMENT],[APPTIME],[PeriodDays]) VALUES "
                                "(?,'Swim','03:00 pm',7)"),
                 {at(2004, 1, 5)});
            const exchange::DiaryImport done = exchange::importAppointments(
                *db, {{1,
                       {QStringLiteral("12/01/2004"), QStringLiteral("Mon"), QStringLiteral("03:00 pm"),
                        QStringLiteral("Swim"), QStringLiteral("No"), QStringLiteral("No")},
                       QDate(2004, 1, 12),
                       {}}});
            ASSERT_TRUE(done.status.ok());
            // The import must add the row as a single entry, with no period and no week number,
            // and not tie it to the weekly series it resembles.
            EXPECT_EQ(done.added, 1);
            EXPECT_EQ(testdb::rows(dataPath,
                                   QStringLiteral("SELECT [ID] FROM [APPOINTMENTS] WHERE [DATE]=? AND "
                                                  "[PeriodDays]=0 AND [WeekNum] IS NULL"),
                                   {at(2004, 1, 12)})
                          .size(),
                      1)
                << "a row of no series";
            EXPECT_EQ(rowsOf(key), own);
            break;
        }
        }
    }
}
