#pragma once

#include "platform/PrivateFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Exchange files lie in the app home under fixed names. They are written in capitals, as the Windows program
// named them, and found in any case, since a file that came by mail may arrive as "appoints.txt".
namespace exchange {

// Where `name` is written: the app home's file of that name in capitals.
[[nodiscard]] QString writePath(const QString& home, const QString& name);

// The app home's file named `name` in any case (the capitals first); empty when there is none.
[[nodiscard]] QString findFile(const QString& home, const QString& name);

// Whether a text of an exchange file is a date in the locale's day order (month names and times too). Numbers
// are checked without the general date reader, which is slow for files of thousands of records.
[[nodiscard]] bool isDateText(const QString& text);

// The largest exchange file read, as the folder store's cap: a bigger one is refused before it is read.
inline constexpr qint64 kLargestExchangeFile = qint64(16) << 20;

// Why a file of `size` bytes at `path` is too large, once it was `done` ("read", "written"); empty when it fits.
// Export and import refuse a file in the same words.
[[nodiscard]] QString tooLargeFile(const QString& path, qint64 size, const QString& done);

// Reads a whole exchange file of at most kLargestExchangeFile bytes into `bytes`. Empty on success, else a message
// that names the file.
[[nodiscard]] QString readExchangeFile(const QString& path, QByteArray& bytes);

// Replaces `path` with `bytes` in one step, readable by the owner only. Empty on success, else what failed.
[[nodiscard]] QString saveFile(const QString& path, const QByteArray& bytes);
// Replaces files that an import reads together: when one of them cannot be written, none is replaced. Empty on
// success, else the path of the file that failed and what failed ("path: Disk full.").
[[nodiscard]] QString saveFiles(const QList<platform::PrivateFileContent>& files);

} // namespace exchange
