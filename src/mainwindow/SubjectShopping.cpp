/*
 * Keeps the shopping list's totals and ticks in memory, so that the sum can be worked out without
 * a query. fill() loads the rows and the store names from the table. After that, set() and
 * clearPicks() change only the memory, while clearShoppingPicks() changes only the table, so
 * unticking the whole list takes both. The sum and the count are worked out afresh at each call.
 */
#include "mainwindow/SubjectShopping.h"

#include "platform/VbRuntime.h"

namespace mainwindow {

namespace {

// A number is taken as it is; a text goes through Val, which reads from the front: "12 kg" gives
// 12. Null counts as 0.
double leadingNumber(const QVariant& value)
{
    if (value.isNull())
        return 0;
    bool ok = false;
    const double direct = value.toDouble(&ok);
    if (ok && value.metaType().id() != QMetaType::QString)
        return direct;
    return vb::Val(value.toString());
}

} // namespace

dao::Status ShoppingTotals::fill(dao::Database& database)
{
    m_rows.clear();
    m_stores.clear();
    dao::Status status;
    auto rows = database.openRecordset(QStringLiteral("SELECT [ID],[TOTAL],[PICK] FROM [SHOPPING]"),
                                       dao::RecordsetType::Snapshot);
    if (rows) {
        if (rows->recordCount() > 0 && rows->moveFirst().ok()) {
            while (!rows->eof()) {
                const qint64 id = rows->value(0).valueOr(QVariant()).toLongLong();
                m_rows.insert(id, {leadingNumber(rows->value(1).valueOr(QVariant())),
                                   rows->value(2).valueOr(QVariant()).toBool()});
                if (!rows->moveNext().ok())
                    break;
            }
        }
    } else {
        // The stores are still read after this failure, but the first error is the one given back.
        status = rows.status();
    }
    auto stores = database.openRecordset(
        QStringLiteral("SELECT DISTINCT [STORE] FROM [SHOPPING] WHERE [STORE]<>'' ORDER BY [STORE]"),
        dao::RecordsetType::Snapshot);
    if (!stores)
        return status.ok() ? stores.status() : status;
    if (stores->recordCount() > 0 && stores->moveFirst().ok()) {
        while (!stores->eof()) {
            m_stores << stores->value(0).valueOr(QVariant()).toString();
            if (!stores->moveNext().ok())
                break;
        }
    }
    return status;
}

void ShoppingTotals::set(qint64 id, double total, bool picked)
{
    // Replaces the row's entry or adds one for a new ID.
    m_rows.insert(id, {total, picked});
}

void ShoppingTotals::clearPicks()
{
    for (Row& row : m_rows)
        row.picked = false;
}

int ShoppingTotals::pickedCount() const
{
    return int(std::ranges::count_if(m_rows, [](const Row& row) { return row.picked; }));
}

double ShoppingTotals::total() const
{
    double sum = 0;
    for (const Row& row : m_rows) {
        if (row.picked)
            sum += row.total;
    }
    return sum;
}

dao::Status clearShoppingPicks(dao::Database& database)
{
    if (dao::Status begun = database.beginTrans(); !begun.ok())
        return begun;
    const dao::Status cleared = database.execute(QStringLiteral("UPDATE [SHOPPING] SET [PICK]=0 WHERE [PICK]<>0"));
    if (!cleared.ok()) {
        (void)database.rollback();
        // The caller gets the error of the update; the result of the rollback is dropped.
        return cleared;
    }
    return database.commitTrans();
}

QString shoppingCaption(double total, const QString& numberFormat, const QLocale& locale)
{
    const QString format = numberFormat.isEmpty() ? QStringLiteral("######0.00") : numberFormat;
    return QStringLiteral("SHOPPING LIST ... ") + vb::Format(total, format, locale);
}

// For example, "3" and 2.5 give 7.5.
double shoppingRowTotal(const QVariant& number, const QVariant& amount)
{
    return leadingNumber(number) * leadingNumber(amount);
}

} // namespace mainwindow
