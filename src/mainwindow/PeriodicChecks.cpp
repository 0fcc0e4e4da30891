/*
 * Answers the main window's recurring questions about unread messages and due backups, and
 * composes its information line. Both checks read a snapshot through the kept connection and
 * return a failed read as an error, so the caller can tell "no" from "not known".
 */
#include "mainwindow/PeriodicChecks.h"

#include "common/BackupDue.h"
#include "common/DbValues.h"
#include "common/KeptConnection.h"
#include "platform/VbRuntime.h"

namespace mainwindow {

// One matching row is enough, hence the limit of 1. The name is bound as a parameter, so a quote
// in it cannot upset the query.
dao::Result<bool> CheckForMessages(const QString& dataPath, const QString& userName)
{
    // Both checks run at the start and then on timers: through the connection kept for such reads.
    auto rs = common::db::KeptConnection::instance().snapshot(
        dataPath, QStringLiteral("select [ID] from [Messages] where [Read] = 0 and [To] = ? limit 1"),
        {common::db::textParam(userName)});
    if (!rs)
        return rs.error();
    return rs->recordCount() > 0;
}

dao::Result<bool> CheckForBackupFiles(const QString& dataPath, const QDateTime& now)
{
    auto rs = common::db::KeptConnection::instance().snapshot(
        dataPath, QStringLiteral("select [FILEDATE], [LASTBACKUPDATE], [BACKUPAFTERDAYS] from [FILEBACKUP]"));
    if (!rs)
        return rs.error();
    if (rs->recordCount() == 0 || !rs->moveFirst().ok())
        return false;
    while (!rs->eof()) {
        // The values are taken by position and must follow the column order of the select. One
        // that cannot be read counts as Null.
        const common::BackupDates row{rs->value(0).valueOr(QVariant()), rs->value(1).valueOr(QVariant()),
                                      rs->value(2).valueOr(QVariant())};
        // The first due row settles the answer, and the rest are not read.
        if (common::isBackupDue(row, vb::wallClock(now).date()))
            return true;
        // A failed move ends the walk rather than testing the same row forever.
        if (!rs->moveNext().ok())
            break;
    }
    return false;
}

QString infoLineText(int majorVersion, int revision, bool tips, const QString& shuffledHints)
{
    QString line =
        QStringLiteral(" Zelto Reminder %1 Build #%2 Your household organiser ").arg(majorVersion).arg(revision);
    if (tips)
        line += QStringLiteral(" ........... ") + shuffledHints;
    return line;
}

} // namespace mainwindow
