#pragma once

#include "platform/dao/Dao.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// Services every database file's rebuild rests on: the schema version table, the two hooks around the schema
// pass, the test-mode switch, the report of a construction error and the rebuild's temporary file.
namespace data {

// ---- Schema version table ----

// The one-row table that records the schema version of a file. Its name holds a space.
inline constexpr char kVersionTable[] = "Database Info";
inline constexpr char kVersionField[] = "Version";

// How the version procedures open a file: shared with no password, or (the journal and the password vault)
// exclusively with the file's connect text.
struct VersionAccess
{
    bool exclusive = false;
    QString connect;
};

// The version recorded in the file at `path`. 0 for a missing file, a file without the version table, an
// empty table, a Null or a value outside 16 bits. A file that cannot be read (held by another program, no
// permission, not one of ours, wrong password, damaged) is an error, never taken for version 0: a rebuild
// started on such a reading could overwrite a file that is only busy.
[[nodiscard]] dao::Result<std::int16_t> GetDatabaseVersion(const QString& path);
[[nodiscard]] dao::Result<std::int16_t> GetProtectedDatabaseVersion(const QString& path, const QString& connect);
[[nodiscard]] dao::Result<std::int16_t> readDatabaseVersion(const QString& path, const VersionAccess& access);
// The same, read through a connection already open to the file.
[[nodiscard]] dao::Result<std::int16_t> readDatabaseVersion(dao::Database& db);

// True for a version that cannot be read because the file is busy, not ours, or closed to us: such a file is
// never rebuilt. Any other failure (a damaged file) reads as version 0 and goes to the rebuild's repair.
[[nodiscard]] bool versionReadRefused(int errorNumber);

// Writes the version into every row of the file's version table, creating the table (with one row) when it is
// missing. A missing file is not created (3024). Every failure is returned, so a caller never reports a
// version as written when it was not.
[[nodiscard]] dao::Status SetDatabaseVersion(const QString& path, std::int16_t version);
[[nodiscard]] dao::Status SetProtectedDatabaseVersion(const QString& path, std::int16_t version,
                                                      const QString& connect);
[[nodiscard]] dao::Status writeDatabaseVersion(const QString& path, std::int16_t version, const VersionAccess& access);
// The same on a database that is already open (the rebuild's temporary copy).
[[nodiscard]] dao::Status writeDatabaseVersion(dao::Database& db, std::int16_t version);

// ---- Hooks around the schema pass ----

// The places for upgrade work that depends on the old and the new version. BeforeUpdate sees the temporary
// copy before anything in it is touched, AfterUpdate with every table in its final form. Returning false stops
// the rebuild without writing anything back. Neither has work to do in this build.
[[nodiscard]] bool BeforeUpdate(dao::Database& db, std::int16_t oldVersion, std::int16_t newVersion);
[[nodiscard]] bool AfterUpdate(dao::Database& db, std::int16_t oldVersion, std::int16_t newVersion);

// Committed writes of every connection are visible at once, so there is no read cache to refresh.
void RefreshDbCache();

// An ORDER BY term that puts appointment times in the order of the day: "12:55 am" before "01:23 am" before
// "08:00 am" before "02:00 pm"; a 24-hour "14:30" counts as such, and a text that is no time ("All Day",
// empty) comes first. The bare text would sort "02:00 pm" before "08:00 am".
[[nodiscard]] QString appTimeOrder(const QString& field = QStringLiteral("[APPTIME]"));

// Runs `sql` with its bound `params` as a read-only snapshot and hands each row to `each`, in order; the first
// failure is returned and ends the walk.
[[nodiscard]] dao::Status forEachRow(dao::Database& db, const QString& sql, const QVariantList& params,
                                     const std::function<void(const dao::Recordset&)>& each);

// Runs a statement for each share of `ids` the engine binds at once: `each` is given the share's "?,?,..." marks
// for an IN list and its values. The first failure is returned and ends the walk.
[[nodiscard]] dao::Status
forEachIdShare(const QList<qint64>& ids,
               const std::function<dao::Status(const QString& marks, const QVariantList& params)>& each);

// ---- Test mode ----

// "/TESTDB" anywhere in the program's arguments (not its own path), letter case ignored: table creators then
// skip a field or index that fails instead of failing the rebuild of their file.
[[nodiscard]] bool IsTestDbMode();
[[nodiscard]] bool isTestDbMode(const QStringList& arguments);

// ---- Construction error report ----

// The file the latest logged report is written to, in the app home.
inline constexpr char kDatabaseErrorLog[] = "DBERROR.LOG";

// Shows "Error in <procedure>: <number>" and the error's description in a stop box. When the engine's error
// list holds two or more errors, the last of them being this one, the list is first written to DBERROR.LOG
// (replacing an older log) and the box names the log. A log that cannot be written leaves the older one as it
// was; the box still shows, without naming the log. Returns when the box is closed.
void ReportDatabaseError(const dao::Error& error, const QString& procedureName);
void ReportDatabaseError(const dao::Error& error, const QString& procedureName, const QDateTime& now);

// ---- Temporary file ----

// Error number of a temporary file that cannot be made.
inline constexpr int kPathFileAccessError = 75;

// A new, empty, uniquely named file in a folder of its own, made for it in the app home and open to its owner
// only, so that no other user can plant the engine's companion files (".lock", "-journal") beside it: the first
// three characters of the prefix, a unique part and the three-character extension ".TMP". The caller removes
// it with RemoveTempFile.
[[nodiscard]] dao::Result<QString> MakeTempFileName(const QString& prefix);
// Removes a file of MakeTempFileName with everything beside it and its folder.
void RemoveTempFile(const QString& path);
// Removes what runs that were killed left in `folder`: the folders of MakeTempFileName, and the save copies
// (".<name>.MDB.XXXXXX") of password files, the copies a change of their key was writing ("<name>.MDB.rekey") and
// of its record (".ADMINKEY.DAT.XXXXXX"), of files that no program is writing now.
void RemoveLeftoverTempFiles(const QString& folder);
// Removes the drafts (".<NAME>.TXT.XXXXXX") that killed exports of exchange files left in the app home `folder`,
// each as large as its file; a draft an export is writing now stays.
void RemoveLeftoverExchangeDrafts(const QString& folder);

} // namespace data
