#include "accounts/AccountsPostings.h"

#include "accounts/basCreateAccountsDB.h"
#include "common/AccountsPostings.h"

namespace accounts {

namespace {

dao::Status saveVehicleBill(const common::VehicleBill& expense)
{
    VehicleBill bill;
    bill.key = expense.key;
    bill.date = expense.date;
    bill.vendor = expense.vendor;
    bill.amount = Currency::fromDouble(expense.amount);
    bill.gst = Currency::fromDouble(expense.gst);
    bill.otherTax = Currency::fromDouble(expense.otherTax);
    bill.total = Currency::fromDouble(expense.total);
    bill.memo = expense.memo;
    return SaveVehicleBill(bill);
}

dao::Result<common::VehicleBillRemoval> deleteVehicleBills(const QList<qint32>& keys)
{
    const dao::Result<VehicleBillRemoval> removed = DeleteVehicleBills(keys);
    if (!removed)
        return removed.error();
    return common::VehicleBillRemoval{
        .deleted = removed->deleted,
        .kept = removed->kept,
        .keptOwing = removed->keptOwing > Currency() ? removed->keptOwing.format(kAmountPicture) : QString(),
    };
}

} // namespace

void registerPostings()
{
    common::setAccountsPostings({
        .SaveVehicleBill = &saveVehicleBill,
        .DeleteVehicleBills = &deleteVehicleBills,
        .GetAccountsSetup = &GetAccountsSetup,
    });
}

} // namespace accounts
