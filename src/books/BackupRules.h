#pragma once

#include <QString>
#include <functional>
#include <optional>

// The file-backup register's own work on files: the copy target, a safe copy and the start of a backup program.
namespace books {

// The target of a plain copy: the folder, one "/" (a root folder already has it) and the file-name part of the
// source path.
[[nodiscard]] QString backupCopyTarget(const QString& folder, const QString& sourcePath);

// Whether two paths name one file: by canonical path, or by device and inode for an existing target.
[[nodiscard]] bool isSameFile(const QString& a, const QString& b);

// The message when a file is to be copied onto itself.
[[nodiscard]] QString copiedToItselfMessage();

// Why no copy may be put at the target: it is one of the databases in use (directly, through a link, by another
// spelling), whose newer records the copy would take away under every open window. None when the target is free.
[[nodiscard]] std::optional<QString> liveDatabaseRefusal(const QString& target);

// Copies the source whole to the target: written to a temporary file in the target folder and renamed over the
// target, so an old copy is replaced only by a complete new one and the source is never touched. The copy is
// readable by whom the source is, and one of our databases or their backups by its owner alone; a link at the
// target is replaced, never written through. A database in use is never the target (liveDatabaseRefusal). The
// error's text on failure (the same file included), none on success.
[[nodiscard]] std::optional<QString> copyForBackup(const QString& source, const QString& target);

// Starts a program by its full path without a shell and without waiting; false when it could not start.
using ProgramStarter = std::function<bool(const QString& program)>;
[[nodiscard]] ProgramStarter detachedStarter();

// The confirmation shown before a backup program is started.
[[nodiscard]] QString runConfirmation(const QString& program);

} // namespace books
