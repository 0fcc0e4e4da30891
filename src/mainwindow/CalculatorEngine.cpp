/*
 * Runs the calculator on one display string: digit, point and backspace edit the text, and
 * readNumber turns it back into a number when operatorKey or percent needs an operand. operatorKey
 * counts operands and lets evaluate combine the running result with the new number under the
 * operator stored by the previous operator key. Results go back to the display through numberText,
 * so its form and readNumber must stay matched. The kind of the last key links the methods: it
 * decides whether typing extends the entry or replaces it, and whether an operator counts a new
 * operand.
 */
#include "mainwindow/CalculatorEngine.h"

#include "platform/VbRuntime.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <string>

namespace mainwindow {

namespace {

// Accepts ASCII digits only; QChar::isDigit would also take digits of other scripts, which
// readNumber's cast to char would garble.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Decimal exponent of the leading digit of a number written as mantissa digits and an exponent, so that an
// out-of-range reading can be told apart as too large (positive) or too small.
int leadingExponent(const std::string& mantissa, int exponent)
{
    // Worked values: "123" with exponent 400 gives 3 - 0 - 1 + 400 = 402, and "0.005" with
    // exponent 0 has two zeros after the point and gives -2 - 1 = -3.
    const std::size_t point = mantissa.find('.');
    const std::string whole = mantissa.substr(0, point);
    // Skips the sign along with leading zeros, so "-0012" counts as two digits and gives 1.
    const std::size_t firstWhole = whole.find_first_not_of("-0");
    if (firstWhole != std::string::npos) {
        return static_cast<int>(whole.size() - firstWhole) - 1 + exponent;
    }
    const std::string fraction = point == std::string::npos ? std::string() : mantissa.substr(point + 1);
    const std::size_t firstFraction = fraction.find_first_not_of('0');
    return -static_cast<int>(firstFraction == std::string::npos ? 0 : firstFraction) - 1 + exponent;
}

} // namespace

void CalculatorEngine::digit(int value)
{
    if (value < 0 || value > 9) {
        return;
    }
    // After an operator or CE the display holds a finished text, so the first digit replaces it
    // instead of extending it.
    if (m_lastKeyKind != KeyKind::Number) {
        m_display.clear();
        m_pointEntered = false;
    }
    m_display += QChar(u'0' + value);
    m_lastKeyKind = KeyKind::Number;
}

void CalculatorEngine::point()
{
    // A point that opens an entry supplies its own zero; a second point within an entry is
    // ignored.
    if (m_lastKeyKind != KeyKind::Number) {
        m_display = QStringLiteral("0.");
    } else if (!m_pointEntered) {
        m_display += u'.';
    }
    m_pointEntered = true;
    m_lastKeyKind = KeyKind::Number;
}

// For 5 + 3 = the "+" stores 5 as first operand with a count of 1; the "=" raises the count to 2,
// evaluates 5 + 3 and shows 8. The count then returns to 1, because 8 is the left operand of
// whatever follows.
CalculatorEngine::Outcome CalculatorEngine::operatorKey(Operator op)
{
    Outcome outcome = Outcome::Done;
    // Only a typed number counts as an operand. A second operator pressed right after the first
    // therefore evaluates nothing and just replaces the pending one.
    if (m_lastKeyKind == KeyKind::Number) {
        ++m_operandCount;
    }
    if (m_operandCount == 1) {
        // The display keeps its text ("007" stays "007") unless it cannot be read at all.
        if (const auto value = readNumber(m_display)) {
            m_firstOperand = *value;
        } else {
            outcome = Outcome::Overflow;
            m_display = numberText(m_firstOperand);
        }
    } else if (m_operandCount == 2) {
        if (const auto value = readNumber(m_display)) {
            m_secondOperand = *value;
            outcome = evaluate();
        } else {
            outcome = Outcome::Overflow;
        }
        // Runs after failures too: the first operand is unchanged then, so the display falls back
        // to the last good running result.
        m_display = numberText(m_firstOperand);
        m_operandCount = 1;
    }
    m_lastKeyKind = KeyKind::Operator;
    // Stored only after evaluate has run, since evaluate must apply the earlier operator, not the
    // key just pressed.
    m_pendingOperator = op;
    return outcome;
}

// Writes the first operand only at the very end, so each early return leaves the running result as
// it was.
CalculatorEngine::Outcome CalculatorEngine::evaluate()
{
    double result = m_firstOperand;
    switch (m_pendingOperator) {
    case Operator::Add:
        result = m_firstOperand + m_secondOperand;
        break;
    case Operator::Subtract:
        result = m_firstOperand - m_secondOperand;
        break;
    case Operator::Multiply:
        result = m_firstOperand * m_secondOperand;
        break;
    case Operator::Divide:
        if (m_secondOperand == 0.0) {
            return Outcome::DivideByZero;
        }
        result = m_firstOperand / m_secondOperand;
        break;
    case Operator::Equals:
        // A pending "=" takes the new number as it is: 5 = 4 + gives 4.
        result = m_secondOperand;
        break;
    case Operator::None:
        break;
    }
    // Two finite operands can still overflow: 1E+200 times 1E+200 is infinite.
    if (!std::isfinite(result)) {
        return Outcome::Overflow;
    }
    m_firstOperand = result;
    return Outcome::Done;
}

// With 200 + 10 % the display becomes 10 * 200 / 100 = 20, and a following "=" gives 220.
// Operands, count and pending operator are untouched, so the sum under way goes on.
CalculatorEngine::Outcome CalculatorEngine::percent()
{
    const auto value = readNumber(m_display);
    if (!value) {
        return Outcome::Overflow;
    }
    const double result = *value * m_firstOperand / 100.0;
    if (!std::isfinite(result)) {
        return Outcome::Overflow;
    }
    m_display = numberText(result);
    return Outcome::Done;
}

void CalculatorEngine::clearEntry()
{
    m_display = QStringLiteral("0.");
    // The flag is false although the text shows a point: this "0." is a placeholder that the next
    // digit or point replaces.
    m_pointEntered = false;
    m_lastKeyKind = KeyKind::ClearEntry;
}

void CalculatorEngine::clearAll()
{
    m_display = QStringLiteral("0.");
    m_pointEntered = false;
    // With the count at 0 the next number typed is taken as a left operand, which overwrites the
    // old running result.
    m_operandCount = 0;
    m_lastKeyKind = KeyKind::None;
    m_pendingOperator = Operator::None;
}

void CalculatorEngine::backspace()
{
    if (m_lastKeyKind != KeyKind::Number || m_display.isEmpty()) {
        return;
    }
    // Removing the point must also release the flag, or no new point could be typed in this entry.
    if (m_display.back() == u'.') {
        m_pointEntered = false;
    }
    m_display.chop(1);
    // An emptied entry turns into the "0." placeholder, so deleting the only digit of "7" and
    // typing 4 gives "4", not "0.4".
    if (m_display.isEmpty()) {
        clearEntry();
    }
}

QString CalculatorEngine::caption(Operator op)
{
    switch (op) {
    case Operator::Divide:
        return QStringLiteral("/");
    case Operator::Add:
        return QStringLiteral("+");
    case Operator::Multiply:
        return QStringLiteral("X");
    case Operator::Subtract:
        return QStringLiteral("-");
    case Operator::Equals:
        return QStringLiteral("=");
    case Operator::None:
        break;
    }
    return QStringLiteral(" ");
}

QString CalculatorEngine::numberText(double value)
{
    return vb::numberText(value, QLocale::c());
}

// Copies the leading number into an ASCII string while checking it, then lets from_chars convert
// it independently of the locale. Scanning stops at the first character that does not fit, and the
// rest is ignored.
std::optional<double> CalculatorEngine::readNumber(QStringView text)
{
    std::string mantissa;
    qsizetype pos = 0;
    if (pos < text.size() && text[pos] == u'-') {
        mantissa.push_back('-');
        ++pos;
    }
    bool anyDigit = false;
    bool seenPoint = false;
    for (; pos < text.size(); ++pos) {
        const QChar c = text[pos];
        if (isDigit(c)) {
            mantissa.push_back(static_cast<char>(c.unicode()));
            anyDigit = true;
        } else if (c == u'.' && !seenPoint) {
            mantissa.push_back('.');
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!anyDigit) {
        return 0.0;
    }
    int exponent = 0;
    // Needs at least one character after the E, which keeps the reads of text[e] in range; "5E"
    // reads as 5.
    if (pos + 1 < text.size() && (text[pos] == u'E' || text[pos] == u'e')) {
        qsizetype e = pos + 1;
        const bool negative = text[e] == u'-';
        if (text[e] == u'-' || text[e] == u'+') {
            ++e;
        }
        std::string digits;
        // Six digits at most keep std::stoi within an int, and 999999 is already far beyond the
        // exponents of a double.
        for (; e < text.size() && isDigit(text[e]) && digits.size() < 6; ++e) {
            digits.push_back(static_cast<char>(text[e].unicode()));
        }
        if (!digits.empty()) {
            exponent = std::stoi(digits) * (negative ? -1 : 1);
        }
    }
    // The exponent is written anew without a plus sign, so "1E+20" becomes "1e20" and a plain "3."
    // becomes "3.e0".
    const std::string number = mantissa + 'e' + std::to_string(exponent);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    Q_UNUSED(end);
    if (ec == std::errc()) {
        return value;
    }
    // from_chars reports too large and too small with the same error; the leading exponent
    // separates them. "1E-400" gives -400 and reads 0, while "1E+400" has no value.
    if (ec == std::errc::result_out_of_range && leadingExponent(mantissa, exponent) < 0) {
        return 0.0;
    }
    return std::nullopt;
}

} // namespace mainwindow
