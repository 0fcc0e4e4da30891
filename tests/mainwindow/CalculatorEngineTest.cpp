/*
 * Plays key sequences into the calculator engine and checks the display, the returned outcome and
 * the operands it keeps. A helper turns key captions into engine calls; the table-driven test and
 * the two operand tests after it go through that helper, while the range test calls the engine
 * directly to type very long numbers. The last test needs no engine object, since it checks the
 * static conversions between text and double. Engines are local to a test or a table row, but
 * within one the order of keys matters, because each expectation builds on the state left by the
 * keys before it.
 */
#include "mainwindow/CalculatorEngine.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

using mainwindow::CalculatorEngine;
using Outcome = CalculatorEngine::Outcome;
using Op = CalculatorEngine::Operator;

namespace {

// One key by its caption: a digit, ".", "+", "-", "X", "/", "=", "%", "CE", "C", or "BS" for backspace.
Outcome press(CalculatorEngine& engine, const QString& key)
{
    bool isDigit = false;
    const int digit = key.toInt(&isDigit);
    // The size check is needed because toInt also accepts longer numbers such as "12" or "-4",
    // which are not single keys.
    if (isDigit && key.size() == 1) {
        engine.digit(digit);
    } else if (key == u".") {
        engine.point();
    } else if (key == u"%") {
        return engine.percent();
    } else if (key == u"CE") {
        engine.clearEntry();
    } else if (key == u"C") {
        engine.clearAll();
    } else if (key == u"BS") {
        engine.backspace();
    } else {
        const Op op = key == u"+"   ? Op::Add
                      : key == u"-" ? Op::Subtract
                      : key == u"X" ? Op::Multiply
                      : key == u"/" ? Op::Divide
                                    : Op::Equals;
        // An unknown caption has already fallen through to Equals above. This reports it as a test
        // failure but doesn't stop the run, so the key is still sent as Equals.
        EXPECT_TRUE(key == u"+" || key == u"-" || key == u"X" || key == u"/" || key == u"=") << key.toStdString();
        return engine.operatorKey(op);
    }
    // The calls that return no outcome count as Done, so callers can compare the result of any
    // key.
    return Outcome::Done;
}

// One row of the key table. Both strings must split into the same number of items, and last is
// compared with the outcome of the final key only.
struct KeyCase
{
    const char* keys;     // blank-separated
    const char* displays; // the display after each key, blank-separated
    Outcome last = Outcome::Done;
};

TEST(CalculatorEngine, KeySequencesShowTheExpectedDisplays)
{
    // Percent works on the first operand: in 200 + 10 % the 10 becomes 200 * 10 / 100 = 20, and
    // equals then gives 220. The row with C shows that this operand outlives clearing: 105 is
    // kept, so 50 % gives 52.5.
    const std::vector<KeyCase> cases = {
        {"1 2 + 7 =", "1 12 12 7 19"},
        {". 5", "0. 0.5"},
        {"3 . . 2", "3 3. 3. 3.2"},
        {"0 0 7 =", "0 00 007 007"},
        {"8 / 0 =", "8 8 0 8", Outcome::DivideByZero},
        {"2 0 0 + 1 0 % =", "2 20 200 200 1 10 20 220"},
        {"2 + 3 = =", "2 2 3 5 5"},
        {"5 = 4 +", "5 5 4 4"},
        {"5 + 4 CE 6 =", "5 5 4 0. 6 11"},
        {"+ 5 =", "0. 5 5"},
        {"1 0 0 + 5 = C 5 0 %", "1 10 100 100 5 105 0. 5 50 52.5"},
        // Chained operators work left to right, each showing the running result.
        {"2 + 3 X 4 - 6 / 7 =", "2 2 3 5 4 20 6 14 7 2"},
        {"1 / 3 =", "1 1 3 0.333333333333333"},
        {"0 - 4 = X 2 =", "0 0 4 -4 -4 2 -8"},
        {"0 . 1 + 0 . 2 =", "0 0. 0.1 0.1 0 0. 0.2 0.3"},
        // A result in exponent form is read back whole as the next operand.
        {"1 0 0 0 0 0 0 0 0 0 0 X 1 0 0 0 0 0 0 0 0 0 0 = + 1 =",
         "1 10 100 1000 10000 100000 1000000 10000000 100000000 1000000000 10000000000 10000000000 "
         "1 10 100 1000 10000 100000 1000000 10000000 100000000 1000000000 10000000000 1E+20 1E+20 1 1E+20"},
        {"1 / 2 0 0 0 0 0 = X 4 =", "1 1 2 20 200 2000 20000 200000 5E-06 5E-06 4 0.00002"},
        // Backspace takes back typed characters only.
        {"1 2 BS 3", "1 12 1 13"},
        {"5 . BS BS 7", "5 5. 5 0. 7"},
        {"6 + 2 = BS", "6 6 2 8 8"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.keys);
        const QStringList keys = QString::fromLatin1(c.keys).split(u' ');
        const QStringList displays = QString::fromLatin1(c.displays).split(u' ');
        // Must be fatal, because the loop below indexes displays by the position in keys.
        ASSERT_EQ(keys.size(), displays.size());
        // A fresh engine for each row; pressing C between rows would not separate them, since it
        // keeps the operands.
        CalculatorEngine engine;
        Outcome outcome = Outcome::Done;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            outcome = press(engine, keys[i]);
            EXPECT_EQ(engine.display(), displays[i]) << "after key " << i + 1 << " (" << keys[i].toStdString() << ")";
        }
        EXPECT_EQ(outcome, c.last);
    }
}

