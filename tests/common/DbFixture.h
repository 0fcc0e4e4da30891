#pragma once

#include "data/SchemaTables.h"
#include "dbsupport/DbFiles.h"
#include "platform/dao/Dao.h"
#include "support/TempHome.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <utility>

namespace commontest {

using testdb::Row;

// A fresh app home with database files made from the program's own table definitions.
class DbFixture : public testsupport::TempHomeTest
{
protected:
    void SetUp() override;

    // A new file in the app home with every table of the file's schema; its path goes into the globals.
    QString makeDatabase(data::DatabaseFile file);
    // Adds a row and returns its row id (the counter of a counter table).
    qint64 insert(const QString& path, const QString& table, Row row);
    // Values of the rows a query returns, each row a map of field name to value.
    QList<QVariantMap> rows(const QString& path, const QString& sql, const QVariantList& params = {});
    // The single value of a one-row, one-column query.
    QVariant scalar(const QString& path, const QString& sql, const QVariantList& params = {});
};

// A date value at midnight.
QDateTime day(int year, int month, int dayOfMonth);

} // namespace commontest
