#pragma once

#include <QCollator>
#include <QList>
#include <QStringList>
#include <utility>

// Lists of names in the order of the user's language, as people look them up: Škoda beside Skála, not after Z;
// Cyrillic and other scripts after the Latin ones.
namespace common {

// The collator of that order, for the lists that compare texts themselves (a grid sorted by a heading).
[[nodiscard]] QCollator localeCollator();

// The indexes of `texts` in that order, each row compared by its first text, then its second, and so on; rows
// that compare equal keep their given order. Each text is turned into a sort key once, so long lists sort fast.
[[nodiscard]] QList<qsizetype> localeOrder(const QList<QStringList>& texts);

// Sorts `items` by the texts `textsOf` gives for each (a QStringList), as localeOrder orders them.
template <typename T, typename TextsOf> void sortByLocale(QList<T>& items, TextsOf textsOf)
{
    QList<QStringList> texts;
    texts.reserve(items.size());
    for (const T& item : items)
        texts << textsOf(item);
    const QList<qsizetype> order = localeOrder(texts);
    QList<T> sorted;
    sorted.reserve(items.size());
    for (const qsizetype i : order)
        sorted << std::move(items[i]);
    items = std::move(sorted);
}

} // namespace common
