#pragma once

#include "platform/pim/ContentLines.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Contact cards of vCard 2.1, 3.0 and 4.0 (read), written as 3.0, which every Linux address book reads.
namespace platform::pim {

class VCard
{
public:
    // Every property between BEGIN:VCARD and END:VCARD, in file order, VERSION among them.
    QList<Property> properties;

    [[nodiscard]] QString version() const;
    [[nodiscard]] QString uid() const;
    [[nodiscard]] QString formattedName() const; // FN
    // The first property of the name (letter case ignored); null when there is none.
    [[nodiscard]] const Property* first(const QString& name) const;
    [[nodiscard]] QList<const Property*> all(const QString& name) const;
    // Text of the first property of the name; empty when there is none.
    [[nodiscard]] QString text(const QString& name) const;
    // Replaces every property of the name by one (appended when there was none).
    void set(const Property& property);
    void remove(const QString& name);
    // A group card (KIND:group, or the address-book-server kind property), which is no contact.
    [[nodiscard]] bool isGroup() const;

    bool operator==(const VCard&) const = default;
};

} // namespace platform::pim

Q_DECLARE_TYPEINFO(platform::pim::VCard, Q_RELOCATABLE_TYPE);

namespace platform::pim {

// The cards of a file. A line that is no content line is skipped; a card without END:VCARD at the end of the
// file is kept. Values come decoded: vCard 2.1's quoted-printable values and CHARSET (without one UTF-8, else
// Windows-1252) are read into text, with their ENCODING and CHARSET left out, and a "tel:" number of vCard 4.0
// is the number alone. A file with a line longer than kMaxLineBytes is refused whole. `error` gets a reason when the
// bytes hold no card at all. A card with a BEGIN:VCARD inside it (other than vCard 2.1's AGENT) is read to its END
// and left out; `faulty` gets the number of such cards.
[[nodiscard]] QList<VCard> readVCards(QByteArrayView bytes, QString* error = nullptr, qsizetype* faulty = nullptr);
// One card, VERSION:3.0 first; BEGIN, END and any other VERSION are left out of the properties written.
[[nodiscard]] QByteArray writeVCard(const VCard& card);

// Where a card read by readVCards stands in its file: each property's lines (as many as its value took) in the order
// of VCard::properties, and the line END:VCARD (its begin is the end of the file for a card cut off).
struct CardSpans
{
    QList<LineSpan> properties;
    LineSpan end;
};
// readVCards, and where each card it gives stands in `bytes`.
[[nodiscard]] QList<VCard> readVCards(QByteArrayView bytes, QList<CardSpans>& spans, QString* error = nullptr,
                                      qsizetype* faulty = nullptr);

// A change to one card of a file: a property put in place of one (by its index in VCard::properties), one taken
// out, or one added at the card's end.
struct CardEdit
{
    enum Kind { Replace, Remove, Append } kind;
    qsizetype index = -1; // Replace and Remove
    Property property{};  // Replace and Append
};
// The file's bytes with the edits made to the card at `spans`: every other line of it and of the file stays as it
// was, byte for byte (its parameters, its order, its folding, its line ends); a line written anew ends as the file's
// lines end.
[[nodiscard]] QByteArray spliceCard(QByteArrayView bytes, const CardSpans& spans, const QList<CardEdit>& edits);
// The card with the same edits made.
void applyEdits(VCard& card, const QList<CardEdit>& edits);

} // namespace platform::pim
