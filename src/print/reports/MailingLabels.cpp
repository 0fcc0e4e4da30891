/*
 * Prints address labels on sheets of two columns and seven rows, starting at a chosen position so
 * that a partly used sheet can be finished. Each label is placed by its position number, then its
 * filled address lines are printed one below the other.
 */
#include "platform/Prompter.h"
#include "platform/VbRuntime.h"
#include "print/PrintFacade.h"
#include "print/reports/Reports.h"

#include <array>

namespace printing {

void PrintMailingLabels(const std::vector<MailingLabel>& labels, int& startPosition, const ReportEnv& env)
{
    if (labels.empty()) {
        dialogs::message(QStringLiteral("No Selected Labels to Print"), dialogs::Buttons::OK);
        return;
    }
    // Top edges of the seven label rows, in twips; odd positions stand left, even ones right.
    static constexpr std::array<int, 7> kTops{692, 2846, 5029, 7184, 9339, 11493, 13653};
    WaitPointer wait;
    PrintFacade& facade = facadeOf(env);
    ReportKit kit(facade, pageOptionsOf(env, wait));
    QString font = QStringLiteral("Arial");
    int size = 4;
    int scale = 1;
    int orientation = 1;
    kit.StartReport(font, size, scale, orientation);
    kit.SetReportBold(false);
    kit.SetReportFontSize(12);
    const QString left = QStringLiteral("L");
    double x = 0;
    double y = 0;
    // A reference to the caller's variable, which holds the next free position when the run ends:
    // 3 labels from position 13 use 13, 14 and 1, and leave 2.
    int& p = startPosition;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const MailingLabel& label = labels[i];
        // Position 5 is odd and stands left, in row (5 - 1) / 2 = 2, at y 5029; position 6 is its
        // right neighbour. The range test keeps the index within the seven entries of kTops.
        if (p >= 1 && p <= 14) {
            x = (p % 2 == 1) ? 273 : 6113;
            y = kTops[static_cast<std::size_t>((p - 1) / 2)];
        }
        // Set afresh for each label, since the lines of the one before have moved the current y
        // down.
        facade.SetPrintCurrentY(y);
        kit.cell(x, left, label.name, true);
        if (label.street.contains(QLatin1Char('\r'))) {
            QStringList lines = label.street.split(QStringLiteral("\r\n"));
            // A street that ends in a line break splits into a last empty part, which would print
            // as a blank line.
            if (lines.last().isEmpty())
                lines.removeLast();
            for (const QString& line : std::as_const(lines))
                kit.cell(x, left, line, true);
        } else if (!vb::Trim(label.street).isEmpty()) {
            kit.cell(x, left, label.street, true);
        }
        if (!vb::Trim(label.suburb).isEmpty())
            kit.cell(x, left, label.suburb + QLatin1Char(' ') + label.state + QLatin1Char(' ') + label.code, true);
        if (!vb::Trim(label.country).isEmpty())
            kit.cell(x, left, label.country, true);
        if (p < 14) {
            ++p;
        } else {
            p = 1;
            // A full sheet that ends the labels needs no empty sheet after it.
            if (i + 1 < labels.size())
                facade.PrintNewPage();
        }
    }
    facade.PrintEndDoc();
}

} // namespace printing
