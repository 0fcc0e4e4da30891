#pragma once

#include "platform/dao/Error.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

// The checks the main window runs now and then besides the reminder: unread messages, files due for backup,
// and the text of the information line.
namespace mainwindow {

// Whether a message addressed to the user (letter case ignored) is still unread.
[[nodiscard]] dao::Result<bool> CheckForMessages(const QString& dataPath, const QString& userName);

// One row of the file-backup register as the check reads it.
struct BackupEntry
{
    QVariant fileDate;        // FILEDATE
    QVariant lastBackupDate;  // LASTBACKUPDATE
    QVariant backupAfterDays; // BACKUPAFTERDAYS; empty counts as 0
};

// Due when the last backup has a date, more days have begun since it than BACKUPAFTERDAYS allows, and the file's
// date differs from the last backup's.
[[nodiscard]] bool isBackupDue(const BackupEntry& entry, const QDateTime& now);

// Whether any entry of the register is due; a failure to read the register is returned as the error (the
// indicator then stays hidden).
[[nodiscard]] dao::Result<bool> CheckForBackupFiles(const QString& dataPath, const QDateTime& now);

// The information line: " Zelto Reminder <major> Build #<revision> <notice> ", and with tips on
// " ........... " and the shuffled tips after it.
[[nodiscard]] QString infoLineText(int majorVersion, int revision, bool tips, const QString& shuffledHints);

} // namespace mainwindow
