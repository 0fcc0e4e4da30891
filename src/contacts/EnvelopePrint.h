#pragma once

#include <QString>

namespace printing {
struct ReportEnv;
}

namespace contacts {

// One envelope: the address in the middle, the return address small in the corner when it is used.
struct Envelope
{
    QString address;
    QString returnAddress;
    bool useReturnAddress = true;
};

// Records the envelope through the print facade into the preview: twips; the return address in 8 points from
// the page's top at x 100, then the address in 12 points from x 3200, y 1500, one printed line per text line.
// The font face and paper are the printer's own.
void PrintEnvelope(const Envelope& envelope, const printing::ReportEnv& env);

} // namespace contacts
