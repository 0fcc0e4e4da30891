/*
 * Turns contact cards into rows of text cells, one for each column of a fixed table, and packs a
 * card's terms into a single cell and back. CardValues takes a card's reading, fills in a missing
 * person's name from FN and answers for stored fields, loose values and names joined from their
 * parts. contactCells walks the table in index order and makes each cell by its column's rule.
 * That order counts: the file-as cell is built from name, company and category cells written
 * before it. The lookup tables are function-local statics, made at first use and then only read.
 */
#include "exchange/OutlookColumns.h"

#include "common/CardNames.h"
#include "common/ContactCard.h"
#include "common/TextHelpers.h"
#include "platform/TextCut.h"

#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <limits>

namespace exchange::outlook {

using namespace Qt::StringLiterals;

namespace {

using platform::pim::Property;
using platform::pim::VCard;

// Index, header, import and export widths, Contacts field, contact item property, rule, characters, sent.
constexpr std::array<Column, kColumnCount> kColumns{{
    {0, "FIRST NAME", 2500, 1500, "FirstName", "FirstName", TextRule::NameCutFirst, 100, true},
    {1, "MIDDLE NAME", 1500, 1500, "MiddleName", "MiddleName", TextRule::Name, 100, true},
    {2, "LAST NAME", 2300, 2300, "LastName", "LastName", TextRule::NameCased, 100, true},
    {3, "TITLE", 1100, 1000, "Title", "Title", TextRule::Cut, 10, true},
    {4, "COMPANY NAME", 2500, 2000, "CompanyName", "CompanyName", TextRule::NameCased, 200, true},
    {5, "ANNIVERSARY", 2300, 2300, "Anniversary", "Anniversary", TextRule::Date, 0, true},
    {6, "ASSISTANT NAME", 2300, 2300, "AssistantName", "AssistantName", TextRule::Cut, 50, true},
    {7, "ASSISTANT PHONE", 2300, 2300, "AssistantTelephoneNumber", "AssistantTelephoneNumber", TextRule::Cut, 50, true},
    {8, "BIRTHDAY", 2300, 2300, "Birthday", "Birthday", TextRule::Date, 0, true},
    {9, "BODY", 2300, 2300, "Body", "Body", TextRule::Whole, 0, true},
    {10, "BUS 2 PHONE", 2300, 2300, "Business2TelephoneNumber", "Business2TelephoneNumber", TextRule::Cut, 50, true},
    {11, "BUS ADDRESS", 2300, 2300, "BusinessAddress", "BusinessAddress", TextRule::Cut, 200, true},
    {12, "BUS CITY", 2300, 2300, "BusinessAddressCity", "BusinessAddressCity", TextRule::Cut, 50, true},
    {13, "BUS COUNTRY", 2300, 2300, "BusinessAddressCountry", "BusinessAddressCountry", TextRule::Cut, 50, true},
    {14, "BUS POSCODE", 2300, 2300, "BusinessAddressPostalCode", "BusinessAddressPostalCode", TextRule::Cut, 10, true},
    {15, "BUS POBOX", 2300, 2300, "BusinessAddressPostOfficeBox", "BusinessAddressPostOfficeBox", TextRule::Cut, 20,
     true},
    {16, "BUS STATE", 2300, 2300, "BusinessAddressState", "BusinessAddressState", TextRule::Cut, 20, true},
    {17, "BUS STREET", 2300, 2300, "BusinessAddressStreet", "BusinessAddressStreet", TextRule::Cut, 100, true},
    {18, "BUS FAX", 2300, 2300, "BusinessFaxNumber", "BusinessFaxNumber", TextRule::Cut, 50, true},
    {19, "BUS HOMEPAGE", 2300, 2300, "BusinessHomePage", "BusinessHomePage", TextRule::Cut, 200, true},
    {20, "BUS PHONE", 2300, 2300, "BusinessTelephoneNumber", "BusinessTelephoneNumber", TextRule::Cut, 50, true},
    {21, "CALLBACK", 2300, 2300, "CallbackTelephoneNumber", "CallbackTelephoneNumber", TextRule::Cut, 50, true},
    {22, "CARE PHONE", 2300, 2300, "CarTelephoneNumber", "CarTelephoneNumber", TextRule::Cut, 50, true},
    {23, "CATEGORIES", 2300, 2300, "Categories", "Categories", TextRule::Cut, 200, true},
    {24, "CHILDREN", 2300, 2300, "Children", "Children", TextRule::Cut, 200, true},
    {25, "COMPANIES", 2300, 2300, "Companies", "Companies", TextRule::Cut, 50, false},
    {26, "CO AND FULLNAME", 2300, 2300, "CompanyAndFullName", "CompanyAndFullName", TextRule::Cut, 200, false},
    {27, "CO LAST FIRST NO SPACE", 2300, 2300, "CompanyLastFirstNoSpace", "CompanyLastFirstNoSpace", TextRule::Cut, 100,
     false},
    {28, "CO LAST FIRST SPACE ONLY", 2300, 2300, "CompanyLastFirstSpaceOnly", "CompanyLastFirstSpaceOnly",
     TextRule::Cut, 100, false},
    {29, "CO TELEPHONE", 2300, 2300, "CompanyMainTelephoneNumber", "CompanyMainTelephoneNumber", TextRule::Cut, 50,
     false},
    {30, "PC NETWORK NAME", 2300, 2300, "ComputerNetworkName", "ComputerNetworkName", TextRule::Cut, 100, false},
    {31, "CONVERSATION TOPIC", 2300, 2300, "ConversationTopic", "ConversationTopic", TextRule::Cut, 100, false},
    {32, "CREATION TIME", 2300, 2300, "CreationTime", "CreationTime", TextRule::DateTime, 25, false},
    {33, "CUSTOMER ID", 2300, 2300, "CustomerID", "CustomerID", TextRule::Cut, 20, false},
    {34, "DEPARTMENT", 2300, 2300, "Department", "Department", TextRule::Cut, 200, true},
    {35, "EMAIL 1 ADDRESS", 2300, 2300, "Email1Address", "Email1Address", TextRule::Cut, 75, true},
    {36, "EMAIL 1 DISPLAY", 2300, 2300, "Email1DisplayName", "Email1DisplayName", TextRule::Cut, 75, true},
    {37, "EMAIL 2 ADDRESS", 2300, 2300, "Email2Address", "Email2Address", TextRule::Cut, 75, true},
    {38, "EMAIL 2 DISPLAY", 2300, 2300, "Email2DisplayName", "Email2DisplayName", TextRule::Cut, 75, true},
    {39, "EMAIL 3 ADDRESS", 2300, 2300, "Email3Address", "Email3Address", TextRule::Cut, 75, true},
    {40, "EMAIL 3 DISPLAY", 2300, 2300, "Email3DisplayName", "Email3DisplayName", TextRule::Cut, 75, true},
    {41, "FILE AS", 2300, 2300, "FileAs", "FileAs", TextRule::Cut, 200, true},
    {42, "FORM DESCRIPTION", 2300, 2300, "FormDescription", "FormDescription", TextRule::Cut, 50, true},
    {43, "FTP SITE", 2300, 2300, "FTPSite", "FTPSite", TextRule::Cut, 100, true},
    {44, "FULL NAME", 2300, 2300, "Fullname", "FullName", TextRule::Cut, 200, true},
    {45, "FULL NAME AND CO", 2300, 2300, "FullNameAndCompany", "FullNameAndCompany", TextRule::Cut, 200, false},
    {46, "GENDER", 2300, 2300, "Gender", "Gender", TextRule::Gender, 0, true},
    {47, "GOV ID NUMBER", 2300, 2300, "GovernmentIDNumber", "GovernmentIDNumber", TextRule::Cut, 25, false},
    {48, "HOBBY", 2300, 2300, "Hobby", "Hobby", TextRule::Cut, 200, true},
    {49, "HOME 2 PHONE", 2300, 2300, "Home2TelephoneNumber", "Home2TelephoneNumber", TextRule::Cut, 50, true},
    {50, "HOME ADDRESS", 2300, 2300, "HomeAddress", "HomeAddress", TextRule::Cut, 200, true},
    {51, "HOME CITY", 2300, 2300, "HomeAddressCity", "HomeAddressCity", TextRule::Cut, 50, true},
    {52, "HOME COUNTRY", 2300, 2300, "HomeAddressCountry", "HomeAddressCountry", TextRule::Cut, 50, true},
    {53, "HOME POSTCODE", 2300, 2300, "HomeAddressPostalCode", "HomeAddressPostalCode", TextRule::Cut, 10, true},
    {54, "HOME PO BOX", 2300, 2300, "HomeAddressPostOfficeBox", "HomeAddressPostOfficeBox", TextRule::Cut, 20, true},
    {55, "HOME STATE", 2300, 2300, "HomeAddressState", "HomeAddressState", TextRule::Cut, 20, true},
    {56, "HOME STREET", 2300, 2300, "HomeAddressStreet", "HomeAddressStreet", TextRule::Cut, 100, true},
    {57, "HOME FAX", 2300, 2300, "HomeFaxNumber", "HomeFaxNumber", TextRule::Cut, 50, true},
    {58, "HOME PHONE", 2300, 2300, "HomeTelephoneNumber", "HomeTelephoneNumber", TextRule::Cut, 50, true},
    {59, "IM ADDRESS", 2300, 2300, "IMAddress", "IMAddress", TextRule::Cut, 50, false},
    {60, "INITIALS", 2300, 2300, "Initials", "Initials", TextRule::Cut, 10, false},
    {61, "INTERNET FREE ADDRESS", 2300, 2300, "InternetFreeBusyAddress", "InternetFreeBusyAddress", TextRule::Cut, 50,
     false},
    {62, "ISDN", 2300, 2300, "ISDNNumber", "ISDNNumber", TextRule::Cut, 50, true},
    {63, "JOB TITLE", 2300, 2300, "JobTitle", "JobTitle", TextRule::Cut, 60, true},
    {64, "LANGUAGE", 2300, 2300, "Language", "Language", TextRule::Cut, 20, true},
    {65, "LAST FIRST AND SUFFIX", 2300, 2300, "LastFirstAndSuffix", "LastFirstAndSuffix", TextRule::Cut, 50, false},
    {66, "LAST FIRST NO SPACE", 2300, 2300, "LastFirstNoSpace", "LastFirstNoSpace", TextRule::Cut, 50, false},
    {67, "LAST FIRST NO SPACE AND SUFFIX", 2300, 2300, "LastFirstNoSpaceAndSuffix", "LastFirstNoSpaceAndSuffix",
     TextRule::Cut, 50, false},
    {68, "LAST FIRST NO SPACE COMPANY", 2300, 2300, "LastFirstNoSpaceCompany", "LastFirstNoSpaceCompany", TextRule::Cut,
     50, false},
    {69, "LAST FIRST SPACE ONLY", 2300, 2300, "LastFirstSpaceOnly", "LastFirstSpaceOnly", TextRule::Cut, 50, false},
    {70, "LAST FIRST SPACE ONLY COMPANY", 2300, 2300, "LastFirstSpaceOnlyCompany", "LastFirstSpaceOnlyCompany",
     TextRule::Cut, 50, false},
    {71, "LAST MODIFICATION TIME", 2300, 2300, "LastModificationTime", "LastModificationTime", TextRule::DateTime, 25,
     false},
    {72, "LAST NAME AND FIRST NAME", 2300, 2300, "LastNameAndFirstName", "LastNameAndFirstName", TextRule::Cut, 100,
     false},
    {73, "MAIL ADDRESS", 2300, 2300, "MailingAddress", "MailingAddress", TextRule::Cut, 200, true},
    {74, "MAIL CITY", 2300, 2300, "MailingAddressCity", "MailingAddressCity", TextRule::Cut, 50, true},
    {75, "MAIL COUNTRY", 2300, 2300, "MailingAddressCountry", "MailingAddressCountry", TextRule::Cut, 50, true},
    {76, "MAIL POSTCODE", 2300, 2300, "MailingAddressPostalCode", "MailingAddressPostalCode", TextRule::Cut, 10, true},
    {77, "MAIL PO BOX", 2300, 2300, "MailingAddressPostOfficeBox", "MailingAddressPostOfficeBox", TextRule::Cut, 20,
     true},
    {78, "MAIL STATE", 2300, 2300, "MailingAddressState", "MailingAddressState", TextRule::Cut, 20, true},
    {79, "MAIL STREET", 2300, 2300, "MailingAddressStreet", "MailingAddressStreet", TextRule::Cut, 100, true},
    {80, "MANAGER NAME", 2300, 2300, "ManagerName", "ManagerName", TextRule::Cut, 100, true},
    {81, "MOBILE PHONE NUM", 2300, 2300, "MobileTelephoneNumber", "MobileTelephoneNumber", TextRule::Cut, 50, true},
    {82, "NETMEETING ALIAS", 2300, 2300, "NetMeetingAlias", "NetMeetingAlias", TextRule::Cut, 50, false},
    {83, "NETMEETING SERVER", 2300, 2300, "NetMeetingServer", "NetMeetingServer", TextRule::Cut, 50, false},
    {84, "NICKNAME", 2300, 2300, "NickName", "NickName", TextRule::Cut, 50, true},
    {85, "OFFICE LOCATION", 2300, 2300, "OfficeLocation", "OfficeLocation", TextRule::Cut, 150, true},
    {86, "ORGANIZATIONAL ID NUM", 2300, 2300, "OrganizationalIDNumber", "OrganizationalIDNumber", TextRule::Cut, 20,
     false},
    {87, "OTHER ADDRESS", 2300, 2300, "OtherAddress", "OtherAddress", TextRule::Cut, 200, true},
    {88, "OTHER CITY", 2300, 2300, "OtherAddressCity", "OtherAddressCity", TextRule::Cut, 50, true},
    {89, "OTHER COUNTRY", 2300, 2300, "OtherAddressCountry", "OtherAddressCountry", TextRule::Cut, 50, true},
    {90, "OTHER POSTCODE", 2300, 2300, "OtherAddressPostalCode", "OtherAddressPostalCode", TextRule::Cut, 10, true},
    {91, "OTHER PO BOX", 2300, 2300, "OtherAddressPostOfficeBox", "OtherAddressPostOfficeBox", TextRule::Cut, 20, true},
    {92, "OTHER STATE", 2300, 2300, "OtherAddressState", "OtherAddressState", TextRule::Cut, 20, true},
    {93, "OTHER STREET", 2300, 2300, "OtherAddressStreet", "OtherAddressStreet", TextRule::Cut, 100, true},
    {94, "OTHER FAX", 2300, 2300, "OtherFaxNumber", "OtherFaxNumber", TextRule::Cut, 50, true},
    {95, "OTHER PHONE", 2300, 2300, "OtherTelephoneNumber", "OtherTelephoneNumber", TextRule::Cut, 50, true},
    {96, "PAGER NUM", 2300, 2300, "PagerNumber", "PagerNumber", TextRule::Cut, 50, true},
    {97, "PERSONAL HOME PAGE", 2300, 2300, "PersonalHomePage", "PersonalHomePage", TextRule::Cut, 200, true},
    {98, "PRIMARY PHONE NUM", 2300, 2300, "PrimaryTelephoneNumber", "PrimaryTelephoneNumber", TextRule::Cut, 50, true},
    {99, "PROFESSION", 2300, 2300, "Profession", "Profession", TextRule::Cut, 100, true},
    {100, "RADIO PHONE", 2300, 2300, "RadioTelephoneNumber", "RadioTelephoneNumber", TextRule::Cut, 50, true},
    {101, "REFERRED BY", 2300, 2300, "ReferredBy", "ReferredBy", TextRule::Cut, 50, false},
    {102, "SPOUSE", 2300, 2300, "Spouse", "Spouse", TextRule::Cut, 100, true},
    {103, "SUBJECT", 2300, 2300, "Subject", "Subject", TextRule::Cut, 120, false},
    {104, "SUFFIX", 2300, 2300, "Suffix", "Suffix", TextRule::Cut, 10, false},
    {105, "TELEX NUM", 2300, 2300, "TelexNumber", "TelexNumber", TextRule::Cut, 50, true},
    {106, "WEB PAGE", 2300, 2300, "Webpage", "WebPage", TextRule::Cut, 200, true},
    {107, "ENTRY ID", 5000, 5000, "ENTRYID", "EntryID", TextRule::Cut, 100, false},
}};

// Its index follows the last one of the table, but it is no part of the table: contactCells does
// not write it. The width of 0 characters means no limit to textCell, and the empty property says
// that no card value belongs to it.
constexpr Column kIdColumnSpec{108, "ZELTO ID#", 0, 1000, "ID", "", TextRule::Cut, 0, false};

// The parts that are not blank, trimmed, with the separator between them; made in one text, as thirteen derived
// names of every card of a preview are.
QString joined(std::initializer_list<QStringView> parts, QStringView separator)
{
    // Counts the parts untrimmed and a separator for each, one more than is written, so the text
    // never outgrows the reserved room.
    qsizetype size = 0;
    for (const QStringView part : parts)
        size += part.size() + separator.size();
    QString out;
    out.reserve(size);
    // The separator goes in only before a part that follows another, so blanks leave no stray one:
    // "Doe", " ", "Ann" with ", " gives "Doe, Ann".
    for (const QStringView part : parts) {
        const QStringView text = part.trimmed();
        if (text.isEmpty())
            continue;
        if (!out.isEmpty())
            out += separator;
        out += text;
    }
    return out.isEmpty() ? QString() : out; // a null text when every part is blank
}

// "ACME" and "Ann Doe" give "ACME (Ann Doe)". With one of them empty the other stands alone
// without brackets, and two empty texts give an empty one.
QString bracketed(const QString& first, const QString& second)
{
    if (first.isEmpty() || second.isEmpty())
        return first.isEmpty() ? second : first;
    return first + QStringLiteral(" (") + second + u')';
}

std::optional<QDateTime> cardDate(const QString& text)
{
    if (text.startsWith(QLatin1String("--"))) // a day without a year is no date of the book
        return std::nullopt;
    // Birthdays and anniversaries are days: the date as written, whatever time and zone follow it.
    const qsizetype timePart = text.indexOf(u'T', 0, Qt::CaseInsensitive);
    // "1980-05-17T23:30:00Z" is read as "1980-05-17", so no zone can move the day to the 18th. A
    // text without a T is read whole.
    return platform::pim::readCardTime(timePart < 0 ? text : text.left(timePart));
}

// A card of an organisation rather than a person: vCard 4.0's kind, or the mark another address book sets.
bool namesCompany(const VCard& card)
{
    // The answer is used in two places that must agree: the CardValues constructor splits no
    // person's name out of such a card's FN, and contactCells treats its row as a business row.
    return card.text(QStringLiteral("KIND")).compare(u"org", Qt::CaseInsensitive) == 0 ||
           card.text(QStringLiteral("X-ABSHOWAS")).compare(u"company", Qt::CaseInsensitive) == 0;
}

// Gives the numbers genderCell puts into words: 1 for female, 2 for male, 0 for anything else.
// Only the first letter counts, in either case, so "m", "M" and "Male" all give 2. X-GENDER is
// asked only when GENDER is empty.
int genderNumber(const VCard& card)
{
    QString gender = card.text(QStringLiteral("GENDER"));
    if (gender.isEmpty())
        gender = card.text(QStringLiteral("X-GENDER"));
    // A blank text gives a null character here, so at(0) is not called on an empty text; the null
    // character matches neither letter and ends as 0.
    const QChar first = gender.trimmed().isEmpty() ? QChar() : gender.trimmed().at(0).toUpper();
    return first == u'F' ? 1 : (first == u'M' ? 2 : 0);
}

} // namespace

// The span looks into a constant table, so it and pointers to its columns hold for the whole run.
// Each column's index must equal its place in the table: the cells, the property names and the
// derived names are all stored by that index, and several cells are read by plain number, such as
// 4 for the company.
std::span<const Column> columns()
{
    return kColumns;
}

// Handed out apart from columns(), so a caller that walks the table must ask for this one itself.
// columnOfField does not know it either: "ID" gives null there.
const Column& idColumn()
{
    return kIdColumnSpec;
}

// Gives null for a name no column has. The two lookups matter for names such as "Fullname":
// spelled so it is found at once, while "FULLNAME" misses the first table and is found by its
// folded form.
const Column* columnOfField(const QString& field)
{
    // Asked for every field of every card of an export: looked up by the name as spelled, else by the folded
    // name; the first column of a name holds.
    using Columns = QHash<QString, const Column*>;
    static const std::pair<Columns, Columns> byField = [] {
        std::pair<Columns, Columns> columns;
        for (const Column& column : kColumns) {
            const QString name = QString::fromLatin1(column.field);
            // QHash::insert replaces an existing value, so without this test the last column of a
            // name would hold instead of the first.
            if (!columns.first.contains(name))
                columns.first.insert(name, &column);
            if (!columns.second.contains(name.toCaseFolded()))
                columns.second.insert(name.toCaseFolded(), &column);
        }
        return columns;
    }();
    if (const auto spelled = byField.first.constFind(field); spelled != byField.first.cend())
        return *spelled;
    return byField.second.value(field.toCaseFolded(), nullptr);
}

QString nameCase(const QString& text, bool upperCase)
{
    return upperCase ? common::UpperCaseLetters(text) : common::ProperCaseName(text, QStringLiteral("P"));
}

// One of the three grounds is enough. The category must be the whole text, in any letter case:
// "Business" counts, "Business, Friends" does not. A row without a last name counts once the
// company and full name text holds something.
bool businessRow(const QString& categories, const QString& lastName, const QString& coAndFullName, bool organisation)
{
    return categories.toUpper() == "BUSINESS"_L1 || (lastName.isEmpty() && !coAndFullName.isEmpty()) || organisation;
}

// Takes company, last, first and middle name from cells 4, 2, 0 and 1, in the order NameBoxes
// expects them. QStringList::value gives an empty text for a cell that is not there, so a short
// row is no error. The flag after the names says person, hence the negated `business`.
contacts::NameBoxes rowNames(const QStringList& cells, bool business, bool upperCase)
{
    return contacts::ImportedNames(
        {cells.value(4), cells.value(2), cells.value(0), cells.value(1), !business, {}, {}, {}}, upperCase);
}

QString textCell(const Column& column, const QString& value, bool upperCase)
{
    // A width of 0 means no limit. size() counts UTF-16 units, never fewer than the characters, so
    // a text that passes by size needs no closer measuring; only a longer one goes to cutToWidth.
    const auto cut = [&column](const QString& text) {
        return column.width > 0 && text.size() > column.width ? platform::cutToWidth(text, column.width) : text;
    };
    // The name rules swap the apostrophe for the grave accent, as namesakeKey does, so a name and
    // its cell give the same key. The swap comes after the cut for NameCutFirst and before it for
    // the other two; NameCased sets the letter case last, on the text already cut.
    switch (column.rule) {
    case TextRule::NameCutFirst:
        return common::ReplaceChars(cut(value), QStringLiteral("'"), QStringLiteral("`"));
    case TextRule::Name:
        return cut(common::ReplaceChars(value, QStringLiteral("'"), QStringLiteral("`")));
    case TextRule::NameCased:
        return nameCase(cut(common::ReplaceChars(value, QStringLiteral("'"), QStringLiteral("`"))), upperCase);
    case TextRule::Whole:
        return value;
    // contactCells makes date, time and gender cells itself and does not come here for them.
    // Listed without a default, the cases let a compiler that checks enum switches point here when
    // a rule is added.
    case TextRule::Cut:
    case TextRule::DateTime:
    case TextRule::Date:
    case TextRule::Gender:
        break;
    }
    return cut(value);
}

QString dateCell(const std::optional<QDateTime>& value, const QString& shortDateFormat)
{
    // An absent date and one that could not be read both show as an empty cell.
    if (!value || !value->isValid())
        return {};
    // The day and time as they stand, in a time without zone: local time would look at the zone file for every
    // cell, and move a midnight that a clock change skips.
    const QDateTime shown(value->date(), value->time(), Qt::UTC);
    // These two days at midnight stand for no date and give an empty cell; 4501-01-01 is what
    // Outlook stores for a date left unset. The time is part of the test: the same day at 08:00 is
    // shown.
    if (shown.time() == QTime(0, 0) && (shown.date() == QDate(1900, 1, 1) || shown.date() == QDate(4501, 1, 1)))
        return {};
    // The last argument is true only for a time other than midnight, so a plain day passes false.
    return platform::pim::shortDateText(shown, shortDateFormat, shown.time() != QTime(0, 0));
}

// Reads the numbers genderNumber gives; 0 and any other number make an empty cell, not a word for
// unknown.
QString genderCell(int value)
{
    return value == 1 ? QStringLiteral("FEMALE") : (value == 2 ? QStringLiteral("MALE") : QString());
}

// Ids are compared by this key, without regard to letter case and only as far as kEntryIdCompared
// units: two ids that differ beyond that have the same key. The cut comes before the capitals, and
// toUpper can lengthen a text beyond ASCII ("ß" becomes "SS"), so such a key may be longer than
// the limit.
QString entryKey(const QString& entryId)
{
    QString key = entryId.left(kEntryIdCompared);
    // Most ids are ASCII (a UUID): their letters are raised without the tables, and one already in capitals is kept.
    if (std::any_of(key.cbegin(), key.cend(), [](QChar c) { return c.unicode() >= 0x80; }))
        return std::move(key).toUpper();
    // Returns before the loop below, whose writable walk over the text would detach it and copy
    // its letters for nothing.
    if (std::none_of(key.cbegin(), key.cend(), [](QChar c) { return c >= u'a' && c <= u'z'; }))
        return key;
    for (QChar& c : key) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }
    return key;
}

