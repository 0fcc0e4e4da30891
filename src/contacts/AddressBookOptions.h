#pragma once

#include "platform/dao/Error.h"

#include <QString>
#include <QStringList>

// The address book's layout settings and the marks of the contacts it prints, without the window.
namespace contacts {

struct AddressBookSettings
{
    QString font = QStringLiteral("Arial");
    QString size = QStringLiteral("10");
    QString linesPerPage = QStringLiteral("50");
    QString topMargin = QStringLiteral("5");
    QString leftMargin = QStringLiteral("5");
    int headingColour = 14;    // index of the 16-colour palette
    int headingFontColour = 0; // 0 black, 1 white
};

// The names of the 16-colour palette in its order, as the heading colour list shows them.
[[nodiscard]] QStringList headingColourNames();
// The heading text colour proposed for a background: "White" on the dark colours, else "Black".
[[nodiscard]] QString proposedHeadingFont(const QString& backgroundName);

[[nodiscard]] AddressBookSettings LoadAddressBookSettings(const QString& iniPath);
// The size and line count as they are stored: "10" for a size above 10 or none, "50" for lines above 50 or none.
[[nodiscard]] QString storedFontSize(const QString& size);
[[nodiscard]] QString storedLinesPerPage(const QString& lines);
// Writes the seven keys with those corrections; false when the file refused.
[[nodiscard]] bool SaveAddressBookSettings(const QString& iniPath, const AddressBookSettings& settings);

// Marks the visible contacts for the address book: those marked for printing always, the others when `select`.
// Contacts of hidden categories keep their mark.
[[nodiscard]] dao::Status MarkContactsForAddressBook(const QString& contactsPath, bool select);

} // namespace contacts
