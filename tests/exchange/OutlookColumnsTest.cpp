#include "exchange/OutlookColumns.h"

#include "platform/VbRuntime.h"
#include "platform/pim/PimStore.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

namespace ol = exchange::outlook;

TEST(OutlookColumnsTest, OneTableServesBothPreviews)
{
    const auto columns = ol::columns();
    ASSERT_EQ(columns.size(), 108u);
    for (int i = 0; i < 108; ++i) {
        const ol::Column& c = columns[static_cast<std::size_t>(i)];
        EXPECT_EQ(c.index, i);
        // The import preview's widths, then the export preview's.
        const int importWidth = (i == 0 || i == 4) ? 2500 : i == 1 ? 1500 : i == 3 ? 1100 : i == 107 ? 5000 : 2300;
        const int exportWidth = (i == 0 || i == 1) ? 1500 : i == 3 ? 1000 : i == 4 ? 2000 : i == 107 ? 5000 : 2300;
        EXPECT_EQ(c.importWidth, importWidth) << i;
        EXPECT_EQ(c.exportWidth, exportWidth) << i;
    }
    const std::pair<int, const char*> headers[] = {{0, "FIRST NAME"},
                                                   {14, "BUS POSCODE"},
                                                   {22, "CARE PHONE"},
                                                   {30, "PC NETWORK NAME"},
                                                   {46, "GENDER"},
                                                   {62, "ISDN"},
                                                   {71, "LAST MODIFICATION TIME"},
                                                   {81, "MOBILE PHONE NUM"},
                                                   {106, "WEB PAGE"},
                                                   {107, "ENTRY ID"}};
    for (const auto& [index, header] : headers)
        EXPECT_STREQ(columns[static_cast<std::size_t>(index)].header, header);
    EXPECT_STREQ(ol::idColumn().header, "ZELTO ID#");
    EXPECT_EQ(ol::idColumn().exportWidth, 1000);
    // The export sends exactly the columns its Part names, by the contact book's field names.
    int sent = 0;
    for (const ol::Column& c : columns)
        sent += c.exported ? 1 : 0;
    EXPECT_EQ(sent, 79);
    EXPECT_FALSE(columns[83].exported); // NETMEETING SERVER
    EXPECT_TRUE(columns[81].exported);
    EXPECT_EQ(ol::columnOfField(QStringLiteral("fullname"))->index, 44);
    EXPECT_EQ(ol::columnOfField(QStringLiteral("ENTRYID"))->index, 107);
}

TEST(OutlookColumnsTest, TextRules)
{
    const auto col = [](int i) -> const ol::Column& { return ol::columns()[static_cast<std::size_t>(i)]; };
    const QString spaced = QString(30, u' ') + QString(90, u'a'); // 120 characters, blanks first
    struct Case
    {
        int column;
        QString value;
        bool upper;
        QString cell;
    };
    const Case cases[] = {
        // Column 0 is cut before it is trimmed, so fewer than 100 remain; column 1 is trimmed first.
        {0, spaced, false, QString(70, u'a')},
        {1, spaced, false, QString(90, u'a')},
        {1, QString(20, u' ') + QString(110, u'b'), false, QString(100, u'b')},
        {0, QStringLiteral(" d'Arcy "), false, QStringLiteral("d`Arcy")},
        {2, QStringLiteral("o'brien"), false, QStringLiteral("O`Brien")},
        {2, QStringLiteral("o'brien"), true, QStringLiteral("O`BRIEN")},
        {4, QStringLiteral("acme widgets"), false, QStringLiteral("Acme Widgets")},
        {3, QStringLiteral("Professor Emeritus"), false, QStringLiteral("Professor ")},
        {35, QString(80, u'm'), false, QString(75, u'm')},
        {107, QString(120, u'u'), false, QString(100, u'u')},
        {9, QString(5000, u'n'), false, QString(5000, u'n')},
        {23, QStringLiteral("it's"), false, QStringLiteral("it's")}, // other columns keep apostrophes
    };
    for (const Case& c : cases)
        EXPECT_EQ(ol::textCell(col(c.column), c.value, c.upper), c.cell) << c.column << " " << c.value.toStdString();
}