namespace {

// The stored names CardValues reads for itself, made once: a preview reads thousands of cards.
struct StoredNames
{
    QString fullName = QStringLiteral("FULLNAME");
    QString lastName = QStringLiteral("LASTNAME");
    QString firstName = QStringLiteral("FIRSTNAME");
    QString companyName = QStringLiteral("COMPANYNAME");
    QString suffix = QStringLiteral("SUFFIX");
    QString middleName = QStringLiteral("MIDDLENAME");
    QString sortName = QStringLiteral("SORTNAME");
};

// The names are in capitals because CardValues::field looks a key up exactly as given: a name
// added here in another letter case would find nothing.
const StoredNames& keys()
{
    static const StoredNames names;
    return names;
}

} // namespace

// For a caller that has only the card: reads it at the detail the values need. A caller that
// already holds a reading passes it to the other constructor and saves the second pass over the
// card.
CardValues::CardValues(const VCard& card) : CardValues(card, contacts::readCard(card, contacts::CardDetail::Values)) {}

CardValues::CardValues(const VCard& card, const contacts::CardReading& reading)
    : m_fields(reading.fields), m_loose(reading.loose)
{
    // Many address books give a person's name as FN alone, without N parts or with empty ones, also beside the
    // company: the person's name comes from FN. A card of the company itself (its kind, or FN the company's name)
    // names no person.
    const QString fn = field(keys().fullName).trimmed();
    // All of this must hold before FN is taken for a person: no first and no last name, an FN that
    // is not blank, an FN other than the company's name, and a card that is not marked as a
    // company. With company "ACME", an FN "Acme" is left alone while "Ann Doe" is split.
    if (field(keys().firstName).trimmed().isEmpty() && field(keys().lastName).trimmed().isEmpty() && !fn.isEmpty() &&
        fn.compare(field(keys().companyName).trimmed(), Qt::CaseInsensitive) != 0 && !namesCompany(card)) {
        // The parts go into m_fields and not just into members, so that storedValues, hasName and
        // the derived names all see the same person. This has to come before the lookups below,
        // which would otherwise pick up the empty names.
        const contacts::PersonName person = contacts::splitFormattedName(fn);
        m_fields.insert(QStringLiteral("FIRSTNAME"), person.given);
        m_fields.insert(QStringLiteral("LASTNAME"), person.family);
    }
    // The parts every derived name is made of, looked up once for the thirteen of them.
    m_last = field(keys().lastName);
    m_first = field(keys().firstName);
    m_company = field(keys().companyName);
    m_suffix = field(keys().suffix);
    // Uses FN when there is one, else the parts in spoken order: "Ann", a blank middle name and
    // "Doe" give "Ann Doe".
    m_fullName = fn.isEmpty() ? joined({m_first, field(keys().middleName), m_last}, u" ") : fn;
}

