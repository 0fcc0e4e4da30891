/*
 * Works out a warranty's expiry date, puts amounts in the money format and adds the expiry to the
 * EVENTS table. The functions share no state. The text from warrantyEventText is both what
 * transferWarranty searches for and what it stores, so an asset must give the same text each time
 * for a repeat to be recognised.
 */
#include "books/InventoryRules.h"

#include "common/DbValues.h"
#include "common/EntryRules.h"
#include "platform/VbRuntime.h"

#include <cmath>

namespace books {

namespace {

// Counted in QString's UTF-16 units, and also the number shown in transferTooLongMessage.
constexpr int kEventTextSize = 250;

} // namespace

std::optional<QDate> warrantyExpiry(QDate purchased, const QString& periodText)
{
    if (!purchased.isValid())
        return std::nullopt;
    // Rounded half to even, as the old runtime's whole-number conversion did.
    const double months = std::nearbyint(vb::Val(periodText));
    // Put as a negation so that a NaN is refused too; the upper bound keeps the cast to int in
    // range. "2.5" has become 2 and "3.5" 4 by now, while "0.5" has become 0 and gives no date.
    if (!(months > 0) || months > 120000)
        return std::nullopt;
    const QDate expiry = purchased.addMonths(static_cast<int>(months));
    if (!expiry.isValid())
        return std::nullopt;
    return expiry;
}

QString moneyText(const QString& text, const QString& numberFormat, const QLocale& locale)
{
    if (text.trimmed().isEmpty())
        return vb::Format(0.0, numberFormat, locale);
    const std::optional<double> amount = common::readNumberEntry(text);
    return amount ? vb::Format(*amount, numberFormat, locale) : text;
}

QString warrantyEventText(const QString& item, const QString& make, const QString& model)
{
    return item + QLatin1Char(' ') + make + QLatin1Char(' ') + model;
}

QString transferTooLongMessage()
{
    return QStringLiteral("The item, make and model together are longer than the %1 characters an event can hold. "
                          "Shorten them and try again.")
        .arg(kEventTextSize);
}

dao::Result<TransferOutcome> transferWarranty(const QString& dataPath, QDate expiry, const QString& eventText)
{
    if (eventText.size() > kEventTextSize)
        return TransferOutcome::TextTooLong;
    auto db = common::db::open(dataPath);
    if (!db)
        return db.error();
    if (dao::Status s = db->beginTrans(); !s)
        return s.error();
    // The date is no part of the search: the same text under another expiry date also counts as
    // already there.
    auto rs = db->openRecordset(
        QStringLiteral("select [ID] from [EVENTS] where FOLD([SUBJECT]) = FOLD('WARRANTY EXPIRED') and [EVENT] = ?"),
        dao::RecordsetType::Snapshot, {common::db::textParam(eventText)});
    if (!rs) {
        (void)db->rollback();
        return rs.error();
    }
    if (rs->recordCount() > 0) {
        (void)db->rollback();
        return TransferOutcome::AlreadyThere;
    }
    if (dao::Status s =
            db->execute(QStringLiteral("insert into [EVENTS] ([DATE], [SUBJECT], [EVENT]) values (?, ?, ?)"),
                        {vb::makeDate(expiry), QStringLiteral("Warranty Expired"), eventText});
        !s) {
        (void)db->rollback();
        return s.error();
    }
    if (dao::Status s = db->commitTrans(); !s)
        return s.error();
    return TransferOutcome::Added;
}

} // namespace books
