#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

// Dates as the user sees them and as older SQL texts and exchange records write them.
namespace common {

// A date text read in the locale's order of day and month and written again: in `shortDateFormat` (a pattern
// of vb::Format) for display, or as "mm/dd/yyyy" when `sqlForm` is set. A time of day is dropped. An empty
// text gives ""; a text that is no date gives no value.
[[nodiscard]] std::optional<QString> FormatDateText(const QString& text, bool sqlForm, const QString& shortDateFormat,
                                                    const QLocale& locale = QLocale());
// The same with the program's ShortDateFormat.
[[nodiscard]] std::optional<QString> FormatDateText(const QString& text, bool sqlForm);

// A blank and the sign of the zodiac of the date's day (" Leo").
[[nodiscard]] QString GetStarSign(QDate date);

// The time from the date to today: a blank, whole years, " years ", months, " months ", days and " days"
// (" 5 years 3 months 12 days"). A date after today gives negative numbers.
[[nodiscard]] QString GetAgeText(QDate date, QDate today = QDate::currentDate());

} // namespace common
