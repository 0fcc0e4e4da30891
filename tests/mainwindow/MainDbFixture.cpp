/*
 * Gives every test its own copy of an empty main database and resets the program's globals so that
 * they point to it. SetUp does this before the test body runs. The helpers then open the database
 * by its path on each call and share no connection with one another.
 */
#include "MainDbFixture.h"

#include "data/SchemaTables.h"
#include "dbsupport/DbFiles.h"

#include <QFile>
#include <gtest/gtest.h>

namespace mainwindowtest {

void MainDbFixture::SetUp()
{
    // Must come first, since homeFile needs the temporary home.
    TempHomeTest::SetUp();
    // The globals outlive a single test, so whatever the previous one left is dropped here.
    data::appGlobals() = data::AppGlobals{};
    data::appGlobals().IniPath = homeFile(QStringLiteral("zeltoreminder.ini"));
    data::appGlobals().ShortDateFormat = QStringLiteral("mm/dd/yyyy");
    data::appGlobals().DateDisplay = QStringLiteral("mm/dd/yyyy");

    m_dataPath = homeFile(QStringLiteral("ZELTO.MDB"));
    const QString empty = testdb::emptyMainDatabase();
    ASSERT_FALSE(empty.isEmpty()) << "cannot make the database";
    ASSERT_TRUE(QFile::copy(empty, m_dataPath));
    // QFile::copy takes over the permissions of its source, and the tests need to write to the
    // copy.
    QFile(m_dataPath).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    data::appGlobals().DataPath = m_dataPath;
}

qint64 MainDbFixture::insert(const QString& table, const Row& row)
{
    return testdb::insert(m_dataPath, table, row);
}

// A row that fails returns from here before commitTrans is reached.
void MainDbFixture::insertAll(const QString& table, const QList<Row>& rows)
{
    auto db = dao::Engine::instance().openDatabase(m_dataPath);
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE(db->beginTrans().ok());
    for (const Row& row : rows) {
        QVariantList values;
        const dao::Status s = db->execute(testdb::insertSql(table, row, values), values);
        ASSERT_TRUE(s.ok()) << table.toStdString() << ": " << s.error().description.toStdString();
    }
    ASSERT_TRUE(db->commitTrans().ok());
}

// An empty list can mean no rows or an error; an error also marks the test as failed. ADD_FAILURE
// is used because the ASSERT macros cannot return a value.
QStringList MainDbFixture::column(const data::SqlQuery& query, const QString& field)
{
    QStringList out;
    auto db = dao::Engine::instance().openDatabase(m_dataPath);
    if (!db) {
        ADD_FAILURE() << "cannot open the database";
        return out;
    }
    auto rs = db->openRecordset(query.sql, dao::RecordsetType::Snapshot, query.params);
    if (!rs) {
        ADD_FAILURE() << query.sql.toStdString() << ": " << rs.error().description.toStdString();
        return out;
    }
    if (rs->recordCount() == 0 || !rs->moveFirst().ok())
        return out;
    while (!rs->eof()) {
        out << rs->get(field).toString();
        if (!rs->moveNext().ok())
            break;
    }
    return out;
}

// UTC has no clock changes, so each time given here exists exactly once.
QDateTime at(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

} // namespace mainwindowtest
