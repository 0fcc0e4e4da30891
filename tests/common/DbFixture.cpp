/*
 * Gives database tests a clean set of program globals and thin helpers for creating, filling and
 * querying files in the test's own home. A test first makes a database, which also registers its
 * path in the globals, and then passes the returned path to the other helpers.
 */
#include "DbFixture.h"

#include "data/Globals.h"
#include "dbsupport/DbFiles.h"

#include <QDir>
#include <gtest/gtest.h>

namespace commontest {

void DbFixture::SetUp()
{
    TempHomeTest::SetUp();
    // Every test starts from the program's defaults.
    data::appGlobals() = data::AppGlobals{};
    // Has to follow the reset above, which would wipe the path again.
    data::appGlobals().IniPath = homeFile(QStringLiteral("zeltoreminder.ini"));
}

QString DbFixture::makeDatabase(data::DatabaseFile file)
{
    const data::FileSchema& schema = data::fileSchema(file);
    const QString path =
        homeFile(QString::fromLatin1(schema.defaultFileName.data(), qsizetype(schema.defaultFileName.size())));
    testdb::makeDatabase(path, file);
    data::appGlobals().databasePath(file) = path;
    return path;
}

qint64 DbFixture::insert(const QString& path, const QString& table, Row row)
{
    return testdb::insert(path, table, row);
}

QList<QVariantMap> DbFixture::rows(const QString& path, const QString& sql, const QVariantList& params)
{
    return testdb::rows(path, sql, params);
}

// An unopened database, a failed query and an empty result all give an invalid QVariant, so a test
// cannot tell them apart.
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
    // UTC keeps midnight free of the machine's time zone and clock changes.
    return QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0), Qt::UTC);
}

} // namespace commontest