TEST(OutlookColumnsTest, DatesAndGender)
{
    const QString dmy = QStringLiteral("dd/mm/yyyy");
    EXPECT_EQ(ol::dateCell(QDateTime(QDate(1900, 1, 1), QTime(0, 0)), dmy), QString());
    EXPECT_EQ(ol::dateCell(QDateTime(QDate(4501, 1, 1), QTime(0, 0)), dmy), QString());
    EXPECT_EQ(ol::dateCell(QDateTime(QDate(1900, 1, 1), QTime(9, 30)), dmy), QStringLiteral("01/01/1900 09:30:00"));
    EXPECT_EQ(ol::dateCell(QDateTime(QDate(1970, 4, 3), QTime(0, 0)), dmy), QStringLiteral("03/04/1970"));
    EXPECT_EQ(ol::dateCell(QDateTime(QDate(1970, 4, 3), QTime(0, 0)), QStringLiteral("mm/dd/yyyy")),
              QStringLiteral("04/03/1970"));
    EXPECT_EQ(ol::dateCell(std::nullopt, dmy), QString());
    EXPECT_EQ(ol::genderCell(1), QStringLiteral("FEMALE"));
    EXPECT_EQ(ol::genderCell(2), QStringLiteral("MALE"));
    EXPECT_EQ(ol::genderCell(0), QString());

    // One text of a modification time, read back to the same second.
    const QDateTime when(QDate(2026, 12, 13), QTime(18, 45, 7), Qt::UTC);
    const QString text = platform::pim::modificationText(when, dmy);
    EXPECT_LE(text.size(), 22);
    EXPECT_EQ(text, vb::Format(when.toLocalTime(), QStringLiteral("dd/mm/yyyy hh:nn:ss")));
    EXPECT_EQ(platform::pim::readModificationText(text, dmy)->toUTC(), when);
    EXPECT_FALSE(platform::pim::readModificationText(QStringLiteral("soon"), dmy));

    // Entry ids compare on their first 100 characters, letter case aside; an empty one is no key.
    const QString longId = QString(100, u'x') + QStringLiteral("-tail");
    EXPECT_EQ(ol::entryKey(longId), ol::entryKey(QString(100, u'X')));
    EXPECT_TRUE(ol::entryKey({}).isEmpty());
}