// The key must be in capitals. A field the card does not have gives an empty text, the same as one
// it has empty.
QString CardValues::field(const QString& upperName) const
{
    return m_fields.value(upperName);
}

// Takes a property in any letter case, at the price of one conversion; code that holds the name in
// capitals calls upperValue directly.
QString CardValues::value(const QString& property) const
{
    return upperValue(property.toUpper());
}

namespace {

// The numbers run from 0 to 12 and travel as plain int, so kStoredName must lie outside that
// range. A new derived name needs an entry here, its property in derivedName and its case in
// upperValue.
enum Derived {
    FileAs,
    FullName,
    CoAndFull,
    FullAndCo,
    LastAndFirst,
    LastFirstSuffix,
    LastFirstNoSpace,
    LastFirstNoSpaceSuffix,
    LastFirstSpace,
    LastFirstNoSpaceCo,
    LastFirstSpaceCo,
    CoLastFirstNoSpace,
    CoLastFirstSpace
};

} // namespace

// Expects capitals. A property not in the table gives kStoredName and is then read from the card's
// own fields, so a derived name forgotten here would show as a stored value, mostly an empty one.
int CardValues::derivedName(const QString& upperProperty)
{
    static const QHash<QString, Derived> kDerived{{QStringLiteral("FILEAS"), FileAs},
                                                  {QStringLiteral("FULLNAME"), FullName},
                                                  {QStringLiteral("COMPANYANDFULLNAME"), CoAndFull},
                                                  {QStringLiteral("FULLNAMEANDCOMPANY"), FullAndCo},
                                                  {QStringLiteral("LASTNAMEANDFIRSTNAME"), LastAndFirst},
                                                  {QStringLiteral("LASTFIRSTANDSUFFIX"), LastFirstSuffix},
                                                  {QStringLiteral("LASTFIRSTNOSPACE"), LastFirstNoSpace},
                                                  {QStringLiteral("LASTFIRSTNOSPACEANDSUFFIX"), LastFirstNoSpaceSuffix},
                                                  {QStringLiteral("LASTFIRSTSPACEONLY"), LastFirstSpace},
                                                  {QStringLiteral("LASTFIRSTNOSPACECOMPANY"), LastFirstNoSpaceCo},
                                                  {QStringLiteral("LASTFIRSTSPACEONLYCOMPANY"), LastFirstSpaceCo},
                                                  {QStringLiteral("COMPANYLASTFIRSTNOSPACE"), CoLastFirstNoSpace},
                                                  {QStringLiteral("COMPANYLASTFIRSTSPACEONLY"), CoLastFirstSpace}};
    const auto found = kDerived.constFind(upperProperty);
    return found == kDerived.constEnd() ? kStoredName : static_cast<int>(*found);
}

