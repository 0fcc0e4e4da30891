#include "common/ContactCard.h"

#include "common/CardNames.h"
#include "common/ContactEvents.h"
#include "common/ContactNameKeys.h"
#include "data/Globals.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <optional>

namespace contacts {

namespace {

using platform::pim::Parameter;
using platform::pim::Property;
using platform::pim::VCard;

// Single-valued fields: the property, its TYPE values (which tell apart properties of one name) and the field.
struct TextMapping
{
    const char* property;
    const char* types; // comma-separated; "" for none
    const char* field;
};

const TextMapping kTexts[] = {
    {"NICKNAME", "", "NickName"},
    {"TITLE", "", "JobTitle"},
    {"ROLE", "", "Profession"},
    {"URL", "work", "Webpage"},
    {"URL", "home", "PersonalHomePage"},
    {"EMAIL", "internet,x-1", "Email1Address"},
    {"EMAIL", "internet,x-2", "Email2Address"},
    {"EMAIL", "internet,x-3", "Email3Address"},
    {"TEL", "home,voice", "HomeTelephoneNumber"},
    {"TEL", "home,x-second", "Home2TelephoneNumber"},
    {"TEL", "home,fax", "HomeFaxNumber"},
    {"TEL", "work,voice", "BusinessTelephoneNumber"},
    {"TEL", "work,x-second", "Business2TelephoneNumber"},
    {"TEL", "cell", "MobileTelephoneNumber"},
    {"TEL", "car", "CarTelephoneNumber"},
    {"TEL", "pager", "PagerNumber"},
    {"TEL", "isdn", "ISDNNumber"},
    {"TEL", "pref", "PrimaryTelephoneNumber"},
    {"TEL", "x-assistant", "AssistantTelephoneNumber"},
    {"TEL", "x-callback", "CallbackTelephoneNumber"},
    {"TEL", "x-radio", "RadioTelephoneNumber"},
    {"TEL", "x-telex", "TelexNumber"},
    {"TEL", "x-other", "OtherTelephoneNumber"},
    {"TEL", "fax,x-other", "OtherFaxNumber"},
    {"X-GOVERNMENT-ID", "", "GovernmentIDNumber"},
    {"X-ASSISTANT", "", "AssistantName"},
    {"X-CHILDREN", "", "Children"},
    {"X-SPOUSE", "", "Spouse"},
    {"X-MANAGER", "", "ManagerName"},
    {"X-HOBBY", "", "Hobby"},
    {"X-LANGUAGE", "", "Language"},
    {"X-FTP-SITE", "", "FTPSite"},
    {"X-OFFICE-LOCATION", "", "OfficeLocation"},
    {"X-FILE-AS", "", "SORTNAME"},
    {"X-EMAIL1-DISPLAYNAME", "", "Email1DisplayName"},
    {"X-EMAIL2-DISPLAYNAME", "", "Email2DisplayName"},
    {"X-EMAIL3-DISPLAYNAME", "", "Email3DisplayName"},
    {"RELATED", "contact", "Contact"},
};

// The categories: the book's category, else a list another address book gave (see contactToCard).
const TextMapping kCategories{"CATEGORIES", "", "Categories"};

// The fields that only the address-book exchange writes.
const TextMapping kExchangeTexts[] = {
    {"NOTE", "", "Body"},
    {"URL", "x-business", "BusinessHomePage"},
    {"TEL", "work,fax", "BusinessFaxNumber"},
    {"TEL", "x-company", "CompanyMainTelephoneNumber"},
    {"LABEL", "home", "HomeAddress"},
    {"LABEL", "work", "BusinessAddress"},
    {"LABEL", "postal", "MailingAddress"},
    {"LABEL", "x-other", "OtherAddress"},
    {"FBURL", "", "InternetFreeBusyAddress"},
    {"X-IM-ADDRESS", "", "IMAddress"},
    {"X-INITIALS", "", "Initials"},
    {"X-COMPANIES", "", "Companies"},
    {"X-CUSTOMER-ID", "", "CustomerID"},
    {"X-COMPUTER-NETWORK-NAME", "", "ComputerNetworkName"},
    {"X-CONVERSATION-TOPIC", "", "ConversationTopic"},
    {"X-FORM-DESCRIPTION", "", "FormDescription"},
    {"X-NETMEETING-ALIAS", "", "NetMeetingAlias"},
    {"X-NETMEETING-SERVER", "", "NetMeetingServer"},
    {"X-ORGANIZATIONAL-ID", "", "OrganizationalIDNumber"},
    {"X-REFERRED-BY", "", "ReferredBy"},
    {"X-SUBJECT", "", "Subject"},
};

// The four addresses: post office box, street, city, state, postal code, country.
struct AddressMapping
{
    const char* type;
    const char* prefix; // the fields' common start
    const char* poBox;
    const char* postalCode;
};

const AddressMapping kAddresses[] = {
    {"home", "HomeAddress", "HomeAddressPostOfficeBox", "HomeAddressPostalCode"},
    {"work", "BusinessAddress", "BusinessAddressPostOfficeBox", "BusinessAddressPostalCode"},
    {"postal", "MailingAddress", "MailingAddressPostOfficeBox", "MailingAddressPostalCode"},
    {"x-other", "OtherAddress", "OtherAddressPostOfficeBox", "OtherAddressPostalCode"},
};

// The TYPE values of a mapping of the tables above, split once: every card written asks for each of them.
QStringList typesOf(const char* types)
{
    thread_local QHash<const char*, QStringList> split;
    const auto found = split.constFind(types);
    if (found != split.cend())
        return *found;
    return split.insert(types, *types ? QString::fromLatin1(types).split(u',') : QStringList()).value();
}

// Whether the type, in small letters, is `want`; none when the type is not plain ASCII.
std::optional<bool> asciiLowerEquals(QStringView type, const QString& want)
{
    bool equal = type.size() == want.size();
    for (qsizetype i = 0; i < type.size(); ++i) {
        if (type[i].unicode() > 0x7f)
            return std::nullopt;
        if (equal)
            equal = platform::pim::asciiLower(type[i]) == want[i].unicode();
    }
    return equal;
}

// The same types in any order and number, compared without building lists: a card is made of a few dozen
// properties, each put in place by this comparison, and an export makes thousands of cards. Nothing for a type
// that is not plain ASCII, whose small letters are left to the full comparison.
std::optional<bool> sameAsciiTypes(const Property& p, const QStringList& types)
{
    const QVarLengthArray<QStringView, 8> have = p.typeWords();
    if (have.size() != types.size())
        return false;
    for (const QString& want : types) {
        const auto wanted = std::count(types.cbegin(), types.cend(), want);
        qsizetype held = 0;
        for (const QStringView type : have) {
            const std::optional<bool> equal = asciiLowerEquals(type, want);
            if (!equal)
                return std::nullopt;
            held += *equal ? 1 : 0;
        }
        if (held != wanted)
            return false;
    }
    return true;
}

bool sameTypes(const Property& p, const QStringList& types)
{
    if (const std::optional<bool> same = sameAsciiTypes(p, types))
        return *same;
    QStringList have;
    for (const QString& t : p.parameter(QStringLiteral("TYPE")))
        have << t.split(u',');
    for (QString& t : have)
        t = t.toLower();
    have.sort();
    QStringList want = types;
    want.sort();
    return have == want;
}

qsizetype indexOf(const VCard& card, const QString& name, const QStringList& types)
{
    for (qsizetype i = 0; i < card.properties.size(); ++i) {
        const Property& p = card.properties[i];
        if (p.name.compare(name, Qt::CaseInsensitive) == 0 && sameTypes(p, types))
            return i;
    }
    return -1;
}

// Puts the property in place of the one of the same name and types, or appends it; an empty one goes.
void put(VCard& card, Property property, const QStringList& types, bool empty)
{
    if (!types.isEmpty())
        property.parameters.append(Parameter{QStringLiteral("TYPE"), types});
    const qsizetype at = indexOf(card, property.name, types);
    if (empty) {
        if (at >= 0)
            card.properties.removeAt(at);
    } else if (at >= 0) {
        card.properties[at] = std::move(property);
    } else {
        card.properties.append(std::move(property));
    }
}

QString component(const VCard& card, const QString& name, const QStringList& types, int index)
{
    const qsizetype at = indexOf(card, name, types);
    return at < 0 ? QString() : card.properties[at].components().value(index);
}

QString genderCode(const QString& gender)
{
    const QString g = gender.toUpper();
    if (g == QLatin1String("MALE"))
        return QStringLiteral("M");
    if (g == QLatin1String("FEMALE"))
        return QStringLiteral("F");
    return QStringLiteral("U");
}

void putDate(VCard& card, const QString& property, const QString& boxText, const QString& dateDisplay)
{
    const QString present = card.text(property);
    if (present.startsWith(QLatin1String("1900-01-01")) || present.startsWith(QLatin1String("19000101")))
        card.remove(property);
    if (boxText.isEmpty() || boxText == QLatin1String("01/01/1900") || boxText == QLatin1String("01/01/4501"))
        return;
    if (const std::optional<QDate> date = readContactDate(boxText, dateDisplay))
        card.set(Property::fromText(property, date->toString(Qt::ISODate)));
}

void putTexts(VCard& card, const ContactFieldText& field, const auto& mappings)
{
    for (const TextMapping& m : mappings) {
        const QString value = field(QString::fromLatin1(m.field));
        put(card, Property::fromText(QString::fromLatin1(m.property), value), typesOf(m.types), value.isEmpty());
    }
}

// The names a card carries: as people write them, not in the book's capitals and sort forms.
struct CardName
{
    QString family;
    QString company;
    QString formatted; // FN
};

// The words of a name, in small letters and sorted: FN names the same person in any order of its parts.
QStringList nameWords(const QStringList& parts)
{
    QStringList words;
    for (const QString& part : parts)
        words << part.toCaseFolded().split(u' ', Qt::SkipEmptyParts);
    words.sort();
    return words;
}

// Whether the contact is a business one (its Private clear); none when the field is not given.
std::optional<bool> businessContact(const ContactFieldText& field)
{
    const QString value = field(QStringLiteral("Private")).trimmed().toLower();
    if (value == u"true" || value == u"1" || value == u"-1" || value == u"yes")
        return false;
    if (value == u"false" || value == u"0" || value == u"no")
        return true;
    return std::nullopt;
}

CardName cardName(const VCard& card, const ContactFieldText& field, const QString& suffix)
{
    const auto f = [&field](const char* name) { return field(QString::fromLatin1(name)); };
    // What the card held, as another address book or the person wrote it: its N, else the name in its FN.
    QString cardFamily = component(card, QStringLiteral("N"), {}, 0);
    const QString cardFn = card.formattedName().trimmed();
    if (cardFamily.trimmed().isEmpty() && component(card, QStringLiteral("N"), {}, 1).trimmed().isEmpty())
        cardFamily = splitFormattedName(cardFn).family;
    CardName name;
    name.family = asPeopleWrite(f("LastName"), cardFamily);
    name.company = asPeopleWrite(f("CompanyName"), component(card, QStringLiteral("ORG"), {}, 0));
    // FN: the person's name from its parts, kept as the card wrote it while it names the same person (with a title
    // or suffix, in another order); the book's full name where it says more than the parts; else the company's
    // name, else whatever name the contact has.
    const QString given = f("FirstName");
    const QString middle = f("MiddleName");
    const QString bookFull = f("Fullname").trimmed();
    const QStringList fnWords = nameWords({cardFn});
    name.formatted = formattedName(given, middle, name.family);
    // The book's full name in its sort form ("YAMADA, 太郎") is no name to show: the parts give it.
    if (!bookFull.isEmpty() && (!bookFull.contains(u',') || name.formatted.isEmpty()) &&
        nameWords({QString(bookFull).replace(u',', u' ')}) != nameWords({given, middle, name.family}))
        name.formatted = bookFull;
    else if (!name.formatted.isEmpty() && (fnWords == nameWords({given, middle, name.family}) ||
                                           fnWords == nameWords({f("Title"), given, middle, name.family, suffix})))
        name.formatted = cardFn;
    // An organisation's card shows the company.
    if (businessContact(field).value_or(false) && !name.company.trimmed().isEmpty())
        name.formatted = name.company;
    for (const QString& other : {name.company, f("SORTNAME").trimmed()}) {
        if (name.formatted.isEmpty())
            name.formatted = other;
    }
    return name;
}

QString mappedText(const VCard& card, const TextMapping& m)
{
    const qsizetype at = indexOf(card, QString::fromLatin1(m.property), typesOf(m.types));
    return at < 0 ? QString() : card.properties[at].text();
}

} // namespace

void contactToCard(VCard& card, const ContactFieldText& field, const QString& dateDisplay, CardFields fields)
{
    const auto f = [&field](const char* name) { return field(QString::fromLatin1(name)); };
    const bool all = fields == CardFields::All;
    // The window has no suffix box: a save keeps the card's.
    const QString suffix = all ? f("Suffix") : component(card, QStringLiteral("N"), {}, 4);
    const CardName name = cardName(card, field, suffix);
    card.set(Property::fromComponents(QStringLiteral("N"),
                                      {name.family, f("FirstName"), f("MiddleName"), f("Title"), suffix}));
    card.set(Property::fromText(QStringLiteral("FN"), name.formatted));
    const QString department = f("Department");
    put(card, Property::fromComponents(QStringLiteral("ORG"), {name.company, department}), {},
        name.company.isEmpty() && department.isEmpty());
    putTexts(card, field, kTexts);
    // The contact person is a name, not an address.
    if (const qsizetype at = indexOf(card, QStringLiteral("RELATED"), typesOf("contact")); at >= 0)
        card.properties[at].parameters.append(Parameter{QStringLiteral("VALUE"), {QStringLiteral("text")}});
    if (all) {
        putTexts(card, field, kExchangeTexts);
        putDate(card, QStringLiteral("X-ANNIVERSARY"), f("Anniversary"), dateDisplay);
    }
    // What address books show as the card's categories is the book's category; a list another address book gave
    // (Categories) stands where the book has none. A window save of a contact without one leaves the card's.
    const QString category = f("Category").trimmed().isEmpty() ? f("Categories") : f("Category");
    if (all || !category.isEmpty())
        put(card, Property::fromText(QString::fromLatin1(kCategories.property), category), {}, category.isEmpty());
    // A business contact is the card of an organisation, marked as vCard 4.0 and other address books mark it.
    if (const std::optional<bool> business = businessContact(field)) {
        if (*business) {
            card.set(Property::fromText(QStringLiteral("KIND"), QStringLiteral("org")));
            card.set(Property::fromText(QStringLiteral("X-ABSHOWAS"), QStringLiteral("COMPANY")));
        } else {
            if (card.text(QStringLiteral("KIND")).compare(u"org", Qt::CaseInsensitive) == 0)
                card.remove(QStringLiteral("KIND"));
            if (card.text(QStringLiteral("X-ABSHOWAS")).compare(u"company", Qt::CaseInsensitive) == 0)
                card.remove(QStringLiteral("X-ABSHOWAS"));
        }
    }
    // A full name the book keeps in a form its names do not give goes with the card, so a move keeps it.
    const QString ownFull = ownFullName({f("CompanyName"),
                                         f("LastName"),
                                         f("FirstName"),
                                         f("MiddleName"),
                                         !businessContact(field).value_or(false),
                                         {},
                                         {},
                                         f("Fullname")});
    put(card, Property::fromText(QString::fromLatin1(kOwnFullName), ownFull), {}, ownFull.isEmpty());
    for (const AddressMapping& a : kAddresses) {
        const QString prefix = QString::fromLatin1(a.prefix);
        const QStringList parts = {f(a.poBox),
                                   QString(),
                                   field(prefix + QStringLiteral("Street")),
                                   field(prefix + QStringLiteral("City")),
                                   field(prefix + QStringLiteral("State")),
                                   f(a.postalCode),
                                   field(prefix + QStringLiteral("Country"))};
        const bool empty = std::all_of(parts.cbegin(), parts.cend(), [](const QString& p) { return p.isEmpty(); });
        put(card, Property::fromComponents(QStringLiteral("ADR"), parts), typesOf(a.type), empty);
    }
    card.set(Property::fromText(QStringLiteral("GENDER"), genderCode(f("Gender"))));
    putDate(card, QStringLiteral("BDAY"), f("Birthday"), dateDisplay);
}

namespace {

// A property's TYPE values in small letters, split at their commas, sorted and joined by commas; "" without any:
// what tells apart the properties of one name. Plain ASCII types, as cards nearly always have, are put together
// on the stack: every property of every card read asks for them.
class SortedTypes
{
public:
    explicit SortedTypes(const Property& p)
    {
        if (p.parameters.isEmpty())
            return;
        QVarLengthArray<QStringView, 8> have = p.typeWords();
        if (!platform::pim::areAscii(have)) {
            m_spilled = true;
            m_other = spilled(p);
            return;
        }
        using platform::pim::asciiLower;
        std::sort(have.begin(), have.end(), [](QStringView a, QStringView b) {
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                [](QChar x, QChar y) { return asciiLower(x) < asciiLower(y); });
        });
        for (qsizetype i = 0; i < have.size(); ++i) {
            if (i > 0)
                m_text.append(u',');
            for (const QChar c : have[i])
                m_text.append(asciiLower(c));
        }
    }

