#include "platform/VbCurrency.h"

#include <algorithm>
#include <vector>

namespace vb::detail {

namespace {

// Past this many whole digits a double no longer holds the cents: the locale writes such amounts itself.
constexpr int kMostWholeDigits = 13;

QString localeText(const QLocale& locale, const Decimal& amount)
{
    return locale.toCurrencyString(amount.toDouble(), QString(), 2);
}

// An amount of `wholeDigits` digits before the point, with every digit and a zero among the cents.
Decimal sample(int wholeDigits, bool negative)
{
    static constexpr char kDigits[] = "9876543210987";
    Decimal d;
    d.negative = negative;
    d.digits = std::string(kDigits, static_cast<std::size_t>(wholeDigits)) + "05";
    d.pointPos = wholeDigits;
    if (wholeDigits == 0) {
        d.digits = "5";
        d.pointPos = -1;
    }
    return d;
}

} // namespace

CurrencyForm::CurrencyForm(const QLocale& locale) : m_locale(locale)
{
    for (int k = 0; k < 10; ++k)
        m_digits[static_cast<std::size_t>(k)] = locale.toString(k);
    if (!(locale.numberOptions() & QLocale::OmitGroupSeparator))
        m_group = locale.groupSeparator();
    m_point = locale.decimalPoint();
    m_zero = locale.toCurrencyString(0.0, QString(), 2);
    // The text around the number, for each sign, as the locale places it around its longest amount.
    const auto around = [this](bool negative, QString& before, QString& after) {
        const Decimal amount = sample(kMostWholeDigits, negative);
        const QString whole = localeText(m_locale, amount);
        const QString digits = number(amount);
        const qsizetype at = whole.indexOf(digits);
        if (at < 0)
            return false;
        before = whole.left(at);
        after = whole.mid(at + digits.size());
        return true;
    };
    m_usable = around(false, m_prefix, m_suffix) && around(true, m_negativePrefix, m_negativeSuffix) && matchesLocale();
}

bool CurrencyForm::matchesLocale() const
{
    // The places of the separators depend only on the number of digits, so each length is tried once a sign.
    for (int wholeDigits = 0; wholeDigits <= kMostWholeDigits; ++wholeDigits) {
        for (const bool negative : {false, true}) {
            const Decimal amount = sample(wholeDigits, negative);
            if (madeText(amount) != localeText(m_locale, amount))
                return false;
        }
    }
    return true;
}

void CurrencyForm::appendNumber(QString& out, const Decimal& amount) const
{
    std::string whole = amount.integerDigits();
    if (whole.empty())
        whole = "0";
    const std::size_t count = whole.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0)
            out += m_group;
        out += m_digits[static_cast<std::size_t>(whole[i] - '0')];
    }
    out += m_point;
    for (const char c : amount.fractionDigits(2))
        out += m_digits[static_cast<std::size_t>(c - '0')];
}

QString CurrencyForm::number(const Decimal& amount) const
{
    QString out;
    appendNumber(out, amount);
    return out;
}

QString CurrencyForm::text(const Decimal& amount) const
{
    if (!m_usable || amount.pointPos > kMostWholeDigits)
        return localeText(m_locale, amount);
    return madeText(amount);
}

QString CurrencyForm::madeText(const Decimal& amount) const
{
    if (amount.isZero())
        return m_zero;
    const QString& before = amount.negative ? m_negativePrefix : m_prefix;
    const QString& after = amount.negative ? m_negativeSuffix : m_suffix;
    QString out;
    out.reserve(before.size() + 2 * std::max(amount.pointPos, 1) + 4 + after.size());
    out += before;
    appendNumber(out, amount);
    out += after;
    return out;
}

QString currencyText(const Decimal& amount, const QLocale& locale)
{
    // A few forms are kept: a window's grid and a report may each write in a locale of their own.
    constexpr std::size_t kFormsKept = 4;
    thread_local std::vector<CurrencyForm> kept;
    auto found =
        std::find_if(kept.begin(), kept.end(), [&locale](const CurrencyForm& f) { return f.locale() == locale; });
    if (found == kept.end()) {
        if (kept.size() >= kFormsKept)
            kept.pop_back();
        found = kept.insert(kept.begin(), CurrencyForm(locale));
    }
    return found->text(amount);
}

} // namespace vb::detail
