#include "common/ContactCard.h"

#include "common/CardNames.h"
#include "common/ContactEvents.h"
#include "common/ContactNameKeys.h"
#include "data/CardLinks.h"
#include "data/Globals.h"
#include "data/SchemaTables.h"
#include "platform/AppHomeFile.h"
#include "platform/HomeFiles.h"
#include "platform/LastingText.h"
#include "platform/TextCut.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <optional>
#include <span>

namespace contacts {

using namespace Qt::StringLiterals;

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
    if (value == "true"_L1 || value == "1"_L1 || value == "-1"_L1 || value == "yes"_L1)
        return false;
    if (value == "false"_L1 || value == "0"_L1 || value == "no"_L1)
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
    name.family = asPeopleWrite(f("LastName"), cardFamily, f(kTypedLastName));
    name.company = asPeopleWrite(f("CompanyName"), component(card, QStringLiteral("ORG"), {}, 0), f(kTypedCompanyName),
                                 NameKind::Company);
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

// The items of a list value ("Rodina,Přátelé,Škola"): split at each comma that is not escaped, each unescaped.
QStringList listItems(const QString& value)
{
    QStringList items;
    qsizetype start = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\')
            ++i;
        else if (value[i] == u',') {
            items << platform::pim::unescapeText(QStringView(value).sliced(start, i - start)).trimmed();
            start = i + 1;
        }
    }
    items << platform::pim::unescapeText(QStringView(value).sliced(start)).trimmed();
    items.removeAll(QString());
    return items;
}

Property categoriesProperty(const QStringList& categories)
{
    QStringList escaped;
    for (const QString& c : categories)
        escaped << platform::pim::escapeText(c);
    return Property{{}, QStringLiteral("CATEGORIES"), {}, escaped.join(u',')};
}

// The card's photo: the picture's bytes as base64, its type by the file's ending. The program's own sample pictures
// (DefaultPic…) are no one's photo.
std::optional<Property> photoProperty(const QString& stored)
{
    const QString path = pictureFile(stored);
    if (path.isEmpty())
        return std::nullopt;
    const platform::HomeFileRead read = platform::readAppHomeFile(path, platform::pim::kMaxItemBytes / 2);
    if (!read.ok())
        return std::nullopt;
    const QByteArray& bytes = read.bytes;
    const QString suffix = QFileInfo(path).suffix().toUpper();
    const QString type = suffix == "JPG"_L1 ? QStringLiteral("JPEG") : suffix;
    return Property{
        {},
        QStringLiteral("PHOTO"),
        {Parameter{QStringLiteral("ENCODING"), {QStringLiteral("b")}}, Parameter{QStringLiteral("TYPE"), {type}}},
        QString::fromLatin1(bytes.toBase64())};
}

void putPhoto(VCard& card, const QString& stored)
{
    if (std::optional<Property> photo = photoProperty(stored))
        card.set(*photo);
}

} // namespace

QStringList categoryList(const QString& category, const QString& categories)
{
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    const auto placeholder = [](const QString& item) {
        return item.compare(QLatin1String(kNoCategory), Qt::CaseInsensitive) == 0;
    };
    QStringList list;
    for (const QString& item : categories.split(separators)) {
        if (!item.trimmed().isEmpty() && !placeholder(item.trimmed()))
            list << item.trimmed();
    }
    const QString one = placeholder(category.trimmed()) ? QString() : category.trimmed();
    if (one.isEmpty() || one.compare(categories.trimmed(), Qt::CaseInsensitive) == 0)
        return list.isEmpty() && !one.isEmpty() ? QStringList{one} : list;
    const bool held = std::any_of(list.cbegin(), list.cend(),
                                  [&one](const QString& item) { return item.compare(one, Qt::CaseInsensitive) == 0; });
    return held ? list : QStringList{one};
}

QString categoriesAfterChange(const QString& categories, const QString& before, const QString& after)
{
    const QString sep =
        categories.contains(u';') && !categories.contains(u',') ? QStringLiteral(";") : QStringLiteral(",");
    const QString was = before.trimmed();
    QStringList list;
    for (const QString& item : categoryList(QString(), categories)) {
        // The new one goes in the old one's place.
        const QString kept = item.compare(was, Qt::CaseInsensitive) == 0 ? after.trimmed() : item;
        if (!kept.isEmpty() && !list.contains(kept, Qt::CaseInsensitive))
            list << kept;
    }
    return categoryList(after, list.join(sep)).join(sep);
}

QString contactNotes(const QString& notes, const QString& body)
{
    if (body.trimmed().isEmpty() || notes.contains(body.trimmed()))
        return notes;
    if (notes.trimmed().isEmpty())
        return body;
    return notes + QStringLiteral("\r\n\r\n") + body;
}

QString pictureFile(const QString& stored)
{
    if (stored.trimmed().isEmpty() || QFileInfo(stored).fileName().startsWith(u"DefaultPic", Qt::CaseInsensitive))
        return {};
    const QString path = platform::homeFilePath(stored);
    return QFileInfo(path).isFile() ? path : QString();
}

