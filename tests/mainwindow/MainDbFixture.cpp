#include "MainDbFixture.h"

#include "data/SchemaTables.h"
#include "data/TableCreator.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace mainwindowtest {

namespace {

// Every table of ZELTO.MDB, made once per test program and copied for each test.
QString emptyMainDatabase()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("ZELTO.MDB"));
        auto created = dao::Engine::instance().createDatabase(file);
        if (!created)
            return QString();
        auto defs = created->tableDefs();
        if (!defs)
            return QString();
        for (const data::TableSpec& spec : data::fileSchema(data::DatabaseFile::Main).tables) {
            auto def = data::createTableDef(spec, [] { return false; });
            if (!def || !defs->append(*def).ok())
                return QString();
        }
        return created->close().ok() ? file : QString();
    }();
    return path;
}

QString insertSql(const QString& table, const Row& row, QVariantList& values)
{
    QStringList names;
    QStringList marks;
    for (const auto& [name, value] : row) {
        names << u'[' + name + u']';
        marks << QStringLiteral("?");
        values << value;
    }
    return QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u','));
}

} // namespace

void MainDbFixture::SetUp()
{
    TempHomeTest::SetUp();
    data::appGlobals() = data::AppGlobals{};
    data::appGlobals().IniPath = homeFile(QStringLiteral("zeltoreminder.ini"));
    data::appGlobals().ShortDateFormat = QStringLiteral("mm/dd/yyyy");
    data::appGlobals().DateDisplay = QStringLiteral("mm/dd/yyyy");

    m_dataPath = homeFile(QStringLiteral("ZELTO.MDB"));
    const QString empty = emptyMainDatabase();
    ASSERT_FALSE(empty.isEmpty()) << "cannot make the database";
    ASSERT_TRUE(QFile::copy(empty, m_dataPath));
    QFile(m_dataPath).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    data::appGlobals().DataPath = m_dataPath;
}

qint64 MainDbFixture::insert(const QString& table, const Row& row)
{
    auto db = dao::Engine::instance().openDatabase(m_dataPath);
    if (!db) {
        ADD_FAILURE() << "cannot open the database";
        return -1;
    }
    QVariantList values;
    const dao::Status s = db->execute(insertSql(table, row, values), values);
    EXPECT_TRUE(s.ok()) << table.toStdString() << ": "
                        << (s.ok() ? std::string() : s.error().description.toStdString());
    return db->lastInsertRowId();
}

void MainDbFixture::insertAll(const QString& table, const QList<Row>& rows)
{
    auto db = dao::Engine::instance().openDatabase(m_dataPath);
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE(db->beginTrans().ok());
    for (const Row& row : rows) {
        QVariantList values;
        const dao::Status s = db->execute(insertSql(table, row, values), values);
        ASSERT_TRUE(s.ok()) << table.toStdString() << ": " << s.error().description.toStdString();
    }
    ASSERT_TRUE(db->commitTrans().ok());
}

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

QDateTime at(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

} // namespace mainwindowtest
