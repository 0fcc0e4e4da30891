#pragma once

#include "data/SchemaTables.h"
#include "dbsupport/DbFiles.h"
#include "platform/dao/Dao.h"
#include "support/TempHome.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <utility>

namespace startuptest {

using testdb::Row;

// A fresh app home, the program's default running values with IniPath there, and helpers for its files.
class StartupFixture : public testsupport::TempHomeTest
{
protected:
    void SetUp() override;

    // A file of the schema's tables at its default name in the app home; its path goes into the globals.
    QString makeDatabase(data::DatabaseFile file);
    qint64 insert(const QString& path, const QString& table, const Row& row, const QString& connect = {});
    QList<QVariantMap> rows(const QString& path, const QString& sql, const QString& connect = {});

    QString iniPath() const { return homeFile(QStringLiteral("zeltoreminder.ini")); }
    // A key of the settings file; nullopt-like "<missing>" when absent.
    QString ini(const QString& key, const QString& section = QStringLiteral("Settings")) const;
    void setIni(const QString& key, const QString& value, const QString& section = QStringLiteral("Settings")) const;
    // The keys of a section in file order.
    QStringList iniKeys(const QString& section) const;
};

inline const QString kMissing = QStringLiteral("<missing>");

} // namespace startuptest
