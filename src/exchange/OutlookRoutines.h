#pragma once

#include <QString>
#include <optional>

namespace exchange {

class frmImportEvents;

// Gives the transfer window its address-book categories: "Outlook - Contacts" both ways, "Outlook - Tasks" and
// "Outlook - Calendar" (which the category list never offers) for import.
void installOutlookRoutines(frmImportEvents& window);

// The window's operations that nothing calls: the test appointment in the store's calendar, and the contacts
// import by column header over the list.
// Writes the test appointment; false with the reason in `error` when the store cannot take it.
bool AddTestAppointment(const QString& iniPath, QString* error = nullptr);
// Lays the list out in the 164 columns named after contact fields, hidden and without rows.
void AddContactColumns(frmImportEvents& window);
// The position (from 1) of the first column whose header is `header`, letter case included.
[[nodiscard]] std::optional<int> FindColumnByHeader(const frmImportEvents& window, const QString& header);
// Adds the checked rows as new contacts; returns the failure, empty when none.
QString ImportCheckedContacts(frmImportEvents& window);

} // namespace exchange
