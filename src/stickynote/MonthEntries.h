#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// The organiser's appointments, bills and events of one month, read from ZELTO.MDB (read only; the organiser
// may have it open).
namespace stickynote {

struct MonthEntries
{
    bool read = false;        // the database could be opened and read
    QStringList appointments; // "date<TAB>time - appointment"
    QStringList bills;        // "date<TAB>bill"
    QStringList events;       // "date<TAB>subject  event"
};

// The month's rows, each dated with its stored date in the locale's short form. Anniversaries, birthdays and
// recurring events of earlier years are listed in the month of their day.
[[nodiscard]] MonthEntries readMonthEntries(const QString& databasePath, int year, int month,
                                            const QLocale& locale = QLocale());

} // namespace stickynote
