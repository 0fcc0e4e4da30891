// What a linked card's import and export keep: a value the card still holds is never emptied in the book, the
// names' keys follow the names the card brought, and a card that holds the agreed fields is left as it is.
#include "CardPeer.h"
#include "platform/NameOrder.h"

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
        emptyBook();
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

// A card renamed by another program: whatever lines it changed besides N (its shown name, its file-as, or neither),
// and whether the link keeps an agreed state or an earlier version made it, the contact's keys are the ones its new
// names give, as a save in the contacts window makes them: the lists show and sort the new name.
TEST_F(CardMergeKeepsTest, ANameTakenFromACardReKeysTheContactOnEveryPath)
{
    struct Case
    {
        const char* name;
        bool fileAs;      // the card carries a file-as (X-FILE-AS), as this program writes it
        bool fn;          // the other program changed FN with N
        bool earlierLink; // linked by an earlier version: no agreed state, asked, the card's taken
    };
    const Case cases[] = {
        {"N alone", true, false, false},
        {"N and FN, file-as stale", true, true, false},
        {"a phone's card, N and FN", false, true, false},
        {"earlier link, N and FN", true, true, true},
        {"earlier link, a phone's card", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyBook();
        const QString file =
            writeCard(QStringLiteral("jan.vcf"),
                      (QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:jan-1\r\nN:Novák;Jan;;;\r\nFN:Jan Novák\r\n") +
                       (c.fileAs ? QStringLiteral("X-FILE-AS:NOVÁK\\, Jan\r\n") : QString()) +
                       QStringLiteral("TEL;TYPE=cell:+420 600\r\nREV:20250101T000000Z\r\nEND:VCARD\r\n"))
                          .toUtf8());
        ASSERT_EQ(importAll(), 1);
        const qint64 id = contactOfUid(QStringLiteral("jan-1"));
        ASSERT_GT(id, 0);
        ASSERT_EQ(field(id, "SORTNAME"), QStringLiteral("NOVÁK, Jan"));
        if (c.earlierLink) {
            ASSERT_TRUE(m_db.execute(QStringLiteral("DELETE FROM [CardLinks]")).ok());
            setField(id, "LastModificationTime",
                     platform::pim::modificationText(QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC),
                                                     data::appGlobals().ShortDateFormat));
        }
        editCard(file, [&c](QString& text) {
            text.replace(QStringLiteral("N:Novák;Jan;;;"), QStringLiteral("N:Dvořák;Jan;;;"));
            if (c.fn)
                text.replace(QStringLiteral("FN:Jan Novák"), QStringLiteral("FN:Jan Dvořák"));
            touch(text, 3);
        });
        {
            testsupport::ScriptedAnswers script;
            if (c.earlierLink)
                script.answer(dialogs::Answer::No); // the card's names
            EXPECT_EQ(importAll(), 1);
        }
        EXPECT_EQ(field(id, "LastName"), QStringLiteral("DVOŘÁK"));
        for (const char* key : {"SORTNAME", "FileAs", "Fullname"})
            EXPECT_EQ(field(id, key), QStringLiteral("DVOŘÁK, Jan")) << key;
        const QString sortKey = field(id, "SORTKEY");
        if (!sortKey.isEmpty()) {
            EXPECT_EQ(sortKey, platform::nameOrderKey(u"DVOŘÁK, Jan"));
        }
        // The card is then written with the new names throughout, and both sides agree.
        exportAll();
        const QString after = readFile(file);
        EXPECT_TRUE(after.contains(QStringLiteral("FN:Jan Dvořák\r\n"))) << after.toStdString();
        EXPECT_FALSE(after.contains(QStringLiteral("Novák"))) << after.toStdString();
        {
            testsupport::ScriptedAnswers script;
            EXPECT_EQ(importAll(), 0);
            EXPECT_TRUE(script.calls().empty()) << script.lastMessage().toStdString();
        }
        EXPECT_EQ(field(id, "SORTNAME"), QStringLiteral("DVOŘÁK, Jan"));
    }
}

