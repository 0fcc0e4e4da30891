#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace mainwindow {

// The unit converter's table: for each unit a number can be converted from, the units it can be converted to
// and the rule of each. The factors are the program's own, several of them rounded (a mile is 1600 metres
// but 5280 feet; a yard is 91.5 centimetres but 0.9144 metres); they stand as they are.
struct ConversionStep
{
    enum class Operation { Add, Subtract, Multiply, Divide };
    Operation operation;
    double operand;
};

struct UnitConversion
{
    QString toUnit;
    QList<ConversionStep> steps; // applied left to right in double precision
    // A number pattern the result is formatted with and read back from ("###": whole number, "######.##": two
    // decimals); empty when the result is not rounded.
    QString roundingPattern;
};

struct FromUnit
{
    QString name;
    // The temperatures have a single rule that applies whatever To unit is selected, also none.
    bool convertsWithoutTarget = false;
    QList<UnitConversion> conversions; // in the order of the To list
};

// The 17 From units in alphabetical order, with their conversions.
[[nodiscard]] const QList<FromUnit>& unitConversions();

// The From unit names in list order.
[[nodiscard]] QStringList fromUnitNames();
// The To units offered for a From unit (compared by upper-cased name); empty for an unknown or empty name.
[[nodiscard]] QStringList toUnitNames(QStringView fromUnit);

// The number at the start of the converter's number box, read as far as it forms a number: "12.5" is 12.5,
// "1.2.3" is 1.2, "" is 0. A lone comma is the decimal comma ("1,5" is 1.5); a comma beside another comma or a
// point ("1,000.5", "1.000,5") could mean either and gives no value, to be refused rather than guessed.
[[nodiscard]] std::optional<double> conversionInput(QStringView text);

// Converts a value from one unit to another and rounds it by the cell's pattern. A value of 0, a From unit
// without a row and (apart from the temperatures) a To unit without a cell give 0. No value when the result
// lies beyond the range of a double.
[[nodiscard]] std::optional<double> convertUnits(QStringView fromUnit, QStringView toUnit, double value);

} // namespace mainwindow
