#pragma once

#include "platform/dao/Error.h"

#include <QDate>
#include <QString>
#include <optional>

// The vehicle register's expiry reminders: bills and appointments of the diary (ZELTO.MDB) that belong to a vehicle
// only through their text ("INSURANCE DUE - Ford Falcon") and their date.
namespace books {

enum class ReminderKind { Insurance, Registration, NextService, Lease };

// The kind's word; the registration's follows the date order: "REGISTRATION DUE" day first, else "PLATES DUE".
[[nodiscard]] QString reminderWord(ReminderKind kind, const QString& shortDateFormat);
// Word + " - " + make + " " + model, as the boxes hold them.
[[nodiscard]] QString reminderText(ReminderKind kind, const QString& shortDateFormat, const QString& make,
                                   const QString& model);
// Insurance and registration are bills, next service and lease appointments.
[[nodiscard]] bool reminderIsBill(ReminderKind kind);

struct Reminder
{
    ReminderKind kind = ReminderKind::Insurance;
    QString text; // reminderText
    QDate date;
};

// Whether the diary holds a row of the reminder: same day, same text without regard to case.
[[nodiscard]] dao::Result<bool> reminderExists(const QString& dataPath, const Reminder& reminder);
// Adds the reminder's row (date and text only) unless it exists; true when a row was added.
[[nodiscard]] dao::Result<bool> createReminder(const QString& dataPath, const Reminder& reminder);
// Deletes every row of the reminder at its date.
[[nodiscard]] dao::Status deleteReminder(const QString& dataPath, const Reminder& reminder);

} // namespace books