namespace {

// The full name the contact's book keeps in a form its names do not give (ownFullName); empty for one they give.
// `fullName` stands in for the book's own when given.
QString rowOwnFullName(const ContactFieldText& field, const std::optional<QString>& fullName = std::nullopt)
{
    const auto f = [&field](const char* name) { return field(QString::fromLatin1(name)); };
    return ownFullName({f("CompanyName"),
                        f("LastName"),
                        f("FirstName"),
                        f("MiddleName"),
                        !businessContact(field).value_or(false),
                        {},
                        {},
                        fullName.value_or(f("Fullname"))});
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
        // The notes are the notes box's, with the notes only the exchange showed (Body) where they hold more.
        const QString notes = contactNotes(f("NOTES"), f("Body"));
        put(card, Property::fromText(QStringLiteral("NOTE"), notes), {}, notes.isEmpty());
        putDate(card, QStringLiteral("X-ANNIVERSARY"), f("Anniversary"), dateDisplay);
        putPhoto(card, f("FILENAME"));
    }
    // What address books show as the card's categories is the book's category, or the list of them a card brought
    // (Categories), each one a category of the card's list. A window save of a contact without one leaves the card's.
    const QStringList categories = categoryList(f("Category"), f("Categories"));
    if (all || !categories.isEmpty())
        put(card, categoriesProperty(categories), {}, categories.isEmpty());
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
    const QString ownFull = rowOwnFullName(field);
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

namespace {

const QString kAnniversary40 = QStringLiteral("ANNIVERSARY 4.0");

// The property's TYPE words that one of its fields is told apart by (`typed`: the sorted types of each), in small
// letters, sorted and joined as SortedTypes gives them; any other word left out.
template <class Typed> QString knownTypes(const Property& p, const Typed& typed)
{
    QSet<QString> known;
    for (const auto& entry : typed) {
        for (const QString& word : entry.first.split(u',', Qt::SkipEmptyParts))
            known.insert(word);
    }
    QStringList have;
    for (const QStringView word : p.typeWords()) {
        const QString lower = word.trimmed().toString().toLower();
        if (known.contains(lower) && !have.contains(lower))
            have << lower;
    }
    have.sort();
    return have.join(u',');
}

// Every field the card's own lines give, in the card's order, handed to `visit` (field, value, property index, part of
// the value or -1): what cardFields reads and where each value stands. The first value of a field holds.
template <class Visit> void walkFields(const VCard& card, Visit&& visit)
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
            // Copied into every card's fields on several threads at once: held without counting.
            const QString field = platform::lastingText(QString::fromLatin1(m.field).toUpper());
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
            const auto held = [](const QString& name) { return platform::lastingText(name); };
            out << AddressFields{QLatin1String(a.type),
                                 {{{held(QString::fromLatin1(a.poBox).toUpper()), 0},
                                   {held(prefix + QStringLiteral("STREET")), 2},
                                   {held(prefix + QStringLiteral("CITY")), 3},
                                   {held(prefix + QStringLiteral("STATE")), 4},
                                   {held(QString::fromLatin1(a.postalCode).toUpper()), 5},
                                   {held(prefix + QStringLiteral("COUNTRY")), 6}}}};
        }
        return out;
    }();
    qsizetype index = -1;
    const auto give = [&](const QString& field, const QString& value, int part = -1) {
        visit(field, value, index, part);
    };
    for (const Property& p : card.properties) {
        ++index;
        const QString& name = p.name;
        const SortedTypes types(p);
        if (name == "N"_L1) {
            const QStringList parts = p.components();
            for (qsizetype i = 0; i < qsizetype(kNameFields.size()); ++i)
                give(kNameFields[static_cast<std::size_t>(i)], parts.value(i), static_cast<int>(i));
        } else if (name == "ORG"_L1) {
            const QStringList parts = p.components();
            give(QStringLiteral("COMPANYNAME"), parts.value(0), 0);
            give(QStringLiteral("DEPARTMENT"), parts.value(1), 1);
        } else if (name == "FN"_L1) {
            give(QStringLiteral("FULLNAME"), p.text());
        } else if (name == QLatin1String(kOwnFullName)) {
            give(QStringLiteral("OWNFULLNAME"), p.text());
        } else if (name == "GENDER"_L1) {
            give(QStringLiteral("GENDER"), p.text());
        } else if (name == "BDAY"_L1) {
            give(QStringLiteral("BIRTHDAY"), p.text());
        } else if (name == "X-ANNIVERSARY"_L1) {
            give(QStringLiteral("ANNIVERSARY"), p.text());
        } else if (name == "ANNIVERSARY"_L1) {
            give(kAnniversary40, p.text()); // vCard 4.0's: stands in for ours only when ours is missing
        } else if (name == "ADR"_L1) {
            for (const AddressFields& a : kAddressFields) {
                if (types.view() != a.type)
                    continue;
                const QStringList parts = p.components();
                for (const auto& [field, part] : a.fields)
                    give(field, parts.value(part), part);
            }
        } else if (const auto typed = byName.constFind(name); typed != byName.constEnd()) {
            const auto fieldOf = [&typed](QStringView key) -> const QString* {
                for (const auto& [k, field] : *typed) {
                    if (k == key)
                        return &field;
                }
                return nullptr;
            };
            const QString* field = fieldOf(types.view());
            // A property of one field only, or of fields told apart by types this program writes, is read by the
            // words of these it holds, whatever else it holds (vCard 4.0's TYPE=work, another book's X- label).
            // Numbers, mail, web and chat addresses of other types are placed as another book's lines.
            if (!field && !std::any_of(looseLineShapes().cbegin(), looseLineShapes().cend(),
                                       [&name](const LineShape& s) { return name == QLatin1StringView(s.property); }))
                field = fieldOf(knownTypes(p, *typed));
            if (field)
                give(*field, p.text());
        }
    }
}

} // namespace

QHash<QString, QString> cardFields(const VCard& card)
{
    QHash<QString, QString> out;
    out.reserve(32); // a card's fields without growing the table on the way
    QString anniversary;
    walkFields(card, [&](const QString& field, const QString& value, qsizetype, int) {
        if (field == kAnniversary40) {
            if (anniversary.isEmpty())
                anniversary = value;
        } else if (!out.contains(field)) {
            out.insert(field, value);
        }
    });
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

// ---- A contact and its card as two copies of one record ----

namespace {

// The width of each text field of the contact book, by its name in capitals: what the book cuts a card's value to.
int fieldWidth(const QString& upper)
{
    static const QHash<QString, int> widths = [] {
        QHash<QString, int> out;
        const data::TableSpec* table =
            data::findTable(data::fileSchema(data::DatabaseFile::Contacts), std::string_view("Contacts"));
        if (!table)
            return out;
        for (const data::FieldSpec& f : table->fields) {
            if (f.adder == data::FieldAdder::AddTextField)
                out.insert(QString::fromLatin1(f.name.data(), qsizetype(f.name.size())).toUpper(), f.size);
        }
        return out;
    }();
    return widths.value(upper);
}

const QString kBookSortName = QStringLiteral("BOOK SORTNAME");

// The terms the derived names (FN, the file-as) are made of.
const char* const kNameTerms[] = {"LASTNAME", "FIRSTNAME", "MIDDLENAME", "TITLE", "SUFFIX", "COMPANYNAME"};

bool isNameKey(const QString& key)
{
    return key == "FIRSTNAME"_L1 || key == "MIDDLENAME"_L1 || key == "LASTNAME"_L1 || key == "COMPANYNAME"_L1;
}

// Names the book keeps in its own letter case (capitals, or proper case).
bool casedKey(const QString& key)
{
    return key == "LASTNAME"_L1 || key == "COMPANYNAME"_L1;
}

// A card's value as the book stores it: a name's apostrophes as the book writes them and trimmed, cut to the field.
QString asImported(const QString& key, const QString& value)
{
    QString v = value;
    if (isNameKey(key))
        v = v.replace(u'\'', u'`').trimmed();
    const int width = fieldWidth(key);
    return width > 0 ? platform::cutToWidth(v, width) : v;
}

// Whether the book's value is what it stores of the card's: the same, or the same once cased, trimmed and cut.
bool holds(const QString& key, const QString& book, const QString& value)
{
    if (book.trimmed().isEmpty() && value.trimmed().isEmpty())
        return true;
    const Qt::CaseSensitivity cs = casedKey(key) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (book.compare(value, cs) == 0 || book.compare(asImported(key, value), cs) == 0)
        return true;
    // A card ends its lines as vCard does, the book as the box it was typed into: the same text either way.
    return book.contains(u'\r') && QString(book).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) == value;
}

std::optional<QString> baseTerm(const std::optional<QVariantMap>& base, const QString& key)
{
    if (!base)
        return std::nullopt;
    // A base keeps the terms a card held: one it lacks was "".
    return base->value(key).toString();
}

// The term of a text the book holds: the agreed value while the book holds that, else the card's while the book
// holds the card's, else the book's own (`own`, as the card would carry it).
QString textTerm(const QString& key, const QString& book, const std::optional<QVariantMap>& base, const CardTerms& card,
                 const QString& own)
{
    if (const std::optional<QString> agreed = baseTerm(base, key); agreed && holds(key, book, *agreed))
        return *agreed;
    const QString now = card.value(key);
    if (holds(key, book, now))
        return now;
    return own;
}

// A date of a card as a term: yyyy-mm-dd where it reads as a day, else as written (a day without a year).
QString dateTerm(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1String("--")))
        return t;
    const qsizetype timePart = t.indexOf(u'T', 0, Qt::CaseInsensitive);
    const std::optional<QDateTime> when = platform::pim::readCardTime(timePart < 0 ? t : t.left(timePart));
    if (!when)
        return t;
    const QDate day = when->date();
    if (!day.isValid() || day.year() < 1 || day.year() > 9999)
        return day.toString(Qt::ISODate);
    // yyyy-mm-dd put together directly: every card read has a birthday or two, and the general writer is dear.
    char16_t out[10];
    const auto digits = [&out](int at, int value, int count) {
        for (int i = count - 1; i >= 0; --i, value /= 10)
            out[at + i] = static_cast<char16_t>(u'0' + value % 10);
    };
    digits(0, day.year(), 4);
    out[4] = u'-';
    digits(5, day.month(), 2);
    out[7] = u'-';
    digits(8, day.day(), 2);
    return QString(reinterpret_cast<const QChar*>(out), 10);
}

