/*
 * Turns Print menu commands into calls of the report functions and connects those reports to the
 * windows that ask for them. installReportMenu puts printMenuReport and a calendar callback into
 * shared hooks; a menu request then arrives in printMenuReport, which settles the admin question,
 * prepares the shared report environment and picks the report by command. The address book and
 * label commands open a modal dialog instead of calling a report function.
 */
#include "startup/ReportMenu.h"

#include "books/AdminPasswordForms.h"
#include "common/AdminPrompt.h"
#include "contacts/frmLabels.h"
#include "contacts/frmPrintAddressBook.h"
#include "data/Globals.h"
#include "diary/frmCalendar.h"
#include "mainwindow/MainCommands.h"
#include "mainwindow/SubjectViews.h"
#include "mainwindow/frmQuillo.h"
#include "print/reports/Reports.h"

#include <QApplication>
#include <QDate>
#include <QScopedValueRollback>

namespace startup {

void printMenuReport(const mainwindow::ReportRequest& request)
{
    using C = mainwindow::Command;
    printing::ReportEnv& env = printing::defaultReportEnv();
    // The password and journal lists ask the admin password each time; a refusal was already told.
    QScopedValueRollback<std::function<bool()>> granted(env.adminGranted);
    // The rollback above restores adminGranted on each way out, including the early return, so a
    // granted password covers this one report and does not linger in the shared environment.
    if (mainwindow::printNeedsAdminPassword(request.command)) {
        if (!common::AskAdminAccess(QApplication::activeWindow()))
            return;
        env.adminGranted = [] { return true; };
    }
    // The value is copied into the callback, which therefore does not depend on the request living
    // on. Unlike adminGranted, this callback stays in the shared environment until another request
    // replaces it.
    env.appointmentRowTwips = [row = request.appointmentRowTwips] { return row; };
    switch (request.command) {
    case C::PrintDeskCopy: {
        const QDate today = QDate::currentDate();
        printing::PrintMonthCalendar(today.month(), today.year(), {}, env);
        break;
    }
    // The three commands share one list, and which of them was chosen is not passed on.
    case C::PrintAppointments:
    case C::PrintBills:
    case C::PrintEvents:
        printing::PrintDiaryList(env);
        break;
    case C::PrintBooks:
        printing::PrintBookList(env);
        break;
    case C::PrintChristmasCardList:
        printing::PrintChristmasCardList(env);
        break;
    case C::PrintEmergencyPhoneList:
        printing::PrintEmergencyList(env);
        break;
    case C::PrintFiles:
        printing::PrintBackupList(env);
        break;
    case C::PrintHowTo:
        printing::PrintHowToList(env);
        break;
    case C::PrintInventory:
        printing::PrintInventoryList(env);
        break;
    case C::PrintJournal:
        printing::PrintJournal(env);
        break;
    case C::PrintMovies:
        printing::PrintMovieList(env);
        break;
    case C::PrintMusic:
        printing::PrintMusicList(env);
        break;
    case C::PrintNotes:
        printing::PrintNotesList(env);
        break;
    case C::PrintPasswords:
        printing::PrintPasswordList(env);
        break;
    case C::PrintPhoneNumbers:
        printing::PrintPhoneList(env);
        break;
    case C::PrintShoppingList:
        printing::PrintShoppingList(env);
        break;
    case C::PrintToDo:
        printing::PrintToDoList(env);
        break;
    case C::PrintContactsAddresses: {
        contacts::frmPrintAddressBook book(QApplication::activeWindow());
        // The picture comes from a frmQuillo found among the top-level windows; without one the
        // dialog opens with no picture set here.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (const auto* main = qobject_cast<frmQuillo*>(top))
                book.setBackgroundPicture(main->backgroundPicture());
        book.exec();
        break;
    }
    case C::PrintContactLabels: {
        contacts::frmLabels labels(QApplication::activeWindow());
        labels.exec();
        break;
    }
    default:
        break;
    }
}

void installReportMenu()
{
    common::setAdminPrompt(books::AskAdminPassword);
    // The headings are worked out at each call, so they follow a SectionCode that changes after
    // the installation.
    printing::defaultReportEnv().subjectCaptions = [] {
        return mainwindow::subjectHeadings(data::appGlobals().SectionCode);
    };
    mainwindow::setReportPrinter(printMenuReport);
    diary::calendarHost().printMonthCalendar = [](const diary::MonthCalendarRequest& request) {
        printing::PrintMonthCalendar(request.month, request.year,
                                     {.yearStrip = request.wholeYear,
                                      .appointments = request.appointments,
                                      .bills = request.bills,
                                      .events = request.events,
                                      .toDo = request.toDo});
    };
}

} // namespace startup
