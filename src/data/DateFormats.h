#pragma once

#include "data/Globals.h"

#include <QLocale>
#include <QString>
#include <optional>

namespace data {

// The three date patterns for one order of day and month, in the tokens of vb::Format.
struct DateFormats
{
    QString shortDate; // numeric date
    QString longDate;  // with the month's short name
    QString dateTime;  // with the month's short name and a 12-hour time
};

[[nodiscard]] DateFormats dayFirstDateFormats();
[[nodiscard]] DateFormats monthFirstDateFormats();

// The order a locale reads "2/7/2000" in, judged by the day of the month it makes of it: 2 means the day comes
// first, anything else (7, or a text the locale cannot read as a date) the month.
[[nodiscard]] DateFormats dateFormatsForDay(std::optional<int> dayOfMonth);
[[nodiscard]] DateFormats dateFormatsFor(const QLocale& locale);

// Sets ShortDateFormat, LongDateFormat and DateTimeFormat of the globals for the locale.
void SetDateFormats(AppGlobals& globals, const QLocale& locale = QLocale());

} // namespace data
