#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <array>

// The state of the drop-down date picker and of every month grid that shares its rules (Zeltonote's calendar):
// the month shown, the chosen day, the 42 day cells and whether the choice differs from the opening text.
// Free of widgets; the windows draw what it holds.
namespace common {

inline constexpr int kMonthCells = 42; // six rows of seven, Sunday first
// The year scroll bar's range.
inline constexpr int kFirstPickerYear = 1;
inline constexpr int kLastPickerYear = 3077;

enum class DayCellMark {
    Ordinary, // light yellow, black text
    Chosen,   // the chosen day as the month is filled: black, light yellow text
    Clicked,  // the day just clicked: dark red, button-face text
};

struct DayCell
{
    int day = 0; // 0: a blank cell outside the month
    DayCellMark mark = DayCellMark::Ordinary;
    bool operator==(const DayCell&) const = default;
};

using MonthCells = std::array<DayCell, kMonthCells>;

// The cells of a month: day 1 in the cell of its weekday (Sunday 0) in the first row, the last day counted from
// the first of the next month. Years 1 to 99 read as the runtime's two-digit years. `markedDay` gets the
// Chosen mark (0: none). All cells stay blank when the month or the next one cannot be built (December 9999).
[[nodiscard]] MonthCells fillMonthCells(int year, int month, int markedDay);

class DatePickerModel
{
public:
    // `shortDateFormat` is the program's ShortDateFormat; `today` the day the Today button and a text that is no
    // date stand for.
    DatePickerModel(QString shortDateFormat, QDate today, QLocale locale = QLocale());

    // The text the picker opened with, kept only when it is a date (the hidden opening-value label); it is
    // what Cancel writes back and what "changed" compares with.
    void setOpeningText(const QString& text);
    [[nodiscard]] const QString& openingText() const { return m_openingText; }

    // Shows the month of the date in `text` (today when it is no date) with its day marked.
    void DefaultDate(const QString& text);
    // The Today button.
    void showToday();
    // A click on cell 0-41; false (and nothing changed) for a blank cell.
    bool clickDay(int index);
    // The year or month scroll bar moved by the user: day 1 of the shown month becomes the choice. The state of
    // Apply and Cancel stays as it was.
    void setYear(int year);
    void setMonth(int month);

    [[nodiscard]] int year() const { return m_year; }
    [[nodiscard]] int month() const { return m_month; }
    [[nodiscard]] int day() const { return m_day; }
    [[nodiscard]] const QDateTime& chosenDate() const { return m_chosen; }
    [[nodiscard]] const MonthCells& cells() const { return m_cells; }
    // The chosen date in words: "25 Dec 2003" when ShortDateFormat starts with "d", else "Dec 25 2003".
    [[nodiscard]] QString title() const;
    // Apply and Cancel are enabled: the chosen date, written as the locale's general date, differs from the
    // opening text.
    [[nodiscard]] bool changed() const { return m_changed; }
    // Where the year bar stands: the shown year when the bar can hold it, else where it stood.
    [[nodiscard]] int yearBarValue() const { return m_yearBar; }

private:
    void FillMonthDays();
    void CheckDateChanged();
    void chooseFirstOfMonth();

    QString m_shortDateFormat;
    QDate m_today;
    QLocale m_locale;
    QString m_openingText;
    int m_year = 0;
    int m_month = 1;
    int m_day = 1;
    int m_yearBar = 1753;
    QDateTime m_chosen;
    MonthCells m_cells{};
    bool m_changed = false;
};

} // namespace common
