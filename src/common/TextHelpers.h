#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QVariant>

// Tidying of the names, amounts and texts that the user types.
namespace common {

// First letter of each word capital, the others small (words end at white space only, not at "-", "'", "`" or
// "."), except in a word typed in mixed case (a small letter and a capital after its first letter: "GmbH",
// "McDonald", "DuPont"), which stays as typed; then, unless the book is the inventory ("I"), the name fixes on the
// first occurrence of each marker, capitals and small letters told apart: Mc, Mac, O' and O` raise the next letter, "-"
// raises the next letter, and "Jp" becomes "JP".
[[nodiscard]] QString ProperCaseName(const QString& name, const QString& sectionCode);
// The same for the book in front (SectionCode).
[[nodiscard]] QString ProperCaseName(const QString& name);

// The text in capitals letter by letter, each character its own capital, so the text keeps its length: "Weiß"
// gives "WEIß", where a capital form of the whole text gives "WEISS", which no rule can turn back.
[[nodiscard]] QString UpperCaseLetters(const QString& text);

// Trimmed, without any blank or comma, in capitals: "12 Hill St, Box 4" gives "12HILLSTBOX4".
[[nodiscard]] QString StripBlanksAndCommas(const QString& text);

// The amount a typed text stands for:
// - Null or an empty text gives 0;
// - a date value, or a text holding "/" that reads as a date, gives the date's serial day (days since
//   30 December 1899), rounded to a whole day; a day and month without a year lie in the year of `today`;
// - otherwise every character but digits, "." and "-" is dropped and the rest read as a number from the left
//   ("12-3" gives 12, "abc" 0); a text in parentheses is negative: "(1,200)" gives -1200.
// The decimal point is always ".".
[[nodiscard]] double ParseAmount(const QVariant& value, const QLocale& locale = QLocale(),
                                 QDate today = QDate::currentDate());

// Each character of the text that is in `set` becomes a blank; the result is trimmed.
[[nodiscard]] QString BlankOutChars(const QString& text, const QString& set);
// Each character of the text that is in `set` becomes the first character of `replacement` (an empty
// replacement changes none); the result is trimmed. ReplaceChars(t, "'", "`") keeps apostrophes out of texts
// that older files and exchange records quote with "'".
[[nodiscard]] QString ReplaceChars(const QString& text, const QString& set, const QString& replacement);

// The path to hand to another program: the absolute path of an existing file or folder, "" when there is none.
[[nodiscard]] QString GetShortFileName(const QString& path);

} // namespace common
