#pragma once

#include "platform/dao/Error.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>

// The asset inventory's own rules: the warranty expiry and the transfer of the expiry into the diary's events.
namespace books {

// The purchase date plus the period in months, the day kept or clamped to the month's last day. The period is
// the leading number of its text, rounded; none for a period that is not above 0 or an invalid purchase date
// (the expiry box is then left as it is).
[[nodiscard]] std::optional<QDate> warrantyExpiry(QDate purchased, const QString& periodText);

// An amount box's text in the money format: the number it holds (common::readNumberEntry), 0 for an empty box. A
// text that is no amount is kept as typed, for the save to refuse by name.
[[nodiscard]] QString moneyText(const QString& text, const QString& numberFormat, const QLocale& locale = QLocale());

// The event text of an asset: item, make and model with one blank between each, blanks kept for empty parts.
[[nodiscard]] QString warrantyEventText(const QString& item, const QString& make, const QString& model);

enum class TransferOutcome { Added, AlreadyThere, TextTooLong };

// Adds one "Warranty Expired" event on the expiry for the event text unless one with that text is already
// there, in one transaction. A text longer than the event field is refused before anything is opened.
[[nodiscard]] dao::Result<TransferOutcome> transferWarranty(const QString& dataPath, QDate expiry,
                                                            const QString& eventText);

// The message shown for a refused or failed transfer.
[[nodiscard]] QString transferTooLongMessage();

} // namespace books
