#pragma once

#include <QString>
#include <QVariant>

// The vehicle register's expenses: the total a row is stored with and its bill in the household accounts.
namespace books {

// A cell's amount: its leading number with a point, 0 for a cell without one.
[[nodiscard]] double expenseAmount(const QVariant& cell);
// Parts + labour + the two taxes.
[[nodiscard]] double expenseTotal(const QVariant& parts, const QVariant& labour, const QVariant& tax1,
                                  const QVariant& tax2);
// The grid's money cells: "#####0.00".
[[nodiscard]] QString expenseMoneyText(const QVariant& value);

} // namespace books
