#include "platform/dao/RegularFileVfs.h"

#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>

namespace dao::detail {

namespace {

sqlite3_vfs* g_base = nullptr;

int openRegular(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    // A temporary file has no name; a name with nothing at it is made by the engine, which creates it itself.
    struct stat info
    {
    };
    if (name && ::lstat(name, &info) == 0 && !S_ISREG(info.st_mode)) {
        sqlite3_log(SQLITE_CANTOPEN, "%s is not a regular file: not opened", name);
        // The engine closes what it gave to a failed open: nothing of the file is set up.
        file->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    return g_base->xOpen(g_base, name, file, flags, outFlags);
}

} // namespace

void installRegularFileVfs()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_base = sqlite3_vfs_find(nullptr);
        if (!g_base)
            return;
        // Everything else as the engine's own: its files, once open, are its own files.
        static sqlite3_vfs regular = *g_base;
        regular.zName = "zelto-regular";
        regular.pNext = nullptr;
        regular.xOpen = openRegular;
        (void)sqlite3_vfs_register(&regular, 1);
    });
}

} // namespace dao::detail
