/*
 * Keeps the program's one set of postings. It starts out refusing, and registration replaces it
 * whole, with gaps filled from the refusing set, so a caller may invoke a member without testing
 * it first.
 */
#include "common/AccountsPostings.h"

#include "platform/dao/DaoTypes.h"

namespace common {

namespace {

dao::Error noAccounts()
{
    return {dao::Err::NotSupported, QStringLiteral("AccountsPostings"),
            QStringLiteral("The household accounts are not part of this program.")};
}

AccountsPostings withoutAccounts()
{
    return {
        .SaveVehicleBill = [](const VehicleBill&) -> dao::Status { return noAccounts(); },
        .DeleteVehicleBills = [](const QList<qint32>&) -> dao::Result<VehicleBillRemoval> { return noAccounts(); },
        .GetAccountsSetup = [](const QString&) { return QString(); },
    };
}

AccountsPostings& postings()
{
    // Built at the first call, so a registration made early in start-up already finds the refusing
    // set in place.
    static AccountsPostings p = withoutAccounts();
    return p;
}

} // namespace

const AccountsPostings& accountsPostings()
{
    return postings();
}

void setAccountsPostings(AccountsPostings p)
{
    // Calling an empty std::function throws, so a missing member takes its refusing counterpart
    // instead.
    const AccountsPostings none = withoutAccounts();
    postings() = {
        .SaveVehicleBill = p.SaveVehicleBill ? std::move(p.SaveVehicleBill) : none.SaveVehicleBill,
        .DeleteVehicleBills = p.DeleteVehicleBills ? std::move(p.DeleteVehicleBills) : none.DeleteVehicleBills,
        .GetAccountsSetup = p.GetAccountsSetup ? std::move(p.GetAccountsSetup) : none.GetAccountsSetup,
    };
}

} // namespace common
