#pragma once

#include "platform/dao/Dao.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The rules of the health book and the golf book without their windows: the meal plan's fields, the visit
// reasons, the dates held as text, the weight and score variations and the meal and weight pages (MENU.HTML).
namespace books {

// ---- Meal plan ----
// The field of a meal (0 breakfast, 1 lunch, 2 dinner) on a day (0 Sunday ... 6 Saturday): the window runs
// Sunday first while the table stores Saturday first, so the fields are named, never counted.
[[nodiscard]] QString mealField(int meal, int day);
[[nodiscard]] const QStringList& dayNames();  // "Sunday" ... "Saturday"
[[nodiscard]] const QStringList& mealNames(); // "Breakfast", "Lunch", "Dinner"

// ---- Doctor visits ----
// The 13 reasons every list offers first, in their order ("Diptheria" as the list has always written it).
[[nodiscard]] const QStringList& fixedVisitReasons();
struct VisitLists
{
    QStringList professions;
    QStringList doctors;
    QStringList reasons; // the fixed ones, then the used ones but the first four fixed ones
};
// The three drop-down lists from the visits of every person.
[[nodiscard]] dao::Result<VisitLists> FillList(const QString& howToPath);

// ---- Dates held as text ----
// Today (or `date`) for a Text(11) field in the long date format ("dd mmm yyyy" or "mmm dd yyyy") with English
// month abbreviations, so it always fits.
[[nodiscard]] QString longDateText(QDate date, const QString& longDateFormat);
// A date box's text as stored: the long date text when it reads as a date (in the user's display format, then
// the short date format), else the text itself.
[[nodiscard]] QString formattedDateText(const QString& text, const QString& longDateFormat, const QString& dateDisplay,
                                        const QString& shortDateFormat);
// A date the picker wrote in the display format, as a Text(11) field holds it: the short date when the display
// text is longer than 11 characters.
[[nodiscard]] QString fittedDateText(QDate date, const QString& dateDisplay, const QString& shortDateFormat);
// The day a stored date text names: read in the display format, then in the short date format, then as the
// long date text this book writes.
[[nodiscard]] std::optional<QDate> storedDate(const QString& text, const QString& dateDisplay,
                                              const QString& shortDateFormat);

// ---- Variations ----
// A difference as the "#####.##" text format leaves it: two decimals, halves away from zero.
[[nodiscard]] double roundedVariation(double difference);
// The weight variation of a row after `previous`: 0 when either weight is 0.
[[nodiscard]] double weightVariation(double previous, double value);
// A round's score minus par, each read as its leading number; 0 when either reads as 0 (the recomputation).
[[nodiscard]] double scoreVariation(const QString& score, const QString& par);
// The same as a grid row's save leaves it: score minus par whatever they are.
[[nodiscard]] double rowScoreVariation(const QString& score, const QString& par);

// The days of weight dates, each text read once: a log's texts are compared many times while it is sorted.
class WeightDates
{
public:
    WeightDates(QString dateDisplay, QString shortDateFormat)
        : m_display(std::move(dateDisplay)), m_short(std::move(shortDateFormat))
    {
    }
    [[nodiscard]] std::optional<QDate> of(const QString& text);
    // Calendar order; texts that are no date after the dates, in text order.
    [[nodiscard]] bool less(const QString& a, const QString& b);
    // The positions of `texts` in that order, each text read once; equal texts keep their order.
    [[nodiscard]] std::vector<qsizetype> order(const QStringList& texts) const;

private:
    QString m_display;
    QString m_short;
    QHash<QString, std::optional<QDate>> m_days;
};

struct WeightRow
{
    qint64 rowKey = 0; // the engine's row number (the table has no key)
    QString date;
    double value = 0;
    double variation = 0;
    QString notes;
};
// Weight rows in calendar order of their dates (read as storedDate reads them); texts that are no date after
// them in text order; equal dates in the order they were written.
void sortWeightRows(QList<WeightRow>& rows, const QString& dateDisplay, const QString& shortDateFormat);
// The weight rows of a person (by the person's ID) in calendar order.
[[nodiscard]] dao::Result<QList<WeightRow>> readWeightRows(const QString& howToPath, std::int32_t personId,
                                                           const QString& dateDisplay, const QString& shortDateFormat);
// Recomputes VARIATION of the person's weight rows in calendar order, all in one transaction: on a failure
// nothing is changed.
[[nodiscard]] dao::Status CalculateWeightVariations(const QString& howToPath, std::int32_t personId,
                                                    const QString& dateDisplay, const QString& shortDateFormat);
// Recomputes VARIATION of the golfer's rounds (by the golfer's ID), all in one transaction.
[[nodiscard]] dao::Status CalculateScoreVariations(const QString& sportsPath, std::int32_t golferId);

// ---- MENU.HTML ----
// A multi-line text as page text: each line "&nbsp;" + line + "</address> <address>"; lines followed by a CR LF
// lose their leading blanks, the last keeps them; a final CR LF adds nothing. Values are escaped.
[[nodiscard]] QString PageTextToHtml(const QString& text);
// A number as "#####0.00" with "." for the decimal symbol.
[[nodiscard]] QString pageNumber(double value);
// The meal plan page from the 21 boxes (index meal * 7 + day); without any set in the book (`anySet` false)
// only the opening and closing lines.
[[nodiscard]] QByteArray mealPlannerPage(const std::array<QString, 21>& foods, bool anySet);
[[nodiscard]] QByteArray weightRecordsPage(const QList<WeightRow>& rows);

} // namespace books
