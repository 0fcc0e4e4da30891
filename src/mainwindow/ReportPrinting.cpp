#include "mainwindow/ReportPrinting.h"

namespace mainwindow {

namespace {

ReportPrinter& installed()
{
    static ReportPrinter printer;
    return printer;
}

} // namespace

void setReportPrinter(ReportPrinter printer)
{
    installed() = std::move(printer);
}

const ReportPrinter& reportPrinter()
{
    return installed();
}

} // namespace mainwindow
