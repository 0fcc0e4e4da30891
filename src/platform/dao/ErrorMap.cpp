/*
 * Turns failures of SQLite, of file calls and of the layer itself into Error values carrying a
 * number, a source and a text for the user. describe supplies the text for a number, and
 * mapStorageError chooses the number for an SQLite code, by the message where the code alone is
 * too coarse. The public makers also replace the Engine's error list: layerError, layerErrorText
 * and fileError leave one entry through record, while storageError and storageErrorText leave
 * SQLite's own error followed by the mapped one. In both cases the error returned is the last one
 * in the list. mapStorageError and describe record nothing, so they can be called without
 * disturbing the list.
 */
#include "platform/dao/ErrorMap.h"

#include "platform/dao/DaoTypes.h"
#include "platform/dao/Engine.h"

#include <QFileInfo>
#include <cerrno>
#include <sqlite3.h>

namespace dao::detail {

namespace {

// These four are case labels in describe next to the Err numbers, so none may equal an Err value
// used there: a duplicate label does not compile.
constexpr int kValidationRule = 3317;
constexpr int kIndexExists = 3284;
constexpr int kDiskIo = 3043;
constexpr int kResourcesExceeded = 3035;

// "CHECK constraint failed: len:NAME" -> the tag and the field of one of our named constraints.
bool splitConstraint(const QString& message, QString& tag, QString& field)
{
    // The last ": " is taken, so "CHECK constraint failed: len:NAME" leaves "len:NAME". The colon
    // between tag and field has no space after it and is not matched here.
    const int colon = message.lastIndexOf(QLatin1String(": "));
    if (colon < 0)
        return false;
    const QString name = message.mid(colon + 2).trimmed();
    const int sep = name.indexOf(QLatin1Char(':'));
    // No colon, or nothing before it, means the constraint is not of the tag:field form. The
    // outputs are then left untouched and the caller falls back to the general rule error.
    if (sep <= 0)
        return false;
    tag = name.left(sep);
    field = name.mid(sep + 1);
    return true;
}

// "UNIQUE constraint failed: T.A, T.B" -> "T.A, T.B".
QString afterColon(const QString& message)
{
    // The first ": " is used here, unlike in splitConstraint, so that everything after SQLite's
    // prefix is kept even when it contains another ": ". A message without one gives an empty
    // text.
    const int colon = message.indexOf(QLatin1String(": "));
    return colon < 0 ? QString() : message.mid(colon + 2).trimmed();
}

} // namespace

// Builds the user's text for a number. What `item` means depends on the number: a file, table,
// field or index name, or a free text. Numbers whose text has no place for it ignore it, and some
// have a second wording for an empty item. A number added to the layer needs a case here, else it
// gets the general text of the default.
QString describe(int number, const QString& item)
{
    switch (number) {
    case Err::PermissionDenied:
        return item.isEmpty() ? QStringLiteral("Permission denied.")
                              : QStringLiteral("Permission denied: the file '%1' cannot be changed.").arg(item);
    case Err::DiskFull:
        return QStringLiteral("Disk full.");
    case Err::OutOfMemory:
        return QStringLiteral("Out of memory.");
    case Err::InvalidArgument:
        return item.isEmpty() ? QStringLiteral("Invalid argument.") : QStringLiteral("Invalid argument: %1.").arg(item);
    case Err::TableExists:
        return QStringLiteral("The table '%1' already exists.").arg(item);
    case Err::UpdateWithoutEdit:
        return QStringLiteral("Update or CancelUpdate was called without AddNew or Edit.");
    case Err::NoCurrentRecord:
        return QStringLiteral("There is no current record.");
    case Err::DuplicateKey:
        return QStringLiteral("The change was not made because it would give a duplicate value in a unique index "
                              "or primary key (%1).")
            .arg(item);
    case Err::FileNotFound:
        return QStringLiteral("The file '%1' cannot be found.").arg(item);
    case Err::NotUpdatable:
        return QStringLiteral("The database or the object is read-only.");
    case Err::BadPassword:
        return QStringLiteral("The password is not valid for this database.");
    case Err::NoTransaction:
        return QStringLiteral("There is no transaction to commit or roll back.");
    case Err::Corrupt:
        return QStringLiteral("The database file '%1' is damaged.").arg(item);
    case Err::TooFewParameters:
        return item.isEmpty() ? QStringLiteral("Too few parameters.")
                              : QStringLiteral("Too few parameters, or an unknown name: %1.").arg(item);
    case Err::TableNotFound:
        return QStringLiteral("The table or query '%1' cannot be found.").arg(item);
    case Err::InvalidName:
        return QStringLiteral("'%1' is not a valid name.").arg(item);
    case Err::InvalidBookmark:
        return QStringLiteral("Not a valid bookmark.");
    case Err::FieldTooSmall:
        return QStringLiteral("The field '%1' is too small for the data you tried to add.").arg(item);
    case Err::RecordDeleted:
        return QStringLiteral("The record has been deleted.");
    case Err::DataChanged:
        return QStringLiteral("The record was changed by another user since it was read; the change was not made.");
    case Err::FileChanged:
        return QStringLiteral("The database '%1' was changed by another user while it was being saved; the change "
                              "was not made.")
            .arg(item);
    case Err::FieldDefinedTwice:
        return QStringLiteral("The field '%1' is defined more than once.").arg(item);
    case Err::DatabaseExists:
        return QStringLiteral("The database '%1' already exists.").arg(item);
    case Err::InvalidOperation:
        return QStringLiteral("Invalid operation.");
    case Err::NotSupported:
        return QStringLiteral("The operation is not supported for this type of object.");
    case Err::ItemNotFound:
        return QStringLiteral("Item not found in this collection: '%1'.").arg(item);
    case Err::PrimaryKeyExists:
        return QStringLiteral("The table already has a primary key.");
    case Err::RequiredNull:
        return QStringLiteral("The field '%1' requires a value.").arg(item);
    case Err::ZeroLength:
        return QStringLiteral("The field '%1' cannot be a zero-length text.").arg(item);
    case Err::NotADatabase:
        return QStringLiteral("The file '%1' is not a database in a format this program recognises.").arg(item);
    case Err::ValueOutOfRange:
        return QStringLiteral("The value is out of range for the field '%1'.").arg(item);
    case Err::FileLocked:
        return QStringLiteral("The database '%1' is in use by another connection and cannot be opened or locked.")
            .arg(item);
    case Err::DuplicateObject:
        return QStringLiteral("Cannot append: an object named '%1' is already in the collection.").arg(item);
    case Err::ObjectInvalid:
        return QStringLiteral("The object is closed or no longer valid.");
    case Err::TypeMismatch:
        return item.isEmpty() ? QStringLiteral("Data type conversion error.")
                              : QStringLiteral("Data type conversion error in the field '%1'.").arg(item);
    case kValidationRule:
        return QStringLiteral("A value is prohibited by the rule set for '%1'.").arg(item);
    case kIndexExists:
        return QStringLiteral("The index '%1' already exists.").arg(item);
    case kDiskIo:
        return QStringLiteral("Disk or network error.");
    case kResourcesExceeded:
        return QStringLiteral("System resources exceeded.");
    default:
        return item.isEmpty() ? QStringLiteral("The database engine reported an error.")
                              : QStringLiteral("The database engine reported an error: %1").arg(item);
    }
}

// Replaces the whole list with this single error and hands the error back, so that a caller can
// record and return in one expression. An SQLite error must not go through here, because its
// native entry would be lost from the list.
Error record(Error error)
{
    Engine::instance().setErrors({error});
    return error;
}

Error layerError(int number, const char* source, const QString& item)
{
    return record(Error{number, QString::fromLatin1(source), describe(number, item)});
}

// For a text that describe cannot build: the description is used as given, with no lookup by
// number.
Error layerErrorText(int number, const char* source, const QString& description)
{
    return record(Error{number, QString::fromLatin1(source), description});
}

// Works in two passes: first the extended codes that need an answer of their own, then the primary
// code for the rest. Touches neither the connection nor the Engine's list.
Error mapStorageError(int extendedCode, const QString& message, const char* source, bool readOnlyConnection,
                      const QString& file)
{
    const auto make = [source](int number, const QString& item) {
        return Error{number, QString::fromLatin1(source), describe(number, item)};
    };
    // The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_UNIQUE is 2067, and
    // 2067 & 0xff gives 19, SQLITE_CONSTRAINT.
    const int primary = extendedCode & 0xff;
    switch (extendedCode) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
        return make(Err::DuplicateKey, afterColon(message));
    case SQLITE_CONSTRAINT_NOTNULL:
        return make(Err::RequiredNull, afterColon(message));
    case SQLITE_CONSTRAINT_DATATYPE:
        return make(Err::TypeMismatch, message);
    case SQLITE_CONSTRAINT_CHECK: {
        QString tag, field;
        // The tag before the colon tells which kind of check failed: "len:NAME" becomes
        // FieldTooSmall for the field NAME, "zls:NAME" becomes ZeroLength.
        if (splitConstraint(message, tag, field)) {
            if (tag == QLatin1String("len"))
                return make(Err::FieldTooSmall, field);
            if (tag == QLatin1String("zls"))
                return make(Err::ZeroLength, field);
            if (tag == QLatin1String("rng") || tag == QLatin1String("bool"))
                return make(Err::ValueOutOfRange, field);
            if (tag == QLatin1String("dt"))
                return make(Err::TypeMismatch, field);
        }
        // Reached by an unknown tag or a constraint without one: "CHECK constraint failed: Price >
        // 0" gives the rule error with the item "Price > 0".
        return make(kValidationRule, afterColon(message));
    }
    // Taken out before the primary switch, where a read-only connection would turn the READONLY
    // codes into NotUpdatable, IOERR_ACCESS would become a disk error and CANTOPEN_ISDIR the
    // general one.
    case SQLITE_READONLY_DBMOVED:
    case SQLITE_READONLY_CANTLOCK:
    case SQLITE_READONLY_DIRECTORY:
    case SQLITE_READONLY_ROLLBACK:
    case SQLITE_READONLY_RECOVERY:
    case SQLITE_IOERR_ACCESS:
    case SQLITE_CANTOPEN_ISDIR:
        return make(Err::PermissionDenied, {});
    default:
        break;
    }
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return make(Err::FileLocked, file);
    case SQLITE_READONLY:
        // On a connection opened read-only the refusal is expected and says so; on a writable one
        // it means the file itself cannot be written.
        return make(readOnlyConnection ? Err::NotUpdatable : Err::PermissionDenied, {});
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return make(Err::PermissionDenied, {});
    case SQLITE_FULL:
        return make(Err::DiskFull, {});
    case SQLITE_NOMEM:
        return make(Err::OutOfMemory, {});
    case SQLITE_NOTADB:
        return make(Err::NotADatabase, file);
    case SQLITE_CORRUPT:
        return make(Err::Corrupt, file);
    case SQLITE_IOERR:
        return make(kDiskIo, {});
    case SQLITE_MISMATCH:
        return make(Err::TypeMismatch, {});
    case SQLITE_RANGE:
        return make(Err::InvalidArgument, message);
    case SQLITE_TOOBIG:
        return make(kResourcesExceeded, {});
    case SQLITE_CONSTRAINT:
        // Constraint codes without a case above, such as a foreign key's. "FOREIGN KEY constraint
        // failed" has no ": ", so its item is empty.
        return make(kValidationRule, afterColon(message));
    case SQLITE_ERROR:
        // SQLITE_ERROR covers many failures that differ only in their message, so the text is
        // compared. The numbers cut off the fixed parts: "no such table: " has 15 characters, "no
        // such column: " 16.
        if (message.startsWith(QLatin1String("no such table: ")))
            return make(Err::TableNotFound, message.mid(15));
        if (message.startsWith(QLatin1String("no such column: ")))
            return make(Err::TooFewParameters, message.mid(16));
        // 6 is the length of "table " and 15 that of " already exists". What lies between is the
        // name, perhaps quoted: table "Orders" already exists gives Orders.
        if (message.startsWith(QLatin1String("table ")) && message.endsWith(QLatin1String(" already exists")))
            return make(Err::TableExists, message.mid(6, message.size() - 6 - 15).remove(QLatin1Char('"')));
        if (message.startsWith(QLatin1String("index ")) && message.endsWith(QLatin1String(" already exists")))
            return make(kIndexExists, message.mid(6, message.size() - 6 - 15));
        if (message.startsWith(QLatin1String("output file already exists")))
            return make(Err::DatabaseExists, {});
        break;
    default:
        break;
    }
    // Codes and messages not recognised above keep SQLite's own wording as the item, so the detail
    // still reaches the user.
    return make(Err::Generic, message);
}

