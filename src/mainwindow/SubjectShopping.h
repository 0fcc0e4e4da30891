#pragma once

#include "platform/dao/Database.h"
#include "platform/dao/Error.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>

// The shopping list of the subject grid: which items are ticked, what each costs in all, the sum shown in the
// grid's caption and the stores its store column offers. Kept by the row's ID, whatever its size.
namespace mainwindow {

class ShoppingTotals
{
public:
    // Reads every row's total and tick again, and the distinct stores (sorted, no empty one).
    dao::Status fill(dao::Database& database);
    // One row's total and tick, after a cell of it changed.
    void set(qint64 id, double total, bool picked);
    void clearPicks();
    // The sum of the ticked rows' totals; never rounded.
    [[nodiscard]] double total() const;
    // How many rows are ticked.
    [[nodiscard]] int pickedCount() const;
    [[nodiscard]] const QStringList& stores() const { return m_stores; }

private:
    struct Row
    {
        double total = 0;
        bool picked = false;
    };
    QHash<qint64, Row> m_rows;
    QStringList m_stores;
};

// Unticks every item of the list in one transaction: all or none.
dao::Status clearShoppingPicks(dao::Database& database);

// "SHOPPING LIST ... " and the sum in the number format.
[[nodiscard]] QString shoppingCaption(double total, const QString& numberFormat, const QLocale& locale = QLocale());

// The number times the amount, each read from its leading number (0 when there is none).
[[nodiscard]] double shoppingRowTotal(const QVariant& number, const QVariant& amount);

} // namespace mainwindow
