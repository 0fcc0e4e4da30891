/*
 * Looks up, adds and deletes dated vehicle reminders in the bills or appointments table. The kind
 * alone selects the table, and a reminder has no key here: it is known by its text and its day.
 * The three database functions open the file themselves, share targetOf and the day condition, and
 * return errors to the caller.
 */
#include "books/VehicleReminders.h"

#include "common/DbValues.h"
#include "data/basDatabase.h"

namespace books {

namespace {

struct Target
{
    QString table;
    QString field;
};

Target targetOf(ReminderKind kind)
{
    return reminderIsBill(kind) ? Target{QStringLiteral("BILLS"), QStringLiteral("BILL")}
                                : Target{QStringLiteral("APPOINTMENTS"), QStringLiteral("APPOINTMENT")};
}

// The rows of the reminder's day: a stored date with a time of day still lies on its day.
QString dayCondition(const Target& t)
{
    // The placeholders are the text, the day and the next day, in the order dayParams supplies
    // them. For 5 May, a row stored as 5 May 14:30 matches and one at 6 May 00:00 does not.
    return QStringLiteral("FOLD([%1])=FOLD(?) AND [DATE]>=? AND [DATE]<?").arg(t.field);
}

QVariantList dayParams(const Reminder& r)
{
    return {common::db::textParam(r.text), r.date, r.date.addDays(1)};
}

} // namespace

QString reminderWord(ReminderKind kind, const QString& shortDateFormat)
{
    switch (kind) {
    case ReminderKind::Insurance:
        return QStringLiteral("INSURANCE DUE");
    case ReminderKind::Registration:
        // A short date format that starts with the day, such as dd/MM/yyyy, gives REGISTRATION
        // DUE; M/d/yyyy gives PLATES DUE. Rows are matched by text, so a lookup needs the same
        // wording as the stored row.
        return shortDateFormat.left(1).toUpper() == u"D" ? QStringLiteral("REGISTRATION DUE")
                                                         : QStringLiteral("PLATES DUE");
    case ReminderKind::NextService:
        return QStringLiteral("NEXT SERVICE DUE");
    case ReminderKind::Lease:
        return QStringLiteral("LEASE EXPIRY");
    }
    return {};
}

QString reminderText(ReminderKind kind, const QString& shortDateFormat, const QString& make, const QString& model)
{
    return reminderWord(kind, shortDateFormat) + QStringLiteral(" - ") + make + u' ' + model;
}

bool reminderIsBill(ReminderKind kind)
{
    return kind == ReminderKind::Insurance || kind == ReminderKind::Registration;
}

dao::Result<bool> reminderExists(const QString& dataPath, const Reminder& reminder)
{
    auto db = common::db::open(dataPath);
    if (!db)
        return db.error();
    const Target t = targetOf(reminder.kind);
    bool found = false;
    const dao::Status status =
        data::forEachRow(*db, QStringLiteral("SELECT [%1] FROM [%2] WHERE %3").arg(t.field, t.table, dayCondition(t)),
                         dayParams(reminder), [&](const dao::Recordset&) { found = true; });
    if (!status.ok())
        return status.error();
    return found;
}

dao::Result<bool> createReminder(const QString& dataPath, const Reminder& reminder)
{
    const auto exists = reminderExists(dataPath, reminder);
    if (!exists)
        return exists.error();
    // An existing reminder is no error: false tells the caller that nothing was added.
    if (*exists)
        return false;
    auto db = common::db::open(dataPath);
    if (!db)
        return db.error();
    const Target t = targetOf(reminder.kind);
    const dao::Status added =
        db->execute(QStringLiteral("INSERT INTO [%1] ([DATE],[%2]) VALUES (?,?)").arg(t.table, t.field),
                    {reminder.date, common::db::textParam(reminder.text)});
    if (!added.ok())
        return added.error();
    return true;
}

dao::Status deleteReminder(const QString& dataPath, const Reminder& reminder)
{
    auto db = common::db::open(dataPath);
    if (!db)
        return db.error();
    const Target t = targetOf(reminder.kind);
    // Deletes every row with this text on that day; when none matches, nothing is removed.
    return db->execute(QStringLiteral("DELETE FROM [%1] WHERE %2").arg(t.table, dayCondition(t)), dayParams(reminder));
}

} // namespace books
