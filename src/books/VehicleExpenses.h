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

// A purchase or sale amount box's text in the program's number format, read by the one rule of typed amounts
// ("1,299.5" gives "1299.50" with "######0.00", an empty text "0.00"), always with a point; a text that is no
// amount is given back as it stands, for the save to refuse.
[[nodiscard]] QString vehicleMoneyText(const QString& text, const QString& numberFormat);

} // namespace books
