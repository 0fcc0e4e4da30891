#pragma once

#include <QDate>
#include <QVariant>
#include <optional>

// The one rule for when a registered file is due for backup, shared by the main window's indicator, its grid
// and the backup register.
namespace common {

// One row of the file-backup register as the rule reads it. Each value may be a date value or a date text.
struct BackupDates
{
    QVariant fileDate;        // FILEDATE
    QVariant lastBackupDate;  // LASTBACKUPDATE
    QVariant backupAfterDays; // BACKUPAFTERDAYS; its leading number counts, none is 0
};

// The day a stored date value or date text stands for; none for empty, unreadable and no-date values.
[[nodiscard]] std::optional<QDate> backupDay(const QVariant& value);

// Whole days from the last backup to today (negative for a backup date in the future); none when the file
// was never backed up.
[[nodiscard]] std::optional<qint64> daysSinceBackup(const QVariant& lastBackupDate, QDate today);

// Due when the file was backed up once, more days have passed since than the interval allows, and the file
// has changed since: the last backup is not on the file's own day.
[[nodiscard]] bool isBackupDue(const BackupDates& row, QDate today);

} // namespace common
