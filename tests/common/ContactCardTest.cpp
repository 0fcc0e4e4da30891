#include "common/ContactCard.h"

#include "data/Globals.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using platform::pim::PimStore;
using platform::pim::VCard;

const QDateTime kNow(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);

// Every mapped field with a value of its own name, so a swap between two fields shows.
QHash<QString, QString> fullContact()
{
    QHash<QString, QString> c;
    for (const char* f : {"FirstName",
                          "MiddleName",
                          "LastName",
                          "GovernmentIDNumber",
                          "Home2TelephoneNumber",
                          "HomeAddressCity",
                          "HomeAddressCountry",
                          "HomeAddressPostalCode",
                          "HomeAddressPostOfficeBox",
                          "HomeAddressState",
                          "HomeAddressStreet",
                          "HomeFaxNumber",
                          "HomeTelephoneNumber",
                          "CompanyName",
                          "Business2TelephoneNumber",
                          "BusinessAddressCity",
                          "BusinessAddressCountry",
                          "BusinessAddressPostalCode",
                          "BusinessAddressPostOfficeBox",
                          "BusinessAddressState",
                          "BusinessAddressStreet",
                          "Webpage",
                          "BusinessTelephoneNumber",
                          "AssistantName",
                          "AssistantTelephoneNumber",
                          "CallbackTelephoneNumber",
                          "CarTelephoneNumber",
                          "Children",
                          "Department",
                          "Email1Address",
                          "Email1DisplayName",
                          "Email2Address",
                          "Email2DisplayName",
                          "Email3Address",
                          "Email3DisplayName",
                          "SORTNAME",
                          "FTPSite",
                          "Title",
                          "Hobby",
                          "ISDNNumber",
                          "JobTitle",
                          "Language",
                          "MailingAddressCity",
                          "MailingAddressCountry",
                          "MailingAddressPostalCode",
                          "MailingAddressPostOfficeBox",
                          "MailingAddressState",
                          "MailingAddressStreet",
                          "ManagerName",
                          "MobileTelephoneNumber",
                          "NickName",
                          "OfficeLocation",
                          "OtherAddressCity",
                          "OtherAddressCountry",
                          "OtherAddressPostalCode",
                          "OtherAddressPostOfficeBox",
                          "OtherAddressState",
                          "OtherAddressStreet",
                          "OtherFaxNumber",
                          "OtherTelephoneNumber",
                          "PagerNumber",
                          "PersonalHomePage",
                          "PrimaryTelephoneNumber",
                          "Profession",
                          "RadioTelephoneNumber",
                          "Spouse",
                          "TelexNumber"})
        c.insert(QString::fromLatin1(f), QStringLiteral("v-%1; with, \"marks\"").arg(QLatin1String(f)));
    return c;
}

contacts::ContactFieldText fieldsOf(const QHash<QString, QString>& c)
{
    return [c](const QString& f) { return c.value(f); };
}

class ContactCardTest : public testsupport::TempHomeTest
{
protected:
    QString storeRoot() const { return homeFile("store"); }
};

TEST_F(ContactCardTest, EveryMappedFieldIsReadBackByTheStore)
{
    PimStore store(storeRoot());
    QDir().mkpath(storeRoot() + "/Contacts");
    const QHash<QString, QString> contact = fullContact();
    QString error;
    const auto link = contacts::UpdateOutlookContact(store, {}, fieldsOf(contact), "dd/mm/yyyy", &error, kNow);
    ASSERT_TRUE(link) << error.toStdString();
    PimStore reread(storeRoot());
    const auto stored = reread.findContact(link->entryId);
    ASSERT_TRUE(stored);
    for (auto it = contact.cbegin(); it != contact.cend(); ++it)
        EXPECT_EQ(contacts::cardField(stored->card, it.key()), it.value()) << it.key().toStdString();
    // Without a full name the card names the person by the parts.
    EXPECT_EQ(stored->card.text("FN"),
              contact.value("FirstName") + u' ' + contact.value("MiddleName") + u' ' + contact.value("LastName"));
}

