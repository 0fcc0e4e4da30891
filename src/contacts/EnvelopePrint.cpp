#include "contacts/EnvelopePrint.h"

#include "print/PrintFacade.h"
#include "print/reports/ReportEnv.h"

#include <QSizeF>
#include <QStringList>

namespace contacts {

namespace {

// A DL envelope, 220 x 110 mm, fed long edge first.
constexpr QSizeF kEnvelopeTwips{12472, 6236};

// Each line at `x`, one below the other; a box's text may end its lines with CR LF or LF alone.
void printLines(printing::PrintFacade& facade, const QString& text, double x)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString& line : lines.split(u'\n')) {
        facade.SetPrintCurrentX(x);
        facade.PrintTextLeft(line + QStringLiteral("\r\n"));
    }
}

} // namespace

void PrintEnvelope(const Envelope& envelope, const printing::ReportEnv& env)
{
    if (!printing::printerReady(env))
        return;
    printing::PrintFacade& facade = printing::facadeOf(env);
    // The envelope is named after whom it goes to, in the preview and in a file it is printed to.
    QString addressee;
    for (const QString& line : envelope.address.split(u'\n')) {
        addressee = line.trimmed();
        if (!addressee.isEmpty())
            break;
    }
    const QString name = addressee.isEmpty() ? QStringLiteral("Envelope") : QStringLiteral("Envelope - ") + addressee;
    facade.SetPreviewTitle(name);
    facade.SetDocumentTitle(name);
    facade.SetPrintTarget(QStringLiteral("SCREEN"));
    facade.SetPrintPaper(kEnvelopeTwips);
    facade.SetPrintScaleMode(1);
    facade.SetPrintCurrentX(0);
    facade.SetPrintCurrentY(0);
    if (envelope.useReturnAddress && !envelope.returnAddress.trimmed().isEmpty()) {
        facade.SetPrintFontSize(8);
        printLines(facade, envelope.returnAddress, 100);
    }
    facade.SetPrintFontSize(12);
    facade.SetPrintCurrentX(3200);
    facade.SetPrintCurrentY(1500);
    printLines(facade, envelope.address, 3200);
    facade.PrintEndDoc();
}

} // namespace contacts