// For a caller that holds only a code and a message, not a connection. The list is set directly
// rather than through record, to keep the native error ahead of the mapped one.
Error storageErrorText(int code, const QString& message, const char* source)
{
    const Error mapped = mapStorageError(code, message, source);
    const Error native{code, QString::fromLatin1(Source::Storage), message};
    Engine::instance().setErrors({native, mapped});
    return mapped;
}

// Call it before anything else is run on `db`, since the extended code and the message are those
// of the connection's latest call. With a null `db`, the text is SQLite's general one for `code`.
Error storageError(sqlite3* db, int code, const char* source, bool readOnlyConnection, const QString& file)
{
    const int extended = db ? sqlite3_extended_errcode(db) : code;
    // The connection's code is the one of its last failed call; trust it only when it agrees with `code`.
    const int used = (extended & 0xff) == (code & 0xff) ? extended : code;
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    QString name = file;
    // A name given by the caller wins. Otherwise the connection's main file is asked for, and only
    // its last path part goes into the text; a database without a file leaves the name empty.
    if (name.isEmpty() && db) {
        const char* path = sqlite3_db_filename(db, "main");
        name = path ? QFileInfo(QString::fromUtf8(path)).fileName() : QString();
    }
    const Error mapped = mapStorageError(used, message, source, readOnlyConnection, name);
    const Error native{used, QString::fromLatin1(Source::Storage), message};
    Engine::instance().setErrors({native, mapped});
    return mapped;
}

// Takes errno as a value, so the caller must save it before another call can overwrite it. Only
// the file's name, not its folder, appears in the text.
Error fileError(int errnoValue, const char* source, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    switch (errnoValue) {
    case EACCES:
    case EPERM:
    case EROFS:
    // A file that is busy or being executed is reported like one without permission: in each of
    // these cases the file cannot be changed now.
    case EBUSY:
    case ETXTBSY:
        return layerError(Err::PermissionDenied, source, name);
    case ENOSPC:
    case EDQUOT:
        return layerError(Err::DiskFull, source);
    case ENOENT:
        return layerError(Err::FileNotFound, source, name);
    default:
        // Any other errno is reported with the system's own text, which comes in the local 8-bit
        // encoding.
        return layerError(Err::Generic, source, QString::fromLocal8Bit(strerror(errnoValue)));
    }
}

} // namespace dao::detail
