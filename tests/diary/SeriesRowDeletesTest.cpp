// An occurrence deleted by any of the program's ways of deleting a row of a series stays deleted when an earlier
// occurrence is saved again, and another series of the same text keeps every row.
#include "data/SeriesRowDeletes.h"

#include "DiaryFixture.h"
#include "common/DataGridModel.h"
#include "common/StartupPasses.h"
#include "diary/frmRecord.h"
#include "diary/series/SeriesWriter.h"
#include "platform/VbRuntime.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

using dialogs::Answer;
using diary::series::Kind;
using diary::series::SeriesRecord;
using diarytest::at;

namespace {

constexpr double kOwnAmount = 40;

class SeriesRowDeletesTest : public diarytest::DiaryFixture
{
protected:
    // A monthly bill "Wasser" written as the editor's save writes a new series.
    qint64 startSeries(QDate date, double amount)
    {
        const qint64 id = insert(QStringLiteral("BILLS"), {{"DATE", vb::makeDate(date)},
                                                           {"BILL", "Wasser"},
                                                           {"AMOUNT", amount},
                                                           {"FixedAmount", true},
                                                           {"PeriodMonth", 1}});
        SeriesRecord r = record(id, date, amount);
        r.startsSeries = true;
        auto db = dao::Engine::instance().openDatabase(dataPath);
        EXPECT_TRUE(db.ok());
        const dao::Status s = diary::series::rebuildSeries(*db, r, today);
        EXPECT_TRUE(s.ok()) << (s ? "" : s.error().description.toStdString());
        return id;
    }

    static SeriesRecord record(qint64 id, QDate date, double amount)
    {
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
        return found.isEmpty() ? 0 : found.at(0).value("ID").toLongLong();
    }

    QStringList rowsOf(const QString& key)
    {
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
        EXPECT_TRUE(db.ok());
        const dao::Result<QString> key = diary::series::seriesKeyOf(*db, Kind::Bill, id);
        EXPECT_TRUE(key.ok());
        return key ? *key : QString();
    }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        auto db = dao::Engine::instance().openDatabase(dataPath);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(db->execute(sql, params).ok()) << sql.toStdString();
    }

    void deleteFromGrid(qint64 id)
    {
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
            testsupport::ScriptedAnswers script;
            script.answer(Answer::Yes).answer(series);
            form.cmdDelete_Click();
            ASSERT_EQ(script.calls().size(), 2u) << "the delete question and the series' question";
        }
        close();
    }

    void deleteBy(data::SeriesRowDelete path, qint64 id)
    {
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
            exec(QStringLiteral("UPDATE [BILLS] SET [Delete]=-1 WHERE [ID]=?"), {id});
            ASSERT_TRUE(common::PurgeDeletedEntries(dataPath, 30, QDate(2004, 6, 1)).ok());
            return;
        }
        case data::SeriesRowDelete::OtherProgram:
            exec(QStringLiteral("DELETE FROM [BILLS] WHERE [ID]=?"), {id});
            return;
        }
        FAIL() << "a way of deleting without a driver";
    }

    const QDate today{2003, 12, 17};
};

} // namespace

TEST_F(SeriesRowDeletesTest, EveryWayOfDeletingAnOccurrenceKeepsItDeletedThroughALaterSave)
{
    for (const data::SeriesRowDelete path : data::kSeriesRowDeletes) {
        SCOPED_TRACE(static_cast<int>(path));
        exec(QStringLiteral("DELETE FROM [BILLS]"));
        const qint64 first = startSeries(QDate(2004, 1, 18), kOwnAmount);
        const qint64 other = startSeries(QDate(2004, 1, 3), 99);
        const QString otherKey = keyOf(other);
        const QStringList otherRows = rowsOf(otherKey);
        ASSERT_EQ(otherRows.size(), 13) << "up to the first past the end of next year";
        const qint64 march = idOn(QDate(2004, 3, 18), kOwnAmount);
        ASSERT_NE(march, 0);

        deleteBy(path, march);
        ASSERT_EQ(idOn(QDate(2004, 3, 18), kOwnAmount), 0);

        // The first occurrence's amount changes: its later rows follow, and no question is due.
        auto db = dao::Engine::instance().openDatabase(dataPath);
        ASSERT_TRUE(db.ok());
        const auto plan = diary::series::planSeries(*db, record(first, QDate(2004, 1, 18), 55), today);
        ASSERT_TRUE(plan.ok());
        EXPECT_FALSE(plan->asks());
        ASSERT_TRUE(diary::series::applySeriesPlan(*db, *plan).ok());
        ASSERT_TRUE(db->close().ok());

        const bool fromHere = path == data::SeriesRowDelete::EditorFromHere;
        const QList<QVariantMap> march18 = testdb::rows(
            dataPath, QStringLiteral("SELECT [ID] FROM [BILLS] WHERE [DATE]=?"), {vb::makeDate(QDate(2004, 3, 18))});
        EXPECT_TRUE(march18.isEmpty()) << "the deleted occurrence came back";
        EXPECT_EQ(idOn(QDate(2004, 2, 18), 55) != 0, true);
        EXPECT_EQ(idOn(QDate(2004, 4, 18), 55) != 0, !fromHere) << "the series goes on after the one deleted alone";
        EXPECT_EQ(rowsOf(otherKey), otherRows) << "the other series of the text";
    }
}

// Another program's delete is told from a series whose rule changed on the way: there the save writes the series as
// its rule gives it, as before.
TEST_F(SeriesRowDeletesTest, ASeriesWhoseLaterRowsFollowAnotherRuleIsNotTakenForADeleteElsewhere)
{
    const qint64 first = startSeries(QDate(2004, 1, 18), kOwnAmount);
    exec(QStringLiteral("UPDATE [BILLS] SET [PeriodMonth]=2 WHERE [DATE]>=?"), {vb::makeDate(QDate(2004, 5, 1))});
    exec(QStringLiteral("DELETE FROM [BILLS] WHERE [DATE]=?"), {vb::makeDate(QDate(2004, 6, 18))});
    auto db = dao::Engine::instance().openDatabase(dataPath);
    ASSERT_TRUE(db.ok());
    const auto plan = diary::series::planSeries(*db, record(first, QDate(2004, 1, 18), 55), today);
    ASSERT_TRUE(plan.ok());
    EXPECT_TRUE(plan->leftOut.isEmpty());
    ASSERT_EQ(plan->added.size(), 1);
    EXPECT_EQ(plan->added.at(0).date, QDate(2004, 6, 18));
}