TEST(CalculatorEngine, DivisionByZeroKeepsTheRunningResultAndTakesTheNewOperator)
{
    CalculatorEngine engine;
    for (const char* key : {"8", "/", "0"}) {
        EXPECT_EQ(press(engine, QString::fromLatin1(key)), Outcome::Done);
    }
    // The plus key first has to finish 8 / 0. That is refused, so 8 stays as the first operand and
    // plus replaces the division as the waiting operator; 2 and equals then give 8 + 2 = 10.
    EXPECT_EQ(press(engine, QStringLiteral("+")), Outcome::DivideByZero);
    EXPECT_EQ(engine.firstOperand(), 8.0);
    EXPECT_EQ(engine.operandCount(), 1);
    EXPECT_EQ(engine.pendingOperator(), Op::Add);
    // The calculator goes on from the kept value.
    press(engine, QStringLiteral("2"));
    press(engine, QStringLiteral("="));
    EXPECT_EQ(engine.display(), u"10");
}

TEST(CalculatorEngine, ClearAllResetsTheKeysButKeepsBothOperands)
{
    CalculatorEngine engine;
    // 9 - 4 = leaves 5 and 4 as the operands, and the trailing point starts a new entry that the
    // clearing has to discard.
    for (const char* key : {"9", "-", "4", "=", "."}) {
        press(engine, QString::fromLatin1(key));
    }
    engine.clearAll();
    EXPECT_EQ(engine.display(), u"0.");
    EXPECT_EQ(engine.firstOperand(), 5.0);
    EXPECT_EQ(engine.secondOperand(), 4.0);
    EXPECT_FALSE(engine.pointEntered());
    EXPECT_EQ(engine.operandCount(), 0);
    EXPECT_EQ(engine.lastKeyKind(), CalculatorEngine::KeyKind::None);
    EXPECT_EQ(engine.pendingOperator(), Op::None);
    EXPECT_EQ(CalculatorEngine::caption(engine.pendingOperator()), u" ");
}

