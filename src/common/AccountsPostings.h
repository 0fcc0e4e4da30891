#pragma once

#include "platform/dao/Error.h"

#include <QList>
#include <QString>
#include <functional>

// What the record books post to the household accounts without depending on them: the accounts fill the postings
// in when the program starts (accounts::registerPostings). Where nothing is registered (a program or a test without
// the accounts) every posting is refused with an error, which the vehicle register keeps as a mark to post again.
//
//   common::VehicleBill bill{.key = 7, .date = "02/03/2026", .vendor = "Garage", .total = 120.0};
//   const dao::Status posted = common::accountsPostings().SaveVehicleBill(bill);
namespace common {

// One expense of the vehicle register, posted as a bill; amounts in the currency's units.
struct VehicleBill
{
    qint32 key = 0;    // the register's key of the expense row
    QString date{};    // a date text in the user's format; the bill is dated that day
    QString vendor{};  // a sort name
    double amount = 0; // parts and labour
    double gst = 0;
    double otherTax = 0;
    double total = 0;
    QString memo{};
};

// What became of the bills of removed vehicle expenses.
struct VehicleBillRemoval
{
    int deleted = 0;     // unpaid bills removed with their expense
    int kept = 0;        // bills with payments, kept as history
    QString keptOwing{}; // what those kept bills still owe, as the accounts show an amount; empty when nothing
};

struct AccountsPostings
{
    // Adds or updates the bill of the expense, found by its key; a paid bill stays paid and a raise is owed apart.
    std::function<dao::Status(const VehicleBill& bill)> SaveVehicleBill{};
    // Removes the unpaid bills of the expense keys; those with payments stay.
    std::function<dao::Result<VehicleBillRemoval>(const QList<qint32>& keys)> DeleteVehicleBills{};
    // One field of the accounts' Setup row as text; empty when there is none.
    std::function<QString(const QString& field)> GetAccountsSetup{};
};

// The program's postings: what the accounts registered, each missing member refusing (or giving an empty text).
[[nodiscard]] const AccountsPostings& accountsPostings();
// Registers the accounts' postings; a member left empty keeps refusing.
void setAccountsPostings(AccountsPostings postings);

} // namespace common
