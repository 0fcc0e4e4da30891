#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>
#include <vector>

// The one order of every list the user reads by a name. Names are compared by their key as the engine compares
// texts (code by code), then by the name itself, so the order is total and the same on every machine: it depends
// neither on the locale nor on a collation library.
namespace platform {

// The key of `name`: letters without their marks (Škoda with Skoda, Ärztehaus with Arztehaus), ligatures and
// stroked letters spelt out (Œ as OE, Ø as O), letter case folded as capitals fold (ß as ss), all in small letters.
// Other scripts keep their letters and so follow the Latin ones; digits and punctuation come before letters.
[[nodiscard]] QString nameOrderKey(QStringView name);
// The same key made by decomposing the whole name, whatever its letters (the short way nameOrderKey takes for the
// letters of Europe must give the very same).
[[nodiscard]] QString nameOrderKeyByDecomposing(QStringView name);

// Compares two texts code point by code point, as the engine compares the UTF-8 it stores: -1, 0 or 1.
[[nodiscard]] int codePointCompare(QStringView a, QStringView b);

// Two names in that order: by key, then as the engine compares the names themselves (code point by code point, the
// letters of ASCII in either case alike): -1, 0 or 1.
[[nodiscard]] int nameOrderCompare(const QString& a, const QString& b);

// Sorts `items` in that order of the name `nameOf` gives each (a QString), each key made once; items of equal names
// keep their order. For the short lists read without the stored key.
template <typename List, typename NameOf> void sortByName(List& items, NameOf nameOf)
{
    struct Keyed
    {
        QString key;
        QString name;
        std::size_t at;
    };
    const auto count = static_cast<std::size_t>(items.size());
    std::vector<Keyed> keyed;
    keyed.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        QString name = nameOf(items[i]);
        keyed.push_back({nameOrderKey(name), std::move(name), i});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        const int c = codePointCompare(a.key, b.key);
        return c != 0 ? c < 0 : nameOrderCompare(a.name, b.name) < 0;
    });
    List sorted;
    sorted.reserve(items.size());
    for (const Keyed& k : keyed)
        sorted.push_back(std::move(items[k.at]));
    items = std::move(sorted);
}

} // namespace platform
