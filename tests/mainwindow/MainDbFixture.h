#pragma once

#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "platform/dao/Dao.h"
#include "support/TempHome.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

namespace mainwindowtest {

using testdb::Row;

// A fresh app home holding a ZELTO.MDB made from the program's own table definitions, and program globals reset
// to their defaults with that file as DataPath.
class MainDbFixture : public testsupport::TempHomeTest
{
protected:
    void SetUp() override;

    QString dataPath() const { return m_dataPath; }
    // Adds a row; returns its counter.
    qint64 insert(const QString& table, const Row& row);
    // Adds rows in one transaction.
    void insertAll(const QString& table, const QList<Row>& rows);
    // The values of one field over the rows of a query, as text.
    QStringList column(const data::SqlQuery& query, const QString& field);

private:
    QString m_dataPath;
};

QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

} // namespace mainwindowtest
