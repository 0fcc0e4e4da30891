/*
 * Turns expense cells into numbers and money text; the total and the grid text both read their
 * cells through expenseAmount, so they agree on blank and text cells.
 */
#include "books/VehicleExpenses.h"

#include "books/InventoryRules.h"
#include "common/EntryRules.h"
#include "platform/VbRuntime.h"

namespace books {

double expenseAmount(const QVariant& cell)
{
    if (cell.isNull())
        return 0;
    bool number = false;
    const double value = cell.toDouble(&number);
    // Text goes to Val even when it converts whole, so "12.5 net" counts as 12.5.
    if (number && cell.typeId() != QMetaType::QString)
        return value;
    return vb::Val(cell.toString());
}

double expenseTotal(const QVariant& parts, const QVariant& labour, const QVariant& tax1, const QVariant& tax2)
{
    return expenseAmount(parts) + expenseAmount(labour) + expenseAmount(tax1) + expenseAmount(tax2);
}

QString expenseMoneyText(const QVariant& value)
{
    // A null cell stays blank instead of showing "0.00".
    if (value.isNull())
        return {};
    return vb::Format(expenseAmount(value), u"#####0.00", QLocale::c());
}

QString vehicleMoneyText(const QString& text, const QString& numberFormat)
{
    return moneyText(text, numberFormat.isEmpty() ? QStringLiteral("######0.00") : numberFormat, QLocale::c());
}

} // namespace books
