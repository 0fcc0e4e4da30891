#pragma once

#include "contacts/WalletCard.h"

namespace printing {
struct ReportEnv;
}

namespace contacts {

// Records the card through the print facade into the preview: for each entry its name between two rules, the
// address line and the phone, birthday and e-mail lines, every line closed by a "|" at x 5000 (the card's right
// edge). Twips, Arial, 10 points as the base size. An empty card records nothing.
void PrintWalletCard(const CardEntries& entries, const printing::ReportEnv& env);

} // namespace contacts
