#pragma once

#include "platform/dao/Error.h"

#include <QString>
#include <optional>

// New records of a feature book from the pictures of its folder that no record names yet.
namespace contacts {

// The features of the maintenance window: "Books", "Inventory", "Movies", "Music".
struct PictureFeature
{
    QString folder;       // the picture folder, a full path
    QString databasePath; // the book's file
    QString table;
    QString titleField;
};

// The feature by its list text, with the program's folders and files; none for any other text.
[[nodiscard]] std::optional<PictureFeature> pictureFeature(const QString& name, const QString& programFolder);

// Adds a record (title and FILENAME only) for every file of the folder that no record names, letter case
// ignored. The stored name has its apostrophes as backquotes; the title is the name before its first dot, or the
// whole name when it has none. Files whose name starts with a dot are skipped. Returns how many were added; the
// book's file is copied beside it first and the records are added in one transaction.
[[nodiscard]] dao::Result<qint64> CreateRecordsFromPictures(const PictureFeature& feature);

} // namespace contacts
