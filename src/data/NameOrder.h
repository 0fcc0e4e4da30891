#pragma once

#include <QString>
#include <QStringView>

// The one order of every list the user reads by a name. Names are compared by their key as the engine compares
// texts (code by code), then by the name itself, so the order is total and the same on every machine: it depends
// neither on the locale nor on a collation library.
namespace data {

// The key of `name`: letters without their marks (Škoda with Skoda, Ärztehaus with Arztehaus), ligatures and
// stroked letters spelt out (Œ as OE, Ø as O), letter case folded as capitals fold (ß as ss), all in small letters.
// Other scripts keep their letters and so follow the Latin ones; digits and punctuation come before letters.
[[nodiscard]] QString nameOrderKey(QStringView name);

// Compares two texts code point by code point, as the engine compares the UTF-8 it stores: -1, 0 or 1.
[[nodiscard]] int codePointCompare(QStringView a, QStringView b);

// Whether `a` stands before `b` in that order.
[[nodiscard]] bool nameOrderBefore(const QString& a, const QString& b);

} // namespace data
