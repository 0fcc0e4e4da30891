#pragma once

#include "platform/dao/DaoTypes.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <optional>

// What a number box and a date box take, and the words they refuse the rest with: one rule for every window,
// so that "12o.5" or "heavy" never becomes some other number and 31/02/1980 or "yesterday" never a date.
namespace common {

enum class EntryKind { Number, Date };

// A number or amount typed into a box, read the same way in every window: blanks around it, a sign or brackets
// for a negative, an optional "$" (or the locale's currency symbol), digits with "," or the locale's group
// separator between groups of three, and at most one "." with digits after it. Gives the plain number text
// ("-1299.50" for "($1,299.50)"); no value for anything else, an empty text included: "12o", "1,2", "1.299,00"
// and "1.2.3" are refused, never cut to their first digits.
[[nodiscard]] std::optional<QString> typedNumberText(QStringView text, const QLocale& locale = QLocale());

// The number a box holds, by typedNumberText.
[[nodiscard]] std::optional<double> readNumberEntry(QStringView text, const QLocale& locale = QLocale());

// The text a number box shows again after its number was taken (a save, an arrival): the number the rule reads,
// written in `picture` (vb::Format) in the rule's own form, "." before the decimals; typed with thousands grouped, it
// stays grouped, so "1,299.00" shows as typed and "12.5" as "12.50" under "######0.00". A text the rule refuses is
// left as it stands, for the write to refuse; an empty text stays empty.
[[nodiscard]] QString numberEntryShown(const QString& text, QStringView picture, const QLocale& locale = QLocale());

// The date of the calendar a box holds, read in the display format (as the box shows dates); no value for a
// day the month lacks, a word such as "yesterday", or an empty text.
[[nodiscard]] std::optional<QDate> readDateEntry(QStringView text, const QString& displayFormat,
                                                 const QLocale& locale = QLocale());

// True when the box may be stored as it stands: empty, or a number or a date of the calendar.
[[nodiscard]] bool entryTaken(EntryKind kind, QStringView text, const QString& displayFormat = {});

// The message for a box that holds what its kind does not take, naming the box by its caption; a date's
// message shows the form dates are typed in.
[[nodiscard]] QString entryRefusal(EntryKind kind, const QString& caption, const QString& typed,
                                   const QString& displayFormat = {});

// Why a number typed for a field of `type` would be kept as another: a fraction in a whole-number field, a number
// past a whole-number field's range, more than four places in an amount, more digits than a number keeps exactly
// (15; 7 for a Single). Names the box by its caption and what the number would become where that is known. No value
// when the field keeps the number typed, and for a text that is no number (entryRefusal says that).
[[nodiscard]] std::optional<QString> numberKeptRefusal(QStringView typed, dao::DataType type, const QString& caption);

} // namespace common