// After an earlier version's Case run on the same folder the cards still carry the full name as that version kept it
// ("NOVÁK, Jan"), a key the names give in either letter case; the book's is now the same key in the new case. Such a
// card holds the agreed fields: the export leaves its file as it is, whether its link keeps an agreed state or an
// earlier version made it.
TEST_F(CardMergeKeepsTest, AFullNameTheNamesGiveInAnotherCaseIsNoChangeToWrite)
{
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:jan-1\r\nN:Novák;Jan;;;\r\nFN:Jan Novák\r\n"
                            "X-FILE-AS:Novák\\, Jan\r\nX-ZELTO-FULLNAME:NOVÁK\\, Jan\r\nTEL;TYPE=cell:+420 600\r\n"
                            "REV:20250101T000000Z\r\nEND:VCARD\r\n";
    for (const bool earlierLink : {false, true}) {
        SCOPED_TRACE(earlierLink ? "earlier link" : "agreed state");
        emptyBook();
        const QString file = writeCard(QStringLiteral("jan.vcf"), card);
        qint64 id = 0;
        if (earlierLink) {
            id = addContact({{"SORTNAME", QStringLiteral("Novák, Jan")},
                             {"FileAs", QStringLiteral("Novák, Jan")},
                             {"Fullname", QStringLiteral("Novák, Jan")},
                             {"LastName", QStringLiteral("Novák")},
                             {"FirstName", "Jan"},
                             {"MobileTelephoneNumber", "+420 600"},
                             {"Private", true},
                             {"ENTRYID", "jan-1"}});
            setField(id, "LastModificationTime",
                     platform::pim::modificationText(QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC),
                                                     data::appGlobals().ShortDateFormat));
        } else {
            ASSERT_EQ(importAll(), 1);
            id = contactOfUid(QStringLiteral("jan-1"));
            // The Case run's spelling of the names, as the earlier version left the book.
            for (const char* key : {"SORTNAME", "FileAs", "Fullname"})
                setField(id, key, QStringLiteral("Novák, Jan"));
            setField(id, "LastName", QStringLiteral("Novák"));
        }
        ASSERT_GT(id, 0);
        exportAll();
        EXPECT_EQ(readFile(file).toUtf8(), card) << "a card that holds the agreed fields is not written";
        {
            testsupport::ScriptedAnswers script;
            EXPECT_EQ(importAll(), 0);
            EXPECT_TRUE(script.calls().empty()) << script.lastMessage().toStdString();
        }
        EXPECT_EQ(field(id, "Fullname"), QStringLiteral("Novák, Jan"));
    }
}

// A company another program changed on a person's card (khard rewrites ORG:;Development as ORG:Development) is no
// new name: the person's keys stay as the book keeps them, in the book's own form. A contact the book keys by its
// company is re-keyed by the new one.
TEST_F(CardMergeKeepsTest, ACompanyTheCardChangedReKeysOnlyAContactKeyedByItsCompany)
{
    struct Case
    {
        const char* name;
        const char* card;
        QVariantMap book;
        const char* sortName; // after the import
        const char* fileAs;
        const char* fullName;
    };
    const Case cases[] = {
        {"a person",
         "N:Merridew;Oswin;Lyle;Mr;\r\nFN:Oswin Lyle Merridew\r\nORG:;Development\r\n",
         {{"SORTNAME", "MERRIDEW, Oswin"},
          {"FileAs", ""},
          {"Fullname", "Oswin Lyle MERRIDEW"},
          {"LastName", "MERRIDEW"},
          {"FirstName", "Oswin"},
          {"MiddleName", "Lyle"},
          {"Title", "Mr"},
          {"Department", "Development"},
          {"Private", true}},
         "MERRIDEW, Oswin",
         "",
         "Oswin Lyle MERRIDEW"},
        {"a company",
         "N:;;;;\r\nFN:Development\r\nORG:;Development\r\nKIND:org\r\n",
         {{"SORTNAME", "WILLOWMERE"},
          {"FileAs", "WILLOWMERE"},
          {"Fullname", "WILLOWMERE"},
          {"CompanyName", "WILLOWMERE"},
          {"Department", "Development"},
          {"Private", false}},
         "DEVELOPMENT",
         "DEVELOPMENT",
         "DEVELOPMENT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyBook();
        const QString file =
            writeCard(QStringLiteral("o.vcf"), (QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:o-1\r\n") +
                                                QString::fromUtf8(c.card) + QStringLiteral("END:VCARD\r\n"))
                                                   .toUtf8());
        QVariantMap book = c.book;
        book.insert(QStringLiteral("ENTRYID"), QStringLiteral("o-1"));
        const qint64 id = addContact(book);
        setField(id, "LastModificationTime",
                 platform::pim::modificationText(QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC),
                                                 data::appGlobals().ShortDateFormat));
        editCard(file, [](QString& text) {
            text.replace(QStringLiteral("ORG:;Development"), QStringLiteral("ORG:Development"));
            text.replace(QStringLiteral("END:VCARD"), QStringLiteral("REV:20250402T080000Z\r\nEND:VCARD"));
        });
        {
            testsupport::ScriptedAnswers script;
            script.answer(dialogs::Answer::No); // the card's company
            (void)importAll();
        }
        EXPECT_EQ(field(id, "CompanyName"), QStringLiteral("DEVELOPMENT"));
        EXPECT_EQ(field(id, "SORTNAME"), QString::fromUtf8(c.sortName));
        EXPECT_EQ(field(id, "FileAs"), QString::fromUtf8(c.fileAs));
        EXPECT_EQ(field(id, "Fullname"), QString::fromUtf8(c.fullName));
        // From then on the two agree: an export and the next import change neither side's keys.
        exportAll();
        testsupport::ScriptedAnswers script;
        EXPECT_EQ(importAll(), 0);
        EXPECT_TRUE(script.calls().empty()) << script.lastMessage().toStdString();
        EXPECT_EQ(field(id, "SORTNAME"), QString::fromUtf8(c.sortName));
        EXPECT_EQ(field(id, "Fullname"), QString::fromUtf8(c.fullName));
        EXPECT_TRUE(readFile(file).contains(QStringLiteral("ORG:Development"))) << readFile(file).toStdString();
    }
}

} // namespace
