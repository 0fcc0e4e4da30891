#pragma once

// The postings the record books reach through common::accountsPostings, filled in from the accounts' own.
namespace accounts {

// Registers SaveVehicleBill, DeleteVehicleBills and GetAccountsSetup; the program calls it once at start.
void registerPostings();

} // namespace accounts
