#pragma once

#include "platform/dao/Error.h"

#include <QString>
#include <QStringList>

// The income window's rules that need no window: which accounts carry payroll deductions and the names the
// deduction boxes offer.
namespace accounts {

// The deductions panel belongs to an account whose name holds "PAY" in any case ("Payroll Income", "Payments").
[[nodiscard]] bool isPayrollAccount(const QString& accountName);

// Every deduction name used in any of the ten name fields of Income, each once whatever its case (the first
// spelling met is kept), in name order ignoring case, after one blank entry " ". Empty and Null names are left out.
[[nodiscard]] dao::Result<QStringList> ReadDeductionNames(const QString& accountsPath);

// The index of the first entry equal to `text` ignoring case; -1 when none is.
[[nodiscard]] int matchingEntry(const QStringList& entries, const QString& text);

} // namespace accounts