TEST_F(ContactCardTest, CreateThenUpdateOneUidAndAMovedCardIsRelinked)
{
    PimStore store(storeRoot());
    QDir().mkpath(storeRoot() + "/Contacts");
    QHash<QString, QString> contact{{"LastName", "LANE"}, {"FirstName", "Kim"}, {"HomeTelephoneNumber", "111"}};
    const auto first = contacts::UpdateOutlookContact(store, {}, fieldsOf(contact), {}, nullptr, kNow);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->modified,
              platform::pim::modificationText(kNow, data::appGlobals().ShortDateFormat)); // what the import compares
    contact["HomeTelephoneNumber"] = QString(); // an empty box clears the property
    contact["MobileTelephoneNumber"] = "0400";
    const auto second = contacts::UpdateOutlookContact(store, first->entryId, fieldsOf(contact), {}, nullptr, kNow);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->entryId, first->entryId);
    PimStore reread(storeRoot());
    ASSERT_EQ(reread.listContacts().size(), 1);
    EXPECT_EQ(contacts::cardField(reread.listContacts()[0].card, "HomeTelephoneNumber"), "");
    EXPECT_EQ(contacts::cardField(reread.listContacts()[0].card, "MobileTelephoneNumber"), "0400");

    // Moved to another folder: a new card in the default folder takes the link; the moved one stays.
    QDir().mkpath(storeRoot() + "/Family");
    const QString file = first->entryId + ".vcf";
    ASSERT_TRUE(QFile::rename(storeRoot() + "/Contacts/" + file, storeRoot() + "/Family/" + file));
    const auto third = contacts::UpdateOutlookContact(store, first->entryId, fieldsOf(contact), {}, nullptr, kNow);
    ASSERT_TRUE(third);
    EXPECT_NE(third->entryId, first->entryId);
    PimStore again(storeRoot());
    EXPECT_EQ(again.listContacts().size(), 2);
    EXPECT_TRUE(QFile::exists(storeRoot() + "/Family/" + file));
}

TEST_F(ContactCardTest, AStoreThatIsNotSetUpFails)
{
    PimStore store(homeFile("missing"));
    QString error;
    EXPECT_FALSE(contacts::UpdateOutlookContact(store, {}, fieldsOf({}), {}, &error, kNow));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ContactCardRulesTest, BirthdayRule)
{
    struct Case
    {
        const char* present; // BDAY on the card; "" none
        const char* box;
        const char* expected;
    };
    const Case cases[] = {
        {"1900-01-01", "", ""},           {"1900-01-01", "01/01/1900", ""},
        {"1985-04-03", "", "1985-04-03"}, {"1985-04-03", "01/01/4501", "1985-04-03"},
        {"", "03/04/1985", "1985-04-03"}, {"1970-01-01", "03/04/1985", "1985-04-03"},
        {"", "01/01/1900", ""},           {"", "not a date", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.present) + " / " + c.box);
        VCard card;
        if (*c.present)
            card.set(platform::pim::Property::fromText("BDAY", c.present));
        contacts::contactToCard(
            card, [&c](const QString& f) { return f == "Birthday" ? QString(c.box) : QString(); }, "dd/mm/yyyy");
        EXPECT_EQ(card.text("BDAY"), c.expected);
    }
}

