// What a linked card's import and export keep: a value the card still holds is never emptied in the book, the
// names' keys follow the names the card brought, and a card that holds the agreed fields is left as it is.
#include "CardPeer.h"

#include <QRegularExpression>

namespace {

using cardpeer::CardPeerTest;

const QRegularExpression kRev(QStringLiteral("REV:[0-9TZ]+"));

class CardMergeKeepsTest : public CardPeerTest
{
protected:
    static void touch(QString& text, int day)
    {
        text.replace(kRev, QStringLiteral("REV:202504%1T080000Z").arg(day, 2, 10, QLatin1Char('0')));
    }
};

// A second home number equal to the first is not copied into an empty box, but a card that changes it to, or still
// holds, the first number's value never empties the box that holds it; the card keeps both lines.
TEST_F(CardMergeKeepsTest, ASecondHomeNumberEqualToTheFirstIsNeverEmptied)
{
    struct Case
    {
        const char* name;
        const char* home2Before; // the card's second home number when linked
        const char* home2After;  // after another program's change
    };
    const Case cases[] = {
        {"changed to the first", "555-2000", "555-1000"},
        {"the same all along, another line changed", "555-1000", "555-1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_db.execute(QStringLiteral("DELETE FROM [CONTACTS]")).ok());
        (void)m_db.execute(QStringLiteral("DELETE FROM [CardLinks]"));
        const QString file =
            writeCard(QStringLiteral("eva.vcf"),
                      QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:eva-1\r\nN:Malá;Eva;;;\r\nFN:Eva Malá\r\n"
                                     "TEL;TYPE=home,voice:555-1000\r\nTEL;TYPE=home,x-second:%1\r\n"
                                     "EMAIL;TYPE=internet,x-1:eva@example.cz\r\nREV:20250101T000000Z\r\nEND:VCARD\r\n")
                          .arg(QLatin1String(c.home2Before))
                          .toUtf8());
        ASSERT_EQ(importAll(), 1);
        const qint64 id = contactOfUid(QStringLiteral("eva-1"));
        ASSERT_GT(id, 0);
        setField(id, "Home2TelephoneNumber", QLatin1String(c.home2Before)); // as the user keeps it
        save(id);
        editCard(file, [&c](QString& text) {
            text.replace(QStringLiteral("x-second:%1").arg(QLatin1String(c.home2Before)),
                         QStringLiteral("x-second:%1").arg(QLatin1String(c.home2After)));
            text.replace(QStringLiteral("eva@example.cz"), QStringLiteral("eva@phone.cz"));
            touch(text, 2);
        });
        {
            testsupport::ScriptedAnswers script;
            EXPECT_EQ(importAll(), 1);
            EXPECT_TRUE(script.calls().empty()) << script.lastMessage().toStdString();
        }
        EXPECT_EQ(field(id, "Email1Address"), QStringLiteral("eva@phone.cz"));
        EXPECT_EQ(field(id, "HomeTelephoneNumber"), QStringLiteral("555-1000"));
        EXPECT_EQ(field(id, "Home2TelephoneNumber"), QLatin1String(c.home2After));
        exportAll();
        const QString text = readFile(file);
        EXPECT_TRUE(text.contains(QStringLiteral("x-second:%1").arg(QLatin1String(c.home2After))))
            << text.toStdString();
        EXPECT_EQ(importAll(), 0) << "both sides agree";
        EXPECT_EQ(field(id, "Home2TelephoneNumber"), QLatin1String(c.home2After));
    }
}

// A new card's second home number equal to the first is not copied into the new contact, and the card that still
// holds it keeps it: the export does not take it out.
TEST_F(CardMergeKeepsTest, ANewCardsSecondHomeNumberEqualToTheFirstStaysInTheCard)
{
    const QString file = writeCard(QStringLiteral("eva.vcf"),
                                   "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:eva-1\r\nN:Malá;Eva;;;\r\n"
                                   "FN:Eva Malá\r\nTEL;TYPE=home,voice:555-1000\r\n"
                                   "TEL;TYPE=home,x-second:555-1000\r\nREV:20250101T000000Z\r\nEND:VCARD\r\n");
    ASSERT_EQ(importAll(), 1);
    const qint64 id = contactOfUid(QStringLiteral("eva-1"));
    EXPECT_EQ(field(id, "HomeTelephoneNumber"), QStringLiteral("555-1000"));
    const QString before = readFile(file);
    exportAll();
    EXPECT_EQ(readFile(file), before) << "nothing changed on either side";
    EXPECT_EQ(importAll(), 0);
    // The card's next change brings the number it still holds.
    editCard(file, [](QString& text) {
        text.replace(QStringLiteral("N:Malá;Eva;;;"), QStringLiteral("N:Malá;Eva;;;\r\nTITLE:Učitelka"));
        touch(text, 4);
    });
    EXPECT_EQ(importAll(), 1);
    EXPECT_EQ(field(id, "Home2TelephoneNumber"), QStringLiteral("555-1000"));
    EXPECT_EQ(field(id, "JobTitle"), QStringLiteral("Učitelka"));
    EXPECT_TRUE(readFile(file).contains(QStringLiteral("x-second:555-1000")));
}

} // namespace
