/*
 * Lists which fields hold the key of another row, which fields are derived and which pair belongs
 * to a user link, and hands each list out as a read-only span. A link may cross files, as Bill's
 * VEHICLEID does to MotorVehicle in HowTo, or stay within one table, as Bill's BillID does to
 * Bill's ID. Tables and fields are named by strings the compiler cannot check against the schema,
 * so both have to be changed together.
 */
#include "data/SchemaLinks.h"

namespace data {

namespace {

using enum DatabaseFile;

// clang-format off
constexpr FieldLink kLinks[] = {
    {Main, "EVENTS", "ContactID", Contacts, "Contacts", "ID", false},
    {Main, "EVENTS", "EMAILID", Contacts, "Contacts", "ID", false},
    {Main, "ProfileData", "ID", Main, "PROFILE", "ID", true},
    {Contacts, "ContactData", "ID", Contacts, "Contacts", "ID", true},
    {HowTo, "GeneralHealth", "IDNUM", HowTo, "Health", "ID", true},
    {HowTo, "HealthData", "ID", HowTo, "Health", "ID", true},
    {HowTo, "HealthVisits", "ID", HowTo, "Health", "ID", true},
    {HowTo, "VehicleServiceData", "ID", HowTo, "MotorVehicle", "ID", true},
    {HowTo, "VehicleLogData", "ID", HowTo, "MotorVehicle", "ID", true},
    {HowTo, "VehiclePictures", "ID", HowTo, "MotorVehicle", "ID", true},
    {Sports, "Golf", "IDNUM", Sports, "General", "ID", true},
    {Sports, "Personal", "IDNUM", Sports, "General", "ID", true},
    {Recipe, "Ingredients", "ID", Recipe, "Recipe", "ID", true},
    {Garden, "GardenData", "ID", Garden, "Garden", "ID", true},
    {Music, "Tracks", "ID", Music, "MUSIC", "ID", true},
    {Accounts, "Bill", "BillID", Accounts, "Bill", "ID", false},
    {Accounts, "Bill", "ContactID", Contacts, "Contacts", "ID", false},
    {Accounts, "Bill", "AccountNumber", Contacts, "Contacts", "ID", false, true},
    {Accounts, "Bill", "InvoiceNumber", Accounts, "tblInvoiceDetails", "InvoiceNumber", false},
    {Accounts, "Bill", "VEHICLEID", HowTo, "MotorVehicle", "ID", false},
    {Accounts, "Payments", "ID", Accounts, "Bill", "ID", true},
    {Accounts, "Payments", "AccountNumber", Contacts, "Contacts", "ID", false, true},
    {Accounts, "tblInvoiceDetails", "ContactID", Contacts, "Contacts", "ID", false},
    {Accounts, "tblInvoiceDetails", "AccountNumber", Contacts, "Contacts", "ID", false, true},
    {Accounts, "tblInvoiceTransactions", "InvoiceNumber", Accounts, "tblInvoiceDetails", "InvoiceNumber", true},
    {Accounts, "tblInvoiceTransactions", "AccountNumber", Contacts, "Contacts", "ID", false, true},
    {Accounts, "Income", "IncomeID", Accounts, "Income", "ID", false},
    {Accounts, "Income", "ContactID", Contacts, "Contacts", "ID", false},
    {Accounts, "Income", "AccountNumber", Contacts, "Contacts", "ID", false, true},
    {Accounts, "Income", "InvoiceNumber", Accounts, "tblInvoiceDetails", "InvoiceNumber", false},
    {Accounts, "Receipts", "ID", Accounts, "Income", "ID", true},
    {Accounts, "Receipts", "AccountNumber", Contacts, "Contacts", "ID", false, true},
};

// ENTRYID and LastModificationTime stand in kUserLinks as well, so renaming either means changing
// both lists; SORTKEY appears only here.
constexpr DerivedField kDerived[] = {
    {Contacts, "Contacts", "SORTKEY"},
    {Contacts, "Contacts", "LastModificationTime"},
    {Contacts, "Contacts", "ENTRYID"},
};

// One entry holds both field names, since they belong to the same Contacts row.
constexpr UserLink kUserLinks[] = {
    {Contacts, "Contacts", "ENTRYID", "LastModificationTime"},
};
// clang-format on

} // namespace

// One table can have several links: Bill has five entries, so a search for a table's links must
// not stop at the first match.
std::span<const FieldLink> fieldLinks()
{
    // The span refers to constants that last for the whole run, so it can be kept without copying.
    return kLinks;
}

std::span<const DerivedField> derivedFields()
{
    return kDerived;
}

std::span<const UserLink> userLinks()
{
    return kUserLinks;
}

} // namespace data
