/*
 * Compares a path with each database file in use and with the engine's files beside it, and
 * returns the first match.
 */
#include "data/DatabaseInUse.h"

#include "platform/SameFile.h"

namespace data {

std::optional<DatabaseFile> databaseInUseAt(const QString& path, const AppGlobals& globals)
{
    if (path.trimmed().isEmpty())
        return std::nullopt;
    static const char* const kBeside[] = {"", "-journal", "-wal", "-shm", ".lock"};
    for (int i = 0; i < DatabaseFileCount; ++i) {
        const auto file = static_cast<DatabaseFile>(i);
        const QString& inUse = globals.databasePath(file);
        // Without this skip, an unset path would leave bare suffixes such as "-wal" to be compared
        // as paths.
        if (inUse.trimmed().isEmpty())
            continue;
        for (const char* suffix : kBeside) {
            if (platform::sameFile(path, inUse + QLatin1String(suffix)))
                return file;
        }
    }
    return std::nullopt;
}

} // namespace data
