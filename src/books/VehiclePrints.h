#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace printing {
struct ReportEnv;
}

// The vehicle register's two reports (the log book and the expenses) and the period of its print panel.
namespace books {

// The period choices of the print panel, by the index of their option button.
enum class PeriodChoice { Month = 0, Year = 1, User = 2, Today = 3, All = 4 };

// "Jan" ... "Dec", the entries of the panel's month list.
[[nodiscard]] const QStringList& periodMonthNames();

// The first and last day of the chosen period; none for User (the user types both dates) and for a Month or Year
// choice without a month or year. Dates are built as dates, never read back from day-first texts.
[[nodiscard]] std::optional<std::pair<QDate, QDate>> periodDates(PeriodChoice choice, const QString& month,
                                                                 const QString& year, QDate today);

// The panel's boxes kept in range while the user types: lines per page 1 to 57, log pages 1 to 999.
[[nodiscard]] int clampLinesPerPage(const QString& text);
[[nodiscard]] int clampLogPages(const QString& text);

// The vehicle as the window's boxes show it, and the period as the panel's boxes hold it.
struct VehiclePrintDetails
{
    int vehicleId = 0;
    QString make;
    QString model;
    QString year;
    QString colour;
    QString serialNumber;
    QString licenceCaption; // the word the window shows for the licence number
    QString licenceNumber;
    QString pictureFile;     // may be empty or missing
    double pictureWidth = 0; // the window's picture box, in twips
    double pictureHeight = 0;
    QString from;
    QString to;
};

// The trips of the period (or `pages` empty ruled pages when `blank`), after a face sheet on request; portrait.
// No trip in the period: a message and no job.
void PrintLogBook(const printing::ReportEnv& env, const VehiclePrintDetails& vehicle, bool blank, int pages,
                  int linesPerPage, bool faceSheet);

// The expenses of the period with their totals, on landscape pages. No expense in the period: a message and no job.
void PrintExpenseReport(const printing::ReportEnv& env, const VehiclePrintDetails& vehicle, int linesPerPage);

} // namespace books
