#pragma once

#include <QString>
#include <optional>

// The postings the record books reach through common::accountsPostings, filled in from the accounts' own.
namespace accounts {

// Registers SaveVehicleBill, DeleteVehicleBills and GetAccountsSetup; the program calls it once at start.
void registerPostings();

// Vehicle expenses posted before their bills went to the expense account stay out of the profit and loss: at the
// first start that finds the settings key VehicleBillsMoved unset they move there (MoveVehicleBillsToExpenseAccount)
// and the key records it. The notice for the user when bills moved; none otherwise. A move that fails records
// nothing and is tried again at the next start.
[[nodiscard]] std::optional<QString> MoveOldVehicleBillsOnce(const QString& iniPath);

} // namespace accounts
