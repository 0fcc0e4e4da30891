#pragma once

#include "platform/dao/Dao.h"

#include <QString>
#include <QVariant>

// Reading field values the way the shared procedures read them: Null as the empty text or 0.
namespace common::db {

[[nodiscard]] inline QString text(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// A text that is not null, so that a bound parameter compares as the empty text rather than as Null.
[[nodiscard]] inline QVariant textParam(const QString& value)
{
    return QVariant(value.isNull() ? QStringLiteral("") : value);
}

[[nodiscard]] inline double number(const QVariant& value)
{
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? d : 0.0;
}

[[nodiscard]] inline dao::Result<dao::Database> open(const QString& path)
{
    return dao::Engine::instance().openDatabase(path);
}

// An error of this module's own, in the engine's numbering.
[[nodiscard]] inline dao::Error error(int number, const QString& source, const QString& description)
{
    return dao::Error{number, source, description};
}

// Ends a transaction begun by the caller: commits what was done when `status` is a failure too, so rows already
// changed keep their change, as each row's own update would have kept it. The first failure is returned.
[[nodiscard]] inline dao::Status commitKeeping(dao::Database& database, dao::Status status)
{
    dao::Status committed = database.commitTrans();
    if (!status.ok())
        return status;
    return committed;
}

} // namespace common::db
