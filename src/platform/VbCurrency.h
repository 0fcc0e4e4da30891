#pragma once

#include "platform/VbDecimal.h"

#include <QLocale>
#include <QString>
#include <array>

namespace vb::detail {

// A locale's currency form with two decimals, as QLocale::toCurrencyString writes it, made from the amount's
// decimal digits. A report writes thousands of amounts: the locale is asked once, and the form is checked
// against the locale's own text for every length of amount before it is used.
class CurrencyForm
{
public:
    explicit CurrencyForm(const QLocale& locale);

    // The amount (rounded to two decimals) as the locale writes it.
    [[nodiscard]] QString text(const Decimal& amount) const;
    [[nodiscard]] const QLocale& locale() const { return m_locale; }

private:
    // The amount made from the form, without asking the locale.
    [[nodiscard]] QString madeText(const Decimal& amount) const;
    void appendNumber(QString& out, const Decimal& amount) const;
    [[nodiscard]] QString number(const Decimal& amount) const;
    [[nodiscard]] bool matchesLocale() const;

    QLocale m_locale;
    bool m_usable = false;
    std::array<QString, 10> m_digits;
    QString m_group;
    QString m_point;
    QString m_zero;
    QString m_prefix;
    QString m_suffix;
    QString m_negativePrefix;
    QString m_negativeSuffix;
};

// The amount in the locale's currency form; the forms of the last few locales asked are kept.
[[nodiscard]] QString currencyText(const Decimal& amount, const QLocale& locale);

} // namespace vb::detail
