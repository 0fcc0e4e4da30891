/*
 * Carries vehicle expenses into the household accounts, with TOACCOUNTS marking the rows that
 * still have to be sent. billOf turns a row into a bill, and post sends it and sets or clears the
 * mark. postPending goes through the marked rows again and leaves those without a readable date.
 * For deletions, expenseKeys reads a vehicle's bill keys while its rows still exist, and
 * removeBills takes such keys to the accounts.
 */
#include "books/VehiclePosting.h"

#include "books/VehicleExpenses.h"
#include "common/DisplayDate.h"
#include "data/Globals.h"
#include "data/SeedSupport.h"
#include "platform/ui/Dialogs.h"

namespace books::vehicleposting {

namespace {

// True means the bill still has to reach the accounts. A database that cannot be opened comes back
// as an error just like a refused update, so callers check one status.
dao::Status mark(qint32 key, bool pending)
{
    dao::Result<dao::Database> db = data::openShared(data::appGlobals().HowToDBPath);
    if (!db)
        return db.error();
    return db->execute(QStringLiteral("UPDATE [VehicleServiceData] SET [TOACCOUNTS]=? WHERE [BILLID]=?"),
                       {pending, key});
}

} // namespace

// Fields are fetched by name through the callback, so the bill does not depend on where the row
// comes from.
common::VehicleBill billOf(const std::function<QVariant(const char*)>& field)
{
    common::VehicleBill bill;
    bill.key = field("BILLID").toInt();
    bill.date = field("DATE").toString();
    bill.vendor = field("GARAGENAME").toString();
    // The amount is before tax: parts 100 and labour 50 give 150, while GST and PST go into fields
    // of their own.
    bill.amount = expenseAmount(field("PARTSCOST")) + expenseAmount(field("LABOURCOST"));
    bill.gst = expenseAmount(field("GST"));
    bill.otherTax = expenseAmount(field("PST"));
    // The stored total is used, not a new sum of the parts above.
    bill.total = expenseAmount(field("TOTALCOST"));
    bill.memo = field("EXPENSEREASON").toString();
    return bill;
}

bool waitsForDate(const common::VehicleBill& bill)
{
    return !common::readDisplayDate(bill.date.trimmed(), data::appGlobals().DateDisplay).has_value();
}

dao::Status post(const common::VehicleBill& bill)
{
    // A bill without a readable date is not sent. It counts as success once its row is marked, so
    // the caller sees an error only when the marking fails.
    if (waitsForDate(bill)) {
        if (const dao::Status marked = mark(bill.key, true); !marked.ok())
            return marked;
        return {};
    }
    const dao::Status posted = common::accountsPostings().SaveVehicleBill(bill);
    if (bill.key > 0) {
        // The mark follows the outcome; should it fail too, the expense is merely posted once more later.
        if (const dao::Status marked = mark(bill.key, !posted.ok()); !marked.ok())
            qWarning("vehicle expense %d: %s", bill.key, qPrintable(marked.error().description));
    }
    // The result is that of the posting alone; a mark that failed after it is only logged.
    return posted;
}

QList<PostingFailure> postPending(qint32 skip)
{
    QList<PostingFailure> failures;
    dao::Result<dao::Database> db = data::openShared(data::appGlobals().HowToDBPath);
    // Key 0 stands for a failure that belongs to no single row, here and for the query below.
    if (!db)
        return {{0, db.error().description}};
    dao::Result<dao::Recordset> rs =
        db->openRecordset(QStringLiteral("SELECT * FROM [VehicleServiceData] WHERE [TOACCOUNTS]<>0 AND [BILLID]<>? "
                                         "ORDER BY [BILLID];"),
                          dao::RecordsetType::Snapshot, {skip});
    if (!rs)
        return {{0, rs.error().description}};
    // The rows are read to the end before anything is posted, because post() writes TOACCOUNTS,
    // the very field this query selects by.
    QList<common::VehicleBill> bills;
    for (; !rs->eof(); (void)rs->moveNext()) {
        common::VehicleBill bill = billOf([&rs](const char* name) { return rs->get(name); });
        // Bills still waiting for a date keep their mark and are not reported as failures.
        if (!waitsForDate(bill))
            bills << std::move(bill);
    }
    // One refused bill does not stop the rest; each failure is kept with its key, vendor and date.
    for (const common::VehicleBill& bill : std::as_const(bills)) {
        if (const dao::Status s = post(bill); !s.ok())
            failures << PostingFailure{bill.key,
                                       QStringLiteral("%1, %2: %3").arg(bill.vendor, bill.date, s.error().description)};
    }
    return failures;
}

// An empty list means either no expenses or a database that could not be read.
QList<qint32> expenseKeys(qint32 vehicleId)
{
    QList<qint32> keys;
    dao::Result<dao::Database> db = data::openShared(data::appGlobals().HowToDBPath);
    if (!db)
        return keys;
    dao::Result<dao::Recordset> rs =
        db->openRecordset(QStringLiteral("SELECT [BILLID] FROM [VehicleServiceData] WHERE [ID]=?;"),
                          dao::RecordsetType::Snapshot, {vehicleId});
    if (!rs)
        return keys;
    for (; !rs->eof(); (void)rs->moveNext())
        keys << rs->value(0).valueOr(QVariant()).toInt();
    return keys;
}

// Nothing is returned: the outcome reaches the user through message boxes, worded for an expense
// that is already deleted.
void removeBills(const QList<qint32>& keys)
{
    if (keys.isEmpty())
        return;
    const dao::Result<common::VehicleBillRemoval> removed = common::accountsPostings().DeleteVehicleBills(keys);
    if (!removed) {
        dialogs::message(QStringLiteral("The expense is deleted, but its bill could not be removed from the "
                                        "accounts:\n") +
                             removed.error().description,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        return;
    }
    // When no bill was kept, the removal ends without a message.
    if (removed->kept == 0)
        return;
    QString text = removed->kept == 1
                       ? QStringLiteral("The bill of the deleted expense has payments and stays in the accounts as "
                                        "history.")
                       : QStringLiteral("The bills of %1 deleted expenses have payments and stay in the accounts as "
                                        "history.")
                             .arg(removed->kept);
    if (!removed->keptOwing.isEmpty())
        text += QStringLiteral("\nStill owing on them: %1; pay or delete it in the accounts.").arg(removed->keptOwing);
    dialogs::message(text, dialogs::Buttons::OK | dialogs::Icon::Information);
}

} // namespace books::vehicleposting
