#include "platform/pim/VCard.h"

#include "support/TestPaths.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using platform::pim::Parameter;
using platform::pim::Property;
using platform::pim::VCard;

QByteArray fixture(const char* name)
{
    QFile file(testsupport::sourcePath(QStringLiteral(ZELTO_TEST_DATA "/")) + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

TEST(VCardTest, ACardWrittenByUsIsReadBackEqual)
{
    VCard card;
    card.properties = {
        Property::fromText("VERSION", "3.0"),
        Property::fromText("UID", "6a1f0c9e-1111-4c2b-9d3e-abcdefabcdef"),
        Property::fromComponents("N", {"O'Brien; Jr", "Séan", "", "Mr.", ""}),
        Property::fromText("FN", "Séan O'Brien; Jr"),
        Property::fromComponents("ORG", {"Harbour, Rope & Sail Ltd", "Rigging"}),
        Property::fromText("NOTE", "First line\r\nSecond line, with a comma\\backslash\n" + QString(120, u'ü')),
        Property::fromComponents("ADR", {"", "", "4 Mill Row", "Portwick", "", "PW2 9ZZ", "UK"}),
    };
    Property email = Property::fromText("EMAIL", "sean@example.org");
    email.parameters = {Parameter{"TYPE", {"INTERNET", "HOME"}}, Parameter{"X-LABEL", {"a:b;c"}}};
    email.group = "item2";
    card.properties.append(email);

    const QByteArray bytes = platform::pim::writeVCard(card);
    for (const QByteArray& line : bytes.split('\n')) {
        EXPECT_LE(line.size(), 76) << line.constData(); // 75 octets and the CR
        EXPECT_TRUE(QString::fromUtf8(line).toUtf8() == line) << "a character was cut by a fold";
    }
    EXPECT_TRUE(bytes.startsWith("BEGIN:VCARD\r\nVERSION:3.0\r\n"));
    EXPECT_TRUE(bytes.endsWith("END:VCARD\r\n"));

    const QList<VCard> read = platform::pim::readVCards(bytes);
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read.front(), card);
    EXPECT_EQ(read.front().first("n")->components(), (QStringList{"O'Brien; Jr", "Séan", "", "Mr.", ""}));
    EXPECT_EQ(read.front().text("NOTE"), "First line\nSecond line, with a comma\\backslash\n" + QString(120, u'ü'));
    EXPECT_EQ(read.front().first("EMAIL")->parameter("type"), (QStringList{"INTERNET", "HOME"}));
}

// A structured value splits at each ";" that no backslash escapes, and each part loses its escapes.
TEST(VCardTest, ComponentsSplitAtUnescapedSeparators)
{
    const std::pair<QString, QStringList> cases[] = {
        {"", {""}},
        {";", {"", ""}},
        {"a\\;b;c", {"a;b", "c"}},
        {"a\\\\;b", {"a\\", "b"}},
        {"a\\,b\\nc;;", {"a,b\nc", "", ""}},
        {"山田\\;;Škoda", {"山田;", "Škoda"}},
        {"end\\", {"end\\"}},
    };
    for (const auto& [value, parts] : cases) {
        SCOPED_TRACE(value.toStdString());
        EXPECT_EQ((Property{{}, "ADR", {}, value}.components()), parts);
    }
}

TEST(VCardTest, ACardOfAnotherAddressBookIsRead)
{
    const QList<VCard> cards = platform::pim::readVCards(fixture("other-address-book.vcf"));
    ASSERT_EQ(cards.size(), 2);
    const VCard& card = cards.front();
    EXPECT_EQ(card.version(), "4.0");
    EXPECT_EQ(card.uid(), "urn:uuid:3f1c2a44-9b1e-4d5e-8c1f-0a2b3c4d5e6f");
    EXPECT_EQ(card.formattedName(), "Margit Ostrander-Vale");
    EXPECT_EQ(card.first("N")->components(), (QStringList{"Ostrander-Vale", "Margit", "Ilse", "Dr.", ""}));
    const QList<const Property*> emails = card.all("EMAIL");
    ASSERT_EQ(emails.size(), 2);
    EXPECT_TRUE(emails[0]->hasType("HOME"));
    EXPECT_TRUE(emails[1]->hasType("work")); // a quoted list of types
    EXPECT_EQ(emails[1]->text(), "m.vale@firm.example");
    const Property* adr = card.first("ADR");
    ASSERT_NE(adr, nullptr);
    EXPECT_EQ(adr->components().at(3), "Portwick");
    EXPECT_EQ(adr->parameter("LABEL"), QStringList{"12 Quay Lane\\nPortwick"});
    EXPECT_EQ(card.first("URL")->group, "item1");
    EXPECT_EQ(card.text("NOTE"), "Met at the harbour festival, 2019.\nLikes sailing; hates rain.\nA long note that was "
                                 "folded by the address book onto a second line.");
    EXPECT_FALSE(card.isGroup());
    EXPECT_TRUE(cards[1].isGroup());
}

TEST(VCardTest, BrokenAndOldStyleInput)
{
    // LF line ends, a vCard 2.1 type list without "TYPE=", junk lines, and a card cut off at the end of the file.
    const QByteArray bytes = "junk before\nBEGIN:VCARD\nVERSION:2.1\nTEL;WORK;VOICE:555-0100\nno colon here\n"
                             ";:nameless\nFN:Cut Off\n";
    QString error;
    const QList<VCard> cards = platform::pim::readVCards(bytes, &error);
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0].properties.size(), 3);
    EXPECT_TRUE(cards[0].first("TEL")->hasType("WORK"));
    EXPECT_TRUE(cards[0].first("TEL")->hasType("voice"));
    EXPECT_EQ(cards[0].formattedName(), "Cut Off");

    for (const QByteArray& none :
         {QByteArray(), QByteArray("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"), QByteArray("\xff\xfe\x00garbage", 10)}) {
        error.clear();
        EXPECT_TRUE(platform::pim::readVCards(none, &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(VCardTest, ACardBegunInsideAnotherIsOneFaultyCard)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        QStringList names; // FN of the cards read
        qsizetype faulty;
    };
    QByteArray begins;
    while (begins.size() < 64 * 1024)
        begins += "BEGIN:VCARD\r\n";
    const QByteArray good = "BEGIN:VCARD\r\nFN:Ann\r\nEND:VCARD\r\n";
    const Case cases[] = {
        {"nothing but BEGIN lines", begins, {}, 1},
        {"BEGIN lines between two cards", good + begins + "END:VCARD\r\n" + good, {"Ann", "Ann"}, 1},
        {"a card inside a card, closed twice",
         good + "BEGIN:VCARD\r\nFN:Outer\r\nBEGIN:VCARD\r\nFN:Inner\r\nEND:VCARD\r\nEND:VCARD\r\n" + good,
         {"Ann", "Ann"},
         1},
        {"vCard 2.1's agent holds a card of its own",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Boss\r\nAGENT:\r\nBEGIN:VCARD\r\nFN:Aide\r\nEND:VCARD\r\n"
         "TEL:555\r\nEND:VCARD\r\n",
         {"Boss"},
         0},
    };
    for (const Case& c : cases) {
        qsizetype faulty = -1;
        QString error;
        const QList<VCard> cards = platform::pim::readVCards(c.bytes, &error, &faulty);
        QStringList names;
        for (const VCard& card : cards)
            names << card.formattedName();
        EXPECT_EQ(names, c.names) << c.what;
        EXPECT_EQ(faulty, c.faulty) << c.what;
        EXPECT_EQ(error.isEmpty(), !c.names.isEmpty()) << c.what;
    }
    // The agent's own lines are not the outer card's.
    const QList<VCard> boss = platform::pim::readVCards(cases[3].bytes);
    ASSERT_EQ(boss.size(), 1);
    EXPECT_EQ(boss[0].text("TEL"), "555");
    EXPECT_EQ(boss[0].first("AGENT"), nullptr);
}

TEST(VCardTest, LinesAreMeasuredOnceUnfolded)
{
    struct Case
    {
        QByteArray bytes;
        qsizetype limit;
        bool within;
    };
    const Case cases[] = {
        {"NOTE:12345\r\n", 10, true},                      // the line end does not count
        {"NOTE:123456\n", 10, false},                      // LF alone ends a line too
        {"NOTE:12\r\n 345\r\nFN:x\r\n", 10, true},         // a fold joins, its blank dropped
        {"NOTE:12\r\n 345\r\n\t6\r\nFN:x\r\n", 10, false}, // several folds add up
        {"NOTE:12345\r\nFN:123456\r\n", 10, true},         // lines apart are measured apart
        {" NOTE:1234\r\n", 10, true},                      // a leading blank on the first line is no fold
        {"", 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::pim::linesWithin(c.bytes, c.limit), c.within) << c.bytes.constData();
}

TEST(VCardTest, LinesOfEveryLineEndInOneFileKeepTheirPlaces)
{
    // Each unfolded line and the bytes it took in the file, where LF, CR LF, a lone CR and CR CR LF follow each other
    // in any order: an LF further on never hides the lone CRs before it.
    struct Case
    {
        QByteArray bytes;
        QList<QByteArray> lines;
        QList<std::pair<qsizetype, qsizetype>> spans;
    };
    const Case cases[] = {
        {"A:1\rB:2\nC:3\r\nD:4\r\r\nE:5\r\rF:6",
         {"A:1", "B:2", "C:3", "D:4", "E:5", "F:6"},
         {{0, 4}, {4, 8}, {8, 13}, {13, 19}, {19, 23}, {24, 27}}}, // CR CR alone: two line ends, an empty line
        {"A:1\nB:2\rC:3\rD:4\n", {"A:1", "B:2", "C:3", "D:4"}, {{0, 4}, {4, 8}, {8, 12}, {12, 16}}},
        {"N:Ab\r c\rX:1\n", {"N:Abc", "X:1"}, {{0, 8}, {8, 12}}}, // a fold after a lone CR
        {"N:A\r\n\tb\r\n c\nX:1", {"N:Abc", "X:1"}, {{0, 12}, {12, 15}}},
    };
    for (const Case& c : cases) {
        QByteArray storage;
        QList<platform::pim::LineSpan> spans;
        const QList<QByteArrayView> lines = platform::pim::unfoldLines(c.bytes, storage, spans);
        QList<QByteArray> texts;
        for (const QByteArrayView line : lines)
            texts << line.toByteArray();
        QList<std::pair<qsizetype, qsizetype>> places;
        for (const platform::pim::LineSpan& span : spans)
            places << std::pair(span.begin, span.end);
        EXPECT_EQ(texts, c.lines) << c.bytes.toHex().constData();
        EXPECT_EQ(places, c.spans) << c.bytes.toHex().constData();
        QByteArray again;
        EXPECT_EQ(platform::pim::unfoldLines(c.bytes, again), lines) << c.bytes.toHex().constData();
    }
}

TEST(VCardTest, AFileWithALineLongerThanTheCapIsRefused)
{
    // A photo as address books keep one (base64, folded at 75) reads whole; one line over the cap refuses the file.
    const QByteArray photo(3 * 1024 * 1024, 'A');
    QByteArray folded;
    platform::pim::appendLine(folded,
                              Property{{}, "PHOTO", {Parameter{"ENCODING", {"b"}}}, QString::fromLatin1(photo)});
    const QByteArray withPhoto = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Pia\r\n" + folded + "END:VCARD\r\n";
    const QList<VCard> cards = platform::pim::readVCards(withPhoto);
    ASSERT_EQ(cards.size(), 1);
    ASSERT_TRUE(cards[0].first("PHOTO"));
    EXPECT_EQ(cards[0].first("PHOTO")->value.size(), photo.size());

    const QByteArray absurd =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Pia\r\nNOTE:" + QByteArray(platform::pim::kMaxLineBytes, 'x') +
        "\r\nEND:VCARD\r\n";
    QString error;
    EXPECT_TRUE(platform::pim::readVCards(absurd, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(VCardTest, AnEmptyLineAfterASoftBreakEndsTheQuotedPrintableValue)
{
    // Android's export ends a quoted-printable value with a soft break and an empty line: the value ends there, and
    // the property after it is read as its own, its parameters its own.
    const QList<VCard> cards = platform::pim::readVCards(
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Nov=C3=A1kov=C3=A1;Eva;;;\r\n"
        "ORG;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C5=A0kola Na Hr=C3=A1zi=\r\n\r\n"
        "TEL;CELL;PREF:+420 777 123 456\r\nEMAIL;HOME:eva@example.cz\r\nEND:VCARD\r\n");
    ASSERT_EQ(cards.size(), 1);
    ASSERT_NE(cards[0].first("ORG"), nullptr);
    EXPECT_EQ(cards[0].first("ORG")->components(), QStringList{QStringLiteral("Škola Na Hrázi")});
    ASSERT_NE(cards[0].first("TEL"), nullptr);
    EXPECT_EQ(cards[0].first("TEL")->text(), "+420 777 123 456");
    EXPECT_TRUE(cards[0].first("TEL")->hasType("CELL"));
    EXPECT_EQ(cards[0].text("EMAIL"), "eva@example.cz");
    // A soft break followed by a line of the value still joins the two.
    const QList<VCard> joined = platform::pim::readVCards(
        "BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;ENCODING=QUOTED-PRINTABLE:first =\r\nhalf\r\nEND:VCARD\r\n");
    ASSERT_EQ(joined.size(), 1);
    EXPECT_EQ(joined[0].text("NOTE"), "first half");
}

TEST(VCardTest, OlderAndNewerCardsAreDecoded)
{
    // A phone's vCard 2.1: quoted-printable values in Latin-1 and UTF-8, a soft line break inside an address.
    const QList<VCard> phone = platform::pim::readVCards(fixture("corpus/phone-2.1.vcf"));
    ASSERT_EQ(phone.size(), 2);
    EXPECT_EQ(phone[0].first("N")->components(), (QStringList{"MÜLLER", "Jörg", "", "", ""}));
    EXPECT_EQ(phone[0].formattedName(), "Jörg MÜLLER");
    EXPECT_EQ(phone[0].first("ADR")->components(),
              (QStringList{"", "", "Kastanienweg 4\nHinterhaus", "Grünstadt", "", "10999", "Deutschland"}));
    EXPECT_TRUE(phone[0].first("ADR")->hasType("HOME"));
    EXPECT_TRUE(phone[0].first("ADR")->parameter("ENCODING").isEmpty()); // decoded: written back as plain text
    EXPECT_TRUE(phone[0].first("ADR")->parameter("CHARSET").isEmpty());
    EXPECT_EQ(phone[1].formattedName(), "Šimon Ñuñez"); // the bare QUOTED-PRINTABLE word
    EXPECT_EQ(phone[1].text("NOTE"), "Rings after six = never before.\nSecond line");
    EXPECT_FALSE(phone[1].first("FN")->hasType("QUOTED-PRINTABLE"));
    // Written as 3.0 and read again, the decoded texts stay.
    const QList<VCard> again = platform::pim::readVCards(platform::pim::writeVCard(phone[0]));
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0].first("ADR")->components(), phone[0].first("ADR")->components());

    // vCard 4.0: the number of a tel: address.
    const QList<VCard> modern = platform::pim::readVCards(fixture("corpus/modern-4.0.vcf"));
    ASSERT_EQ(modern.size(), 1);
    const QList<const Property*> tels = modern[0].all("TEL");
    ASSERT_EQ(tels.size(), 2);
    EXPECT_EQ(tels[0]->text(), "+1-555-0199");
    EXPECT_TRUE(tels[0]->hasType("home"));
    EXPECT_TRUE(tels[0]->parameter("VALUE").isEmpty());

    // CR CR LF line ends, and 8-bit text without CHARSET that is no UTF-8.
    const QList<VCard> windows = platform::pim::readVCards(fixture("corpus/windows-crcrlf.vcf"));
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0].formattedName(), "Alaric Pembury");
    EXPECT_EQ(windows[0].uid(), "crcrlf-1");
    const QList<VCard> latin = platform::pim::readVCards("BEGIN:VCARD\rVERSION:2.1\rFN:Ren\xe9"
                                                         "e\rEND:VCARD\r");
    ASSERT_EQ(latin.size(), 1);
    EXPECT_EQ(latin[0].formattedName(), "Renée");
}

TEST(VCardTest, EveryCardOfTheCorpusIsRead)
{
    const std::pair<const char*, qsizetype> files[] = {{"corpus/export-no-uids.vcf", 4},
                                                       {"corpus/phone-2.1.vcf", 2},
                                                       {"corpus/modern-4.0.vcf", 1},
                                                       {"corpus/windows-crcrlf.vcf", 1},
                                                       {"corpus/nameless.vcf", 1}};
    for (const auto& [name, count] : files) {
        QString error;
        const QList<VCard> cards = platform::pim::readVCards(fixture(name), &error);
        EXPECT_EQ(cards.size(), count) << name;
        EXPECT_TRUE(error.isEmpty()) << name;
        for (const VCard& card : cards) {
            for (const Property& p : card.properties)
                EXPECT_FALSE(p.value.contains(u'\r') || p.value.contains(u'\n')) << name << " " << p.name.toStdString();
        }
    }
}

} // namespace
