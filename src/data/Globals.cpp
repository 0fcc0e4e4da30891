/*
 * Finds the path string of a database file inside one process-wide AppGlobals object. The mutable
 * lookup returns a reference to the member itself, so assigning through it changes what later
 * callers read.
 */
#include "data/Globals.h"

namespace data {

namespace {

// One table of names for both the const and the mutable lookup.
template <typename Globals> auto& pathOf(Globals& g, DatabaseFile file)
{
    switch (file) {
    case DatabaseFile::Main:
        return g.DataPath;
    case DatabaseFile::Contacts:
        return g.ContactsDBPath;
    case DatabaseFile::Garden:
        return g.GardenDBPath;
    case DatabaseFile::Movies:
        return g.MovieDBPath;
    case DatabaseFile::Music:
        return g.MusicDBPath;
    case DatabaseFile::Books:
        return g.BooksDBPath;
    case DatabaseFile::Notes:
        return g.NotesDBPath;
    case DatabaseFile::HowTo:
        return g.HowToDBPath;
    case DatabaseFile::Recipe:
        return g.RecipeDBPath;
    case DatabaseFile::Sports:
        return g.SportsDBPath;
    case DatabaseFile::Accounts:
        return g.AccountsDBPath;
    case DatabaseFile::Passwords:
        return g.DataPDBPath;
    case DatabaseFile::Journal:
        return g.DataJDBPath;
    }
    // Reached only by a value outside the cases, which then shares the main file's path.
    return g.DataPath;
}

} // namespace

QString& AppGlobals::databasePath(DatabaseFile file)
{
    return pathOf(*this, file);
}

const QString& AppGlobals::databasePath(DatabaseFile file) const
{
    // Here Globals deduces as const AppGlobals, so auto& becomes const QString&.
    return pathOf(*this, file);
}

AppGlobals& appGlobals()
{
    // Built on the first call; initialization is thread-safe, later access to the paths is not
    // synchronized.
    static AppGlobals globals;
    return globals;
}

} // namespace data
