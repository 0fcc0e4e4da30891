#pragma once

#include "platform/dao/Error.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

// The diary passes of every start-up over ZELTO.MDB: recurring appointments and bills move on, rows marked for
// deletion go, and appointments get their time text.
namespace common {

// Each periodic appointment and bill (PeriodMonth or PeriodDays not 0) dated before today moves one period on:
// first PeriodMonth months (keeping the day, or the month's last day), then PeriodDays days from the date so
// reached; the time of day is dropped. Only the last row of a series (by its key, data/SeriesKeys.h) moves, and
// a step is skipped when the series leaves the next date out or a row of the same text (letter case ignored) of
// that series or of none already stands there, as the diary editor writes such copies itself. Negative periods
// never move a row; rows without a date are left alone. Rows moved before a failure stay moved.
[[nodiscard]] dao::Status RollForwardRecurring(const QString& dataPath, QDate today);

// Deletes the appointments, bills, events and messages marked for deletion whose date lies more than
// `deleteAfterDays` calendar days before today; an event the diary shows every year (Recurring, or of a yearly
// subject) counts its days from purgeCountDate instead of its first date. Then gives every appointment whose TimeUpdate
// is off and whose TIME holds a time its APPTIME text (the locale's long time, "2:05:00 PM") and sets TimeUpdate.
[[nodiscard]] dao::Status PurgeDeletedEntries(const QString& dataPath, int deleteAfterDays, QDate today,
                                              const QLocale& locale = QLocale());

// The occurrence a yearly event stored on `stored` counts its days from: the one nearest today, before or after it
// (a birthday three days ahead counts from this year's, one in mid-January from last December's). Never before
// `stored`, the first occurrence.
[[nodiscard]] QDate purgeCountDate(QDate stored, QDate today);

// The APPTIME text of a time of day, as the purge writes it: the locale's long time ("2:05:00 PM").
[[nodiscard]] QString appTimeText(const QDateTime& time, const QLocale& locale = QLocale());

// Setup.DeleteAfterDays of ZELTO.MDB as a number: 0 when the field is empty or there is no row.
[[nodiscard]] dao::Result<int> ReadDeleteAfterDays(const QString& dataPath);

// The two passes as the start-up runs them once, after the main window has loaded: the roll-forward, then the
// purge with the Setup row's days, on one connection of their own, each on its own so a failure of the first does
// not stop the second. Failures are logged and end only their pass. Returns what the user is to be told.
QStringList RunDiaryStartupPasses(const QString& dataPath, QDate today = QDate::currentDate());
// The same on the program's DataPath.
QStringList RunDiaryStartupPasses();

} // namespace common
