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

// Whether any entry of the register is due (common::isBackupDue on the day of now); a failure to read the register is
// returned as the error (the indicator then stays hidden).
[[nodiscard]] dao::Result<bool> CheckForBackupFiles(const QString& dataPath, const QDateTime& now);

// The information line: " Zelto Reminder <major> Build #<revision> <notice> ", and with tips on
// " ........... " and the shuffled tips after it.
[[nodiscard]] QString infoLineText(int majorVersion, int revision, bool tips, const QString& shuffledHints);

} // namespace mainwindow
