#include "common/BackupDue.h"

#include "common/DbValues.h"
#include "platform/VbRuntime.h"

namespace common {

std::optional<QDate> backupDay(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    QDate day;
    if (value.metaType().id() == QMetaType::QDateTime || value.metaType().id() == QMetaType::QDate) {
        day = value.toDateTime().date();
    } else {
        const QString text = db::text(value).trimmed();
        if (text.isEmpty())
            return std::nullopt;
        auto stored = vb::fromStoredText(text);
        if (!stored)
            stored = vb::CDate(text);
        if (!stored)
            return std::nullopt;
        day = stored->date();
    }
    if (!day.isValid() || vb::isNoDate(day))
        return std::nullopt;
    return day;
}

std::optional<qint64> daysSinceBackup(const QVariant& lastBackupDate, QDate today)
{
    const auto last = backupDay(lastBackupDate);
    if (!last)
        return std::nullopt;
    return last->daysTo(today);
}

bool isBackupDue(const BackupDates& row, QDate today)
{
    const auto days = daysSinceBackup(row.lastBackupDate, today);
    if (!days)
        return false;
    if (static_cast<double>(*days) <= vb::Val(db::text(row.backupAfterDays)))
        return false;
    return backupDay(row.fileDate) != backupDay(row.lastBackupDate);
}

} // namespace common
