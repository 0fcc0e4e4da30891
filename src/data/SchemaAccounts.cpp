/*
 * Describes the eight tables of ACCOUNTS.MDB as constant data; nothing here opens or changes a
 * database. Each field array gives a field's name, the adder that creates it and, for a text
 * field, its size. kTables ties every array to its table name, and accountsTables() hands that
 * list out to be gathered with the other files' tables. The tables refer to one another by stored
 * values, with no relation declared here. Field names therefore matter outside too:
 * SchemaLinks.cpp spells the linking ones out as strings, and a rename here has to be repeated
 * there.
 */
#include "data/SchemaFiles.h"

// ACCOUNTS.MDB: the household accounts and invoicing. No table has an index, and none of the creators traps
// its errors, so a failure reaches the rebuild even in test mode.
namespace data::schema {
namespace {

using enum FieldAdder;

// One entry per line, in creation order.
// clang-format off

constexpr FieldSpec kAccounts[] = {
    {"IDnum", AddTextField, 10},
    {"Name", AddTextField, 50},
    {"Type", AddTextField, 50},
};

// AccountNumber holds a contact's ID as text, Vendor its sort name; reference numbers are Double.
constexpr FieldSpec kBill[] = {
    {"ID", AddCounterField},
    {"BillID", AddLongField},
    {"ContactID", AddLongField},
    {"AccountNumber", AddTextField, 12},
    {"AccountType", AddTextField, 50},
    {"AP-Account", AddTextField, 50},
    {"Vendor", AddTextField, 50},
    {"Date", AddDateField},
    {"DueDate", AddTextField, 11},
    {"Reference", AddTextField, 50},
    {"Amount", AddCurrencyField},
    {"GST", AddCurrencyField},
    {"OtherTax", AddCurrencyField},
    {"OtherTaxRate", AddDoubleField},
    {"GSTRate", AddDoubleField},
    {"TotalAmount", AddCurrencyField},
    {"Job", AddDoubleField},
    {"ChequeNumber", AddDoubleField},
    {"Paid", AddBooleanField},
    {"DatePaid", AddDateField},
    {"PaymentMethod", AddTextField, 15},
    {"BatchNum", AddDoubleField},
    {"Type", AddIntegerField},
    {"Owing", AddCurrencyField},
    {"InvoiceNumber", AddDoubleField},
    {"TaxSystem", AddTextField, 1},
    {"Memo", AddMemoField},
    {"VEHICLEID", AddLongField},
};

// The table has no ID and no counter, so nothing in its layout tells two rows apart or keeps it to
// a single row. GST is a Boolean here but a Currency amount in Bill and Income; the number that
// goes with it is GSTDefault, a Double like the GSTRate of those two tables. The sizes do not
// always agree with the invoice's: Street, Suburb, Country and Postcode match tblInvoiceDetails,
// but Email holds 100 characters here and 80 there, so an address of 90 characters fits this table
// and not the invoice. There is no State field, although the invoice has one.
constexpr FieldSpec kSetup[] = {
    {"ProvTaxSystem", AddBooleanField},
    {"TAXNAME1", AddTextField, 20},
    {"TAXNAME2", AddTextField, 20},
    {"GST", AddBooleanField},
    {"GSTDefault", AddDoubleField},
    {"PST", AddBooleanField},
    {"ProvDefault", AddDoubleField},
    {"Logo", AddTextField, 150},
    {"CashSystem", AddBooleanField},
    {"InvoiceTopMargin", AddIntegerField},
    {"Lines", AddBooleanField},
    {"PrintName", AddBooleanField},
    {"InvoiceHeading", AddTextField, 100},
    {"InvoiceLogo", AddTextField, 150},
    {"SalesTaxSystem", AddBooleanField},
    {"OtherStartPercent", AddIntegerField},
    {"TradingName", AddTextField, 255},
    {"Street", AddTextField, 50},
    {"Suburb", AddTextField, 50},
    {"Country", AddTextField, 50},
    {"Postcode", AddTextField, 8},
    {"Phone", AddTextField, 25},
    {"Mobile", AddTextField, 25},
    {"Fax", AddTextField, 25},
    {"Email", AddTextField, 100},
    {"ABN", AddTextField, 20},
    {"RegistrationNumber", AddTextField, 15},
    {"FiscalMonth", AddTextField, 10},
};

// ID is the paid bill's ID, not a counter.
constexpr FieldSpec kPayments[] = {
    {"ID", AddLongField},
    {"Date", AddDateField},
    {"AccountNumber", AddTextField, 12},
    {"Vendor", AddTextField, 50},
    {"Reference", AddTextField, 50},
    {"Amount", AddCurrencyField},
    {"PaymentMethod", AddTextField, 15},
    {"ChequeNumber", AddDoubleField},
    {"BatchNum", AddDoubleField},
    {"Type", AddIntegerField},
    {"IDNUM", AddLongField},
};

// The invoice's own InvoiceNumber is a Long; the fields that refer to it elsewhere are Double.
constexpr FieldSpec kInvoiceDetails[] = {
    {"ID", AddCounterField},
    {"InvoiceNumber", AddLongField},
    {"AccountNumber", AddTextField, 12},
    {"Date", AddDateField},
    {"Total", AddCurrencyField},
    {"AmountPaid", AddCurrencyField},
    {"PrePaid", AddCurrencyField},
    {"Discount", AddCurrencyField},
    {"Owing", AddCurrencyField},
    {"AmountApplied", AddCurrencyField},
    {"LabourAmount", AddCurrencyField},
    {"FreightAmount", AddCurrencyField},
    {"ItemGST", AddCurrencyField},
    {"ItemProvTax", AddCurrencyField},
    {"OtherGST", AddCurrencyField},
    {"OtherTax", AddCurrencyField},
    {"CostOfGoods", AddCurrencyField},
    {"Message", AddTextField, 100},
    {"DateShipped", AddTextField, 10},
    {"Telephone", AddTextField, 20},
    {"Email", AddTextField, 80},
    {"OrderNumber", AddTextField, 20},
    {"Carrier", AddTextField, 20},
    {"Terms", AddTextField, 10},
    {"SalesPerson", AddTextField, 20},
    {"DatePaid", AddDateField},
    {"Name", AddTextField, 100},
    {"Attention", AddTextField, 50},
    {"Street", AddTextField, 50},
    {"Suburb", AddTextField, 50},
    {"State", AddTextField, 25},
    {"Country", AddTextField, 50},
    {"Postcode", AddTextField, 8},
    {"ContactID", AddLongField},
    {"LabourDescription", AddMemoField},
    {"AP-Account", AddTextField, 50},
    {"EnteredBy", AddTextField, 30},
    {"CustOrderNum", AddTextField, 20},
    {"DeliverTo", AddTextField, 216},
    {"TaxSystem", AddTextField, 1},
    {"Credit", AddBooleanField},
    {"Paid", AddBooleanField},
    {"InvoiceStatus", AddBooleanField},
    {"Quote", AddBooleanField},
    {"Invisible", AddBooleanField},
    {"ServiceInvoice", AddBooleanField},
    {"Include", AddBooleanField},
    {"Finalised", AddBooleanField},
    {"IDNUM", AddLongField},
};

// Line items have no key of their own; the per-unit taxes are Double, the tax rates Currency.
constexpr FieldSpec kInvoiceTransactions[] = {
    {"ProductCode", AddTextField, 50},
    {"ProductName", AddTextField, 100},
    {"Description", AddTextField, 100},
    {"SerialNum", AddTextField, 50},
    {"ExpiryDate", AddTextField, 10},
    {"Quantity", AddDoubleField},
    {"Rate", AddDoubleField},
    {"Username", AddTextField, 40},
    {"Amount", AddCurrencyField},
    {"AccountNumber", AddTextField, 12},
    {"InvoiceNumber", AddDoubleField},
    {"RecordNumber", AddLongField},
    {"ItemGST", AddDoubleField},
    {"ItemProvTax", AddDoubleField},
    {"GSTCode", AddTextField, 10},
    {"GSTRate", AddCurrencyField},
    {"ProvTaxRate", AddCurrencyField},
    {"SalesTax", AddCurrencyField},
    {"ToStock", AddIntegerField},
    {"FromStock", AddIntegerField},
    {"InvoiceStatus", AddBooleanField},
    {"CostOfGoods", AddCurrencyField},
    {"ExTaxPrice", AddCurrencyField},
    {"Date", AddDateField},
    {"Quote", AddBooleanField},
    {"UserID", AddTextField, 12},
    {"FileName", AddTextField, 130},
    {"FileReferenceNum", AddDoubleField},
};

// The fields of Bill with IncomeID for BillID, a Date/Time Due for the text DueDate and no VEHICLEID, then
// the ten payroll deductions as alternating name and amount.
constexpr FieldSpec kIncome[] = {
    {"ID", AddCounterField},
    {"IncomeID", AddLongField},
    {"ContactID", AddLongField},
    {"AccountNumber", AddTextField, 12},
    {"AccountType", AddTextField, 50},
    {"AP-Account", AddTextField, 50},
    {"Vendor", AddTextField, 50},
    {"Date", AddDateField},
    {"Due", AddDateField},
    {"Reference", AddTextField, 50},
    {"Amount", AddCurrencyField},
    {"GST", AddCurrencyField},
    {"OtherTax", AddCurrencyField},
    {"OtherTaxRate", AddDoubleField},
    {"GSTRate", AddDoubleField},
    {"TotalAmount", AddCurrencyField},
    {"Job", AddDoubleField},
    {"ChequeNumber", AddDoubleField},
    {"Paid", AddBooleanField},
    {"DatePaid", AddDateField},
    {"PaymentMethod", AddTextField, 15},
    {"BatchNum", AddDoubleField},
    {"Type", AddIntegerField},
    {"Owing", AddCurrencyField},
    {"InvoiceNumber", AddDoubleField},
    {"TaxSystem", AddTextField, 1},
    {"Memo", AddMemoField},
    {"DeductionName1", AddTextField, 50},
    {"DeductionAmt1", AddCurrencyField},
    {"DeductionName2", AddTextField, 50},
    {"DeductionAmt2", AddCurrencyField},
    {"DeductionName3", AddTextField, 50},
    {"DeductionAmt3", AddCurrencyField},
    {"DeductionName4", AddTextField, 50},
    {"DeductionAmt4", AddCurrencyField},
    {"DeductionName5", AddTextField, 50},
    {"DeductionAmt5", AddCurrencyField},
    {"DeductionName6", AddTextField, 50},
    {"DeductionAmt6", AddCurrencyField},
    {"DeductionName7", AddTextField, 50},
    {"DeductionAmt7", AddCurrencyField},
    {"DeductionName8", AddTextField, 50},
    {"DeductionAmt8", AddCurrencyField},
    {"DeductionName9", AddTextField, 50},
    {"DeductionAmt9", AddCurrencyField},
    {"DeductionName10", AddTextField, 50},
    {"DeductionAmt10", AddCurrencyField},
};

// The payment fields of Payments without BatchNum and IDNUM; only the table editor touches it.
constexpr FieldSpec kReceipts[] = {
    {"ID", AddLongField},
    {"Date", AddDateField},
    {"AccountNumber", AddTextField, 12},
    {"Vendor", AddTextField, 50},
    {"Reference", AddTextField, 50},
    {"Amount", AddCurrencyField},
    {"PaymentMethod", AddTextField, 15},
    {"ChequeNumber", AddDoubleField},
    {"Type", AddIntegerField},
};

// A field array takes effect only through its entry here: one declared above but left out of this
// list still compiles, yet accountsTables() does not return it and its table is missing from the
// schema. The empty braces stand for no indexes, and the closing false for errors that are not
// trapped, where the collection and how-to tables pass true. The table names are the ones the
// links use, so the tbl prefix of the two invoice tables has to stay. No entry states a field
// count, so a field added to an array needs no change here.
constexpr TableSpec kTables[] = {
    {"Accounts", kAccounts, {}, false},
    {"Bill", kBill, {}, false},
    {"Setup", kSetup, {}, false},
    {"Payments", kPayments, {}, false},
    {"tblInvoiceDetails", kInvoiceDetails, {}, false},
    {"tblInvoiceTransactions", kInvoiceTransactions, {}, false},
    {"Income", kIncome, {}, false},
    {"Receipts", kReceipts, {}, false},
};

// clang-format on

} // namespace

// The one name this file gives to the rest of the program, declared in SchemaFiles.h; it stands
// outside the unnamed namespace because other files have to link to it. The arrays stay inside,
// which lets SchemaHowTo.cpp have a kTables of its own without a clash. The call does no work
// beyond wrapping the array, cannot fail and gives the same tables in the same order each time.
std::span<const TableSpec> accountsTables()
{
    // The span takes its length from the array, eight entries at present, so a table added to
    // kTables reaches the callers without a count to update. It copies nothing and points at
    // constants that live as long as the program, so a caller may keep it, has nothing to free and
    // cannot change the entries through it.
    return kTables;
}

} // namespace data::schema