// The card names the person as people write the name, whatever capitals and sort forms the book keeps: the card's
// own spelling while it is the same name, else the book's capitals turned into a name's usual case.
TEST(ContactCardRulesTest, TheCardKeepsTheNameAsPeopleWriteIt)
{
    struct Case
    {
        const char* card;             // the card's lines before the save; "" a new card
        QHash<QString, QString> book; // LastName, FirstName, MiddleName, Title, CompanyName, Fullname
        const char* fn;
        const char* family;
        const char* org;
    };
    const Case cases[] = {
        {"",
         {{"LastName", "O'BRIEN"}, {"FirstName", "Seán"}, {"Fullname", "O'BRIEN, Seán"}, {"CompanyName", "LOTUS"}},
         "Seán O'Brien",
         "O'Brien",
         "LOTUS"}, // a company's own spelling cannot be told from capitals: the book's stands
        {"FN:Seán O'Brien\r\nORG:Lotus Development\r\n",
         {{"LastName", "O'BRIEN"}, {"FirstName", "Seán"}, {"CompanyName", "LOTUS DEVELOPMENT"}},
         "Seán O'Brien",
         "O'Brien",
         "Lotus Development"},
        {"",
         {{"LastName", "MÜLLER"}, {"FirstName", "Ingrid"}, {"Fullname", "MÜLLER, Ingrid"}},
         "Ingrid Müller",
         "Müller",
         ""},
        {"",
         {{"LastName", "ДАЛЬ"}, {"FirstName", "Владимир"}, {"MiddleName", "Иванович"}},
         "Владимир Иванович Даль",
         "Даль",
         ""},
        {"", {{"LastName", "山田"}, {"FirstName", "太郎"}, {"Fullname", "山田, 太郎"}}, "山田 太郎", "山田", ""},
        // The book's full name in its sort form is not what a phone shows: the parts make the name.
        {"", {{"LastName", "山田"}, {"FirstName", "太郎"}, {"Fullname", "YAMADA, 太郎"}}, "山田 太郎", "山田", ""},
        // One style for every name in capitals, a letter without a capital of its own among them.
        {"", {{"LastName", "WEIß"}, {"FirstName", "Anna"}, {"Fullname", "WEIß, Anna"}}, "Anna Weiß", "Weiß", ""},
        // A business: its name in the surname and the company.
        {"",
         {{"LastName", "ŠKODA AUTO"}, {"CompanyName", "ŠKODA AUTO"}, {"Fullname", "ŠKODA AUTO"}},
         "Škoda Auto",
         "Škoda Auto",
         "ŠKODA AUTO"},
        // What was typed before the book put it in capitals is the card's; never a third spelling.
        {"",
         {{"LastName", "MÜLLER"},
          {"FirstName", "Jo"},
          {"CompanyName", "MÜLLER GMBH"},
          {"TypedCompanyName", "Müller GmbH"},
          {"TypedLastName", "von Müller"}},
         "Jo Müller",
         "Müller",
         "Müller GmbH"},
        {"",
         {{"LastName", "MÜLLER"}, {"FirstName", "Jo"}, {"CompanyName", "MÜLLER GMBH"}, {"TypedLastName", "Müller"}},
         "Jo Müller",
         "Müller",
         "MÜLLER GMBH"},
        // The card's spelling holds where the book lost it; without a card the book's proper case stands.
        {"N:de Vries;Fiona;;;\r\nFN:Fiona de Vries\r\nORG:IBM\r\n",
         {{"LastName", "DE VRIES"}, {"FirstName", "Fiona"}, {"CompanyName", "IBM"}},
         "Fiona de Vries",
         "de Vries",
         "IBM"},
        {"",
         {{"LastName", "DE VRIES"}, {"FirstName", "Fiona"}, {"CompanyName", "IBM"}},
         "Fiona De Vries",
         "De Vries",
         "IBM"},
        // Typed in the book's proper case, not capitals: as it stands.
        {"", {{"LastName", "van der Berg"}, {"FirstName", "Anna"}}, "Anna van der Berg", "van der Berg", ""},
        // FN with a title, or in another order, still names the same person; a changed surname makes a new FN.
        {"N:Dawson;Frank;;Dr.;\r\nFN:Dr. Frank Dawson\r\n",
         {{"LastName", "DAWSON"}, {"FirstName", "Frank"}, {"Title", "Dr."}},
         "Dr. Frank Dawson",
         "Dawson",
         ""},
        {"N:Nagy;Ferenc;;;\r\nFN:Nagy Ferenc\r\n",
         {{"LastName", "NAGY"}, {"FirstName", "Ferenc"}},
         "Nagy Ferenc",
         "Nagy",
         ""},
        {"N:Smith;Ann;;;\r\nFN:Ann Smith\r\n",
         {{"LastName", "JONES"}, {"FirstName", "Ann"}, {"Fullname", "JONES, Ann"}},
         "Ann Jones",
         "Jones",
         ""},
        // A full name that says more than the parts is the book's own.
        {"", {{"FirstName", "Jo"}, {"Fullname", "Jo Bright"}}, "Jo Bright", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card + c.book.value("Fullname").toStdString() + c.book.value("LastName").toStdString());
        VCard card = platform::pim::readVCards(QByteArray("BEGIN:VCARD\r\n") + c.card + "END:VCARD\r\n").value(0);
        contacts::contactToCard(card, fieldsOf(c.book), "dd/mm/yyyy");
        EXPECT_EQ(card.text("FN"), QString::fromUtf8(c.fn));
        EXPECT_EQ(contacts::cardField(card, "LastName"), QString::fromUtf8(c.family));
        EXPECT_EQ(contacts::cardField(card, "FirstName"), c.book.value("FirstName"));
        EXPECT_EQ(contacts::cardField(card, "CompanyName"), QString::fromUtf8(c.org));
    }
}