// The term of a date box: the day it names; a box without one has no say, and the card's day stands (a card's
// 1 January 1900, the book's mark of none, goes).
QString bookDateTerm(const QString& box, const QString& dateDisplay, const QString& card)
{
    const QString kept = card.startsWith(QLatin1String("1900-01-01")) ? QString() : card;
    if (box.isEmpty() || box == QLatin1String("01/01/1900") || box == QLatin1String("01/01/4501"))
        return kept;
    const std::optional<QDate> date = readContactDate(box, dateDisplay);
    return date ? date->toString(Qt::ISODate) : kept;
}

QString genderTerm(const QString& text)
{
    const QString t = text.trimmed();
    const QChar first = t.isEmpty() ? QChar() : t.at(0).toUpper();
    return first == u'M' || first == u'F' ? QString(first) : QStringLiteral("U");
}

// A digest of a photo's picture: its bytes, else the address it names.
QString photoDigest(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

QString cardPhotoDigest(const Property& photo)
{
    const QString value = photo.value.trimmed();
    if (value.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        const qsizetype comma = value.indexOf(u',');
        return photoDigest(QByteArray::fromBase64(value.sliced(comma + 1).toLatin1()));
    }
    const QStringList encoding = photo.parameter(QStringLiteral("ENCODING"));
    const bool base64 = std::any_of(encoding.cbegin(), encoding.cend(),
                                    [](const QString& e) {
                                        return e.compare(u"b", Qt::CaseInsensitive) == 0 ||
                                               e.compare(u"base64", Qt::CaseInsensitive) == 0;
                                    }) ||
                        photo.hasType(QStringLiteral("BASE64"));
    return photoDigest(base64 ? QByteArray::fromBase64(value.toLatin1()) : value.toUtf8());
}

// How a term is written into a card that has no line for it: the property, the program's own TYPE values, the part
// of the value (-1: the whole) and the number of parts of a new line.
struct TermLine
{
    QString key;
    QString property;
    QStringList types;
    int part = -1;
    int parts = 0;
};

const QList<TermLine>& termLines()
{
    static const QList<TermLine> lines = [] {
        QList<TermLine> out;
        const char* nameParts[] = {"LASTNAME", "FIRSTNAME", "MIDDLENAME", "TITLE", "SUFFIX"};
        for (int i = 0; i < 5; ++i)
            out << TermLine{QString::fromLatin1(nameParts[i]), QStringLiteral("N"), {}, i, 5};
        out << TermLine{QStringLiteral("FULLNAME"), QStringLiteral("FN"), {}, -1, 0};
        out << TermLine{QStringLiteral("OWNFULLNAME"), QString::fromLatin1(kOwnFullName), {}, -1, 0};
        out << TermLine{QStringLiteral("COMPANYNAME"), QStringLiteral("ORG"), {}, 0, 2};
        out << TermLine{QStringLiteral("DEPARTMENT"), QStringLiteral("ORG"), {}, 1, 2};
        const auto texts = [&out](const auto& mappings) {
            for (const TextMapping& m : mappings) {
                const QString key = QString::fromLatin1(m.field).toUpper();
                if (std::none_of(out.cbegin(), out.cend(), [&key](const TermLine& l) { return l.key == key; }))
                    out << TermLine{key, QString::fromLatin1(m.property), typesOf(m.types), -1, 0};
            }
        };
        texts(kTexts);
        texts(kExchangeTexts);
        out << TermLine{QStringLiteral("ANNIVERSARY"), QStringLiteral("X-ANNIVERSARY"), {}, -1, 0};
        out << TermLine{QStringLiteral("CATEGORIES"), QStringLiteral("CATEGORIES"), {}, -1, 0};
        out << TermLine{QStringLiteral("KIND"), QStringLiteral("KIND"), {}, -1, 0};
        for (const AddressMapping& a : kAddresses) {
            const QString prefix = QString::fromLatin1(a.prefix).toUpper();
            const std::pair<QString, int> parts[] = {{QString::fromLatin1(a.poBox).toUpper(), 0},
                                                     {prefix + QStringLiteral("STREET"), 2},
                                                     {prefix + QStringLiteral("CITY"), 3},
                                                     {prefix + QStringLiteral("STATE"), 4},
                                                     {QString::fromLatin1(a.postalCode).toUpper(), 5},
                                                     {prefix + QStringLiteral("COUNTRY"), 6}};
            for (const auto& [key, part] : parts)
                out << TermLine{key, QStringLiteral("ADR"), typesOf(a.type), part, 7};
        }
        out << TermLine{QStringLiteral("GENDER"), QStringLiteral("GENDER"), {}, -1, 0};
        out << TermLine{QStringLiteral("BIRTHDAY"), QStringLiteral("BDAY"), {}, -1, 0};
        out << TermLine{QStringLiteral("PHOTO"), QStringLiteral("PHOTO"), {}, -1, 0};
        // Every map of a card's terms holds copies of these keys.
        for (TermLine& line : out)
            line.key = platform::lastingText(line.key);
        return out;
    }();
    return lines;
}

const TermLine* termLine(const QString& key)
{
    static const QHash<QString, qsizetype> index = [] {
        QHash<QString, qsizetype> out;
        for (qsizetype i = 0; i < termLines().size(); ++i)
            out.insert(termLines().at(i).key, i);
        return out;
    }();
    const auto found = index.constFind(key);
    return found == index.cend() ? nullptr : &termLines().at(*found);
}

} // namespace

