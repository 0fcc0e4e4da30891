#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What someone who can write the data folder puts under a file's name in place of the file.
namespace testsupport {

enum class Planted {
    Fifo,       // a named pipe nobody writes: an open or read of it waits for good
    LinkToZero, // a link to /dev/zero: a read never ends
    LinkToFile, // a link to a file elsewhere that holds `bytes`
    Folder,     // a folder
};

// Every kind, for a table of cases.
[[nodiscard]] QList<Planted> allPlanted();
[[nodiscard]] const char* plantedName(Planted kind);

// Replaces whatever is at `path` with the planted kind; `bytes` go into the linked file of LinkToFile.
void plant(const QString& path, Planted kind, const QByteArray& bytes = {});
// Removes what was planted at `path`, a folder too.
void removePlanted(const QString& path);

} // namespace testsupport
