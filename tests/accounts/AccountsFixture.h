#pragma once

#include "data/SchemaTables.h"
#include "dbsupport/DbFiles.h"
#include "support/TempHome.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace accountstest {

using testdb::Row;

// A fresh app home with ACCOUNTS.MDB and CONTACTS.MDB made from the program's own table definitions, their
// paths in the globals.
class AccountsFixture : public testsupport::TempHomeTest
{
protected:
    void SetUp() override;

    qint64 insert(const QString& path, const QString& table, const Row& row)
    {
        return testdb::insert(path, table, row);
    }
    QList<QVariantMap> rows(const QString& path, const QString& sql, const QVariantList& params = {})
    {
        return testdb::rows(path, sql, params);
    }
    // A bill row; the other fields take their defaults.
    qint64 addBill(const QString& vendor, const QString& total, bool paid = false, const QString& account = {});
    qint64 addContact(const QString& sortName);
    int count(const QString& path, const QString& table);
    // A picture of one colour in the app home, of the shipped backgrounds' size.
    void writePicture(const QString& name, const QColor& colour);

    QString m_accounts;
    QString m_contacts;
};

} // namespace accountstest
