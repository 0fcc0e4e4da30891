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

// The days since the last backup and whether the row is overdue.
struct BackupAge
{
    qint64 days = 0;    // negative for a backup date in the future
    bool never = false; // the last backup is a no-date marker (1900, 4501): never backed up, so overdue
    bool overdue = false;
};

// No value when the last backup is empty or no date at all: the row is left as it is and is never overdue.
// Otherwise overdue when never backed up, or when more days have passed than the interval allows and the last
// backup is not on the file's own day (compared as days, whatever the texts look like).
[[nodiscard]] std::optional<BackupAge> backupAge(const BackupDates& row, QDate today);

[[nodiscard]] bool isBackupDue(const BackupDates& row, QDate today);

} // namespace common