// The names a card does not store are made of its name parts and company: blank parts drop out with their
// separator, and a preview row shows each in its column.
// Numbers, mail addresses and addresses of other address books go by their types in any letter case (a Kelvin
// sign is a k in small letters); types the book does not know (another book's "x-...") are passed over.
TEST(OutlookColumnsTest, LooseValuesGoByTheirTypes)
{
    struct Case
    {
        const char* line;
        const char* property;
        const char* value; // of the property; "" for none
    };
    const Case cases[] = {
        {"TEL;TYPE=CELL:1", "MobileTelephoneNumber", "1"},
        {"TEL;TYPE=wor\u212A:1", "BusinessTelephoneNumber", "1"},
        {"TEL;TYPE=X-custom,cell:1", "MobileTelephoneNumber", "1"},
        {"TEL;TYPE=fax:1", "OtherFaxNumber", "1"},
        {"TEL;TYPE=Home;TYPE=FAX:1", "HomeFaxNumber", "1"},
        {"TEL:tel:1", "OtherTelephoneNumber", "1"},
        {"ADR;TYPE=postal,dom:;;1;;;;", "MailingAddressStreet", "1"},
        {"ADR;TYPE=İntl:;;1;;;;", "OtherAddressStreet", "1"},
        {"ADR;TYPE=x-work:;;1;;;;", "BusinessAddressStreet", ""},
        {"ADR;TYPE=x-work:;;1;;;;", "OtherAddressStreet", "1"},
        {"URL;TYPE=blog:1", "Webpage", "1"},
        {"URL:1", "Webpage", "1"},
        {"EMAIL;TYPE=X-1:1", "Email1Address", "1"},
        {"EMAIL;TYPE=home:1", "Email1Address", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QList<platform::pim::VCard> cards = platform::pim::readVCards(
            QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B;;;\r\n") + c.line + "\r\nEND:VCARD\r\n");
        ASSERT_EQ(cards.size(), 1);
        EXPECT_EQ(ol::cardValue(cards.front(), QString::fromLatin1(c.property)), QString::fromUtf8(c.value));
    }
}

TEST(OutlookColumnsTest, DerivedNames)
{
    const auto cardOf = [](const char* lines) {
        return platform::pim::readVCards(QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\n") + lines + "END:VCARD\r\n")
            .value(0);
    };
    struct Case
    {
        const char* lines;
        std::vector<std::pair<const char*, const char*>> names;
    };
    const Case cases[] = {
        {"N:Smith;Ann;;;Jr\r\nORG:Acme\r\n",
         {{"FileAs", "Smith, Ann"},
          {"FullName", "Ann Smith"},
          {"CompanyAndFullName", "Acme (Ann Smith)"},
          {"FullNameAndCompany", "Ann Smith (Acme)"},
          {"LastNameAndFirstName", "Smith, Ann"},
          {"LastFirstAndSuffix", "Smith, Ann Jr"},
          {"LastFirstNoSpace", "SmithAnn"},
          {"LastFirstNoSpaceAndSuffix", "SmithAnn Jr"},
          {"LastFirstSpaceOnly", "Smith Ann"},
          {"LastFirstNoSpaceCompany", "SmithAnn Acme"},
          {"LastFirstSpaceOnlyCompany", "Smith Ann Acme"},
          {"CompanyLastFirstNoSpace", "Acme SmithAnn"},
          {"CompanyLastFirstSpaceOnly", "Acme Smith Ann"}}},
        {"N:Smith;;;; \r\nX-FILE-AS:Smith (home)\r\n",
         {{"FileAs", "Smith (home)"},
          {"FullName", "Smith"},
          {"CompanyAndFullName", "Smith"},
          {"LastFirstAndSuffix", "Smith"},
          {"LastFirstSpaceOnlyCompany", "Smith"},
          {"CompanyLastFirstNoSpace", "Smith"}}},
        {"ORG:Acme\r\n",
         {{"FileAs", "Acme"},
          {"FullName", ""},
          {"CompanyAndFullName", "Acme"},
          {"LastNameAndFirstName", ""},
          {"LastFirstNoSpaceCompany", "Acme"},
          {"CompanyLastFirstSpaceOnly", "Acme"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const platform::pim::StoredContact contact{QStringLiteral("a.vcf"), QStringLiteral("a"), cardOf(c.lines)};
        for (const auto& [property, expected] : c.names)
            EXPECT_EQ(ol::cardValue(contact.card, QString::fromLatin1(property)), QString::fromUtf8(expected))
                << property;
        // Every text column of a row holds what its property reads as.
        const QStringList cells = ol::contactCells(contact, {QStringLiteral("dd/mm/yyyy"), false});
        for (const ol::Column& column : ol::columns()) {
            if (column.rule != ol::TextRule::Cut || column.index == ol::kEntryIdColumn)
                continue;
            EXPECT_EQ(cells.at(column.index),
                      ol::textCell(column, ol::cardValue(contact.card, QString::fromLatin1(column.property)), false))
                << column.property;
        }
    }
}

TEST(OutlookColumnsTest, APersonNamedByFormattedNameAloneKeepsTheName)
{
    struct Case
    {
        const char* lines;
        const char* first; // cells 0, 2 and 41 with the upper-case setting off
        const char* last;
        const char* fileAs;
    };
    const Case cases[] = {
        {"FN:Frank Dawson\r\nORG:Lotus\r\n", "Frank", "Dawson", "Dawson, Frank"},
        {"FN:Frank Dawson\r\nN:;;;;\r\nORG:Lotus\r\n", "Frank", "Dawson", "Dawson, Frank"},
        {"FN:Seán O'Brien\r\n", "Seán", "O`Brien", "O`Brien, Seán"},
        {"FN:Ingrid Maria Müller\r\nORG:Škoda\r\n", "Ingrid Maria", "Müller", "Müller, Ingrid Maria"},
        {"FN:山田 太郎\r\nORG:山田商店\r\n", "太郎", "山田", "山田, 太郎"},
        {"FN:Даль\r\nORG:Lotus\r\n", "", "Даль", "Даль"},
        // The company's own card: FN is the company's name, or the card says so.
        {"FN:Lotus\r\nORG:Lotus\r\n", "", "", "Lotus"},
        {"FN:Lotus Development\r\nORG:Lotus\r\nKIND:org\r\n", "", "", "Lotus"},
        {"FN:Lotus Development\r\nORG:Lotus\r\nX-ABShowAs:COMPANY\r\n", "", "", "Lotus"},
        // Name parts given: FN is not read for them.
        {"FN:Dr Frank Dawson\r\nN:Dawson;Frank;;Dr;\r\n", "Frank", "Dawson", "Dawson, Frank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const platform::pim::StoredContact contact{
            QStringLiteral("a.vcf"), QStringLiteral("a"),
            platform::pim::readVCards(QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\n") + c.lines + "END:VCARD\r\n")
                .value(0)};
        const QStringList cells = ol::contactCells(contact, {QStringLiteral("dd/mm/yyyy"), false});
        EXPECT_EQ(cells.at(0), QString::fromUtf8(c.first));
        EXPECT_EQ(cells.at(2), QString::fromUtf8(c.last));
        EXPECT_EQ(cells.at(41), QString::fromUtf8(c.fileAs));
    }
}

} // namespace

// A card's terms carried in the list's cell come back each under its own key: every term at once, each with a value
// of its own, and each alone; a value holding the cell's pair separator loses only that character.
TEST(OutlookColumnsTest, EveryTermComesBackFromTheCellUnderItsOwnKey)
{
    contacts::CardTerms all;
    for (const QString& key : contacts::termKeys())
        all.insert(key, QStringLiteral("value of ") + key.toLower());
    const contacts::CardTerms back = ol::termsOfCell(ol::termsCellText(all));
    EXPECT_EQ(back, all);
    for (const QString& key : contacts::termKeys()) {
        const contacts::CardTerms one = ol::termsOfCell(ol::termsCellText({{key, QStringLiteral("a\x1e"
                                                                                                "b\nc")}}));
        ASSERT_EQ(one.size(), contacts::termKeys().size()) << key.toStdString();
        for (auto it = one.cbegin(); it != one.cend(); ++it)
            EXPECT_EQ(it.value(), it.key() == key ? QStringLiteral("ab\nc") : QString()) << it.key().toStdString();
    }
}
