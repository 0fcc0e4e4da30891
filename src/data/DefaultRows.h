#pragma once

#include "data/Globals.h"
#include "data/SeedSupport.h"

#include <QDateTime>
#include <QLocale>
#include <QSet>
#include <QString>

// The one row that each of five tables receives while it holds none: the business and tax settings, the first
// invoice, bill and income rows of ACCOUNTS.MDB, and the settings row of ZELTO.MDB.
namespace data {

// "July" when the short date pattern puts the day first, else "January".
[[nodiscard]] QString fiscalMonthFor(const QString& shortDateFormat);

// The date of the first invoice, bill and income rows: the moment as the user's display format shows it.
// No display format keeps the date and the time of day; a format that shows the date alone keeps the date.
// A format whose text does not read back as the same day gives the day at midnight, so an odd format never
// stops the start-up or stores another day.
[[nodiscard]] QDateTime defaultRowDate(const QString& dateDisplay, const QDateTime& now,
                                       const QLocale& locale = QLocale());

// Writes the default rows into the empty tables of ACCOUNTS.MDB at AccountsDBPath, then of ZELTO.MDB at
// DataPath, except into the files in `madeWithRows` (made by this start with their rows, or to be). The first
// failure in a file ends that file's rows and is returned; the other file is still treated.
[[nodiscard]] SeedFailures WriteDefaultRows(const AppGlobals& globals, const QDateTime& now,
                                            const QLocale& locale = QLocale(),
                                            const QSet<DatabaseFile>& madeWithRows = {});
// The same for one open file of the kind given; nothing for a file without default rows.
[[nodiscard]] dao::Status WriteDefaultRows(dao::Database& db, DatabaseFile file, const AppGlobals& globals,
                                           const QDateTime& now, const QLocale& locale = QLocale());

} // namespace data
