#include "data/SchemaFiles.h"

// MOVIES.MDB, MUSIC.MDB and BOOKS.MDB. The three master tables share a family of fields, but not one order
// and not always one size. No table has an index.
namespace data::schema {
namespace {

using enum FieldAdder;

// One entry per line, in creation order.
// clang-format off

// USERNAME and PASSWORD are named by no window; UsersName (one letter more) is the user who added the row.
constexpr FieldSpec kMovies[] = {
    {"ID", AddCounterField},
    {"TITLE", AddTextField, 100},
    {"SEEN", AddBooleanField},
    {"STARS", AddTextField, 255},
    {"DIRECTOR", AddTextField, 100},
    {"PRODUCER", AddTextField, 100},
    {"CLASSIFICATION", AddTextField, 15},
    {"RATING", AddTextField, 20},
    {"FILENAME", AddTextField, 100},
    {"SOUNDFILENAME", AddTextField, 100},
    {"CATEGORY", AddTextField, 100},
    {"COMMENTS", AddMemoField},
    {"HAVECOPY", AddBooleanField},
    {"STORAGEID", AddTextField, 10},
    {"MEDIA", AddTextField, 10},
    {"ONLOAN", AddTextField, 60},
    {"DATESEEN", AddTextField, 11},
    {"USERNAME", AddTextField, 100},
    {"PASSWORD", AddTextField, 20},
    {"UsersName", AddTextField, 20},
};

constexpr FieldSpec kMusic[] = {
    {"ID", AddCounterField},
    {"TITLE", AddTextField, 100},
    {"ARTIST", AddTextField, 100},
    {"DISTRIBUTOR", AddTextField, 100},
    {"TYPE", AddTextField, 20},
    {"RATING", AddTextField, 20},
    {"FILENAME", AddTextField, 100},
    {"CATEGORY", AddTextField, 100},
    {"SOUNDFILENAME", AddTextField, 100},
    {"COMMENTS", AddMemoField},
    {"HAVECOPY", AddBooleanField},
    {"STORAGEID", AddTextField, 10},
    {"ONLOAN", AddTextField, 60},
    {"CLASSIFICATION", AddTextField, 20},
    {"USERNAME", AddTextField, 100},
    {"PASSWORD", AddTextField, 20},
    {"UsersName", AddTextField, 20},
};

// ID is the owning MUSIC row's, not a counter.
constexpr FieldSpec kTracks[] = {
    {"ID", AddLongField},
    {"TRACK", AddTextField, 100},
};

constexpr FieldSpec kBooks[] = {
    {"ID", AddCounterField},
    {"USERNAME", AddTextField, 100},
    {"PASSWORD", AddTextField, 20},
    {"TITLE", AddTextField, 255},
    {"READ", AddBooleanField},
    {"AUTHOR", AddTextField, 100},
    {"PUBLISHER", AddTextField, 100},
    {"RATING", AddTextField, 20},
    {"FILENAME", AddTextField, 100},
    {"CATEGORY", AddTextField, 100},
    {"COMMENTS", AddMemoField},
    {"HAVECOPY", AddBooleanField},
    {"STORAGEID", AddTextField, 10},
    {"ONLOAN", AddTextField, 60},
    {"DATEREAD", AddTextField, 11},
};

constexpr TableSpec kMoviesTables[] = {{"MOVIES", kMovies, {}, true}};
constexpr TableSpec kMusicTables[] = {
    {"MUSIC", kMusic, {}, true},
    {"Tracks", kTracks, {}, true},
};
constexpr TableSpec kBooksTables[] = {{"BOOKS", kBooks, {}, true}};

// clang-format on

} // namespace

std::span<const TableSpec> moviesTables()
{
    return kMoviesTables;
}

std::span<const TableSpec> musicTables()
{
    return kMusicTables;
}

std::span<const TableSpec> booksTables()
{
    return kBooksTables;
}

} // namespace data::schema
