#pragma once

#include "mainwindow/MainCommands.h"

#include <functional>

namespace mainwindow {

// What the main window tells the report of a Print menu entry.
struct ReportRequest
{
    Command command = Command::PrintCurrentCategory;
    double appointmentRowTwips = 0; // row height of the appointment grid
};

// Runs the report of a Print menu entry. The reports lie outside the main window, so the program installs
// this at start-up; unset, the entries do nothing.
using ReportPrinter = std::function<void(const ReportRequest& request)>;
void setReportPrinter(ReportPrinter printer);
[[nodiscard]] const ReportPrinter& reportPrinter();

} // namespace mainwindow
