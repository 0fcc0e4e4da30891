#include "data/SchemaFiles.h"

// SPORTS.MDB: golfers, their games and their picture sets. No table has an index; dates are Date/Time.
namespace data::schema {
namespace {

using enum FieldAdder;

// One entry per line, in creation order.
// clang-format off

// The handicap is a text here and a Double in Golf.
constexpr FieldSpec kGeneral[] = {
    {"ID", AddCounterField},
    {"USERNAME", AddTextField, 100},
    {"CLUB", AddTextField, 100},
    {"HANDICAP", AddTextField, 4},
    {"DATE", AddDateField},
    {"PASSWORD", AddTextField, 20},
    {"FILENAME", AddTextField, 100},
    {"NOTES", AddMemoField},
    {"UsersName", AddTextField, 20},
};

// A golfer's games are found by USERNAME, not by ID.
constexpr FieldSpec kGolf[] = {
    {"ID", AddCounterField},
    {"DATE", AddDateField},
    {"COURSE", AddTextField, 130},
    {"PAR", AddTextField, 2},
    {"SCORE", AddTextField, 5},
    {"VARIATION", AddDoubleField},
    {"HANDICAP", AddDoubleField},
    {"PARTNERS", AddTextField, 130},
    {"USERNAME", AddTextField, 100},
    {"NOTES", AddMemoField},
    {"UsersName", AddTextField, 20},
};

// Ten pictures of a golfer; IDNUM is the owning General row's ID, and PASSWORD stands before USERNAME.
constexpr FieldSpec kPersonal[] = {
    {"ID", AddCounterField},
    {"IDNUM", AddLongField},
    {"PASSWORD", AddTextField, 20},
    {"USERNAME", AddTextField, 100},
    {"PICFILE1", AddTextField, 255},
    {"PICFILE2", AddTextField, 255},
    {"PICFILE3", AddTextField, 255},
    {"PICFILE4", AddTextField, 255},
    {"PICFILE5", AddTextField, 255},
    {"PICFILE6", AddTextField, 255},
    {"PICFILE7", AddTextField, 255},
    {"PICFILE8", AddTextField, 255},
    {"PICFILE9", AddTextField, 255},
    {"PICFILE10", AddTextField, 255},
    {"PICFILE1CAPTION", AddMemoField},
    {"PICFILE2CAPTION", AddMemoField},
    {"PICFILE3CAPTION", AddMemoField},
    {"PICFILE4CAPTION", AddMemoField},
    {"PICFILE5CAPTION", AddMemoField},
    {"PICFILE6CAPTION", AddMemoField},
    {"PICFILE7CAPTION", AddMemoField},
    {"PICFILE8CAPTION", AddMemoField},
    {"PICFILE9CAPTION", AddMemoField},
    {"PICFILE10CAPTION", AddMemoField},
    {"PIC1SORTNUM", AddDoubleField},
    {"PIC2SORTNUM", AddDoubleField},
    {"PIC3SORTNUM", AddDoubleField},
    {"PIC4SORTNUM", AddDoubleField},
    {"PIC5SORTNUM", AddDoubleField},
    {"PIC6SORTNUM", AddDoubleField},
    {"PIC7SORTNUM", AddDoubleField},
    {"PIC8SORTNUM", AddDoubleField},
    {"PIC9SORTNUM", AddDoubleField},
    {"PIC10SORTNUM", AddDoubleField},
};

// The rebuild asks for Personal before Golf.
constexpr TableSpec kTables[] = {
    {"General", kGeneral, {}, true},
    {"Personal", kPersonal, {}, true},
    {"Golf", kGolf, {}, true},
};

// clang-format on

} // namespace

std::span<const TableSpec> sportsTables()
{
    return kTables;
}

} // namespace data::schema
