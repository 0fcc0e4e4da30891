#pragma once

#include "../FakeDevice.h"
#include "print/PrintFacade.h"

#include <QString>

namespace testprint {

// A job of `pages` pages recorded through the facade, each page showing "Page n" in a 20 pt line near its top,
// and a rule at its foot so the page box has something to scroll to.
inline printing::PrintJob recordedJob(int pages, int orientation = 1)
{
    FakeDevice device;
    printing::PrintFacade facade(device);
    printing::PrintJob recorded;
    facade.RecordNextJobInMemory();
    facade.setJobHandler([&](const printing::PrintJob& job, const QString&) { recorded = job; });
    facade.SetPrintOrientation(orientation);
    facade.SetPrintFontSize(20);
    for (int page = 1; page <= pages; ++page) {
        facade.SetPrintCurrentX(1440);
        facade.SetPrintCurrentY(1440);
        facade.PrintTextLeft(QStringLiteral("Page %1").arg(page));
        facade.DrawPrintLine(1440, 14000, QString(), 9000, 14000, 0);
        if (page < pages)
            facade.PrintNewPage();
    }
    facade.PrintEndDoc();
    return recorded;
}

} // namespace testprint
