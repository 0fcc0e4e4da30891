#include "data/SchemaFiles.h"

// RECIPE.MDB and GARDEN.MDB: a master table and a detail table each, linked by the master's ID alone.
namespace data::schema {
namespace {

using enum FieldAdder;

// One entry per line, in creation order.
// clang-format off

constexpr FieldSpec kRecipe[] = {
    {"ID", AddCounterField},
    {"CATEGORY", AddTextField, 100},
    {"TITLE", AddTextField, 100},
    {"SOURCE", AddTextField, 100},
    {"FILENAME", AddTextField, 100},
    {"PASSWORD", AddTextField, 20},
    {"METHOD", AddMemoField},
    {"FULLRECIPE", AddMemoField},
    {"NOTES", AddMemoField},
    {"UsersName", AddTextField, 20},
    {"PrepTime", AddTextField, 25},
    {"CookTime", AddTextField, 25},
    {"Yield", AddTextField, 25},
};

constexpr FieldSpec kIngredients[] = {
    {"ID", AddLongField},
    {"AMOUNT", AddTextField, 10},
    {"MEASURE", AddTextField, 10},
    {"INGREDIENT", AddTextField, 100},
    {"OTHER", AddTextField, 70},
};

constexpr FieldSpec kGarden[] = {
    {"ID", AddCounterField},
    {"PlantName", AddTextField, 255},
    {"BotanicalName", AddTextField, 255},
    {"Website", AddTextField, 255},
    {"PlantTime", AddTextField, 50},
    {"Category", AddTextField, 100},
    {"UsersName", AddTextField, 20},
    {"FILENAME", AddTextField, 255},
    {"SORTNAME", AddTextField, 255},
    {"Notes", AddMemoField},
};

// Six pictures of one plant; ID is the owning Garden row's.
constexpr FieldSpec kGardenDataFields[] = {
    {"ID", AddLongField},
    {"PASSWORD", AddTextField, 20},
    {"USERNAME", AddTextField, 100},
};
constexpr auto kGardenData = withPictureSlots<6>(kGardenDataFields);

constexpr TableSpec kRecipeTables[] = {
    {"Recipe", kRecipe, {}, true},
    {"Ingredients", kIngredients, {}, true},
};
constexpr TableSpec kGardenTables[] = {
    {"Garden", kGarden, {}, true},
    {"GardenData", kGardenData, {}, true},
};

// clang-format on

} // namespace

std::span<const TableSpec> recipeTables()
{
    return kRecipeTables;
}

std::span<const TableSpec> gardenTables()
{
    return kGardenTables;
}

} // namespace data::schema
