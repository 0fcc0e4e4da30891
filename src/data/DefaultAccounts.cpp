/*
 * Fills an empty Accounts table with a fixed chart and adds single accounts that are not there
 * yet. The forms that take a path, or find it in AppGlobals, only open the file and pass the open
 * database on to the form that does the work. The chart goes in through the same add-if-missing
 * step as a single account, inside one write transaction.
 */
#include "data/DefaultAccounts.h"

#include "data/Globals.h"
#include "data/SeedSupport.h"

namespace data {

namespace {

// clang-format off
constexpr DefaultAccount kDefaultAccounts[] = {
    {"Cost Of Goods", "Purchases", "85"},
    {"Asset", "Computer and Office Equipment", "8"},
    {"Asset", "Computer and Office Equipment - Depreciation", "9"},
    {"Asset", "Computer and Office Equipment - At Cost", "10"},
    {"Asset", "Motor Vehicle", "11"},
    {"Asset", "Motor Vehicle - at Cost", "342"},
    {"Asset", "Motor Vehicle - Depreciation", "342.1"},
    {"Asset", "Asset Purchases", "880"},
    {"Expense", "Advertising", "202"},
    {"Expense", "Bank Charges", "212"},
    {"Expense", "Cleaning", "218"},
    {"Expense", "Courier Fees", "284"},
    {"Expense", "Depreciation", "258"},
    {"Expense", "Electricity/Hydro", "296.1"},
    {"Expense", "Gas", "296.2"},
    {"Expense", "General Expenses", "30"},
    {"Expense", "GST - Payable", "85"},
    {"Expense", "PST - Payable", "86"},
    {"Expense", "Other Tax - Payable", "87"},
    {"Expense", "Insurance", "302"},
    {"Expense", "Lease Expenditure", "314.2"},
    {"Expense", "Legal Fees", "40"},
    {"Expense", "Loan Repayment", "41"},
    {"Expense", "Motor Vehicle - Petrol/Gas/Oil", "342.1"},
    {"Expense", "Motor Vehicle - Registration/Insurance", "342.2"},
    {"Expense", "Motor Vehicle - Repairs", "342.3"},
    {"Expense", "Motor Vehicle - Rental", "342.4"},
    {"Expense", "Other Expense", "46"},
    {"Expense", "Gratuity/Tip", "46.1"},
    {"Expense", "Postage and Freight", "356"},
    {"Expense", "Printing and Stationary", "358.1"},
    {"Expense", "Refund", "49"},
    {"Expense", "Rent and Rates", "366.1"},
    {"Expense", "Repairs and Maintenance", "382.1"},
    {"Expense", "Software", "55"},
    {"Expense", "Telephone", "410.1"},
    {"Expense", "Telephone - Mobile", "410.3"},
    {"Expense", "Travel Expenses", "62"},
    {"Income", "Payroll Income", "75"},
    {"Income", "Other Income", "76"},
    {"Income", "Sales - General", "51"},
    {"Income", "Sales - Retail Sales", "51.1"},
    {"Income", "Sales - Service and Repairs", "51.2"},
    {"Expense", "Personal Expenses", "311"},
};
// clang-format on

} // namespace

std::span<const DefaultAccount> defaultAccounts()
{
    return kDefaultAccounts;
}

// All three fields must match, because numbers are shared: 342.1 is both the asset "Motor Vehicle
// - Depreciation" and the expense "Motor Vehicle - Petrol/Gas/Oil". A test on the number alone
// would drop the second of them.
dao::Status AddAccountIfMissing(dao::Database& db, const QString& number, const QString& name, const QString& type)
{
    // A dynaset, since the new row is added through this same recordset; the values are bound, so
    // a quote in a name cannot break the statement.
    dao::Result<dao::Recordset> same =
        db.openRecordset(QStringLiteral("SELECT * FROM [Accounts] WHERE [IDnum]=? AND [Name]=? AND [Type]=?;"),
                         dao::RecordsetType::Dynaset, {number, name, type});
    if (!same)
        return same.error();
    // An account already there counts as success, so the caller cannot tell it from one just
    // added.
    if (same->recordCount() != 0)
        return {};
    return addRow(*same, {{"IDnum", number}, {"Name", name}, {"Type", type}});
}

dao::Status AddAccountIfMissing(const QString& number, const QString& name, const QString& type)
{
    dao::Result<dao::Database> db = openShared(appGlobals().AccountsDBPath);
    if (!db)
        return db.error();
    return AddAccountIfMissing(*db, number, name, type);
}

dao::Status FillDefaultAccounts(const QString& accountsPath)
{
    dao::Result<dao::Database> db = openShared(accountsPath);
    if (!db)
        return db.error();
    return FillDefaultAccounts(*db);
}

dao::Status FillDefaultAccounts(dao::Database& db)
{
    // The test for emptiness and the rows that depend on it belong to one transaction.
    return inWriteTransaction(db, [&]() -> dao::Status {
        const dao::Result<bool> empty = isEmpty(db, QStringLiteral("SELECT * FROM [Accounts];"));
        if (!empty)
            return empty.error();
        // One account of any kind is enough to stop here, so default accounts the user has deleted
        // do not come back while another remains.
        if (!*empty)
            return {};
        for (const DefaultAccount& a : kDefaultAccounts) {
            if (dao::Status s = AddAccountIfMissing(db, QString::fromLatin1(a.number), QString::fromLatin1(a.name),
                                                    QString::fromLatin1(a.type));
                !s)
                return s;
        }
        return {};
    });
}

dao::Status FillDefaultAccounts()
{
    return FillDefaultAccounts(appGlobals().AccountsDBPath);
}

} // namespace data