// A number written onto a card replaces the one of the same types, however their case, order and spelling as
// "TYPE=a,b" or "TYPE=a;TYPE=b" differ; a number of other types stays.
TEST(ContactCardRulesTest, ANumberReplacesTheOneOfItsTypes)
{
    struct Case
    {
        const char* line; // the card's TEL line
        bool replaced;
    };
    const Case cases[] = {
        {"TEL;TYPE=home,voice:1", true},        {"TEL;TYPE=VOICE,HOME:1", true}, {"TEL;TYPE=voice;TYPE=Home:1", true},
        {"TEL;TYPE=\"home,voice\":1", true},    {"TEL;HOME;VOICE:1", true},      {"TEL;TYPE=home:1", false},
        {"TEL;TYPE=home,voice,voice:1", false}, {"TEL;TYPE=home,home:1", false}, {"TEL;TYPE=home,voice,x-1:1", false},
        {"TEL;TYPE=home,vOİce:1", false},       {"TEL;TYPE=home,:1", false},     {"TEL:1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        QList<VCard> cards =
            platform::pim::readVCards(QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\n") + c.line + "\r\nEND:VCARD\r\n");
        ASSERT_EQ(cards.size(), 1);
        VCard& card = cards.front();
        contacts::contactToCard(
            card, [](const QString& f) { return f == "HomeTelephoneNumber" ? QStringLiteral("2") : QString(); }, {});
        QStringList numbers;
        for (const platform::pim::Property* tel : card.all("TEL"))
            numbers << tel->text();
        EXPECT_EQ(numbers, c.replaced ? QStringList{"2"} : (QStringList{"1", "2"}));
    }
}

// A property reaches the field of its name and types in any letter case, order, quoting or older form; other
// types reach none, but a property of one field reads past types it has no use for.
TEST(ContactCardRulesTest, APropertyIsReadIntoTheFieldOfItsTypes)
{
    struct Case
    {
        const char* line;
        const char* field; // the one field that gets a value; "" for none
    };
    const Case cases[] = {
        {"TEL;TYPE=home,voice:1", "HOMETELEPHONENUMBER"},
        {"TEL;TYPE=VOICE,HOME:1", "HOMETELEPHONENUMBER"},
        {"TEL;TYPE=voice;TYPE=Home:1", "HOMETELEPHONENUMBER"},
        {"TEL;TYPE=\"work,voice\":1", "BUSINESSTELEPHONENUMBER"},
        {"TEL;WORK;FAX:1", "BUSINESSFAXNUMBER"},
        {"TEL;TYPE=x-other,fax:1", "OTHERFAXNUMBER"},
        {"TEL;PREF=1;TYPE=cell:1", "MOBILETELEPHONENUMBER"},
        {"TEL;TYPE=WOR\u212A,voice:1", "BUSINESSTELEPHONENUMBER"}, // the Kelvin sign is a k in small letters
        {"TEL;TYPE=home,vOİce:1", ""},
        {"TEL;TYPE=home,:1", ""},
        {"TEL;TYPE=home,home:1", ""},
        {"NICKNAME;LANGUAGE=de:1", "NICKNAME"},
        {"NICKNAME;TYPE=work:1", "NICKNAME"},
        {"N;TYPE=work:1;;;;", "LASTNAME"},
        {"ADR;TYPE=WORK:;;1;;;;", "BUSINESSADDRESSSTREET"},
        {"ADR;TYPE=postal;X-LABEL=a:;;1;;;;", "MAILINGADDRESSSTREET"},
        {"ADR;TYPE=wor\u212A:;;1;;;;", "BUSINESSADDRESSSTREET"},
        {"ADR;TYPE=home,work:;;1;;;;", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QList<VCard> cards =
            platform::pim::readVCards(QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\n") + c.line + "\r\nEND:VCARD\r\n");
        ASSERT_EQ(cards.size(), 1);
        QStringList given;
        const QHash<QString, QString> fields = contacts::cardFields(cards.front());
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            if (!it.value().isEmpty())
                given << it.key() + u'=' + it.value();
        }
        EXPECT_EQ(given, *c.field ? QStringList{QString::fromLatin1(c.field) + QStringLiteral("=1")} : QStringList());
    }
}

// The categories a card carries, and the list after the category box changed: the program's placeholder for none is
// never a category of the card, and the other items of a list stay in their places.
TEST(ContactCardRulesTest, CategoriesOfTheCardAndOfTheListAfterTheBoxChanged)
{
    struct Case
    {
        const char* category;
        const char* categories;
        const char* carried;
    };
    for (const Case& c : {Case{"UnCategorised", "", ""}, Case{"UnCategorised", "Family;Golf", "Family,Golf"},
                          Case{"", "UnCategorised", ""}, Case{"Family", "UnCategorised,Family", "Family"},
                          Case{"Kid's friends", "Kid's friends,Škola", "Kid's friends,Škola"},
                          Case{"Work", "Family;Golf", "Work"}, Case{"golf", "Family;Golf", "Family,Golf"}}) {
        platform::pim::VCard card;
        contacts::contactToCard(
            card,
            [&c](const QString& f) {
                return f == u"Category"     ? QString::fromUtf8(c.category)
                       : f == u"Categories" ? QString::fromUtf8(c.categories)
                                            : QString();
            },
            {}, contacts::CardFields::All);
        EXPECT_EQ(contacts::categoryList(QString::fromUtf8(c.category), QString::fromUtf8(c.categories)).join(u','),
                  QString::fromUtf8(c.carried))
            << c.category << " / " << c.categories;
        EXPECT_EQ(card.text("CATEGORIES").replace(QStringLiteral("\\,"), QStringLiteral(",")),
                  QString::fromUtf8(c.carried))
            << c.category << " / " << c.categories;
    }

    struct Change
    {
        const char* categories;
        const char* before;
        const char* after;
        const char* list;
    };
    for (const Change& c :
         {Change{"Kid's friends,Škola", "Kid's friends", "Family", "Family,Škola"},
          Change{"Family;Golf", "family", "Work", "Work;Golf"}, Change{"Family,Golf", "Family", "Golf", "Golf"},
          Change{"Family,Golf", "Family", "", "Golf"}, Change{"Family,Golf", "Family", "UnCategorised", "Golf"},
          Change{"Golf", "Family", "Work", "Work"}, Change{"", "", "Work", "Work"},
          Change{"", "Family", "UnCategorised", ""}})
        EXPECT_EQ(contacts::categoriesAfterChange(QString::fromUtf8(c.categories), QString::fromUtf8(c.before),
                                                  QString::fromUtf8(c.after)),
                  QString::fromUtf8(c.list))
            << c.categories << " " << c.before << " -> " << c.after;
}

TEST(ContactCardRulesTest, GenderRule)
{
    for (const auto& [gender, code] : {std::pair{"male", "M"}, std::pair{"MALE", "M"}, std::pair{"Female", "F"},
                                       std::pair{"N/A", "U"}, std::pair{"", "U"}}) {
        VCard card;
        contacts::contactToCard(card, [g = gender](const QString& f) { return f == "Gender" ? QString(g) : QString(); },
                                {});
        EXPECT_EQ(card.text("GENDER"), code) << gender;
    }
}

TEST(ContactCardRulesTest, WebTextsOpenOnlyAsHttpAddresses)
{
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"http://x.com/a", "http://x.com/a"},
        {"HTTP://X", "HTTP://X"},
        {"www.x.com", "http://www.x.com"},
        {"WWW.X.COM", std::nullopt}, // no mark in the exact case
        {"x.com", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"//server/share", std::nullopt},
        {"javascript://x", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(contacts::webAddressToOpen(text), expected) << text;
}

} // namespace
