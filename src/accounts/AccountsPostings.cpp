/*
 * Hands the record books a table of the accounts' posting functions. Two adapters stand between
 * the shared types and the accounts' own: amounts become Currency on the way in, and an amount
 * still owing becomes text on the way out. Apart from that, a one-time step moves older vehicle
 * bills to the expense account and marks a settings key once the move has succeeded.
 */
#include "accounts/AccountsPostings.h"

#include "accounts/basCreateAccountsDB.h"
#include "common/AccountsPostings.h"
#include "common/SettingsFile.h"
#include "common/SettingsKeys.h"

namespace accounts {

namespace {

// Each amount is converted on its own; the total is the caller's figure and is not worked out
// again from the parts.
dao::Status saveVehicleBill(const common::VehicleBill& expense)
{
    VehicleBill bill;
    bill.key = expense.key;
    bill.date = expense.date;
    bill.vendor = expense.vendor;
    bill.amount = Currency::fromDouble(expense.amount);
    bill.gst = Currency::fromDouble(expense.gst);
    bill.otherTax = Currency::fromDouble(expense.otherTax);
    bill.total = Currency::fromDouble(expense.total);
    bill.memo = expense.memo;
    return SaveVehicleBill(bill);
}

dao::Result<common::VehicleBillRemoval> deleteVehicleBills(const QList<qint32>& keys)
{
    const dao::Result<VehicleBillRemoval> removed = DeleteVehicleBills(keys);
    if (!removed)
        return removed.error();
    // The amount owing is empty text when it is zero or less, so the receiver can test for empty
    // and needs no Currency.
    return common::VehicleBillRemoval{
        .deleted = removed->deleted,
        .kept = removed->kept,
        .keptOwing = removed->keptOwing > Currency() ? removed->keptOwing.format(kAmountPicture) : QString(),
    };
}

} // namespace

void registerPostings()
{
    common::setAccountsPostings({
        .SaveVehicleBill = &saveVehicleBill,
        .DeleteVehicleBills = &deleteVehicleBills,
        .GetAccountsSetup = &GetAccountsSetup,
    });
}

std::optional<QString> MoveOldVehicleBillsOnce(const QString& iniPath)
{
    if (common::readTruthSetting(iniPath, "VehicleBillsMoved").value_or(false))
        return std::nullopt;
    const dao::Result<int> moved = MoveVehicleBillsToExpenseAccount();
    if (!moved) {
        qWarning("vehicle bills not moved to the expense account: %s", qPrintable(moved.error().description));
        return std::nullopt;
    }
    // Written even when no bill moved, so later starts skip the search. If the write fails, the
    // bills have still moved and the notice is still given.
    if (!common::WriteIniSetting(iniPath, QString::fromLatin1(common::kSettingsSection),
                                 QStringLiteral("VehicleBillsMoved"), common::truthText(true))
             .ok())
        qWarning("VehicleBillsMoved not written to %s", qPrintable(iniPath));
    if (*moved == 0)
        return std::nullopt;
    const QString text =
        *moved == 1 ? QStringLiteral("1 vehicle expense posted to the accounts before now counts in the profit "
                                     "and loss: its bill moved")
                    : QStringLiteral("%1 vehicle expenses posted to the accounts before now count in the "
                                     "profit and loss: their bills moved")
                          .arg(*moved);
    // The arg call applies to this literal alone, before the two texts are joined.
    return text + QStringLiteral(" from the asset account \"Motor Vehicle\" to the expense account \"%1\".")
                      .arg(QString::fromUtf16(kVehicleExpenseAccount));
}

} // namespace accounts