const QList<LineShape>& looseLineShapes()
{
    // Tried in order: the first whose words the line's types all hold places it.
    static const QList<LineShape> shapes = {
        {"EMAIL", "", "EMAIL1ADDRESS,EMAIL2ADDRESS,EMAIL3ADDRESS"},
        {"TEL", "cell", "MOBILETELEPHONENUMBER"},
        {"TEL", "fax,work", "BUSINESSFAXNUMBER"},
        {"TEL", "fax,home", "HOMEFAXNUMBER"},
        {"TEL", "fax", "OTHERFAXNUMBER"},
        {"TEL", "pager", "PAGERNUMBER"},
        {"TEL", "car", "CARTELEPHONENUMBER"},
        {"TEL", "isdn", "ISDNNUMBER"},
        {"TEL", "work", "BUSINESSTELEPHONENUMBER,BUSINESS2TELEPHONENUMBER"},
        {"TEL", "home", "HOMETELEPHONENUMBER,HOME2TELEPHONENUMBER"},
        {"TEL", "", "OTHERTELEPHONENUMBER,HOME2TELEPHONENUMBER,BUSINESS2TELEPHONENUMBER"},
        {"ADR", "work", "BUSINESSADDRESS"},
        {"ADR", "home", "HOMEADDRESS"},
        {"ADR", "postal", "MAILINGADDRESS"},
        {"ADR", "", "OTHERADDRESS,HOMEADDRESS,BUSINESSADDRESS,MAILINGADDRESS"},
        {"URL", "work", "WEBPAGE"},
        {"URL", "home", "PERSONALHOMEPAGE"},
        {"URL", "", "WEBPAGE,PERSONALHOMEPAGE,BUSINESSHOMEPAGE"},
        {"IMPP", "", "IMADDRESS"},
    };
    return shapes;
}