// Looks up the kind of name on each call; contactCells passes the number from columnDerivedNames
// to the other form and spares that lookup for every cell.
QString CardValues::upperValue(const QString& key) const
{
    return upperValue(key, derivedName(key));
}

QString CardValues::upperValue(const QString& key, int derived) const
{
    if (derived == kStoredName) {
        const QString stored = m_fields.value(key);
        if (!stored.isEmpty())
            return stored;
        // The first loose value of the field ends the search, even when its text is empty.
        // storedValues keeps the same rule with its `loose` flags, so the two must change
        // together.
        for (const contacts::LooseValue& loose : m_loose) {
            if (loose.field == key)
                return loose.text;
        }
        return {};
    }
    const QString& last = m_last;
    const QString& first = m_first;
    const QString& company = m_company;
    const QString& suffix = m_suffix;
    const auto fullName = [this] { return m_fullName; };
    const auto blank = [](const QString& text) { return QStringView(text).trimmed().isEmpty(); };
    // A blank suffix or company adds nothing to a name joined of its parts: the name without it is the same text.
    switch (static_cast<Derived>(derived)) {
    case FileAs: {
        const QString stored = field(keys().sortName); // X-FILE-AS
        if (!stored.isEmpty())
            return stored;
        // The fallbacks run from person to company to FN. Last name "Doe" and first name "Ann"
        // file as "Doe, Ann"; a card with only the company "ACME" files as "ACME".
        const QString& person = joinedNames().lastFirst;
        return !person.isEmpty() ? person : (!company.isEmpty() ? company : field(keys().fullName));
    }
    case FullName:
        return fullName();
    // These two differ only in what stands in the brackets: "ACME (Ann Doe)" here, "Ann Doe
    // (ACME)" in the next.
    case CoAndFull:
        return bracketed(company, fullName());
    case FullAndCo:
        return bracketed(fullName(), company);
    case LastAndFirst:
        return joinedNames().lastFirst;
    case LastFirstSuffix:
        // With the suffix "Jr." this gives "Doe, Ann Jr."; without one it hands out the cached
        // text and builds nothing.
        return blank(suffix) ? joinedNames().lastFirst : joined({joinedNames().lastFirst, suffix}, u" ");
    case LastFirstNoSpace:
        return joinedNames().noSpace;
    case LastFirstNoSpaceSuffix:
        // noSpaceJoined and not noSpace: joined() trims its parts, so a name without a suffix has
        // to be the trimmed text as well. LastFirstNoSpace above gives the two names run together
        // exactly as stored.
        return blank(suffix) ? joinedNames().noSpaceJoined : joined({joinedNames().noSpace, suffix}, u" ");
    case LastFirstSpace:
        return joinedNames().lastFirstSpace;
    case LastFirstNoSpaceCo:
        // With the company "ACME" the names with the company behind are "DoeAnn ACME" here and
        // "Doe Ann ACME" in the next case.
        return blank(company) ? joinedNames().noSpaceJoined : joined({joinedNames().noSpace, company}, u" ");
    case LastFirstSpaceCo:
        return blank(company) ? joinedNames().lastFirstSpace : joined({last, first, company}, u" ");
    case CoLastFirstNoSpace:
        // The company in front: "ACME DoeAnn" here, "ACME Doe Ann" in the next case.
        return blank(company) ? joinedNames().noSpaceJoined : joined({company, joinedNames().noSpace}, u" ");
    case CoLastFirstSpace:
        return blank(company) ? joinedNames().lastFirstSpace : joined({company, last, first}, u" ");
    }
    // Reached only with a number that is neither kStoredName nor one of Derived.
    return {};
}

