#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <optional>

// A date shown in the user's display format (DateDisplay) and read back in that same format, so that day and
// month are never swapped by a locale whose order differs from the format's.
namespace common {

// The date in `displayFormat` (a pattern of vb::Format); an empty format gives the platform's short date.
[[nodiscard]] QString displayDate(QDate date, const QString& displayFormat, const QLocale& locale = QLocale());

// A date text read in the order of day, month and year that `displayFormat` writes them: the numbers of the text
// in the format's order, a month name where the format writes one, a weekday name skipped. A text starting with a
// four-digit year is read year first. An empty format reads as the locale reads dates. No value for an empty
// text or one that is no date.
[[nodiscard]] std::optional<QDate> readDisplayDate(QStringView text, const QString& displayFormat,
                                                   const QLocale& locale = QLocale());

} // namespace common