TEST(CalculatorEngine, NumbersBeyondTheRangeOfADoubleAreRefusedAndTheCalculatorGoesOn)
{
    // 400 typed nines: no double holds them, so the operator takes nothing.
    CalculatorEngine typed;
    for (int i = 0; i < 400; ++i) {
        typed.digit(9);
    }
    // Typed digits are held as text, so the length is not limited by what a double can hold; the
    // range matters only once an operator reads the entry.
    EXPECT_EQ(typed.display().size(), 400);
    EXPECT_EQ(typed.operatorKey(Op::Add), Outcome::Overflow);
    EXPECT_EQ(typed.firstOperand(), 0.0);
    EXPECT_EQ(typed.display(), u"0");
    typed.digit(3);
    EXPECT_EQ(typed.operatorKey(Op::Equals), Outcome::Done);
    EXPECT_EQ(typed.display(), u"3");

    // 1E+160 squared overflows: the running result stays, and percent refuses the same way.
    CalculatorEngine product;
    // Types 1 and 160 zeros, which a double can hold. The square would be 1E+320, above the
    // largest double of about 1.8E+308.
    const auto typeBig = [&product] {
        product.digit(1);
        for (int i = 0; i < 160; ++i) {
            product.digit(0);
        }
    };
    typeBig();
    EXPECT_EQ(product.operatorKey(Op::Multiply), Outcome::Done);
    typeBig();
    EXPECT_EQ(product.operatorKey(Op::Equals), Outcome::Overflow);
    EXPECT_EQ(product.firstOperand(), 1e160);
    EXPECT_EQ(product.display(), u"1E+160");
    EXPECT_EQ(product.percent(), Outcome::Overflow);
    EXPECT_EQ(product.display(), u"1E+160");
    product.clearEntry();
    product.digit(2);
    // No multiplication is left waiting after the refused equals, so 2 stands alone instead of
    // becoming 2E+160.
    EXPECT_EQ(product.operatorKey(Op::Equals), Outcome::Done);
    EXPECT_EQ(product.display(), u"2");
}

TEST(CalculatorEngine, ReadsAndWritesTheDisplayForm)
{
    struct ReadCase
    {
        QString text;
        std::optional<double> value;
    };
    // Too large and too small differ: 400 nines give nullopt, while a 1 after 400 decimal zeros
    // reads as plain 0. Empty text and a lone point are also 0, and a second point ends the
    // number, so 12.5.3 reads as 12.5.
    const std::vector<ReadCase> reads = {
        {QStringLiteral("007"), 7.0},       {QStringLiteral("3."), 3.0},
        {QStringLiteral("0."), 0.0},        {QString(), 0.0},
        {QStringLiteral("."), 0.0},         {QStringLiteral("-4"), -4.0},
        {QStringLiteral("1E+20"), 1e20},    {QStringLiteral("1.5E-07"), 1.5e-7},
        {QString(400, u'9'), std::nullopt}, {QStringLiteral("0.") + QString(400, u'0') + u'1', 0.0},
        {QStringLiteral("12.5.3"), 12.5},
    };
    for (const ReadCase& c : reads) {
        // Cut to 20 characters so that the 400-character inputs don't flood a failure message.
        SCOPED_TRACE(c.text.left(20).toStdString());
        EXPECT_EQ(CalculatorEngine::readNumber(c.text), c.value);
    }

    struct WriteCase
    {
        double value;
        const char16_t* text;
    };
    // Values are rounded to 15 significant digits, so 123456789012345678 ends in 346 before its
    // exponent. Negative zero loses its sign.
    const std::vector<WriteCase> writes = {
        {2.5, u"2.5"},
        {1.0 / 3.0, u"0.333333333333333"},
        {-4.0, u"-4"},
        {1e20, u"1E+20"},
        {123456789012345678.0, u"1.23456789012346E+17"},
        {-0.0, u"0"},
        {0.00001, u"0.00001"},
    };
    for (const WriteCase& c : writes) {
        EXPECT_EQ(CalculatorEngine::numberText(c.value), QString::fromUtf16(c.text));
    }
}

} // namespace
