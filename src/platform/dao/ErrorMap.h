#pragma once

#include "platform/dao/Error.h"

#include <QString>

struct sqlite3;

// Turns failures into numbered errors and records them in the engine's error list.
namespace dao::detail {

namespace Source {
inline constexpr char Engine[] = "DAO.DBEngine";
inline constexpr char Database[] = "DAO.Database";
inline constexpr char Recordset[] = "DAO.Recordset";
inline constexpr char TableDefs[] = "DAO.TableDefs";
inline constexpr char TableDef[] = "DAO.TableDef";
inline constexpr char Fields[] = "DAO.Fields";
inline constexpr char Indexes[] = "DAO.Indexes";
inline constexpr char Storage[] = "SQLite";
} // namespace Source

// Our own text for an error number; `item` names the field, table or file concerned where the text has one.
[[nodiscard]] QString describe(int number, const QString& item = {});

// An error of the layer itself; the engine's list becomes this one error.
[[nodiscard]] Error layerError(int number, const char* source, const QString& item = {});
[[nodiscard]] Error layerErrorText(int number, const char* source, const QString& description);

// The numbered error for a failure of the storage engine, from its extended result code and message.
// `readOnlyConnection` tells a write refused on a connection opened read-only (3027) from a file that
// cannot be written (70). `file` names the database in the texts of a damaged, foreign or busy file.
[[nodiscard]] Error mapStorageError(int extendedCode, const QString& message, const char* source,
                                    bool readOnlyConnection = false, const QString& file = {});

// A failure of the storage engine on `db`: the engine's list becomes its native error, then the numbered one,
// which is returned. `file` defaults to the name of the file `db` has open.
[[nodiscard]] Error storageError(sqlite3* db, int code, const char* source, bool readOnlyConnection = false,
                                 const QString& file = {});
// The same when no connection is at hand (open failures, file errors with an errno).
[[nodiscard]] Error storageErrorText(int code, const QString& message, const char* source);

// An errno from a file operation as a numbered error (70 permission, 61 disk full, 3024 missing, else 3000).
[[nodiscard]] Error fileError(int errnoValue, const char* source, const QString& path);

// Records `error` as the engine's list of one and returns it; for errors from other parts of the layer.
Error record(Error error);

} // namespace dao::detail
