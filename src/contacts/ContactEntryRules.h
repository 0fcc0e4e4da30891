#pragma once

#include <QChar>
#include <QString>
#include <optional>

// The typing rules of the contact's entry boxes, without the boxes.
namespace contacts {

// What picking a salutation from its list does to the gender and spouse boxes; an empty optional leaves the
// box as it is.
struct SalutationEffect
{
    std::optional<QString> gender;
    std::optional<QString> spouse;
};

// "&" or "and" anywhere means a couple (gender and spouse "N/A"); "Mr." and "Sir." are male; "Mrs.", "Miss."
// and "Ms." female; anything else changes nothing. All tests are exact and case-sensitive.
[[nodiscard]] SalutationEffect salutationEffect(const QString& salutation);

// The language box after a double-click: "English" appended, with no separator, unless it holds it already.
[[nodiscard]] QString languageAfterDoubleClick(const QString& language);

// The key-press filter of a box: the character typed, changed or refused (nullopt) by the box's rules.
// `limit` 0 means no length limit; Backspace always passes it. The limit counts the whole current text.
struct KeyRule
{
    bool apostropheToBackquote = false;
    int limit = 0;
};
[[nodiscard]] std::optional<QChar> filterKey(const KeyRule& rule, const QString& currentText, QChar typed);

// The fixed lists of the salutation and gender boxes.
[[nodiscard]] QStringList salutations();
[[nodiscard]] QStringList genders();

} // namespace contacts
