#pragma once

#include "platform/dao/Error.h"

#include <QList>
#include <QString>

// The rows of the label window and the envelope's address, without the window.
namespace contacts {

// One row of the label list: the name and the five parts of the mailing address, all trimmed.
struct LabelRow
{
    QString name; // SORTNAME with apostrophes as backquotes
    QString street;
    QString suburb;
    QString state;
    QString code;
    QString country;
    // Ticked when any part of the mailing address is filled.
    bool ticked = false;
};

// The category list's first entry, which lists every contact.
inline constexpr char kAllCategories[] = "All";

// Every contact (hidden and private ones too) of `category`, or of all when it is empty or "All", by sort name.
[[nodiscard]] dao::Result<QList<LabelRow>> ReadLabelRows(const QString& contactsPath, const QString& category);

// The distinct categories the contacts carry, by name, after the entry "All".
[[nodiscard]] dao::Result<QStringList> LabelCategories(const QString& contactsPath);

// The start place typed into the start box, kept within the sheet's 14 places (an empty or zero text is 1).
[[nodiscard]] int labelStartPlace(const QString& typed);

// The mailing boxes the envelope address is built from.
struct EnvelopeBoxes
{
    QString fullName;
    QString street;
    QString poBox;
    QString city;
    QString postalCode;
    QString country;
};
// Name, street, "PO BOX " line when there is one, city and postal code, country; lines joined by CR LF.
[[nodiscard]] QString envelopeAddress(const EnvelopeBoxes& boxes);

} // namespace contacts
