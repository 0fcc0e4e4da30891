#include "DbFixture.h"

#include "data/Globals.h"
#include "data/TableCreator.h"

#include <QDir>
#include <gtest/gtest.h>

namespace commontest {

void DbFixture::SetUp()
{
    TempHomeTest::SetUp();
    // Every test starts from the program's defaults.
    data::appGlobals() = data::AppGlobals{};
    data::appGlobals().IniPath = homeFile(QStringLiteral("zeltoreminder.ini"));
}

QString DbFixture::makeDatabase(data::DatabaseFile file)
{
    const data::FileSchema& schema = data::fileSchema(file);
    const QString path =
        homeFile(QString::fromLatin1(schema.defaultFileName.data(), qsizetype(schema.defaultFileName.size())));
    auto created = dao::Engine::instance().createDatabase(path);
    if (!created) {
        ADD_FAILURE() << "cannot create " << path.toStdString() << ": " << created.error().description.toStdString();
        return path;
    }
    auto defs = created->tableDefs();
    if (!defs) {
        ADD_FAILURE() << "no table definitions in " << path.toStdString();
        return path;
    }
    for (const data::TableSpec& spec : schema.tables) {
        auto def = data::createTableDef(spec, [] { return false; });
        if (!def) {
            ADD_FAILURE() << "table definition " << spec.name << ": " << def.error().description.toStdString();
            continue;
        }
        const dao::Status appended = defs->append(*def);
        EXPECT_TRUE(appended.ok()) << spec.name << ": " << appended.number();
    }
    EXPECT_TRUE(created->close().ok());
    data::appGlobals().databasePath(file) = path;
    return path;
}

qint64 DbFixture::insert(const QString& path, const QString& table, Row row)
{
    auto db = dao::Engine::instance().openDatabase(path);
    if (!db) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return -1;
    }
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (const auto& [name, value] : row) {
        names << u'[' + name + u']';
        marks << QStringLiteral("?");
        values << value;
    }
    const dao::Status s = db->execute(
        QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u',')), values);
    EXPECT_TRUE(s.ok()) << table.toStdString() << ": "
                        << (s.ok() ? std::string() : s.error().description.toStdString());
    return db->lastInsertRowId();
}

QList<QVariantMap> DbFixture::rows(const QString& path, const QString& sql, const QVariantList& params)
{
    QList<QVariantMap> out;
    auto db = dao::Engine::instance().openDatabase(path);
    if (!db) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return out;
    }
    auto rs = db->openRecordset(sql, dao::RecordsetType::Snapshot, params);
    if (!rs) {
        ADD_FAILURE() << sql.toStdString() << ": " << rs.error().description.toStdString();
        return out;
    }
    if (rs->recordCount() == 0 || !rs->moveFirst().ok())
        return out;
    while (!rs->eof()) {
        QVariantMap row;
        for (int i = 0; i < rs->fieldCount(); ++i)
            row.insert(rs->fieldName(i).toUpper(), rs->value(i).valueOr(QVariant()));
        out << row;
        if (!rs->moveNext().ok())
            break;
    }
    return out;
}

QVariant DbFixture::scalar(const QString& path, const QString& sql, const QVariantList& params)
{
    auto db = dao::Engine::instance().openDatabase(path);
    if (!db)
        return {};
    auto rs = db->openRecordset(sql, dao::RecordsetType::Snapshot, params);
    if (!rs || rs->recordCount() == 0)
        return {};
    return rs->value(0).valueOr(QVariant());
}

QDateTime day(int year, int month, int dayOfMonth)
{
    return QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0), Qt::UTC);
}

} // namespace commontest
