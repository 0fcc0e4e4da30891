#include "data/SchemaFiles.h"

// NOTES.MDB, DATAJ.MDB (the journal) and DATAP.MDB (the password vault): one table each, no index.
namespace data::schema {
namespace {

using enum FieldAdder;

// One entry per line, in creation order.
// clang-format off

// The table Notes and its field NOTES differ only in case.
constexpr FieldSpec kNotes[] = {
    {"ID", AddCounterField},
    {"DATE", AddDateField},
    {"NAME", AddTextField, 30},
    {"USERNAME", AddTextField, 100},
    {"PASSWORD", AddTextField, 20},
    {"NOTES", AddMemoField},
    {"UsersName", AddTextField, 20},
};

// A near twin of Notes: no USERNAME, and the plain text of the entry in NOTESDISPLAY after NOTES.
constexpr FieldSpec kJournal[] = {
    {"ID", AddCounterField},
    {"DATE", AddDateField},
    {"NAME", AddTextField, 30},
    {"PASSWORD", AddTextField, 20},
    {"NOTES", AddMemoField},
    {"NOTESDISPLAY", AddMemoField},
    {"UsersName", AddTextField, 20},
};

// USERNAME and PASSWORD are the stored log-in; UsersName is the organiser's user who added the row.
constexpr FieldSpec kPasswords[] = {
    {"ID", AddCounterField},
    {"ORGANISATION", AddTextField, 255},
    {"Website", AddTextField, 200},
    {"USERNAME", AddTextField, 150},
    {"PASSWORD", AddTextField, 50},
    {"REGONUMBER", AddTextField, 50},
    {"OTHER", AddTextField, 255},
    {"Confidential", AddBooleanField},
    {"UsersName", AddTextField, 20},
};

constexpr TableSpec kNotesTables[] = {{"Notes", kNotes, {}, true}};
constexpr TableSpec kJournalTables[] = {{"Journal", kJournal, {}, true}};
constexpr TableSpec kPasswordsTables[] = {{"PASSWORDS", kPasswords, {}, true}};

// clang-format on

} // namespace

std::span<const TableSpec> notesTables()
{
    return kNotesTables;
}

std::span<const TableSpec> journalTables()
{
    return kJournalTables;
}

std::span<const TableSpec> passwordsTables()
{
    return kPasswordsTables;
}

} // namespace data::schema
