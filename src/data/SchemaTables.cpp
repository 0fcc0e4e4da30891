/*
 * Gathers the table lists of the separate schema sources into one array, built at first use, and
 * searches it by name. A caller picks a file by its enum value, gives that schema to findTable and
 * the table it gets to findField. Both lookups return pointers into the shared schema data, which
 * callers read and never free.
 */
#include "data/SchemaTables.h"

#include "data/SchemaFiles.h"

#include <QLatin1StringView>
#include <algorithm>
#include <array>

namespace data {
namespace {

// The lengths are passed on because a string_view need not end in a null; nothing is copied.
bool sameName(std::string_view a, std::string_view b)
{
    return QLatin1StringView(a.data(), qsizetype(a.size()))
               .compare(QLatin1StringView(b.data(), qsizetype(b.size())), Qt::CaseInsensitive) == 0;
}

// Row order must follow the enum: Garden has the value 2, so its row stands third. Two rows
// swapped would still compile and give each file the other's tables.
const std::array<FileSchema, DatabaseFileCount>& fileSchemas()
{
    // Indexed by DatabaseFile.
    static const std::array<FileSchema, DatabaseFileCount> files = {{
        {"ZELTO.MDB", "DataPath", schema::mainTables()},
        {"CONTACTS.MDB", "ContactsDBPath", schema::contactsTables()},
        {"GARDEN.MDB", "GardenDBPath", schema::gardenTables()},
        {"MOVIES.MDB", "MovieDBPath", schema::moviesTables()},
        {"MUSIC.MDB", "MusicDBPath", schema::musicTables()},
        {"BOOKS.MDB", "BooksDBPath", schema::booksTables()},
        {"NOTES.MDB", "NotesDBPath", schema::notesTables()},
        {"HOWTO.MDB", "HowToDBPath", schema::howToTables()},
        {"RECIPE.MDB", "RecipeDBPath", schema::recipeTables()},
        {"SPORTS.MDB", "SportsDBPath", schema::sportsTables()},
        {"ACCOUNTS.MDB", "AccountsDBPath", schema::accountsTables()},
        {"DATAP.MDB", "DataPDBPath", schema::passwordsTables()},
        {"DATAJ.MDB", "DataJDBPath", schema::journalTables()},
    }};
    return files;
}

} // namespace

const FileSchema& fileSchema(DatabaseFile file)
{
    // A value cast from outside the enum, 13 say, makes at() throw instead of reading past the
    // array.
    return fileSchemas().at(static_cast<std::size_t>(file));
}

std::span<const FileSchema> allFileSchemas()
{
    return fileSchemas();
}

const TableSpec* findTable(const FileSchema& file, std::string_view tableName)
{
    const auto it = std::ranges::find_if(file.tables, [&](const TableSpec& t) { return sameName(t.name, tableName); });
    return it == file.tables.end() ? nullptr : &*it;
}

const FieldSpec* findField(const TableSpec& table, std::string_view fieldName)
{
    // A linear search in creation order, so "notes" finds the journal's NOTES and not
    // NOTESDISPLAY: whole names are compared.
    const auto it = std::ranges::find_if(table.fields, [&](const FieldSpec& f) { return sameName(f.name, fieldName); });
    return it == table.fields.end() ? nullptr : &*it;
}

} // namespace data
