/*
 * Checks the unit converter: which units it offers and to which others each converts, the factors
 * and rounding of a result, and how the typed text becomes a number. Results are compared as the
 * text the calculator would show, so rounding and number format are tested together. Unknown units
 * and input that cannot be used are part of the tables, because zero and "no result" are different
 * answers here.
 */
#include "mainwindow/UnitConversions.h"

#include "mainwindow/CalculatorEngine.h"

#include <QSet>
#include <gtest/gtest.h>
#include <vector>

using namespace mainwindow;

namespace {

// The result as the converter shows it.
QString shown(QStringView from, QStringView to, double value)
{
    // A missing result gets a text that no number produces, so the table can tell it from "0".
    const std::optional<double> result = convertUnits(from, to, value);
    return result ? CalculatorEngine::numberText(*result) : QStringLiteral("(none)");
}

TEST(UnitConversions, OffersSeventeenUnitsEachConvertingToOtherKnownUnits)
{
    const QStringList from = fromUnitNames();
    EXPECT_EQ(from, QStringList({"Celsius", "Centimetres", "Farenheight", "Feet", "Gallons", "Inches", "Kilograms",
                                 "Kilometres", "Metres", "Miles", "Millimetres", "Ounces", "Pints", "Pounds", "Quarts",
                                 "Stones", "Yards"}));
    const QSet<QString> known(from.begin(), from.end());
    for (const QString& unit : from) {
        SCOPED_TRACE(unit.toStdString());
        const QStringList targets = toUnitNames(unit);
        EXPECT_FALSE(targets.isEmpty());
        EXPECT_FALSE(targets.contains(unit));
        for (const QString& target : targets) {
            EXPECT_TRUE(known.contains(target)) << target.toStdString();
        }
        // Sorting a copy and comparing shows that the list already came in alphabetical order.
        QStringList sorted = targets;
        sorted.sort();
        EXPECT_EQ(targets, sorted);
    }
    EXPECT_EQ(toUnitNames(u"Celsius"), QStringList{"Farenheight"});
    // Unit names are matched without regard to case. An unknown or empty name gives an empty list
    // and no error.
    EXPECT_EQ(toUnitNames(u"kilograms"), QStringList({"Ounces", "Pounds", "Stones"}));
    EXPECT_TRUE(toUnitNames(u"").isEmpty());
    EXPECT_TRUE(toUnitNames(u"Fathoms").isEmpty());
}

TEST(UnitConversions, ConvertsWithTheProgramsFactorsAndRounding)
{
    struct Case
    {
        const char16_t* from;
        const char16_t* to;
        double value;
        const char16_t* result;
    };
    // The factors are the program's own round ones: a yard gives 91.5 centimetres, although 3 feet
    // of 30.48 would be 91.44. The number of decimals depends on the pair: an inch is 0.0833 feet
    // and shows 0.08, a foot is 0.000189 miles and shows 0.0002. Temperatures go to whole degrees:
    // 100 Fahrenheit is 37.78 Celsius and shows 38.
    const std::vector<Case> cases = {
        {u"Celsius", u"Farenheight", 100, u"212"},
        {u"Celsius", u"", 100, u"212"}, // the temperatures need no To unit
        {u"Farenheight", u"Celsius", 100, u"38"},
        {u"Farenheight", u"Celsius", 212, u"100"},
        {u"Farenheight", u"", 32, u"0"},
        {u"Farenheight", u"Celsius", 10, u"-12"},
        {u"Feet", u"Centimetres", 1, u"30.48"},
        {u"Inches", u"Feet", 1, u"0.08"},
        {u"Metres", u"Feet", 1, u"3.28083989501312"},
        {u"Miles", u"Kilometres", 1, u"1.6"},
        {u"Miles", u"Yards", 1, u"1760"},
        {u"Feet", u"Miles", 1, u"0.0002"},
        {u"Centimetres", u"Yards", 1, u"0.011"},
        {u"Yards", u"Centimetres", 1, u"91.5"},
        {u"Kilograms", u"Ounces", 1, u"35.2736"},
        {u"Pounds", u"Kilograms", 1, u"0.45"},
        {u"Stones", u"Kilograms", 1, u"6.36"},
        {u"Kilometres", u"Feet", 1, u"3280.992"},
        {u"Quarts", u"Pints", 3, u"6"},
        {u"Pints", u"Quarts", 3, u"1.5"},
        {u"Miles", u"Centimetres", 1.23456, u"197530"},
        {u"Ounces", u"Stones", 100, u"0.446"},
        {u"Millimetres", u"Miles", 1, u"6.25E-07"},
        {u"Centimetres", u"Feet", 0.001, u"0"},       // the rounded result has no digits
        {u"Centimetres", u"Inches", 0.0127, u"0.01"}, // an exact half rounds up
        {u"FEET", u"centimetres", 2, u"60.96"},
        // No To unit, or one the From unit has no rule for, gives 0; so do 0 and an unknown unit.
        {u"Feet", u"", 1, u"0"},
        {u"Feet", u"Celsius", 1, u"0"},
        {u"Metres", u"Feet", 0, u"0"},
        {u"Fathoms", u"Feet", 1, u"0"},
        // A result beyond a double is no result.
        {u"Kilometres", u"Millimetres", 1e305, u"(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.from).toStdString() + " to " + QString::fromUtf16(c.to).toStdString());
        EXPECT_EQ(shown(QString::fromUtf16(c.from), QString::fromUtf16(c.to), c.value), QString::fromUtf16(c.result));
    }
}

TEST(UnitConversions, ReadsTheLeadingNumberOfTheBoxAndTheDecimalComma)
{
    // A comma alone is a decimal comma, so "1,000" is 1 and not a thousand. Reading stops at a
    // second point, so "1.2.3" is 1.2. A comma together with a point, or more than one comma,
    // gives no value.
    const struct
    {
        const char16_t* text;
        // No value means the text was refused; an empty box or a lone point counts as 0.
        std::optional<double> value;
    } cases[] = {
        {u"12.5", 12.5},
        {u"1.2.3", 1.2},
        {u"", 0.0},
        {u".", 0.0},
        {u"1,5", 1.5},
        {u",5", 0.5},
        {u"1,000", 1.0},
        {u"1,000.5", std::nullopt},
        {u"1.000,5", std::nullopt},
        {u"1,2,3", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(conversionInput(c.text), c.value) << QString::fromUtf16(c.text).toStdString();
}

} // namespace
