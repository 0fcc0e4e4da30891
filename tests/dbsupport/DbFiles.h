#pragma once

#include "data/Globals.h"
#include "data/SchemaTables.h"
#include "platform/dao/Database.h"
#include "support/TempHome.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <initializer_list>
#include <utility>

// Database files for tests, made from the program's own table definitions, and plain row access to them.
// Failures are reported to the running test.
namespace testdb {

// One row to insert: field names and values.
using Row = QList<std::pair<QString, QVariant>>;

// A new file at `path` holding every table of the file's schema; `connect` makes a password file.
// Returns false when the file could not be made.
bool makeDatabase(const QString& path, data::DatabaseFile file, const QString& connect = {});

// The books besides the contacts whose names are converted in case (diary, movies, books, music): empty files made
// in `folder` and named in the globals. False when one could not be made.
bool makeNameCaseBooks(const QString& folder);

// Makes the contact book at `path` one from before the contacts' order key: no key field, index or triggers.
// False when it could not be changed.
bool dropContactOrderKey(const QString& path);

// A file of the ZELTO.MDB schema made once per test program, for tests to copy; empty when it cannot be made.
QString emptyMainDatabase();

// "INSERT INTO [table] ([a],[b]) VALUES (?,?)" for the row; its values are appended to `values`.
QString insertSql(const QString& table, const Row& row, QVariantList& values);

// Adds a row through an open connection and returns its row id.
qint64 insert(dao::Database& db, const QString& table, const Row& row);
// The same for fields given by name.
qint64 insert(dao::Database& db, const QString& table, const QVariantMap& fields);

// Adds a row and returns its row id (the counter of a counter table); -1 when the file cannot be opened.
qint64 insert(const QString& path, const QString& table, const Row& row, const QString& connect = {});

// The rows a query returns, each a map of upper-case field name to value.
QList<QVariantMap> rows(const QString& path, const QString& sql, const QVariantList& params = {},
                        const QString& connect = {});

// A temporary app home whose settings name it and fresh database files; the process-wide settings are put back
// after the test.
class DatabaseHomeTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Makes each file in the home and points the settings at it; `keyed` makes the password files with their
    // connect string.
    void makeDatabases(std::initializer_list<data::DatabaseFile> files, bool keyed = false);
    void makeAllDatabases(bool keyed = false);

private:
    data::AppGlobals m_saved;
};

} // namespace testdb