// Made at the first question and kept, since most of the derived names start from these texts. The
// const method writes m_joined, so one CardValues must not be asked from two threads at once. The
// reference holds as long as the object does.
const CardValues::JoinedNames& CardValues::joinedNames() const
{
    if (!m_joined) {
        // For "Doe" and "Ann" the four texts are "Doe, Ann", "Doe Ann", "DoeAnn" and the last one
        // trimmed. The trimmed text is made before noSpace is moved away, and the order in the
        // braces must follow the members of JoinedNames.
        QString noSpace = m_last + m_first;
        QString noSpaceJoined = joined({noSpace}, u" ");
        m_joined = JoinedNames{joined({m_last, m_first}, u", "), joined({m_last, m_first}, u" "), std::move(noSpace),
                               std::move(noSpaceJoined)};
    }
    return *m_joined;
}

// Tells a file-as name the card brought along from one that upperValue would make up of the name
// parts; contactCells builds its own in the second case.
bool CardValues::givesFileAs() const
{
    return !field(keys().sortName).isEmpty();
}

// Asks the fields as the constructor left them, so a person's name split out of FN counts. A
// middle name alone does not count, nor does an FN that was left unsplit.
bool CardValues::hasName() const
{
    return !field(keys().firstName).trimmed().isEmpty() || !field(keys().lastName).trimmed().isEmpty() ||
           !field(keys().companyName).trimmed().isEmpty();
}

