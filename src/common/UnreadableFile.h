#pragma once

#include "platform/dao/Error.h"

#include <QString>
#include <functional>

// A data file that cannot be read because it is damaged inside, because the start set it aside as damaged and
// the user chose not to replace it, or because a link stands at its path. Every record window reads its file through a
// DataControl, which tells the user here, once, instead of showing an empty book; the main window offers the start's
// repair in its place.
namespace common {

// Whether `error`, met opening or reading `path`, means the file is damaged or was set aside as damaged.
[[nodiscard]] bool fileDamaged(const QString& path, const dao::Error& error);
// Whether `error` refuses the file because a link stands at its path (never followed).
[[nodiscard]] bool fileLinked(const dao::Error& error);
// What the user reads of a data file kept through a link: the error's words, and how to name the file itself.
[[nodiscard]] QString linkedFileText(const QString& path, const dao::Error& error);

// Tells the user why nothing of the file can be shown and may mend it; true when the file was mended and may be
// read again.
using UnreadableFileTeller = std::function<bool(const QString& path, const dao::Error& error)>;

// Replaces the teller for the program (null: the error's words in a message box, nothing mended).
void setUnreadableFileTeller(UnreadableFileTeller teller);
// Tells it unless it was told since the last record form was opened: a window reads its file through several
// navigators (its records, its pictures, its lists), and the user hears of the file once.
[[nodiscard]] bool tellUnreadableFile(const QString& path, const dao::Error& error);
// A record form is being opened: what it meets is told again.
void forgetToldFiles();

} // namespace common
