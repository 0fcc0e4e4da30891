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

// A golfer's games belong to the golfer whose ID is IDNUM; USERNAME keeps the name they were typed under.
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
    {"IDNUM", AddLongField},
};

// Ten pictures of a golfer; IDNUM is the owning General row's ID, and PASSWORD stands before USERNAME.
constexpr FieldSpec kPersonalFields[] = {
    {"ID", AddCounterField},
    {"IDNUM", AddLongField},
    {"PASSWORD", AddTextField, 20},
    {"USERNAME", AddTextField, 100},
};
constexpr auto kPersonal = withPictureSlots<10>(kPersonalFields);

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
