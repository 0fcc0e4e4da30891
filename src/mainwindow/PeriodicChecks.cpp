#include "mainwindow/PeriodicChecks.h"

#include "common/DbValues.h"
#include "platform/VbRuntime.h"

namespace mainwindow {

namespace {

// A date field as text for the equality test; Null is the empty text.
QString dateText(const QVariant& value)
{
    if (value.isNull() || !value.toDateTime().isValid())
        return common::db::text(value);
    return vb::toStoredText(value.toDateTime());
}

} // namespace

dao::Result<bool> CheckForMessages(const QString& dataPath, const QString& userName)
{
    auto db = common::db::open(dataPath);
    if (!db)
        return db.error();
    auto rs = db->openRecordset(QStringLiteral("select [ID] from [Messages] where [Read] = 0 and [To] = ? limit 1"),
                                dao::RecordsetType::Snapshot, {common::db::textParam(userName)});
    if (!rs)
        return rs.error();
    return rs->recordCount() > 0;
}

bool isBackupDue(const BackupEntry& entry, const QDateTime& now)
{
    if (entry.lastBackupDate.isNull())
        return false;
    const QDateTime last = entry.lastBackupDate.toDateTime();
    if (!last.isValid())
        return false;
    const std::int64_t days = vb::DateDiff(u"d", last, vb::wallClock(now)).value_or(0);
    if (static_cast<double>(days) <= vb::Val(common::db::text(entry.backupAfterDays)))
        return false;
    return dateText(entry.lastBackupDate) != dateText(entry.fileDate);
}

dao::Result<bool> CheckForBackupFiles(const QString& dataPath, const QDateTime& now)
{
    auto db = common::db::open(dataPath);
    if (!db)
        return db.error();
    auto rs =
        db->openRecordset(QStringLiteral("select [FILEDATE], [LASTBACKUPDATE], [BACKUPAFTERDAYS] from [FILEBACKUP]"),
                          dao::RecordsetType::Snapshot);
    if (!rs)
        return rs.error();
    if (rs->recordCount() == 0 || !rs->moveFirst().ok())
        return false;
    while (!rs->eof()) {
        const BackupEntry entry{rs->value(0).valueOr(QVariant()), rs->value(1).valueOr(QVariant()),
                                rs->value(2).valueOr(QVariant())};
        if (isBackupDue(entry, now))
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