    [[nodiscard]] QStringView view() const
    {
        return m_spilled ? QStringView(m_other) : QStringView(m_text.constData(), m_text.size());
    }

private:
    static QString spilled(const Property& p)
    {
        QStringList have;
        for (const QString& t : p.parameter(QStringLiteral("TYPE")))
            have << t.toLower().split(u',');
        have.sort();
        return have.join(u',');
    }

    QVarLengthArray<char16_t, 64> m_text;
    bool m_spilled = false;
    QString m_other;
};

} // namespace

QHash<QString, QString> cardFields(const VCard& card)
{
    // The field of each property by its sorted types, looked up by the property's name.
    using Typed = QList<std::pair<QString, QString>>;
    static const QHash<QString, Typed> byName = [] {
        QHash<QString, Typed> names;
        const auto add = [&names](const TextMapping& m) {
            QStringList types = typesOf(m.types);
            types.sort();
            Typed& typed = names[QString::fromLatin1(m.property)];
            const QString key = types.join(u',');
            const QString field = QString::fromLatin1(m.field).toUpper();
            const auto same =
                std::find_if(typed.begin(), typed.end(), [&key](const auto& t) { return t.first == key; });
            if (same != typed.end())
                same->second = field; // the later mapping of a name and types holds
            else
                typed.append({key, field});
        };
        for (const TextMapping& m : kTexts)
            add(m);
        for (const TextMapping& m : kExchangeTexts)
            add(m);
        add(kCategories);
        return names;
    }();
    // The field names of the N parts and the addresses, made once for a run of thousands of cards.
    static const std::array<QString, 5> kNameFields{QStringLiteral("LASTNAME"), QStringLiteral("FIRSTNAME"),
                                                    QStringLiteral("MIDDLENAME"), QStringLiteral("TITLE"),
                                                    QStringLiteral("SUFFIX")};
    struct AddressFields
    {
        QLatin1String type;
        std::array<std::pair<QString, int>, 6> fields; // field name, component index
    };
    static const QList<AddressFields> kAddressFields = [] {
        QList<AddressFields> out;
        for (const AddressMapping& a : kAddresses) {
            const QString prefix = QString::fromLatin1(a.prefix).toUpper();
            out << AddressFields{QLatin1String(a.type),
                                 {{{QString::fromLatin1(a.poBox).toUpper(), 0},
                                   {prefix + QStringLiteral("STREET"), 2},
                                   {prefix + QStringLiteral("CITY"), 3},
                                   {prefix + QStringLiteral("STATE"), 4},
                                   {QString::fromLatin1(a.postalCode).toUpper(), 5},
                                   {prefix + QStringLiteral("COUNTRY"), 6}}}};
        }
        return out;
    }();
    QHash<QString, QString> out;
    out.reserve(32); // a card's fields without growing the table on the way
    const auto give = [&out](const QString& field, const QString& value) {
        if (!out.contains(field))
            out.insert(field, value);
    };
    QString anniversary; // ANNIVERSARY of vCard 4.0 stands in for ours only when ours is missing
    for (const Property& p : card.properties) {
        const QString& name = p.name;
        const SortedTypes types(p);
        if (name == u"N" && types.view().isEmpty()) {
            const QStringList parts = p.components();
            for (qsizetype i = 0; i < qsizetype(kNameFields.size()); ++i)
                give(kNameFields[static_cast<std::size_t>(i)], parts.value(i));
        } else if (name == u"ORG" && types.view().isEmpty()) {
            const QStringList parts = p.components();
            give(QStringLiteral("COMPANYNAME"), parts.value(0));
            give(QStringLiteral("DEPARTMENT"), parts.value(1));
        } else if (name == u"FN") {
            give(QStringLiteral("FULLNAME"), p.text());
        } else if (name == u"GENDER") {
            give(QStringLiteral("GENDER"), p.text());
        } else if (name == u"BDAY") {
            give(QStringLiteral("BIRTHDAY"), p.text());
        } else if (name == u"X-ANNIVERSARY") {
            give(QStringLiteral("ANNIVERSARY"), p.text());
        } else if (name == u"ANNIVERSARY") {
            if (anniversary.isEmpty())
                anniversary = p.text();
        } else if (name == u"ADR") {
            for (const AddressFields& a : kAddressFields) {
                if (types.view() != a.type)
                    continue;
                const QStringList parts = p.components();
                for (const auto& [field, part] : a.fields)
                    give(field, parts.value(part));
            }
        } else if (const auto typed = byName.constFind(name); typed != byName.constEnd()) {
            for (const auto& [key, field] : *typed) {
                if (key == types.view()) {
                    give(field, p.text());
                    break;
                }
            }
        }
    }
    if (out.value(QStringLiteral("ANNIVERSARY")).isEmpty() && !anniversary.isEmpty())
        out.insert(QStringLiteral("ANNIVERSARY"), anniversary);
    return out;
}

