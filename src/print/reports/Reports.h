#pragma once

#include "print/reports/ListFrame.h"
#include "print/reports/ReportEnv.h"

#include <QString>
#include <vector>

// The list reports of the organiser. Each asks whether a printer is ready, reads its rows, writes its pages
// through the report-page kit and ends in the preview window; it returns when the preview is closed.
namespace printing {

// Appointments, bills or events of the main window's period, by SectionCode "A", "B" or "E".
void PrintDiaryList(const ReportEnv& env = defaultReportEnv());
void PrintToDoList(const ReportEnv& env = defaultReportEnv());

// One postal label of the sheet.
struct MailingLabel
{
    QString name;
    QString street; // lines joined by CR LF
    QString suburb;
    QString state;
    QString code;
    QString country;
};
// The sheet of 14 labels from `startPosition` (1 to 14, which the label window checks); afterwards
// `startPosition` names the position after the last label.
void PrintMailingLabels(const std::vector<MailingLabel>& labels, int& startPosition,
                        const ReportEnv& env = defaultReportEnv());

void PrintPhoneList(const ReportEnv& env = defaultReportEnv());
void PrintChristmasCardList(const ReportEnv& env = defaultReportEnv());
void PrintEmergencyList(const ReportEnv& env = defaultReportEnv());

// The password list asks for the administrator's access first and is never written to disk.
void PrintPasswordList(const ReportEnv& env = defaultReportEnv());
void PrintInventoryList(const ReportEnv& env = defaultReportEnv());
void PrintBackupList(const ReportEnv& env = defaultReportEnv());

void PrintBookList(const ReportEnv& env = defaultReportEnv());
void PrintMovieList(const ReportEnv& env = defaultReportEnv());
void PrintMusicList(const ReportEnv& env = defaultReportEnv());

void PrintNotesList(const ReportEnv& env = defaultReportEnv());
// As the password list: the administrator's access first, never written to disk.
void PrintJournal(const ReportEnv& env = defaultReportEnv());
void PrintHowToList(const ReportEnv& env = defaultReportEnv());

void PrintShoppingList(const ReportEnv& env = defaultReportEnv());
void PrintDoctorVisits(int personId, const QString& personName, const ReportEnv& env = defaultReportEnv());

// The contacts marked for the address book; `booklet` shows the preview's booklet button and, with
// `withSettings`, puts the blocks of even pages on the right half.
void PrintAddressBook(bool booklet, bool withSettings, const ReportEnv& env = defaultReportEnv());

// The month page: title, day grid, picture, the month's lists and, on request, the year strip.
struct MonthPageParts
{
    bool yearStrip = true;
    bool appointments = true;
    bool bills = true;
    bool events = true;
    bool toDo = true;
};
void PrintMonthCalendar(int month, int year, MonthPageParts parts, const ReportEnv& env = defaultReportEnv());

// ---- Shared by the report files ----

// The page options of a run: the environment's, with the wait pointer and the user's date display.
[[nodiscard]] ReportPageOptions pageOptionsOf(const ReportEnv& env, WaitPointer& wait);

// Frame steps 1 to 5 and 15 around a ListFrame run: printer check, wait pointer, the rows, the empty message.
// A `secret` report is recorded in memory only and its preview has no mail button.
void runFrameReport(const ReportEnv& env, const DbAccess& access, const QString& sql, const QVariantList& params,
                    const ListReportSpec& spec, bool secret = false);

// Whether the administrator's access was granted; says so when not.
[[nodiscard]] bool adminAccess(const ReportEnv& env);

// The usual column lines: at 0, at `right` and `offset` left of every column after the first, each down by yEnd.
[[nodiscard]] std::vector<ColumnLine> separatorLines(const ListFrame& frame, double right, int columns,
                                                     int offset = 70);

} // namespace printing
