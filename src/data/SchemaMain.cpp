#include "data/SchemaFiles.h"

// ZELTO.MDB: the diary, the settings row, users, subjects, messages and the household books kept there.
namespace data::schema {
namespace {

using enum FieldAdder;

// One entry per line, in creation order.
// clang-format off

constexpr IndexFieldSpec kOnId[] = {{"ID"}};
constexpr IndexFieldSpec kOnSubject[] = {{"SUBJECT"}};

// The key of the three indexed diary tables; the others' counters are not primary keys.
constexpr IndexSpec kPrimaryKeyOnId[] = {{"PrimaryKey", true, true, true, false, kOnId}};

// Unique without regard to case, so "Birthday" and "BIRTHDAY" are one subject.
constexpr IndexSpec kSubjectsIndexes[] = {
    {"PrimaryKey", true, true, true, false, kOnId},
    {"SUBJECT", false, true, false, false, kOnSubject},
};

constexpr FieldSpec kAppointments[] = {
    {"ID", AddCounterField},
    {"DATE", AddDateField},
    {"DAY", AddTextField, 3},
    {"TIME", AddDateField},
    {"APPTIME", AddTextField, 11},
    {"APPOINTMENT", AddTextField, 255},
    {"MET", AddBooleanField},
    {"Delete", AddBooleanField},
    {"PeriodMonth", AddIntegerField},
    {"PeriodDays", AddIntegerField},
    {"WeekNum", AddTextField, 3},
    {"WeekDay", AddTextField, 3},
    {"TimeUpdate", AddBooleanField},
    {"UsersName", AddTextField, 20},
    {"IDNUM", AddLongField},
};

constexpr FieldSpec kBills[] = {
    {"ID", AddCounterField},
    {"DATE", AddDateField},
    {"DAY", AddTextField, 3},
    {"BILL", AddTextField, 100},
    {"AMOUNT", AddCurrencyField},
    {"OwingTo", AddTextField, 100},
    {"PAID", AddBooleanField},
    {"PeriodMonth", AddIntegerField},
    {"PeriodDays", AddIntegerField},
    {"Delete", AddBooleanField},
    {"WeekNum", AddTextField, 3},
    {"WeekDay", AddTextField, 3},
    {"FixedAmount", AddBooleanField},
    {"BillingDate", AddDateField},
    {"PaymentDate", AddDateField},
    {"Website", AddTextField, 200},
    {"UsersName", AddTextField, 20},
    {"IDNUM", AddLongField},
};

// EMAILID and ContactID both receive a contact's ID, whole (files made before hold EMAILID in 16 bits).
constexpr FieldSpec kEvents[] = {
    {"ID", AddCounterField},
    {"DATE", AddDateField},
    {"DAY", AddTextField, 3},
    {"SUBJECT", AddTextField, 25},
    {"EVENT", AddTextField, 250},
    {"DATETO", AddTextField, 11},
    {"Delete", AddBooleanField},
    {"Recurring", AddBooleanField},
    {"FILENAME", AddTextField, 100},
    {"MatchID", AddTextField, 255},
    {"UsersName", AddTextField, 20},
    {"IDNUM", AddLongField},
    {"EMAIL", AddBooleanField},
    {"EmailAddress", AddTextField, 75},
    {"EMAILID", AddLongField},
    {"LastEmailDate", AddTextField, 11},
    {"Card", AddBooleanField},
    {"CardPurchased", AddBooleanField},
    {"CardSent", AddBooleanField},
    {"ContactID", AddLongField},
    {"FULLEVENT", AddMemoField},
};

constexpr FieldSpec kSubjects[] = {
    {"ID", AddCounterField},
    {"SUBJECT", AddTextField, 20},
};

constexpr FieldSpec kSetup[] = {
    {"MailServer", AddTextField, 70},
    {"DeleteAfterDays", AddIntegerField},
    {"BackupAfterDays", AddIntegerField},
    {"AdminPassword", AddDoubleField},
    {"PasswordHint", AddTextField, 255},
    // The admin password's salted slow hash; empty when none is set. AdminPassword holds only an old
    // program's check value, taken once and then replaced by this.
    {"AdminPasswordHash", AddTextField, 128},
};

constexpr FieldSpec kMessages[] = {
    {"ID", AddCounterField},
    {"DATE", AddDateField},
    {"TO", AddTextField, 30},
    {"FROM", AddTextField, 30},
    {"MESSAGE", AddMemoField},
    {"Read", AddBooleanField},
    {"Delete", AddBooleanField},
    {"UsersName", AddTextField, 20},
    {"IDNUM", AddLongField},
};

// The dates of the asset register are texts of the display form, its money Currency.
constexpr FieldSpec kInventory[] = {
    {"ID", AddCounterField},
    {"ITEM", AddTextField, 255},
    {"MAKE", AddTextField, 100},
    {"MODEL", AddTextField, 100},
    {"SERIALNUM", AddTextField, 100},
    {"LOCATION", AddTextField, 150},
    {"CATEGORY", AddTextField, 100},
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
    {"WARRANTYPERIOD", AddIntegerField},
    {"WARRANTYEXPIRYDATE", AddTextField, 11},
    {"ONLOAN", AddTextField, 60},
    {"INSURED", AddBooleanField},
    {"INSUREDWITH", AddTextField, 150},
    {"POLICYNUM", AddTextField, 40},
    {"INSUREDAMOUNT", AddTextField, 10},
    {"INSURANCEEXPIRYDATE", AddTextField, 11},
    {"FILENAME", AddTextField, 255},
    {"NOTES", AddMemoField},
    {"UsersName", AddTextField, 20},
    {"IDNUM", AddLongField},
};

constexpr FieldSpec kUsers[] = {
    {"Name", AddTextField, 30},
    {"Password", AddTextField, 20},
    {"IDNUM", AddLongField},
};

constexpr FieldSpec kFileBackup[] = {
    {"ID", AddCounterField},
    {"FILENAME", AddTextField, 255},
    {"FILEDATE", AddDateField},
    {"LASTBACKUPDATE", AddDateField},
    {"DAYS", AddIntegerField},
    {"BACKUPAFTERDAYS", AddIntegerField},
    {"SOFTWARE", AddTextField, 255},
    {"UsersName", AddTextField, 20},
    {"IDNUM", AddLongField},
    {"FILECOPY", AddTextField, 255},
};

// The shopping list keeps its money as Double.
constexpr FieldSpec kShopping[] = {
    {"ID", AddCounterField},
    {"IDNUM", AddLongField},
    {"ITEM", AddTextField, 255},
    {"NUMBER", AddIntegerField},
    {"LASTCOST", AddDoubleField},
    {"AMOUNT", AddDoubleField},
    {"TOTAL", AddDoubleField},
    {"PICK", AddBooleanField},
    {"STORE", AddTextField, 100},
    {"UsersName", AddTextField, 20},
};

constexpr FieldSpec kToDo[] = {
    {"ID", AddCounterField},
    {"DATEDUE", AddDateField},
    {"ToDo", AddTextField, 255},
    {"Priority", AddTextField, 25},
    {"Actioned", AddBooleanField},
    {"UsersName", AddTextField, 20},
    {"IDNUM", AddLongField},
};

constexpr FieldSpec kProfile[] = {
    {"ID", AddCounterField},
    {"Surname", AddTextField, 60},
    {"OtherNames", AddTextField, 60},
    {"DOB", AddDateField},
    {"DOP", AddDateField},
    {"Category", AddTextField, 50},
    {"FILENAME", AddTextField, 255},
    {"NOTES", AddMemoField},
    {"OTHER", AddMemoField},
    {"UsersName", AddTextField, 20},
    {"IDNUM", AddLongField},
};

// Six pictures of one profile; ID is the owning PROFILE row's, not a counter.
constexpr FieldSpec kProfileDataFields[] = {
    {"ID", AddLongField},
    {"PASSWORD", AddTextField, 20},
    {"USERNAME", AddTextField, 100},
};
constexpr auto kProfileData = withPictureSlots<6>(kProfileDataFields);

// Users is the one creator here without an error trap: its failures reach the rebuild even in test mode.
constexpr TableSpec kTables[] = {
    {"APPOINTMENTS", kAppointments, kPrimaryKeyOnId, true},
    {"BILLS", kBills, {}, true},
    {"EVENTS", kEvents, kPrimaryKeyOnId, true},
    {"SUBJECTS", kSubjects, kSubjectsIndexes, true},
    {"Setup", kSetup, {}, true},
    {"MESSAGES", kMessages, kPrimaryKeyOnId, true},
    {"INVENTORY", kInventory, {}, true},
    {"Users", kUsers, {}, false},
    {"FILEBACKUP", kFileBackup, {}, true},
    {"SHOPPING", kShopping, {}, true},
    {"TODO", kToDo, {}, true},
    {"PROFILE", kProfile, {}, true},
    {"ProfileData", kProfileData, {}, true},
};

// clang-format on

} // namespace

std::span<const TableSpec> mainTables()
{
    return kTables;
}

} // namespace data::schema
