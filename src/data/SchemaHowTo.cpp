#include "data/SchemaFiles.h"

// HOWTO.MDB: the how-to book, the health book and the vehicle register. No table has an index; every date
// is a text of the 11-character display form.
namespace data::schema {
namespace {

using enum FieldAdder;

// One entry per line, in creation order.
// clang-format off

constexpr FieldSpec kHowTo[] = {
    {"ID", AddCounterField},
    {"SUBJECT", AddTextField, 100},
    {"HOWTO", AddTextField, 255},
    {"USERNAME", AddTextField, 100},
    {"PASSWORD", AddTextField, 20},
    {"SOLUTION", AddMemoField},
    {"UsersName", AddTextField, 20},
};

// Ten pictures and one week's meal plan of a person; IDNUM is the owning Health row's ID. Each meal's
// days run Saturday first.
constexpr FieldSpec kGeneralHealthFields[] = {
    {"ID", AddCounterField},
    {"IDNUM", AddLongField},
    {"USERNAME", AddTextField, 100},
    {"PASSWORD", AddTextField, 20},
};
constexpr std::array<FieldSpec, 21> kGeneralHealthAfter = {{
    {"BREAKFASTSATURDAY", AddTextField, 255},
    {"BREAKFASTSUNDAY", AddTextField, 255},
    {"BREAKFASTMONDAY", AddTextField, 255},
    {"BREAKFASTTUESDAY", AddTextField, 255},
    {"BREAKFASTWEDNESDAY", AddTextField, 255},
    {"BREAKFASTTHURSDAY", AddTextField, 255},
    {"BREAKFASTFRIDAY", AddTextField, 255},
    {"LUNCHSATURDAY", AddTextField, 255},
    {"LUNCHSUNDAY", AddTextField, 255},
    {"LUNCHMONDAY", AddTextField, 255},
    {"LUNCHTUESDAY", AddTextField, 255},
    {"LUNCHWEDNESDAY", AddTextField, 255},
    {"LUNCHTHURSDAY", AddTextField, 255},
    {"LUNCHFRIDAY", AddTextField, 255},
    {"DINNERSATURDAY", AddTextField, 255},
    {"DINNERSUNDAY", AddTextField, 255},
    {"DINNERMONDAY", AddTextField, 255},
    {"DINNERTUESDAY", AddTextField, 255},
    {"DINNERWEDNESDAY", AddTextField, 255},
    {"DINNERTHURSDAY", AddTextField, 255},
    {"DINNERFRIDAY", AddTextField, 255},
}};
constexpr auto kGeneralHealth = withPictureSlots<10>(kGeneralHealthFields, kGeneralHealthAfter);

// FILENAME holds 100 characters here, not 255.
constexpr FieldSpec kHealth[] = {
    {"ID", AddCounterField},
    {"DATE", AddTextField, 11},
    {"USERNAME", AddTextField, 100},
    {"PASSWORD", AddTextField, 20},
    {"FILENAME", AddTextField, 100},
    {"NOTES", AddMemoField},
};

// The weight log, found by the person's ID and name.
constexpr FieldSpec kHealthData[] = {
    {"ID", AddLongField},
    {"USERNAME", AddTextField, 100},
    {"DATE", AddTextField, 11},
    {"REASON", AddTextField, 100},
    {"VALUE", AddDoubleField},
    {"VARIATION", AddDoubleField},
    {"NOTES", AddTextField, 255},
};

constexpr FieldSpec kHealthVisits[] = {
    {"ID", AddLongField},
    {"PROFESSION", AddTextField, 50},
    {"PROFESSIONNAME", AddTextField, 50},
    {"LOCATION", AddTextField, 50},
    {"VISITDATE", AddTextField, 11},
    {"REASON", AddTextField, 100},
    {"NOTES", AddTextField, 255},
};

// Purchase and disposal money is Currency here, while the expenses below are Double.
constexpr FieldSpec kMotorVehicle[] = {
    {"ID", AddCounterField},
    {"USERNAME", AddTextField, 100},
    {"PASSWORD", AddTextField, 20},
    {"VEHICLEMAKE", AddTextField, 100},
    {"VEHICLEMODEL", AddTextField, 100},
    {"YEAR", AddTextField, 10},
    {"COLOUR", AddTextField, 20},
    {"SERIALNUMBER", AddTextField, 20},
    {"LICENCENO", AddTextField, 20},
    {"CATEGORY", AddTextField, 100},
    {"LEASED", AddBooleanField},
    {"DATEPURCHASED", AddTextField, 11},
    {"PURCHASEDFROM", AddTextField, 150},
    {"RECEIPTNUM", AddTextField, 40},
    {"PAYMENTMETHOD", AddTextField, 20},
    {"COST", AddCurrencyField},
    {"GST", AddCurrencyField},
    {"OTHERTAX", AddCurrencyField},
    {"DATEDISPOSED", AddTextField, 11},
    {"DISPOSEDTO", AddTextField, 150},
    {"DISPOSALCOST", AddCurrencyField},
    {"DISPOSALGST", AddCurrencyField},
    {"DISPOSALOTHERTAX", AddCurrencyField},
    {"DISPOSALRECEIPTNUM", AddTextField, 40},
    {"DISPOSALPAYMENTMETHOD", AddTextField, 20},
    {"INSURANCECOMPANY", AddTextField, 100},
    {"INSURANCEPOLICYNO", AddTextField, 50},
    {"INSURANCEEXPIRYDATE", AddTextField, 11},
    {"REGISTRATIONEXPIRYDATE", AddTextField, 11},
    {"NEXTSERVICEDATE", AddTextField, 11},
    {"LEASEEXPIRYDATE", AddTextField, 11},
    {"FILENAME", AddTextField, 255},
    {"NOTES", AddMemoField},
};

// The expense's counter is BILLID, the key the accounts' Bill rows refer to; the second tax stands before
// the first.
constexpr FieldSpec kVehicleServiceData[] = {
    {"BILLID", AddCounterField},
    {"ID", AddLongField},
    {"USERNAME", AddTextField, 100},
    {"DATE", AddTextField, 11},
    {"GARAGENAME", AddTextField, 75},
    {"EXPENSEREASON", AddTextField, 150},
    {"PARTSCOST", AddDoubleField},
    {"LABOURCOST", AddDoubleField},
    {"PST", AddDoubleField},
    {"GST", AddDoubleField},
    {"TOTALCOST", AddDoubleField},
    {"NOTES", AddTextField, 255},
    {"TOACCOUNTS", AddBooleanField},
};

constexpr FieldSpec kVehicleLogData[] = {
    {"ID", AddLongField},
    {"USERNAME", AddTextField, 100},
    {"DATE", AddTextField, 11},
    {"START", AddTextField, 20},
    {"FINISH", AddTextField, 20},
    {"PERSONAL", AddBooleanField},
    {"BUSINESS", AddBooleanField},
    {"REASON", AddTextField, 100},
    {"NOTES", AddTextField, 255},
};

constexpr FieldSpec kVehiclePicturesFields[] = {
    {"ID", AddLongField},
    {"USERNAME", AddTextField, 100},
    {"PASSWORD", AddTextField, 20},
};
constexpr auto kVehiclePictures = withPictureSlots<6>(kVehiclePicturesFields);

constexpr TableSpec kTables[] = {
    {"HowTo", kHowTo, {}, true},
    {"GeneralHealth", kGeneralHealth, {}, true},
    {"Health", kHealth, {}, true},
    {"HealthData", kHealthData, {}, true},
    {"HealthVisits", kHealthVisits, {}, true},
    {"MotorVehicle", kMotorVehicle, {}, true},
    {"VehicleServiceData", kVehicleServiceData, {}, true},
    {"VehicleLogData", kVehicleLogData, {}, true},
    {"VehiclePictures", kVehiclePictures, {}, true},
};

// clang-format on

} // namespace

std::span<const TableSpec> howToTables()
{
    return kTables;
}

} // namespace data::schema
