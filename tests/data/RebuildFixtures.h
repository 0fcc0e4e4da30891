#pragma once

#include "data/CreateDatabase.h"
#include "data/SchemaTables.h"
#include "platform/dao/Dao.h"
#include "support/TempHome.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <span>

namespace rebuildtest {

// A small file as an older build left it: "Things" changes in the current build, "Keep" does not, "Gone" is
// no longer defined.
std::span<const data::TableSpec> oldTables();
// The current build's tables: "Keep" unchanged, "Things" with new types and sizes, "Added" new.
std::span<const data::TableSpec> newTables();

// A register entry for test tables; `mainBox` gives it the main database's construction-error box.
data::DatabaseFileSpec fileSpec(std::span<const data::TableSpec> tables, bool mainBox = false,
                                const QString& connect = {});

// Creates a file with the old tables and their rows (see the .cpp), version 280, without going through the
// rebuild. `connect` makes it a password file.
void writeOldFile(const QString& path, const QString& connect = {});

// The rows of a table ordered by its first field, each row's values in field order; a missing table gives
// an empty list and a test failure.
QList<QVariantList> rows(const QString& path, const QString& table, const QString& connect = {});
QStringList tableNames(const QString& path, const QString& connect = {});

// Makes a file that the engine's check finds damaged beyond salvage: our header, then noise.
void writeWreckedFile(const QString& path);
// The old file with many more "Things" rows, whose last pages are then damaged: the check fails, but most of
// the file can still be read.
void writeDamagedFile(const QString& path);

// Each test gets its own app home and its own temporary folder, so leftovers of a rebuild can be seen.
class RebuildTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString dbPath(const QString& name = QStringLiteral("ZELTO.MDB")) const { return homeFile(name); }
    // What is left in the temporary folder.
    QStringList tempEntries() const;

private:
    QTemporaryDir m_temp;
    QByteArray m_previousTmp;
    bool m_hadTmp = false;
};

} // namespace rebuildtest
