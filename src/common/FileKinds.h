#pragma once

#include <QString>
#include <optional>

// The kinds of file the file and picture picker is opened for (its caption, FileKind): which picture folder Copy
// writes to and which folder Search starts in. The opener itself says which of its controls Apply fills.
namespace common {

struct FileKind
{
    QString copyFolder;   // under the program folder; empty: Copy does nothing
    QString searchFolder; // under the program folder; empty: the program folder itself
};

// The kind of a caption ("Contact Picture", "Health Picture 9", ...): 60 picture kinds. Any other caption,
// the empty one of the gallery viewer included, has none: no Copy, Search in the program folder.
[[nodiscard]] std::optional<FileKind> fileKind(const QString& caption);

} // namespace common
