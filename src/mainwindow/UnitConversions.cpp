/*
 * Converts a number between units by running a short list of arithmetic steps taken from a fixed
 * table. The table is built once, on first use, and the name lists and convertUnits read that same
 * copy, so what is offered and what can be computed stay in step. Text goes through
 * conversionInput to become the number that convertUnits takes. convertUnits finds the From row,
 * picks the rule for the To unit, applies its steps and rounds the result if the rule has a
 * pattern.
 */
#include "mainwindow/UnitConversions.h"

#include "platform/VbRuntime.h"

#include <QLocale>
#include <cmath>

namespace mainwindow {

namespace {

using Op = ConversionStep::Operation;

// The four helpers let a rule in the table read as its sum: mul(9), div(5), add(32) takes 100 to
// 900, 180 and then 212.
ConversionStep add(double x)
{
    return {Op::Add, x};
}
ConversionStep sub(double x)
{
    return {Op::Subtract, x};
}
ConversionStep mul(double x)
{
    return {Op::Multiply, x};
}
ConversionStep div(double x)
{
    return {Op::Divide, x};
}

// The patterns differ in the decimals they keep: 10 inches is 0.254 metres, and `two` makes it
// 0.25. The table copies these strings when it is first asked for, so that call must come after
// the globals of this file are built.
const QString whole = QStringLiteral("###");
const QString wholeLong = QStringLiteral("##########");
const QString two = QStringLiteral("######.##");
const QString three = QStringLiteral("######.###");
const QString four = QStringLiteral("######.####");

// A row holds the From name, whether its rule applies without a To unit, and its rules, each made
// of a To name, steps and pattern; {} as the pattern leaves the result unrounded. The names are
// the keys that lookups compare, so a respelled one no longer answers to its old spelling. The
// reverse of a rule stands in another row with its own factor, so a change to one direction does
// not carry over to the other.
QList<FromUnit> buildTable()
{
    return {
        {QStringLiteral("Celsius"), true, {{QStringLiteral("Farenheight"), {mul(9), div(5), add(32)}, {}}}},
        {QStringLiteral("Centimetres"),
         false,
         {
             {QStringLiteral("Feet"), {div(30.48)}, two},
             {QStringLiteral("Inches"), {div(2.54)}, two},
             {QStringLiteral("Metres"), {div(100)}, {}},
             {QStringLiteral("Millimetres"), {mul(10)}, {}},
             {QStringLiteral("Yards"), {div(91.5)}, three},
         }},
        {QStringLiteral("Farenheight"), true, {{QStringLiteral("Celsius"), {sub(32), mul(5), div(9)}, whole}}},
        {QStringLiteral("Feet"),
         false,
         {
             {QStringLiteral("Centimetres"), {mul(30.48)}, {}},
             {QStringLiteral("Inches"), {mul(12)}, {}},
             {QStringLiteral("Metres"), {mul(0.3048)}, {}},
             {QStringLiteral("Miles"), {div(5280)}, four},
             {QStringLiteral("Millimetres"), {mul(30.48), mul(10)}, {}},
             {QStringLiteral("Yards"), {div(3)}, {}},
         }},
        {QStringLiteral("Gallons"),
         false,
         {
             {QStringLiteral("Pints"), {mul(8)}, {}},
             {QStringLiteral("Quarts"), {mul(4)}, {}},
         }},
        {QStringLiteral("Inches"),
         false,
         {
             {QStringLiteral("Centimetres"), {mul(2.54)}, {}},
             {QStringLiteral("Feet"), {div(12)}, two},
             {QStringLiteral("Metres"), {mul(2.54), div(100)}, two},
             {QStringLiteral("Millimetres"), {mul(2.54), mul(10)}, two},
             {QStringLiteral("Yards"), {div(36)}, two},
         }},
        {QStringLiteral("Kilograms"),
         false,
         {
             {QStringLiteral("Ounces"), {mul(2.2046), mul(16)}, {}},
             {QStringLiteral("Pounds"), {mul(2.2046)}, {}},
             {QStringLiteral("Stones"), {mul(2.2046), div(14)}, three},
         }},
        {QStringLiteral("Kilometres"),
         false,
         {
             {QStringLiteral("Centimetres"), {mul(1000), mul(100)}, {}},
             {QStringLiteral("Feet"), {mul(0.6214), mul(1760), mul(3)}, {}},
             {QStringLiteral("Metres"), {mul(1000)}, {}},
             {QStringLiteral("Miles"), {mul(0.6214)}, {}},
             {QStringLiteral("Millimetres"), {mul(1000), mul(1000)}, {}},
             {QStringLiteral("Yards"), {mul(0.6214), mul(1760)}, {}},
         }},
        {QStringLiteral("Metres"),
         false,
         {
             {QStringLiteral("Centimetres"), {mul(100)}, {}},
             {QStringLiteral("Feet"), {div(0.3048)}, {}},
             {QStringLiteral("Kilometres"), {div(1000)}, {}},
             {QStringLiteral("Miles"), {div(1600)}, {}},
             {QStringLiteral("Millimetres"), {mul(1000)}, {}},
             {QStringLiteral("Yards"), {div(0.9144)}, {}},
         }},
        {QStringLiteral("Miles"),
         false,
         {
             {QStringLiteral("Centimetres"), {mul(1600), mul(100)}, wholeLong},
             {QStringLiteral("Feet"), {mul(5280)}, {}},
             {QStringLiteral("Kilometres"), {mul(1.6)}, {}},
             {QStringLiteral("Metres"), {mul(1600)}, {}},
             {QStringLiteral("Millimetres"), {mul(1600), mul(1000)}, wholeLong},
             {QStringLiteral("Yards"), {mul(1760)}, two},
         }},
        {QStringLiteral("Millimetres"),
         false,
         {
             {QStringLiteral("Centimetres"), {div(10)}, {}},
             {QStringLiteral("Feet"), {div(25.4), div(12)}, {}},
             {QStringLiteral("Metres"), {div(1000)}, {}},
             {QStringLiteral("Miles"), {div(1000), div(1600)}, {}},
             {QStringLiteral("Yards"), {div(10), div(91.5)}, {}},
         }},
        {QStringLiteral("Ounces"),
         false,
         {
             {QStringLiteral("Kilograms"), {div(16), div(2.2)}, three},
             {QStringLiteral("Pounds"), {div(16)}, {}},
             {QStringLiteral("Stones"), {div(16), div(14)}, three},
         }},
        {QStringLiteral("Pints"),
         false,
         {
             {QStringLiteral("Gallons"), {div(8)}, {}},
             {QStringLiteral("Quarts"), {div(2)}, {}},
         }},
        {QStringLiteral("Pounds"),
         false,
         {
             {QStringLiteral("Kilograms"), {div(2.2)}, two},
             {QStringLiteral("Ounces"), {mul(16)}, {}},
             {QStringLiteral("Stones"), {div(14)}, two},
         }},
        {QStringLiteral("Quarts"),
         false,
         {
             {QStringLiteral("Gallons"), {div(4)}, {}},
             {QStringLiteral("Pints"), {mul(2)}, {}},
         }},
        {QStringLiteral("Stones"),
         false,
         {
             {QStringLiteral("Kilograms"), {mul(14), div(2.2)}, two},
             {QStringLiteral("Ounces"), {mul(14), mul(16)}, {}},
             {QStringLiteral("Pounds"), {mul(14)}, {}},
         }},
        {QStringLiteral("Yards"),
         false,
         {
             {QStringLiteral("Centimetres"), {mul(91.5)}, {}},
             {QStringLiteral("Feet"), {mul(3)}, {}},
             {QStringLiteral("Metres"), {mul(0.9144)}, {}},
             {QStringLiteral("Miles"), {div(1760)}, three},
             {QStringLiteral("Millimetres"), {mul(91.5), mul(10)}, {}},
         }},
    };
}

// The pointer leads into the shared table, which is not changed once built, so it stays valid. An
// unknown or empty name gives null, which callers must test.
const FromUnit* findFromUnit(QStringView name)
{
    if (name.isEmpty()) {
        return nullptr;
    }
    for (const FromUnit& unit : unitConversions()) {
        if (name.compare(unit.name, Qt::CaseInsensitive) == 0) {
            return &unit;
        }
    }
    return nullptr;
}

// Steps run in list order, each on the result of the one before, and the order matters: 100
// Farenheight goes to 68, 340 and 37.78, where multiplying before subtracting would give 500, 468
// and 52. No divisor in the table is zero, and a new one must not be either.
double apply(const QList<ConversionStep>& steps, double value)
{
    for (const ConversionStep& step : steps) {
        switch (step.operation) {
        case Op::Add:
            value += step.operand;
            break;
        case Op::Subtract:
            value -= step.operand;
            break;
        case Op::Multiply:
            value *= step.operand;
            break;
        case Op::Divide:
            value /= step.operand;
            break;
        }
    }
    return value;
}

} // namespace

// The local static is built at the first call and kept until the program ends, so the reference
// and pointers into its rows may be held.
const QList<FromUnit>& unitConversions()
{
    static const QList<FromUnit> table = buildTable();
    return table;
}

QStringList fromUnitNames()
{
    QStringList names;
    for (const FromUnit& unit : unitConversions()) {
        names.append(unit.name);
    }
    return names;
}

// Uses the same lookup as convertUnits, so a name returned here has a rule there.
QStringList toUnitNames(QStringView fromUnit)
{
    QStringList names;
    if (const FromUnit* unit = findFromUnit(fromUnit)) {
        for (const UnitConversion& conversion : unit->conversions) {
            names.append(conversion.toUnit);
        }
    }
    return names;
}

std::optional<double> conversionInput(QStringView text)
{
    const qsizetype commas = text.count(u',');
    if (commas == 0)
        return vb::Val(text);
    // Refused before Val sees it: Val stops at a comma, so "1,000.5" would pass quietly as 1.
    if (commas > 1 || text.contains(u'.'))
        return std::nullopt;
    // Val takes the point alone as decimal mark; without the swap "1,5" would be read as 1.
    QString decimal = text.toString();
    decimal.replace(u',', u'.');
    return vb::Val(decimal);
}

std::optional<double> convertUnits(QStringView fromUnit, QStringView toUnit, double value)
{
    if (value == 0.0) {
        return 0.0;
    }
    const FromUnit* unit = findFromUnit(fromUnit);
    if (unit == nullptr) {
        return 0.0;
    }
    const UnitConversion* conversion = nullptr;
    // front() needs a row with this flag to have at least one rule. The To unit is not looked at,
    // so Celsius with "Miles" still selected is converted to Farenheight.
    if (unit->convertsWithoutTarget) {
        conversion = &unit->conversions.front();
    } else {
        for (const UnitConversion& candidate : unit->conversions) {
            if (!toUnit.isEmpty() && toUnit.compare(candidate.toUnit, Qt::CaseInsensitive) == 0) {
                conversion = &candidate;
                break;
            }
        }
    }
    if (conversion == nullptr) {
        return 0.0;
    }
    const double result = apply(conversion->steps, value);
    // A large input can overflow in a step, as 1e306 miles times 1600 does. An empty result,
    // unlike 0, lets the caller tell this from an ordinary answer. An input that is not a number
    // ends here too.
    if (!std::isfinite(result)) {
        return std::nullopt;
    }
    // Without a pattern the full double is returned. The rounding below formats in the C locale
    // because Val reads a point: with a decimal comma, 2.54 would come back as 2.
    if (conversion->roundingPattern.isEmpty()) {
        return result;
    }
    // Formatted and read back, so a result the pattern leaves without digits (0.4 under "###") is 0. An exact
    // half rounds away from zero, as the pattern's formatting does.
    return vb::Val(vb::Format(result, conversion->roundingPattern, QLocale::c()));
}

} // namespace mainwindow
