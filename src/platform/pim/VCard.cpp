#include "platform/pim/VCard.h"

namespace platform::pim {

namespace {

bool named(const Property& property, const QString& name)
{
    return property.name.compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

QString VCard::version() const
{
    return text(QStringLiteral("VERSION"));
}

QString VCard::uid() const
{
    return text(QStringLiteral("UID"));
}

QString VCard::formattedName() const
{
    return text(QStringLiteral("FN"));
}

const Property* VCard::first(const QString& name) const
{
    for (const Property& property : properties) {
        if (named(property, name))
            return &property;
    }
    return nullptr;
}

QList<const Property*> VCard::all(const QString& name) const
{
    QList<const Property*> found;
    for (const Property& property : properties) {
        if (named(property, name))
            found.append(&property);
    }
    return found;
}

QString VCard::text(const QString& name) const
{
    const Property* property = first(name);
    return property ? property->text() : QString();
}

void VCard::set(const Property& property)
{
    for (qsizetype i = 0; i < properties.size(); ++i) {
        if (named(properties[i], property.name)) {
            properties[i] = property;
            for (qsizetype j = properties.size() - 1; j > i; --j) {
                if (named(properties[j], property.name))
                    properties.removeAt(j);
            }
            return;
        }
    }
    properties.append(property);
}

void VCard::remove(const QString& name)
{
    properties.removeIf([&](const Property& p) { return named(p, name); });
}

bool VCard::isGroup() const
{
    for (const char* kind : {"KIND", "X-ADDRESSBOOKSERVER-KIND"}) {
        if (text(QLatin1String(kind)).compare(u"group", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QList<VCard> readVCards(QByteArrayView bytes, QString* error)
{
    QList<VCard> cards;
    if (!linesWithin(bytes)) {
        if (error)
            *error = QStringLiteral("a line of the file is longer than an address book writes");
        return cards;
    }
    bool inCard = false;
    VCard current;
    QByteArray storage;
    for (const QByteArrayView line : unfoldLines(bytes, storage)) {
        Property property;
        if (!parseLine(line, property))
            continue;
        if (property.name == u"BEGIN" && property.value.compare(u"VCARD", Qt::CaseInsensitive) == 0) {
            if (inCard)
                cards.append(current);
            current = VCard{};
            inCard = true;
        } else if (property.name == u"END" && property.value.compare(u"VCARD", Qt::CaseInsensitive) == 0) {
            if (inCard)
                cards.append(current);
            inCard = false;
        } else if (inCard) {
            current.properties.append(property);
        }
    }
    if (inCard)
        cards.append(current);
    if (cards.isEmpty() && error)
        *error = QStringLiteral("no BEGIN:VCARD in the file");
    return cards;
}

QByteArray writeVCard(const VCard& card)
{
    QByteArray out;
    out.reserve(64 * (card.properties.size() + 3));
    out += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    for (const Property& property : card.properties) {
        if (named(property, QStringLiteral("VERSION")) || named(property, QStringLiteral("BEGIN")) ||
            named(property, QStringLiteral("END")))
            continue;
        appendLine(out, property);
    }
    out += "END:VCARD\r\n";
    return out;
}

} // namespace platform::pim
