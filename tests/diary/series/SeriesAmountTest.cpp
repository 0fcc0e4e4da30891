#include "dbsupport/DbFiles.h"
#include "diary/series/SeriesWriter.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

// A bill's occurrences take its amount as the bill's own row stores it, by the one rule of typed amounts: the text of
// the amount box as the user typed it ("1,299.00") is 1299 in every occurrence, never its first digits.
namespace {

class SeriesAmountTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_path = homeFile(QStringLiteral("ZELTO.MDB"));
        ASSERT_TRUE(testdb::makeDatabase(m_path, data::DatabaseFile::Main));
    }
    QString m_path;
};

TEST_F(SeriesAmountTest, EveryOccurrenceHoldsTheAmountAsTyped)
{
    const struct
    {
        QVariant amount; // as the editor hands it over
        double stored;
    } cases[] = {{QStringLiteral("1,299.00"), 1299},
                 {QStringLiteral("$1,299.50"), 1299.5},
                 {QStringLiteral("12.5"), 12.5},
                 {QString(), 0},
                 {QVariant(), 0},
                 {880.25, 880.25}};
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount.toString().toStdString());
        // A series of its own each: two of one text would be one series.
        const QString text = QStringLiteral("Versicherung %1 ").arg(++number) + c.amount.toString();
        const qint64 id = testdb::insert(m_path, QStringLiteral("BILLS"),
                                         {{QStringLiteral("DATE"), QDateTime(QDate(2027, 1, 15), QTime(0, 0))},
                                          {QStringLiteral("BILL"), text},
                                          {QStringLiteral("AMOUNT"), c.stored},
                                          {QStringLiteral("PeriodMonth"), 1}});
        diary::series::SeriesRecord r;
        r.kind = diary::series::Kind::Bill;
        r.id = id;
        r.date = QDate(2027, 1, 15);
        r.text = text;
        r.rule.periodMonths = 1;
        r.amount = c.amount;
        // The row as stored: the series rebuilt is its own.
        r.storedDate = r.date;
        r.storedRule = r.rule;
        {
            auto db = dao::Engine::instance().openDatabase(m_path);
            ASSERT_TRUE(db.ok());
            ASSERT_TRUE(diary::series::rebuildSeries(*db, r, QDate(2027, 1, 10)).ok());
        }
        const QList<QVariantMap> rows =
            testdb::rows(m_path, QStringLiteral("SELECT [AMOUNT] FROM [BILLS] WHERE [BILL]=? AND [ID]<>?"), {text, id});
        ASSERT_GT(rows.size(), 10);
        for (const QVariantMap& row : rows)
            EXPECT_DOUBLE_EQ(row.value(QStringLiteral("AMOUNT")).toDouble(), c.stored);
    }
}

} // namespace
