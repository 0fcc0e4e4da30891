#pragma once

#include "platform/dao/Dao.h"

#include <QString>
#include <span>

// The default chart of accounts that an empty Accounts table of ACCOUNTS.MDB receives.
namespace data {

struct DefaultAccount
{
    const char* type;
    const char* name;
    const char* number; // IDnum, a text; some numbers occur twice under different names
};

// The 44 accounts in the order they are added.
[[nodiscard]] std::span<const DefaultAccount> defaultAccounts();

// Adds the whole default chart when the Accounts table holds no account at all; a chart with any account is
// left alone. The chart is written in one transaction, so it is either complete or not there.
[[nodiscard]] dao::Status FillDefaultAccounts(const QString& accountsPath);
// The same on an open ACCOUNTS.MDB.
[[nodiscard]] dao::Status FillDefaultAccounts(dao::Database& db);
// The same for the file at AccountsDBPath.
[[nodiscard]] dao::Status FillDefaultAccounts();

// Appends an account unless one with the same number, name and type exists.
[[nodiscard]] dao::Status AddAccountIfMissing(dao::Database& db, const QString& number, const QString& name,
                                              const QString& type);
// The same on the file at AccountsDBPath.
[[nodiscard]] dao::Status AddAccountIfMissing(const QString& number, const QString& name, const QString& type);

} // namespace data