namespace {

// The contact item property of each column in capitals, and which derived name it is, made once.
const std::array<QString, kColumnCount>& columnProperties()
{
    static const std::array<QString, kColumnCount> names = [] {
        std::array<QString, kColumnCount> out;
        // Placed by the column's own index, the number contactCells later reads with. Capitals,
        // because the card's fields and derivedName are both keyed so.
        for (const Column& column : kColumns)
            out[static_cast<std::size_t>(column.index)] = QString::fromLatin1(column.property).toUpper();
        return out;
    }();
    return names;
}

const std::array<int, kColumnCount>& columnDerivedNames()
{
    // Calls columnProperties while it is being made, which settles the order of the two tables:
    // the names exist before their kinds are looked up.
    static const std::array<int, kColumnCount> derived = [] {
        std::array<int, kColumnCount> out{};
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = CardValues::derivedName(columnProperties()[i]);
        return out;
    }();
    return derived;
}

} // namespace

// Gives in one walk what upperValue would give column by column, for the stored properties only.
// Cells of derived names stay empty here and are asked for through upperValue.
std::array<QString, kColumnCount> CardValues::storedValues() const
{
    // The columns of each stored property.
    static const QHash<QString, QList<int>> kColumnsOf = [] {
        QHash<QString, QList<int>> columns;
        // Each property has a list of columns, so two columns may show the same one. Derived names
        // are kept out: a card's own FULLNAME field must not fill a cell whose text is worked out.
        for (std::size_t i = 0; i < columnProperties().size(); ++i) {
            if (columnDerivedNames()[i] == kStoredName)
                columns[columnProperties()[i]] << static_cast<int>(i);
        }
        return columns;
    }();
    std::array<QString, kColumnCount> out;
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        if (it.value().isEmpty())
            continue;
        // A field without a column, such as CONTACT, is passed over here and has to be asked for
        // by name.
        if (const auto found = kColumnsOf.constFind(it.key()); found != kColumnsOf.cend()) {
            for (const int column : *found)
                out[static_cast<std::size_t>(column)] = it.value();
        }
    }
    // An empty stored value gives way to the first loose value of its field.
    std::array<bool, kColumnCount> loose{};
    for (const contacts::LooseValue& value : m_loose) {
        if (const auto found = kColumnsOf.constFind(value.field); found != kColumnsOf.cend()) {
            for (const int column : *found) {
                const auto c = static_cast<std::size_t>(column);
                // The flag and not the text tells that a loose value was taken: an empty first one
                // still blocks those after it, as in upperValue.
                if (out[c].isEmpty() && !loose[c]) {
                    out[c] = value.text;
                    loose[c] = true;
                }
            }
        }
    }
    return out;
}

// Two names are namesakes when their keys are equal: "O'Neil " and "o`neil" both give "o`neil".
// Blanks are trimmed at the ends only; those inside the name still count.
QString namesakeKey(QString name)
{
    name.replace(u'\'', u'`');
    QString key = std::move(name).trimmed();
    // Most names are ASCII, whose letters fold without the tables; the others as the engine's FOLD does.
    if (std::any_of(key.cbegin(), key.cend(), [](QChar c) { return c.unicode() >= 0x80; }))
        return std::move(key).toCaseFolded();
    for (QChar& c : key) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return key;
}

