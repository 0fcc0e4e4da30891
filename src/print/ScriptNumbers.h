#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Numbers of the print script: plain decimal with a point whatever the locale, so a script reads back the
// same on any machine.
namespace printing {

// A single-precision value: at most seven significant digits ("12.5", "-3", "0.0001234").
[[nodiscard]] QByteArray singleText(double value);
// A double-precision value: at most fifteen significant digits.
[[nodiscard]] QByteArray doubleText(double value);
// The same texts appended to `out`, for lines built in place.
void appendSingleText(QByteArray& out, double value);
void appendDoubleText(QByteArray& out, double value);

// The leading number of a field: blanks are skipped, then an optional sign, digits, a point and a fraction;
// reading stops at the first other character. A field without a number reads as 0.
[[nodiscard]] double readNumber(QByteArrayView field);
// A whole-number setting: rounded to the nearest whole number, halves to the even neighbour.
[[nodiscard]] int readWholeNumber(QByteArrayView field);

} // namespace printing
