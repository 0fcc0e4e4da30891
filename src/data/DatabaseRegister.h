#pragma once

#include "data/EngineIndexes.h"
#include "data/ProgramAdditions.h"
#include "data/SchemaTables.h"

#include <QString>
#include <span>

// The thirteen database files and what their rebuilds differ in.
namespace data {

// The database password of the journal and the password vault when the setting holds none.
inline constexpr char kDefaultDatabasePassword[] = "QOVELDSN";

// The connect text that opens a password file: ";pwd=" followed directly by the password.
[[nodiscard]] QString connectText(const QString& password);

// The date shown for the backup offered in the restore question.
enum class BackupDateStyle {
    GeneralDateTime, // date and time in the system's general form
    ShortDate,       // the date alone, in ShortDateFormat
};

// One file as its rebuild sees it.
struct DatabaseFileSpec
{
    QString fileName;                                 // default name in the app home
    QString pathKey;                                  // key of section Settings that holds the full path
    std::span<const TableSpec> tables;                // definition order: appended, decided and rebuilt in this order
    std::span<const EngineIndexSpec> engineIndexes{}; // made again after the tables
    // What the program adds beyond `tables` at first use: kept by the rebuild with its values.
    std::vector<ProgramAddition> additions{};
    // ";pwd=..." for a password file; empty for the others. A password file's version is read and written
    // through an exclusive opening with this text.
    QString connect;
    BackupDateStyle backupDateStyle = BackupDateStyle::GeneralDateTime;
    // The main database alone shows a construction-error box before the error report.
    bool constructionErrorBox = false;

    [[nodiscard]] bool isProtected() const { return !connect.isEmpty(); }
};

// A file of the register; `password` is used by the two password files only.
[[nodiscard]] DatabaseFileSpec databaseFileSpec(DatabaseFile file, const QString& password);
// The same with the password in force (AppGlobals::DatabasePassword).
[[nodiscard]] DatabaseFileSpec databaseFileSpec(DatabaseFile file);

// The settings key that may hold another password for the two password files; when it is missing or
// empty the built-in default stands. The key is read only, never written by the program.
inline constexpr char kDatabasePasswordKey[] = "DatabasePassword";
[[nodiscard]] QString databasePasswordSetting(const QString& iniPath);

} // namespace data