namespace {

// Each term's place in the list of terms (contacts::termKeys), by its key: a card's terms are walked as they are held
// (a few dozen of a hundred) and put in the list's order.
const QHash<QString, qsizetype>& termNumbers()
{
    // Rests on the order of contacts::termKeys(): the number is the place in that list, which
    // termsCellText sorts by.
    static const QHash<QString, qsizetype> numbers = [] {
        QHash<QString, qsizetype> out;
        const QStringList& keys = contacts::termKeys();
        for (qsizetype i = 0; i < keys.size(); ++i)
            out.insert(keys.at(i), i);
        return out;
    }();
    return numbers;
}

} // namespace

// termsOfCell reads this cell back. Terms that are empty are not written and come back as empty
// texts, so nothing is lost by leaving them out.
QString termsCellText(const contacts::CardTerms& terms)
{
    // Key and value apart by a unit separator, the pairs by a record separator: neither is in a card's text. The
    // terms in the list's order, the empty ones and any not in the list left out.
    const QHash<QString, qsizetype>& numbers = termNumbers();
    // This `keys` is the list of terms and hides the function keys() above, which gives the stored
    // names.
    const QStringList& keys = contacts::termKeys();
    // Holds pointers to the values in `terms`, which must stay unchanged until the text is
    // written. Up to 64 terms need no heap memory.
    QVarLengthArray<std::pair<qsizetype, const QString*>, 64> held;
    qsizetype size = 0;
    for (auto it = terms.cbegin(); it != terms.cend(); ++it) {
        if (it.value().isEmpty())
            continue;
        const auto number = numbers.constFind(it.key());
        if (number == numbers.cend())
            continue;
        held.append({*number, &it.value()});
        // The 2 is for both separators, though the first pair has no record separator before it: a
        // key of 5 letters with a value of 2 counts 9 and writes 8. The sum is therefore never too
        // small for the writing below.
        size += it.key().size() + it.value().size() + 2;
    }
    // Makes the cell independent of the order in which the terms are held: equal terms give equal
    // text, so cells can be compared.
    std::sort(held.begin(), held.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Written through a pointer into room for the whole text: every card listed is made into this cell.
    QString out(size, Qt::Uninitialized);
    // The text is uninitialised, so only what is written through `o` may be read; truncate cuts
    // off the rest at the end.
    QChar* const begin = out.data();
    QChar* o = begin;
    for (const auto& [number, value] : held) {
        if (o != begin)
            *o++ = u'\x1e';
        const QString& key = keys.at(number);
        o = std::copy(key.cbegin(), key.cend(), o);
        *o++ = u'\x1f';
        // A record separator inside a value would end the pair early when the cell is read, so it
        // is dropped. A unit separator may stay: termsOfCell splits at the first one, which is the
        // one after the key.
        o = std::remove_copy(value->cbegin(), value->cend(), o, QChar(u'\x1e'));
    }
    out.truncate(o - begin);
    return out;
}

// The way back from termsCellText. The result has an entry for every key of the list, empty where
// the cell says nothing, so a caller need not tell a missing term from an empty one.
contacts::CardTerms termsOfCell(const QString& text)
{
    // Read for every contact an import plans: each term under the list's own key, found by the cell's text of it.
    static const QHash<QStringView, qsizetype> numbers = [] {
        // The views point at the letters of the strings in contacts::termKeys(), so that list must
        // live and stay unchanged for the whole run.
        QHash<QStringView, qsizetype> out;
        const QStringList& keys = contacts::termKeys();
        for (qsizetype i = 0; i < keys.size(); ++i)
            out.insert(QStringView(keys.at(i)), i);
        return out;
    }();
    const QStringList& keys = contacts::termKeys();
    contacts::CardTerms terms;
    terms.reserve(keys.size());
    // Goes first, because the pairs of the cell then replace these empty texts.
    for (const QString& key : keys)
        terms.insert(key, QString());
    for (const QStringView pair : qTokenize(QStringView(text), u'\x1e', Qt::SkipEmptyParts)) {
        const qsizetype at = pair.indexOf(u'\x1f');
        // Skips a pair without a unit separator (-1) and one with an empty key (0).
        if (at <= 0)
            continue;
        // A known key is stored as the list's own string, which shares its letters and needs no
        // new text. An unknown key is kept too, under a copy of its text in the cell.
        const qsizetype number = numbers.value(pair.first(at), -1);
        terms.insert(number >= 0 ? keys.at(number) : pair.first(at).toString(), pair.sliced(at + 1).toString());
    }
    return terms;
}

// Names what the book will not keep of a card: first the values that found no field, then the
// terms longer than their column.
QStringList leftOutOfCard(const contacts::CardReading& reading)
{
    QStringList words;
    // Each phrase is given once, however many values it covers: three mail addresses too many make
    // one entry.
    const auto add = [&words](const QString& w) {
        if (!words.contains(w))
            words << w;
    };
    for (const QString& name : reading.unplaced) {
        if (name == "EMAIL"_L1)
            add(QStringLiteral("mail addresses beyond the third"));
        else if (name == "TEL"_L1)
            add(QStringLiteral("phone numbers beyond the book's fields"));
        else if (name == "ADR"_L1)
            add(QStringLiteral("addresses beyond one of each kind"));
        else
            add(QStringLiteral("web and chat addresses beyond the book's fields"));
    }
    // Asked of every card listed: each term's column with a width, looked up once. The card's terms are walked as
    // held, and the longer ones named in the list's order.
    static const QHash<QString, std::pair<qsizetype, const Column*>> widthOfTerm = [] {
        QHash<QString, std::pair<qsizetype, const Column*>> out;
        const QStringList& keys = contacts::termKeys();
        for (qsizetype i = 0; i < keys.size(); ++i) {
            // FULLNAME is passed over, so its length is not checked here. Terms without a column,
            // and columns of width 0 such as dates and the body, have no limit to exceed and stay
            // out of the table as well.
            const Column* column = keys.at(i) == "FULLNAME"_L1 ? nullptr : columnOfField(keys.at(i));
            if (column && column->width > 0)
                out.insert(keys.at(i), {i, column});
        }
        return out;
    }();
    // A value no longer than the narrowest of these columns is longer than none: most are not looked up.
    static const qsizetype narrowest = [] {
        // Starts at the largest number, so that with no width in the table every value counts as
        // short enough. It reads widthOfTerm, which must therefore be declared before it.
        qsizetype width = std::numeric_limits<qsizetype>::max();
        for (const auto& [number, column] : widthOfTerm)
            width = std::min<qsizetype>(width, column->width);
        return width;
    }();
    QVarLengthArray<std::pair<qsizetype, const Column*>, 8> longer;
    for (auto it = reading.terms.cbegin(); it != reading.terms.cend(); ++it) {
        // With a narrowest column of 10, a value of 8 units fits wherever it goes, and the hash is
        // not asked.
        if (it.value().size() <= narrowest)
            continue;
        const auto found = widthOfTerm.constFind(it.key());
        // The cheap test by units comes first; only a value that fails it has its characters
        // counted. A letter outside the basic plane takes two units, so 11 units with one such
        // letter are at most 10 characters and still fit a width of 10.
        if (found != widthOfTerm.cend() && it.value().size() > found->second->width &&
            platform::characterCount(it.value()) > found->second->width)
            longer.append(*found);
    }
    std::sort(longer.begin(), longer.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The header in small letters names the field: "job title longer than the book keeps".
    for (const auto& [number, column] : longer)
        add(QStringLiteral("%1 longer than the book keeps").arg(QString::fromLatin1(column->header).toLower()));
    return words;
}

// Reads the whole card for one value. For several values of a card make one CardValues and ask it.
QString cardValue(const VCard& card, const QString& property)
{
    return CardValues(card).value(property);
}

// The three forms pass from one to the next: this one reads the card, the second makes the text of
// the modification time, the third writes the cells. A caller that already has one of these passes
// it in and it is not made again.
QStringList contactCells(const platform::pim::StoredContact& contact, const RuleSettings& settings)
{
    return contactCells(contact, CardValues(contact.card), settings);
}

QStringList contactCells(const platform::pim::StoredContact& contact, const CardValues& values,
                         const RuleSettings& settings)
{
    return contactCells(
        contact, values, settings,
        platform::pim::modificationText(platform::pim::contactModified(contact), settings.shortDateFormat));
}

QStringList contactCells(const platform::pim::StoredContact& contact, const CardValues& values,
                         const RuleSettings& settings, const QString& modifiedText)
{
    // These arrays and `stored` share the column's index, so each cell takes its property, kind
    // and stored value from the same place in all three.
    const std::array<QString, kColumnCount>& properties = columnProperties();
    const std::array<int, kColumnCount>& derivedNames = columnDerivedNames();
    const std::array<QString, kColumnCount> stored = values.storedValues();
    QStringList cells;
    // The columns, then whether the card names a company, its contact person and its own full name; room for the
    // cells a preview adds after them. Each is written in its place.
    cells.reserve(kColumnCount + 6);
    // The three cells after the columns are written by number at the end, so they must exist by
    // now. The reserved room leaves three more to be appended without moving the list.
    cells.resize(kColumnCount + 3);
    // The pointer holds only while `cells` is neither resized nor copied; reading it with value()
    // is harmless, as that does not detach the list.
    QString* const out = cells.data();
    const VCard& card = contact.card;
    const bool organisation = namesCompany(card);
    // In index order: the file-as cell reads cells 0, 1, 2, 4, 23 and 26, which have to be written
    // by then.
    for (const Column& column : kColumns) {
        const auto i = static_cast<std::size_t>(column.index);
        const QString& property = properties[i];
        const int derived = derivedNames[i];
        QString& cell = out[i];
        switch (column.rule) {
        case TextRule::Date:
            // A value that cannot be read as a date leaves the cell empty; the raw text is not
            // shown in its place.
            cell = dateCell(
                cardDate(derived == CardValues::kStoredName ? stored[i] : values.upperValue(property, derived)),
                settings.shortDateFormat);
            break;
        case TextRule::DateTime: {
            // The modification time comes in as finished text and only needs the cut. The other
            // time column is read from the card's own mark of its creation and stays empty without
            // one.
            if (column.index == kModifiedColumn) {
                cell = modifiedText.left(column.width);
                break;
            }
            const std::optional<QDateTime> when =
                platform::pim::readCardTime(card.text(QStringLiteral("X-ZELTO-CREATED")));
            cell = (when ? platform::pim::modificationText(*when, settings.shortDateFormat).left(column.width)
                         : QString());
            break;
        }
        case TextRule::Gender:
            // Asks the card directly and not `stored`, since genderNumber also looks at X-GENDER
            // and reduces the text to its first letter.
            cell = genderCell(genderNumber(card));
            break;
        default:
            // A card without a file-as of its own files as a name typed here would.
            if (column.index == kFileAsColumn && !values.givesFileAs()) {
                // Built from the cells and not from the card, so the name follows the cut and
                // cased texts the row shows. If no sort name comes out, the code goes on to the
                // derived FILEAS value below.
                const contacts::NameBoxes named =
                    rowNames(cells, businessRow(cells.value(23), cells.value(2), cells.value(26), organisation),
                             settings.upperCase);
                if (!named.sortName.trimmed().isEmpty()) {
                    cell = textCell(column, named.sortName, settings.upperCase);
                    break;
                }
            }
            // The entry ID belongs to the stored contact and overrides whatever the card has under
            // that name. The other cells take the stored value or the derived name.
            const QString value = column.index == kEntryIdColumn       ? contact.entryId
                                  : derived == CardValues::kStoredName ? stored[i]
                                                                       : values.upperValue(property, derived);
            // Most cells are a value that fits its column as it is (textCell's cut of it).
            if (column.rule == TextRule::Cut && (column.width <= 0 || value.size() <= column.width))
                cell = value;
            else
                cell = textCell(column, value, settings.upperCase);
            break;
        }
    }
    static const QString contactPerson = QStringLiteral("CONTACT");
    static const QString ownFullName = QString::fromLatin1(contacts::kOwnFullName);
    out[kKindCell] = organisation ? QStringLiteral("org") : QString();
    // CONTACT is not a property of any column, so it is missing from `stored` and is asked for
    // here, loose values included.
    out[kContactPersonCell] = values.upperValue(contactPerson);
    // The full name the card's book keeps in its own form, while it still names the card's person; the cell is
    // there, empty, without one, so the cells after it keep their numbers.
    QString own;
    // Runs after the loop because it needs the finished name cells. The person flag comes from the
    // same businessRow question as for the file-as name, and the two must stay alike, or one row
    // would be a person in one cell and a company in the other.
    if (const QString carried = card.text(ownFullName); !carried.isEmpty())
        own = contacts::ownFullName({cells.value(4),
                                     cells.value(2),
                                     cells.value(0),
                                     cells.value(1),
                                     !businessRow(cells.value(23), cells.value(2), cells.value(26), organisation),
                                     {},
                                     {},
                                     carried});
    out[kOwnFullNameCell] = own;
    return cells;
}

} // namespace exchange::outlook
