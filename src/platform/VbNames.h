#pragma once

#include <QLocale>
#include <QString>

// Month and day names as the runtime prints them. English locales get the three-letter abbreviations
// ("Sep", "Thu") that the old runtime printed and that fixed-width date fields are sized for; other languages
// get their own names.
namespace vb::detail {

[[nodiscard]] QLocale namesLocale(const QLocale& locale);
// month 1-12
[[nodiscard]] QString monthName(int month, bool abbreviated, const QLocale& locale);
// day 1-7, Monday first
[[nodiscard]] QString dayName(int day, bool abbreviated, const QLocale& locale);

} // namespace vb::detail