namespace {

// The fields of each shape of looseLineShapes, in its order, split once: every number, mail and address line of
// every card read asks for them.
const QStringList& looseShapeFields(const LineShape& shape)
{
    static const QList<QStringList> fields = [] {
        QList<QStringList> out;
        for (const LineShape& s : looseLineShapes()) {
            QStringList names;
            for (const QString& name : QString::fromLatin1(s.fields).split(u','))
                names << platform::lastingText(name); // copied into the values of cards read on several threads
            out << names;
        }
        return out;
    }();
    return fields.at(&shape - looseLineShapes().constData());
}

// The shape that places a line of another address book: by the words of its TYPE the book knows, whatever others
// it holds besides (khard's "X-_$!<Other>!$_", a phone's own label as "X-Oma"); none for a property of no such kind.
const LineShape* looseShapeOf(const Property& p)
{
    // Each shape's property and words as texts, made once: every line of every card read is looked at here.
    struct Shape
    {
        QString property;
        QStringList words;
    };
    static const QList<Shape> shapes = [] {
        QList<Shape> out;
        for (const LineShape& shape : looseLineShapes())
            out << Shape{QString::fromLatin1(shape.property),
                         QString::fromLatin1(shape.words).split(u',', Qt::SkipEmptyParts)};
        return out;
    }();
    const auto first =
        std::find_if(shapes.cbegin(), shapes.cend(), [&p](const Shape& s) { return s.property == p.name; });
    if (first == shapes.cend())
        return nullptr;
    const QVarLengthArray<QStringView, 8> words = p.typeWords();
    const auto has = [&words](const QString& type) {
        return std::any_of(words.cbegin(), words.cend(),
                           [&type](QStringView w) { return w.trimmed().compare(type, Qt::CaseInsensitive) == 0; });
    };
    for (auto shape = first; shape != shapes.cend(); ++shape) {
        if (shape->property != p.name)
            continue;
        if (std::all_of(shape->words.cbegin(), shape->words.cend(), has))
            return &looseLineShapes().at(shape - shapes.cbegin());
    }
    return nullptr;
}

// A mark or count for each line of a card, by its index in VCard::properties.
using LineMarks = QVarLengthArray<int, 64>;

// The lines other address books write, with types of their own (EMAIL;TYPE=home, TEL;TYPE=cell,voice, ADR;TYPE=HOME):
// each fills the first field of its kind that the card's own lines leave free, in the card's order. A line of no type
// the book knows that finds the first field of its shape taken waits until every other line is placed, so that it
// takes no field a line of that field's type would fill.
QList<LooseValue> looseOf(const VCard& card, const QHash<QString, QString>& own, const LineMarks& ownLines)
{
    QList<LooseValue> loose;
    const auto taken = [&](const QString& field) {
        return !own.value(field).isEmpty() ||
               std::any_of(loose.cbegin(), loose.cend(), [&field](const LooseValue& v) { return v.field == field; });
    };
    static const QString kParts[] = {QStringLiteral("POSTOFFICEBOX"), QString(),
                                     QStringLiteral("STREET"),        QStringLiteral("CITY"),
                                     QStringLiteral("STATE"),         QStringLiteral("POSTALCODE"),
                                     QStringLiteral("COUNTRY")};
    const auto free = [&](const QString& field, bool address) {
        if (!address)
            return !taken(field);
        return std::none_of(std::begin(kParts), std::end(kParts),
                            [&](const QString& part) { return !part.isEmpty() && taken(field + part); });
    };
    QVarLengthArray<QString, 4> labelled; // the addresses whose whole text a line gave (of four kinds)
    // The first address of each kind gives the whole address as one text, the field no line of its own carries,
    // whoever wrote the line.
    const auto label = [&](const Property& p, const QString& prefix) {
        if (labelled.contains(prefix))
            return;
        labelled.append(prefix);
        if (taken(prefix))
            return;
        // The street lines, the town's words on one line and the country, each trimmed, the blank ones left out.
        const QStringList parts = p.components();
        QString text;
        bool inTown = false;
        for (qsizetype i = 0; i < std::min<qsizetype>(parts.size(), 7); ++i) {
            const QStringView part = QStringView(parts.at(i)).trimmed();
            if (part.isEmpty())
                continue;
            const bool townWord = i >= 3 && i <= 5;
            if (townWord && inTown)
                text += u' ';
            else if (!text.isEmpty())
                text += QLatin1StringView("\r\n");
            text += part;
            inTown = inTown || townWord;
        }
        loose.append({prefix, text, -1, -1});
    };
    const auto place = [&](const Property& p, qsizetype at, const QString& field) {
        if (p.name != "ADR"_L1) {
            QString text = p.text();
            if (p.name == "TEL"_L1 && text.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
                text.remove(0, 4);
            loose.append({field, text, at, -1});
            return;
        }
        label(p, field);
        const QStringList parts = p.components();
        for (int part = 0; part < 7; ++part) {
            if (!kParts[part].isEmpty())
                loose.append({field + kParts[part], parts.value(part), at, part});
        }
    };
    QList<std::pair<qsizetype, QStringList>> waiting; // lines of no known type, and the fields left to them
    for (qsizetype at = 0; at < card.properties.size(); ++at) {
        const Property& p = card.properties.at(at);
        const bool address = p.name == "ADR"_L1;
        if (ownLines[at] != 0 && !address) // the card's own line: only an address gives its whole text below
            continue;
        const LineShape* shape = looseShapeOf(p);
        if (!shape)
            continue;
        const QStringList& fields = looseShapeFields(*shape);
        if (address)
            label(p, fields.front());
        if (ownLines[at] != 0)
            continue;
        if (!*shape->words && !free(fields.front(), address)) {
            waiting.append({at, fields.sliced(1)});
            continue;
        }
        for (const QString& field : std::as_const(fields)) {
            if (free(field, address)) {
                place(p, at, field);
                break;
            }
        }
    }
    for (const auto& [at, fields] : std::as_const(waiting)) {
        const Property& p = card.properties.at(at);
        for (const QString& field : fields) {
            if (free(field, p.name == "ADR"_L1)) {
                place(p, at, field);
                break;
            }
        }
    }
    return loose;
}

} // namespace

const QStringList& termKeys()
{
    static const QStringList keys = [] {
        QStringList out;
        for (const TermLine& line : termLines())
            out << line.key;
        return out;
    }();
    return keys;
}

CardReading readCard(const VCard& card, CardDetail detail)
{
    return readCard(card, detail, {});
}

CardReading readCard(const VCard& card, CardDetail detail, const std::function<void(const CardReading&)>& values)
{
    CardReading r;
    r.fields.reserve(32);
    QString anniversary40;
    qsizetype anniversary40At = -1;
    const qsizetype lines = card.properties.size();
    LineMarks ownLines(lines, 0);
    // A reader of values alone (thousands of cards a preview passes over) keeps no places; a reader of the terms
    // alone (Held) only the number of terms placed on each line, for the lines left over.
    const bool withPlaces = detail == CardDetail::Places;
    const bool counted = detail == CardDetail::Held;
    LineMarks placedOn(counted ? lines : 0, 0);
    QVarLengthArray<std::pair<QString, qsizetype>, 48> heldPlaces; // Held: each field's line, as `places` would
    const auto placeOf = [&heldPlaces](const QString& field) -> qsizetype* {
        for (auto& [key, at] : heldPlaces) {
            if (key == field)
                return &at;
        }
        return nullptr;
    };
    const auto place = [&](const QString& field, qsizetype at, int part) {
        if (withPlaces) {
            r.places.insert(field, TermPlace{at, part});
        } else if (counted) {
            if (qsizetype* was = placeOf(field)) {
                if (*was >= 0)
                    --placedOn[*was];
                *was = at;
            } else {
                heldPlaces.append({field, at});
            }
            if (at >= 0)
                ++placedOn[at];
        }
    };
    walkFields(card, [&](const QString& field, const QString& value, qsizetype at, int part) {
        if (field == kAnniversary40) {
            if (anniversary40.isEmpty()) {
                anniversary40 = value;
                anniversary40At = at;
            }
        } else {
            // The first value of a field holds: one look-up finds its slot or makes it.
            const qsizetype before = r.fields.size();
            QString& slot = r.fields[field];
            if (r.fields.size() == before)
                return;
            slot = value;
            place(field, at, part);
            ownLines[at] = 1;
        }
    });
    if (r.fields.value(QStringLiteral("ANNIVERSARY")).isEmpty() && !anniversary40.isEmpty()) {
        r.fields.insert(QStringLiteral("ANNIVERSARY"), anniversary40);
        place(QStringLiteral("ANNIVERSARY"), anniversary40At, -1);
    }
    r.loose = looseOf(card, r.fields, ownLines);
    if (values)
        values(r);
    if (detail == CardDetail::Values)
        return r;

    CardTerms& t = r.terms;
    if (values)
        t = std::move(r.fields);
    else
        t = r.fields;
    if (detail == CardDetail::Places)
        t.reserve(termKeys().size()); // every term is in it at the end
    for (const LooseValue& v : std::as_const(r.loose)) {
        if (!t.value(v.field).isEmpty())
            continue;
        t.insert(v.field, v.text);
        if (v.property >= 0)
            place(v.field, v.property, v.part);
        else if (withPlaces)
            r.places.remove(v.field);
        else
            place(v.field, -1, -1);
    }
    // A person's name given as FN alone is the person's names, unless the card is the company's own.
    const QString fn = t.value(QStringLiteral("FULLNAME")).trimmed();
    const bool organisation = card.text(QStringLiteral("KIND")).compare(u"org", Qt::CaseInsensitive) == 0 ||
                              card.text(QStringLiteral("X-ABSHOWAS")).compare(u"company", Qt::CaseInsensitive) == 0;
    if (t.value(QStringLiteral("FIRSTNAME")).trimmed().isEmpty() &&
        t.value(QStringLiteral("LASTNAME")).trimmed().isEmpty() && !fn.isEmpty() &&
        fn.compare(t.value(QStringLiteral("COMPANYNAME")).trimmed(), Qt::CaseInsensitive) != 0 && !organisation) {
        const PersonName person = splitFormattedName(fn);
        t.insert(QStringLiteral("FIRSTNAME"), person.given);
        t.insert(QStringLiteral("LASTNAME"), person.family);
    }
    static const QString dates[] = {QStringLiteral("BIRTHDAY"), QStringLiteral("ANNIVERSARY")};
    for (const QString& key : dates) {
        if (const auto day = t.find(key); day != t.end())
            *day = dateTerm(*day);
    }
    QString gender = card.text(QStringLiteral("GENDER"));
    if (gender.isEmpty())
        gender = card.text(QStringLiteral("X-GENDER"));
    t.insert(QStringLiteral("GENDER"), genderTerm(gender));
    t.insert(QStringLiteral("KIND"), organisation ? QStringLiteral("org") : QString());
    // The line the card's categories came from, as placed above.
    const qsizetype categoriesAt = [&] {
        static const QString categories = QStringLiteral("CATEGORIES");
        if (withPlaces)
            return r.places.value(categories).property;
        const qsizetype* at = placeOf(categories);
        return at ? *at : -1;
    }();
    for (qsizetype at = 0; at < lines; ++at) {
        const Property& p = card.properties.at(at);
        if (p.name == "CATEGORIES"_L1 && categoriesAt == at)
            t.insert(QStringLiteral("CATEGORIES"), listItems(p.value).join(u','));
        else if (p.name == "KIND"_L1 || p.name == "X-ABSHOWAS"_L1)
            place(QStringLiteral("KIND"), at, -1);
        else if (p.name == "PHOTO"_L1 && !t.contains(QStringLiteral("PHOTO"))) {
            t.insert(QStringLiteral("PHOTO"), cardPhotoDigest(p));
            place(QStringLiteral("PHOTO"), at, -1);
        }
    }
    // The lines of kinds the book keeps that it has no field left for.
    if (withPlaces) {
        placedOn.resize(lines);
        std::fill(placedOn.begin(), placedOn.end(), 0);
        for (const TermPlace& kept : std::as_const(r.places)) {
            if (kept.property >= 0)
                ++placedOn[kept.property];
        }
    }
    for (qsizetype at = 0; at < lines; ++at) {
        const QString& name = card.properties.at(at).name;
        if ((name == "EMAIL"_L1 || name == "TEL"_L1 || name == "ADR"_L1 || name == "URL"_L1 || name == "IMPP"_L1) &&
            placedOn[at] == 0)
            r.unplaced << name;
    }
    if (detail == CardDetail::Held)
        return r;
    for (const QString& key : termKeys()) {
        if (!t.contains(key))
            t.insert(key, QString());
    }
    return r;
}

namespace {

// The fields each kind of line the reader places by value may fill: the program's own and another book's.
const QList<QStringList>& kindsMatchedByValue()
{
    static const QList<QStringList> kinds = [] {
        QList<QStringList> out;
        for (const char* property : {"EMAIL", "TEL", "URL"}) {
            QStringList keys;
            const auto add = [&keys](const QString& key) {
                if (!keys.contains(key))
                    keys << key;
            };
            for (const TermLine& line : termLines()) {
                if (line.property == QLatin1StringView(property))
                    add(line.key);
            }
            for (const LineShape& shape : looseLineShapes()) {
                if (QLatin1StringView(shape.property) == QLatin1StringView(property)) {
                    for (const QString& key : QString::fromLatin1(shape.fields).split(u','))
                        add(key);
                }
            }
            out << keys;
        }
        return out;
    }();
    return kinds;
}

} // namespace

QStringList matchAgreed(CardTerms& terms, QHash<QString, TermPlace>* places, const QVariantMap& base)
{
    QStringList moved;
    const auto agreed = [&base](const QString& key) { return base.value(key).toString(); };
    for (const QStringList& keys : kindsMatchedByValue()) {
        for (const QString& to : keys) {
            const QString value = agreed(to);
            if (value.isEmpty() || terms.value(to) == value)
                continue;
            // The field of the kind that holds the agreed value now, where that value is not its own agreed one.
            const auto from = std::find_if(keys.cbegin(), keys.cend(), [&](const QString& key) {
                return key != to && terms.value(key) == value && agreed(key) != value;
            });
            if (from == keys.cend())
                continue;
            const QString displaced = terms.value(to);
            terms.insert(to, value);
            terms.insert(*from, displaced);
            if (places) {
                const std::optional<TermPlace> a =
                    places->contains(to) ? std::optional(places->value(to)) : std::nullopt;
                const std::optional<TermPlace> b =
                    places->contains(*from) ? std::optional(places->value(*from)) : std::nullopt;
                places->remove(to);
                places->remove(*from);
                if (b)
                    places->insert(to, *b);
                if (a)
                    places->insert(*from, *a);
            }
            for (const QString& key : {to, *from}) {
                if (!moved.contains(key))
                    moved << key;
            }
        }
    }
    return moved;
}

CardTerms bookTerms(const CardTerms& card, const std::optional<QVariantMap>& base, const ContactFieldText& field,
                    const QString& dateDisplay)
{
    const auto f = [&field](const char* name) { return field(QString::fromLatin1(name)); };
    CardTerms t;
    t.reserve(termKeys().size());
    const auto text = [&](const QString& key, const QString& book, const QString& own) {
        t.insert(key, textTerm(key, book, base, card, own));
    };
    // The names as the card carries them.
    const QString last = f("LastName");
    text(QStringLiteral("LASTNAME"), last,
         asPeopleWrite(last, card.value(QStringLiteral("LASTNAME")), f(kTypedLastName)));
    const QString company = f("CompanyName");
    text(QStringLiteral("COMPANYNAME"), company,
         asPeopleWrite(company, card.value(QStringLiteral("COMPANYNAME")), f(kTypedCompanyName), NameKind::Company));
    for (const char* name : {"FirstName", "MiddleName", "Title", "Suffix", "Department"}) {
        const QString book = f(name);
        text(QString::fromLatin1(name).toUpper(), book, book);
    }
    {
        const QString given = t.value(QStringLiteral("FIRSTNAME"));
        const QString middle = t.value(QStringLiteral("MIDDLENAME"));
        const QString family = t.value(QStringLiteral("LASTNAME"));
        const QString cardFn = card.value(QStringLiteral("FULLNAME")).trimmed();
        const QStringList words = nameWords({given, middle, family});
        QString formatted = formattedName(given, middle, family);
        const QString bookFull = f("Fullname").trimmed();
        if (!bookFull.isEmpty() && (!bookFull.contains(u',') || formatted.isEmpty()) &&
            nameWords({QString(bookFull).replace(u',', u' ')}) != words)
            formatted = bookFull;
        const std::optional<QString> agreed = baseTerm(base, QStringLiteral("FULLNAME"));
        const QStringList fullWords =
            nameWords({t.value(QStringLiteral("TITLE")), given, middle, family, t.value(QStringLiteral("SUFFIX"))});
        const auto sameName = [&](const QString& fn) {
            const QStringList w = nameWords({fn});
            return !fn.isEmpty() && (w == nameWords({formatted}) || w == words || w == fullWords);
        };
        if (businessContact(field).value_or(false) && !t.value(QStringLiteral("COMPANYNAME")).trimmed().isEmpty())
            formatted = t.value(QStringLiteral("COMPANYNAME"));
        else if (sameName(cardFn))
            formatted = cardFn;
        else if (agreed && sameName(*agreed))
            formatted = *agreed;
        for (const QString& other : {t.value(QStringLiteral("COMPANYNAME")), f("SORTNAME").trimmed()}) {
            if (formatted.isEmpty())
                formatted = other;
        }
        t.insert(QStringLiteral("FULLNAME"), formatted);
        // A full name the card or the agreed state still carries that the book's names give, in either letter case
        // (an earlier version wrote its key there), is the same as none: it stands as it is.
        QString own = rowOwnFullName(field);
        if (own.isEmpty()) {
            for (const std::optional<QString>& held : {std::optional(card.value(QStringLiteral("OWNFULLNAME"))),
                                                       baseTerm(base, QStringLiteral("OWNFULLNAME"))}) {
                if (held && !held->isEmpty() && rowOwnFullName(field, *held).isEmpty()) {
                    own = *held;
                    break;
                }
            }
        }
        t.insert(QStringLiteral("OWNFULLNAME"), own);
    }
    // The names the card carries made of the others (FN, the file-as) change only with them: while the book's
    // names are the agreed ones, so are these, whatever form the book keeps them in. A contact the import re-keyed
    // from names the card changed alone (its key no longer the one agreed, beyond letter case) shows them by its
    // names: the card's FN still names the person as before.
    if (base) {
        const bool namesAgreed = std::all_of(std::begin(kNameTerms), std::end(kNameTerms), [&](const char* key) {
            return t.value(QString::fromLatin1(key)) == baseTerm(base, QString::fromLatin1(key)).value_or(QString());
        });
        const bool reKeyed = base->contains(kBookSortName) &&
                             base->value(kBookSortName).toString().compare(f("SORTNAME"), Qt::CaseInsensitive) != 0;
        if (namesAgreed && !reKeyed &&
            businessContact(field).value_or(false) ==
                (baseTerm(base, QStringLiteral("KIND")).value_or(QString()) == "org"_L1)) {
            if (const std::optional<QString> agreed = baseTerm(base, QStringLiteral("FULLNAME")))
                t.insert(QStringLiteral("FULLNAME"), *agreed);
        }
        // The file-as is the book's own key: it goes into the card when the book's changed since the two agreed.
        if (base->contains(kBookSortName) ? base->value(kBookSortName).toString() == f("SORTNAME") : namesAgreed) {
            if (const std::optional<QString> agreed = baseTerm(base, QStringLiteral("SORTNAME")))
                t.insert(QStringLiteral("SORTNAME"), *agreed);
        }
    }
    // The fields' names and their terms, made once: asked for every contact an import plans.
    struct Named
    {
        QString field;
        QString key;
        bool label = false;
    };
    static const QList<Named> textFields = [] {
        QList<Named> out;
        for (const std::span<const TextMapping> mappings :
             {std::span<const TextMapping>(kTexts), std::span<const TextMapping>(kExchangeTexts)}) {
            for (const TextMapping& m : mappings)
                out << Named{QString::fromLatin1(m.field),
                             platform::lastingText(QString::fromLatin1(m.field).toUpper()),
                             std::string_view(m.property) == "LABEL"};
        }
        return out;
    }();
    static const QList<Named> addressFields = [] {
        QList<Named> out;
        for (const AddressMapping& a : kAddresses) {
            const QString prefix = QString::fromLatin1(a.prefix);
            for (const QString& name : {QString::fromLatin1(a.poBox), prefix + QStringLiteral("Street"),
                                        prefix + QStringLiteral("City"), prefix + QStringLiteral("State"),
                                        QString::fromLatin1(a.postalCode), prefix + QStringLiteral("Country")})
                out << Named{name, platform::lastingText(name.toUpper())};
        }
        return out;
    }();
    for (const Named& named : textFields) {
        const QString& key = named.key;
        if (t.contains(key))
            continue; // the file-as, settled above
        const QString book = key == "BODY"_L1 ? contactNotes(f("NOTES"), f("Body")) : field(named.field);
        // An address's whole text the book does not hold has no say: the card's, made of its lines, stands.
        if (named.label && book.trimmed().isEmpty()) {
            t.insert(key, card.value(key));
            continue;
        }
        text(key, book, book);
    }
    for (const Named& named : addressFields) {
        const QString book = field(named.field);
        text(named.key, book, book);
    }
    // The categories: the same list in the book and the card, letter case and order aside, is the card's.
    {
        const QStringList list = categoryList(f("Category"), f("Categories"));
        const auto sameList = [&list](const QString& other) {
            QStringList a = list;
            QStringList b = other.split(u',', Qt::SkipEmptyParts);
            for (QString& s : a)
                s = s.trimmed().toCaseFolded();
            for (QString& s : b)
                s = s.trimmed().toCaseFolded();
            a.sort();
            b.sort();
            return a == b;
        };
        const std::optional<QString> agreed = baseTerm(base, QStringLiteral("CATEGORIES"));
        if (agreed && sameList(*agreed))
            t.insert(QStringLiteral("CATEGORIES"), *agreed);
        else if (sameList(card.value(QStringLiteral("CATEGORIES"))))
            t.insert(QStringLiteral("CATEGORIES"), card.value(QStringLiteral("CATEGORIES")));
        else
            t.insert(QStringLiteral("CATEGORIES"), list.join(u','));
    }
    if (const std::optional<bool> business = businessContact(field))
        t.insert(QStringLiteral("KIND"), *business ? QStringLiteral("org") : QString());
    else
        t.insert(QStringLiteral("KIND"), card.value(QStringLiteral("KIND")));
    t.insert(QStringLiteral("GENDER"), genderCode(f("Gender")));
    t.insert(QStringLiteral("BIRTHDAY"),
             bookDateTerm(f("Birthday"), dateDisplay, card.value(QStringLiteral("BIRTHDAY"))));
    t.insert(QStringLiteral("ANNIVERSARY"),
             bookDateTerm(f("Anniversary"), dateDisplay, card.value(QStringLiteral("ANNIVERSARY"))));
    // A picture the book has is the card's photo; a contact without one leaves the card's as it is.
    const QString picture = pictureFile(f("FILENAME"));
    const platform::HomeFileRead read = picture.isEmpty()
                                            ? platform::HomeFileRead{}
                                            : platform::readAppHomeFile(picture, platform::pim::kMaxItemBytes / 2);
    if (read.ok())
        t.insert(QStringLiteral("PHOTO"), photoDigest(read.bytes));
    else
        t.insert(QStringLiteral("PHOTO"), card.value(QStringLiteral("PHOTO")));
    return t;
}

std::optional<CardPhoto> cardPhoto(const VCard& card)
{
    const Property* photo = card.first(QStringLiteral("PHOTO"));
    if (!photo)
        return std::nullopt;
    const QString value = photo->value.trimmed();
    QByteArray bytes;
    if (value.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        bytes = QByteArray::fromBase64(value.sliced(value.indexOf(u',') + 1).toLatin1());
    else if (!value.contains(u':')) // an address of a picture elsewhere is not fetched
        bytes = QByteArray::fromBase64(value.toLatin1());
    if (bytes.isEmpty())
        return std::nullopt;
    // The kind by the bytes themselves: cards name it in many ways, or not at all.
    const QString suffix = bytes.startsWith("\x89PNG")    ? QStringLiteral("png")
                           : bytes.startsWith("GIF8")     ? QStringLiteral("gif")
                           : bytes.startsWith("\xff\xd8") ? QStringLiteral("jpg")
                                                          : QString();
    if (suffix.isEmpty())
        return std::nullopt;
    return CardPhoto{bytes, suffix, photoDigest(bytes)};
}

QVariantMap withBookKeys(QVariantMap base, const QString& bookSortName)
{
    base.insert(kBookSortName, bookSortName);
    return base;
}

QString agreedText(const CardTerms& terms, const QString& bookSortName)
{
    // Made for every card an export writes: the keys of withBookKeys(termsAsBase(…)) in its map's order.
    static const QStringList sorted = [] {
        QStringList keys = termKeys();
        keys << kBookSortName;
        keys.sort();
        keys.removeDuplicates();
        return keys;
    }();
    data::BaseText text;
    for (const QString& key : sorted)
        text.add(key, key == kBookSortName ? bookSortName : terms.value(key));
    if (std::optional<QString> whole = text.take())
        return *std::move(whole);
    QVariantMap base;
    for (const QString& key : sorted)
        base.insert(key, key == kBookSortName ? bookSortName : terms.value(key));
    return data::baseText(base);
}

QList<platform::pim::CardEdit> termEdits(const VCard& card, const CardReading& reading, const CardTerms& values,
                                         const QStringList& keys, const ContactFieldText& field)
{
    using platform::pim::CardEdit;
    QMap<qsizetype, Property> changed; // the card's lines as edited, by place
    QList<Property> added;             // new lines, in the order of the keys
    const auto newLine = [&added](const TermLine& line) -> Property& {
        for (Property& p : added) {
            if (p.name == line.property && p.parameter(QStringLiteral("TYPE")) == line.types)
                return p;
        }
        Property p{{}, line.property, {}, {}};
        if (!line.types.isEmpty())
            p.parameters << Parameter{QStringLiteral("TYPE"), line.types};
        if (line.property == "RELATED"_L1)
            p.parameters << Parameter{QStringLiteral("VALUE"), {QStringLiteral("text")}};
        if (line.parts > 0)
            p.value = QString(line.parts - 1, u';');
        added << p;
        return added.back();
    };
    const auto lineAt = [&](qsizetype at) -> Property& {
        auto found = changed.find(at);
        if (found == changed.end())
            found = changed.insert(at, card.properties.at(at));
        return *found;
    };
    const auto setPart = [](Property& p, int part, int parts, const QString& value) {
        QStringList components = p.components();
        while (components.size() < std::max(parts, part + 1))
            components << QString();
        components[part] = value;
        p.value = Property::fromComponents(p.name, components).value;
    };
    QList<CardEdit> edits;
    for (const QString& key : keys) {
        const TermLine* line = termLine(key);
        if (!line)
            continue;
        const QString value = values.value(key);
        const TermPlace place = reading.places.value(key);
        if (key == "KIND"_L1) {
            // An organisation's card, as vCard 4.0 and other address books mark it.
            bool kind = false;
            bool showAs = false;
            for (qsizetype at = 0; at < card.properties.size(); ++at) {
                const Property& p = card.properties.at(at);
                if (p.name == "KIND"_L1) {
                    kind = true;
                    if (value.isEmpty() && p.text().compare(u"org", Qt::CaseInsensitive) == 0)
                        edits << CardEdit{CardEdit::Remove, at, {}};
                    else if (!value.isEmpty())
                        edits << CardEdit{CardEdit::Replace, at, Property::fromText(QStringLiteral("KIND"), value)};
                } else if (p.name == "X-ABSHOWAS"_L1) {
                    showAs = true;
                    if (value.isEmpty() && p.text().compare(u"company", Qt::CaseInsensitive) == 0)
                        edits << CardEdit{CardEdit::Remove, at, {}};
                }
            }
            if (!value.isEmpty() && !kind)
                added << Property::fromText(QStringLiteral("KIND"), value);
            if (!value.isEmpty() && !showAs)
                added << Property::fromText(QStringLiteral("X-ABSHOWAS"), QStringLiteral("COMPANY"));
            continue;
        }
        if (key == "PHOTO"_L1) {
            std::optional<Property> photo = photoProperty(field(QStringLiteral("FILENAME")));
            if (!photo)
                continue; // the book has no picture to give: the card's stays
            if (place.property >= 0) {
                photo->group = card.properties.at(place.property).group;
                lineAt(place.property) = *photo;
            } else {
                added << *photo;
            }
            continue;
        }
        if (place.property >= 0) {
            Property& p = lineAt(place.property);
            if (place.part >= 0)
                setPart(p, place.part, line->parts, value);
            else if (key == "CATEGORIES"_L1)
                p.value = categoriesProperty(value.split(u',', Qt::SkipEmptyParts)).value;
            else
                p.value = platform::pim::escapeText(value);
        } else if (!value.isEmpty()) {
            Property& p = newLine(*line);
            if (line->part >= 0)
                setPart(p, line->part, line->parts, value);
            else if (key == "CATEGORIES"_L1)
                p.value = categoriesProperty(value.split(u',', Qt::SkipEmptyParts)).value;
            else
                p.value = platform::pim::escapeText(value);
        }
    }
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        const QStringList parts = it->components();
        const bool empty = std::all_of(parts.cbegin(), parts.cend(), [](const QString& s) { return s.isEmpty(); });
        if (*it == card.properties.at(it.key()))
            continue;
        edits << (empty ? CardEdit{CardEdit::Remove, it.key(), {}} : CardEdit{CardEdit::Replace, it.key(), *it});
    }
    for (const Property& p : std::as_const(added))
        edits << CardEdit{CardEdit::Append, -1, p};
    return edits;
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
