#pragma once

#include "data/Globals.h"
#include "data/SchemaTables.h"
#include "platform/dao/Dao.h"
#include "support/TempHome.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace seedtest {

// An app home whose globals name the thirteen files at their default names; no file exists until asked for.
class SeedTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString pathOf(data::DatabaseFile file) const { return globals.databasePath(file); }
    // Creates the file with all its tables at the current version, through the rebuild routine.
    void createFile(data::DatabaseFile file);
    // Every row of a query, each as field name -> value.
    QList<QVariantMap> rowsOf(data::DatabaseFile file, const QString& sql, const QVariantList& params = {}) const;
    int countOf(data::DatabaseFile file, const QString& table) const;
    void execute(data::DatabaseFile file, const QString& sql, const QVariantList& params = {}) const;

    data::AppGlobals globals;

private:
    int m_busyTimeout = 0;
};

} // namespace seedtest
