/*
 * Decides what picking a salutation, double-clicking a box or pressing a key does to a box's text,
 * working on plain strings and leaving the boxes to the caller.
 */
#include "contacts/ContactEntryRules.h"

#include <QStringList>

namespace contacts {

SalutationEffect salutationEffect(const QString& salutation)
{
    const auto is = [&salutation](const char* text) { return salutation == QLatin1String(text); };
    // Tested before the exact titles, so that "Mr and Mrs." counts as a couple.
    if (salutation.contains(u'&') || salutation.contains(QLatin1String("and")))
        return {QStringLiteral("N/A"), QStringLiteral("N/A")};
    if (is("Mr.") || is("Sir."))
        return {QStringLiteral("Male"), std::nullopt};
    if (is("Mrs.") || is("Miss.") || is("Ms."))
        return {QStringLiteral("Female"), std::nullopt};
    return {};
}

QString languageAfterDoubleClick(const QString& language)
{
    if (language.contains(QLatin1String("English"), Qt::CaseSensitive))
        return language;
    return language + QStringLiteral("English");
}

std::optional<QChar> filterKey(const KeyRule& rule, const QString& currentText, QChar typed)
{
    if (rule.apostropheToBackquote && typed == u'\'')
        typed = u'`';
    // With a limit of 3, "ab" still takes a character, while "abc" takes nothing but Backspace.
    if (rule.limit > 0 && typed != u'\b' && currentText.size() >= rule.limit)
        return std::nullopt;
    return typed;
}

QStringList salutations()
{
    return {"Capt.", "Dr.", "Miss.", "Mr.", "Mr and Mrs.", "Mrs.", "Ms.", "Sir."};
}

QStringList genders()
{
    return {"Female", "Male", "N/A"};
}

} // namespace contacts
