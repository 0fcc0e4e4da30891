/*
 * Prints the chosen contacts of a wallet card as one narrow column of text. PrintWalletCard sets
 * up the page and walks the slots, while CardWriter draws the rules and finishes the text lines.
 * The print position and font live in the facade they share, so the order of the calls decides
 * where and how each piece appears.
 */
#include "contacts/WalletCardPrint.h"

#include "print/PrintFacade.h"
#include "print/reports/ReportEnv.h"

#include <cmath>

namespace contacts {

namespace {

constexpr double kCardEdge = 5000;
// Ends 200 twips short of the bar at the card's edge.
constexpr double kRuleLength = 4800;

bool blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

class CardWriter
{
public:
    explicit CardWriter(printing::PrintFacade& facade) : m_facade(facade) {}

    void rule()
    {
        const double y = m_facade.GetPrintCurrentY() + 0.5;
        m_facade.DrawPrintLine(0, y, QString(), kRuleLength, y, 0.0);
    }
    // Leaves the line open so that several parts can share it, as the address does; endLine has to
    // close it.
    void text(const QString& t) { m_facade.PrintTextLeft(t); }
    void endLine()
    {
        m_facade.SetPrintCurrentX(kCardEdge);
        m_facade.PrintTextLeft(QStringLiteral("|\r\n"));
    }
    // The cut counts the label too: at 50, "WORK: " takes 6 characters and leaves 44 for the
    // numbers. The default of -1 cuts nothing.
    void line(const QString& label, const QString& value, int cut = -1)
    {
        if (blank(value))
            return;
        const QString whole = label + value;
        text(cut > 0 ? whole.left(cut) : whole);
        endLine();
    }

private:
    printing::PrintFacade& m_facade;
};

} // namespace

void PrintWalletCard(const CardEntries& entries, const printing::ReportEnv& env)
{
    if (entries.count() == 0 || !printing::printerReady(env))
        return;
    printing::PrintFacade& facade = printing::facadeOf(env);
    facade.SetPrintTarget(QStringLiteral("SCREEN"));
    facade.SetPrintScaleMode(1);
    facade.SetPrintFontName(QStringLiteral("Arial"));
    facade.SetPrintFontSize(10);
    facade.SetPrintCurrentX(0);
    facade.SetPrintCurrentY(0);
    // Kept because the name and address are printed at 9 points and each entry's details must
    // return to the base size.
    const double baseSize = std::round(facade.printer().font.size);
    CardWriter card(facade);
    for (const CardEntry& e : entries.slots()) {
        // slots() gives all 20 slots, and the unused ones are told by their empty name.
        if (e.Name.isEmpty())
            continue;
        facade.SetPrintCurrentX(0);
        facade.SetPrintFontBold(true);
        facade.SetPrintFontSize(9);
        card.rule();
        facade.SetPrintCurrentX(0);
        card.text(e.Name);
        card.endLine();
        card.rule();
        facade.SetPrintFontBold(false);
        facade.SetPrintCurrentX(0);
        // A blank stands before the city, state and country even when nothing precedes them.
        bool address = false;
        if (!blank(e.Street)) {
            card.text(e.Street);
            address = true;
        }
        for (const QString* part : {&e.City, &e.State, &e.Country}) {
            if (!blank(*part)) {
                card.text(QLatin1Char(' ') + *part);
                address = true;
            }
        }
        facade.SetPrintFontBold(false);
        facade.SetPrintFontSize(baseSize);
        // Without this test an entry with no address would get a line holding only the bar.
        if (address)
            card.endLine();
        card.line(QStringLiteral("HOME: "), e.Home);
        card.line(QStringLiteral("WORK: "), e.Work, 50);
        card.line(QStringLiteral("FAX: "), e.Fax);
        card.line(QStringLiteral("MOBILE: "), e.Mobile);
        // The test uses the converted form, but the birthday is printed as it was stored.
        if (!isNoDate(cardDateForm(e.BirthDate)))
            card.line(QStringLiteral("BIRTHDAY: "), e.BirthDate);
        card.line(QStringLiteral("EMAIL: "), e.Email1);
        card.line(QStringLiteral("EMAIL: "), e.Email2);
        card.line(QStringLiteral("EMAIL: "), e.Email3);
    }
    facade.PrintEndDoc();
}

} // namespace contacts