QString cardField(const VCard& card, const QString& field)
{
    const auto is = [&field](const char* name) { return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    const char* nameParts[] = {"LastName", "FirstName", "MiddleName", "Title", "Suffix"};
    for (int i = 0; i < 5; ++i) {
        if (is(nameParts[i]))
            return component(card, QStringLiteral("N"), {}, i);
    }
    if (is("CompanyName"))
        return component(card, QStringLiteral("ORG"), {}, 0);
    if (is("Department"))
        return component(card, QStringLiteral("ORG"), {}, 1);
    if (is("Gender"))
        return card.text(QStringLiteral("GENDER"));
    if (is("Birthday"))
        return card.text(QStringLiteral("BDAY"));
    if (is("Fullname"))
        return card.formattedName();
    if (is("Anniversary")) {
        const QString anniversary = card.text(QStringLiteral("X-ANNIVERSARY"));
        return anniversary.isEmpty() ? card.text(QStringLiteral("ANNIVERSARY")) : anniversary;
    }
    for (const TextMapping& m : kTexts) {
        if (is(m.field))
            return mappedText(card, m);
    }
    for (const TextMapping& m : kExchangeTexts) {
        if (is(m.field))
            return mappedText(card, m);
    }
    if (is(kCategories.field))
        return mappedText(card, kCategories);
    for (const AddressMapping& a : kAddresses) {
        const QString prefix = QString::fromLatin1(a.prefix);
        const std::pair<QString, int> parts[] = {
            {QString::fromLatin1(a.poBox), 0},      {prefix + QStringLiteral("Street"), 2},
            {prefix + QStringLiteral("City"), 3},   {prefix + QStringLiteral("State"), 4},
            {QString::fromLatin1(a.postalCode), 5}, {prefix + QStringLiteral("Country"), 6}};
        for (const auto& [name, index] : parts) {
            if (field.compare(name, Qt::CaseInsensitive) == 0)
                return component(card, QStringLiteral("ADR"), typesOf(a.type), index);
        }
    }
    return {};
}

std::optional<CardLink> UpdateOutlookContact(platform::pim::PimStore& store, const QString& entryId,
                                             const ContactFieldText& field, const QString& dateDisplay, QString* error,
                                             const QDateTime& now)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (!store.isSetUp())
        return fail(QStringLiteral("The contacts store is not set up."));
    const QString folder = store.folderPath(platform::pim::DefaultFolder::Contacts);
    VCard card;
    if (!entryId.isEmpty()) {
        // Only the default folder holds linked cards; one moved elsewhere stays as it is.
        if (std::optional<platform::pim::StoredContact> found = store.findContact(entryId);
            found && QFileInfo(found->file).absolutePath() == QDir(folder).absolutePath() &&
            found->card.uid() == entryId)
            card = found->card;
    }
    contactToCard(card, field, dateDisplay);
    const QString written = store.writeContact(card, folder, now);
    if (written.isEmpty())
        return fail(store.lastError());
    // The text the contacts import compares, so a card saved here is not offered for import again.
    return CardLink{card.uid(), platform::pim::modificationText(now, data::appGlobals().ShortDateFormat)};
}

std::optional<QString> webAddressToOpen(const QString& text)
{
    if (!text.contains(QLatin1String("http")) && !text.contains(QLatin1String("www")) &&
        !text.contains(QLatin1String("//")))
        return std::nullopt;
    QString address = text.trimmed();
    if (address.startsWith(QLatin1String("www.")))
        address.prepend(QStringLiteral("http://"));
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return address;
}

} // namespace contacts
