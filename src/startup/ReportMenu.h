#pragma once

#include "mainwindow/ReportPrinting.h"

namespace startup {

// Runs the list report of a Print menu entry of the main window.
void printMenuReport(const mainwindow::ReportRequest& request);

// Connects the main window's Print menu and the calendar's List button to the list reports, and installs the
// admin password's prompt.
void installReportMenu();

} // namespace startup
