#pragma once

#include "common/AccountsPostings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// Keeps the household accounts in step with the vehicle register's expenses: each expense row has its bill (found
// by the row's BILLID), posted again when the row changes and removed with it while nothing was paid. A
// posting that fails marks the expense (TOACCOUNTS), so it is posted again at the next save. The postings are the
// accounts' own, reached through common::accountsPostings.
namespace books::vehicleposting {

// The bill of an expense row whose fields `field` gives by name: amount parts + labour, the two taxes, the total,
// the garage as vendor and the reason as memo. Cells without a number count 0.
[[nodiscard]] common::VehicleBill billOf(const std::function<QVariant(const char*)>& field);

// An expense whose date cell holds no date in the user's format: its bill cannot be dated yet.
[[nodiscard]] bool waitsForDate(const common::VehicleBill& bill);

// Posts the bill and clears the expense's mark, or marks it when the posting fails; the failure is returned. An
// expense that waits for its date is marked and not posted, which is no failure.
[[nodiscard]] dao::Status post(const common::VehicleBill& bill);

// A marked expense whose posting failed again.
struct PostingFailure
{
    qint32 key = 0;
    QString text; // "garage, date: reason"
};

// Posts again every marked expense of the register but `skip`, leaving those that wait for their date; the
// failures.
[[nodiscard]] QList<PostingFailure> postPending(qint32 skip = 0);

// The keys (BILLID) of a vehicle's expense rows.
[[nodiscard]] QList<qint32> expenseKeys(qint32 vehicleId);

// Removes the bills of removed expenses and tells the user of those kept because they have payments.
void removeBills(const QList<qint32>& keys);

} // namespace books::vehicleposting
