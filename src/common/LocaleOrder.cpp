/*
 * Builds a collator for the user's language and orders rows of texts with it. localeOrder makes
 * all sort keys first and then sorts indexes into them, so the rows passed in are not moved.
 */
#include "common/LocaleOrder.h"

#include <QLocale>
#include <algorithm>
#include <numeric>
#include <vector>

namespace common {

QCollator localeCollator()
{
    // The C locale names no language and would order by character numbers; the common order of the Unicode
    // collation still files Š beside S.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

QList<qsizetype> localeOrder(const QList<QStringList>& texts)
{
    const QCollator collator = localeCollator();
    std::vector<std::vector<QCollatorSortKey>> keys;
    keys.reserve(static_cast<std::size_t>(texts.size()));
    for (const QStringList& row : texts) {
        std::vector<QCollatorSortKey> rowKeys;
        rowKeys.reserve(static_cast<std::size_t>(row.size()));
        for (const QString& text : row)
            rowKeys.push_back(collator.sortKey(text));
        keys.push_back(std::move(rowKeys));
    }
    QList<qsizetype> order(texts.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) {
        const auto& left = keys[static_cast<std::size_t>(a)];
        const auto& right = keys[static_cast<std::size_t>(b)];
        // The first column that differs decides: {Smith, Ann} goes before {Smith, Bob} by the
        // second text.
        for (std::size_t i = 0; i < left.size() && i < right.size(); ++i) {
            if (const int c = left[i].compare(right[i]); c != 0)
                return c < 0;
        }
        // When all shared columns are equal the shorter row goes first, so {Smith} precedes
        // {Smith, Ann}.
        return left.size() < right.size();
    });
    return order;
}

} // namespace common
