/*
 * Reduces each stored date to a plain day, then compares the age of the last backup with the row's
 * interval. isBackupDue condenses backupAge to a yes or no, counting a row without a readable
 * backup date as not due.
 */
#include "common/BackupDue.h"

#include "common/DbValues.h"
#include "platform/VbRuntime.h"

namespace common {

namespace {

// The day a date value or date text stands for; none for empty and unreadable values.
std::optional<QDate> dayOf(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    const int type = value.metaType().id();
    if (type == QMetaType::QDateTime || type == QMetaType::QDate) {
        const QDate day = value.toDateTime().date();
        return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
    }
    const QString text = db::text(value).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The stored text form is tried first; CDate only gets texts that form does not fit.
    auto stored = vb::fromStoredText(text);
    if (!stored)
        stored = vb::CDate(text);
    if (!stored || !stored->date().isValid())
        return std::nullopt;
    return stored->date();
}

} // namespace

std::optional<BackupAge> backupAge(const BackupDates& row, QDate today)
{
    const auto last = dayOf(row.lastBackupDate);
    if (!last)
        return std::nullopt;
    BackupAge age;
    if (last->year() <= 1900 || last->year() >= 4501) {
        age.never = true;
        age.overdue = true;
        return age;
    }
    age.days = last->daysTo(today);
    // With an interval of 7, a backup made on 1 March is not overdue on 8 March (7 > 7 fails) but
    // is on 9 March. An empty file date never equals the backup day, so it does not hold the row
    // back.
    age.overdue = static_cast<double>(age.days) > vb::Val(db::text(row.backupAfterDays)) && dayOf(row.fileDate) != last;
    return age;
}

bool isBackupDue(const BackupDates& row, QDate today)
{
    const auto age = backupAge(row, today);
    return age && age->overdue;
}

} // namespace common
