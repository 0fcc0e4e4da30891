#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace mainwindow {

// The desk calculator's keypad as a state machine without widgets. The display text is the entry buffer:
// digits are appended to it, and an operand is read back from it when an operator or the percent key needs
// one. Every key works on whatever the display holds, so a result shown by one key is the next key's operand.
class CalculatorEngine
{
public:
    // The kind of the last key: what decides whether the next digit starts a new entry.
    enum class KeyKind {
        None,       // no key yet (or after clear all)
        Number,     // a digit or the point
        Operator,   // one of the five operator keys
        ClearEntry, // CE
    };

    // The operator keys; None is the blank pending operator of a fresh calculator.
    enum class Operator { None, Divide, Add, Multiply, Subtract, Equals };

    // What a key needs the window to tell the user; the state is already settled either way.
    enum class Outcome {
        Done,
        DivideByZero, // the running result keeps its value and is shown
        Overflow,     // an operand or result beyond the range of a double: likewise nothing is taken
    };

    // A fresh calculator shows "0." with both operands 0.
    CalculatorEngine() = default;

    void digit(int value); // 0 to 9; other values are ignored
    void point();
    [[nodiscard]] Outcome operatorKey(Operator op);
    // The display becomes its value times the running result, divided by 100. The kind of the last key stays,
    // so a following operator takes the shown value as its operand (and a following digit is appended to it).
    [[nodiscard]] Outcome percent();
    // "0." on the display; the operands and the pending operator stay.
    void clearEntry();
    // "0." on the display and the key state of a fresh calculator; both operands keep their values.
    void clearAll();
    // Removes the last character of an entry being typed; does nothing to a shown result.
    void backspace();

    [[nodiscard]] const QString& display() const { return m_display; }
    [[nodiscard]] double firstOperand() const { return m_firstOperand; }
    [[nodiscard]] double secondOperand() const { return m_secondOperand; }
    [[nodiscard]] bool pointEntered() const { return m_pointEntered; }
    [[nodiscard]] int operandCount() const { return m_operandCount; }
    [[nodiscard]] KeyKind lastKeyKind() const { return m_lastKeyKind; }
    [[nodiscard]] Operator pendingOperator() const { return m_pendingOperator; }

    // The caption of an operator key: "/", "+", "X", "-", "=", and " " for None.
    [[nodiscard]] static QString caption(Operator op);

    // A value in the general number form: plain digits without grouping and at most 15 significant digits
    // ("2.5", "0.333333333333333", "-4"), an exponent outside 1E-5 to 1E15 ("1E+20"). Always "." as the point,
    // because the display must read back the same in any locale.
    [[nodiscard]] static QString numberText(double value);
    // The number a display text stands for: its leading number, read as typed ("007" is 7, "3." is 3, "0." is
    // 0) or as numberText writes it, exponent included. Empty or no number reads 0; a magnitude too small for a
    // double reads 0; a magnitude too large for one has no value.
    [[nodiscard]] static std::optional<double> readNumber(QStringView text);

private:
    [[nodiscard]] Outcome evaluate();

    QString m_display = QStringLiteral("0.");
    double m_firstOperand = 0.0;  // left operand and running result
    double m_secondOperand = 0.0; // right operand of the last evaluation
    bool m_pointEntered = false;  // the entry being typed already holds a point
    int m_operandCount = 0;       // operands taken since the last evaluation: 0, 1 or 2
    KeyKind m_lastKeyKind = KeyKind::None;
    Operator m_pendingOperator = Operator::None;
};

} // namespace mainwindow
