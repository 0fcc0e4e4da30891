// Contacts linked to their cards by an earlier version, which kept the card's UID and time with the contact but no
// state the two agreed on, meet their cards at this version's first import. Nothing the card never carried is taken
// away from the book, a change made on either side is never undone without a question, and what the two hold alike
// becomes their agreed state.
#include "CardPeer.h"

#include <QRegularExpression>

namespace {

using cardpeer::CardPeerTest;

const QDateTime kLinked(QDate(2025, 3, 1), QTime(12, 0, 0), Qt::UTC);

// A card as an earlier version's export wrote it. The later of the two also wrote the category, the contact person
// and an organisation's mark; neither wrote the notes box, a picture or the full name as kept here.
QString earlierCard(bool withCategory)
{
    QString text = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:jan-1\r\nN:Novák;Jan;;;\r\nFN:Jan Novák\r\n"
                                  "TEL;TYPE=home,voice:555-1000\r\nTEL;TYPE=cell:555-7777\r\n"
                                  "EMAIL;TYPE=internet,x-1:jan@example.cz\r\nX-FILE-AS:Novák, Jan\r\n");
    if (withCategory)
        text += QStringLiteral("RELATED;TYPE=contact;VALUE=text:Petr Malý\r\nCATEGORIES:Rodina\r\n");
    return text + QStringLiteral("GENDER:U\r\nREV:20250301T120000Z\r\nEND:VCARD\r\n");
}

enum class CardChange { None, Mail, MobileRemoved };
enum class BookChange { None, Mobile };

struct EarlierLinkCase
{
    const char* name;
    bool later; // the later version's card
    CardChange card;
    BookChange book;
    dialogs::Answer answer; // to the question, where one comes
    QStringList asked;      // the fields named in it; none: no question
    const char* mobile;     // the book's mobile after the import
    const char* mail;       // the book's mail address after it
};

class EarlierLinksTest : public CardPeerTest
{
protected:
    qint64 linkedContact()
    {
        const qint64 id = addContact({{"SORTNAME", "Novák, Jan"},
                                      {"FileAs", "Novák, Jan"},
                                      {"LastName", "Novák"},
                                      {"FirstName", "Jan"},
                                      {"HomeTelephoneNumber", "555-1000"},
                                      {"MobileTelephoneNumber", "555-7777"},
                                      {"Email1Address", "jan@example.cz"},
                                      {"NOTES", QStringLiteral("Учитель")},
                                      {"Category", "Rodina"},
                                      {"Categories", "Rodina"},
                                      {"Contact", QStringLiteral("Petr Malý")},
                                      {"Private", true},
                                      {"ENTRYID", "jan-1"}});
        setField(id, "LastModificationTime",
                 platform::pim::modificationText(kLinked, data::appGlobals().ShortDateFormat));
        return id;
    }
};

TEST_F(EarlierLinksTest, TheFirstImportTakesOnlyWhatTheCardChangedAndAsksWhereTheTwoDiffer)
{
    using A = dialogs::Answer;
    const EarlierLinkCase cases[] = {
        {"unchanged", false, CardChange::None, BookChange::None, A::Yes, {}, "555-7777", "jan@example.cz"},
        {"book's mobile", false, CardChange::None, BookChange::Mobile, A::Yes, {}, "555-7000", "jan@example.cz"},
        {"later, book's mobile", true, CardChange::None, BookChange::Mobile, A::Yes, {}, "555-7000", "jan@example.cz"},
        {"card's mail, theirs",
         false,
         CardChange::Mail,
         BookChange::None,
         A::No,
         {"Email 1"},
         "555-7777",
         "jan@phone.cz"},
        {"later, card's mail, theirs",
         true,
         CardChange::Mail,
         BookChange::None,
         A::No,
         {"Email 1"},
         "555-7777",
         "jan@phone.cz"},
        {"both, yours",
         false,
         CardChange::Mail,
         BookChange::Mobile,
         A::Yes,
         {"Email 1", "Mobile"},
         "555-7000",
         "jan@example.cz"},
        {"both, theirs",
         true,
         CardChange::Mail,
         BookChange::Mobile,
         A::No,
         {"Email 1", "Mobile"},
         "555-7777",
         "jan@phone.cz"},
        {"mobile gone on the card, yours",
         false,
         CardChange::MobileRemoved,
         BookChange::None,
         A::Yes,
         {"Mobile"},
         "555-7777",
         "jan@example.cz"},
        {"mobile gone on the card, theirs",
         true,
         CardChange::MobileRemoved,
         BookChange::None,
         A::No,
         {"Mobile"},
         "",
         "jan@example.cz"},
    };
    for (const EarlierLinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_db.execute(QStringLiteral("DELETE FROM [CONTACTS]")).ok());
        (void)m_db.execute(QStringLiteral("DELETE FROM [CardLinks]"));
        const QString file = writeCard(QStringLiteral("jan.vcf"), earlierCard(c.later).toUtf8());
        const qint64 id = linkedContact();
        if (c.book == BookChange::Mobile)
            setField(id, "MobileTelephoneNumber", QStringLiteral("555-7000"));
        if (c.card != CardChange::None) {
            editCard(file, [&c](QString& text) {
                if (c.card == CardChange::Mail)
                    text.replace(QStringLiteral("jan@example.cz"), QStringLiteral("jan@phone.cz"));
                else
                    text.remove(QStringLiteral("TEL;TYPE=cell:555-7777\r\n"));
                text.replace(QStringLiteral("REV:20250301T120000Z"), QStringLiteral("REV:20250402T080000Z"));
            });
        }
        {
            testsupport::ScriptedAnswers script;
            if (!c.asked.isEmpty())
                script.answer(c.answer);
            (void)importAll();
            EXPECT_EQ(script.unanswered(), 0U) << "asked where the two differ";
            const QString asked = script.lastMessage();
            for (const QString& label : c.asked)
                EXPECT_TRUE(asked.contains(label + QStringLiteral(": here \""))) << asked.toStdString();
            const qsizetype named = asked.count(QStringLiteral(": here \""));
            EXPECT_EQ(named, c.asked.size()) << "nothing else is asked about: " << asked.toStdString();
        }
        EXPECT_EQ(field(id, "MobileTelephoneNumber"), QString::fromUtf8(c.mobile));
        EXPECT_EQ(field(id, "Email1Address"), QString::fromUtf8(c.mail));
        // What no earlier version wrote into the card stays as the book holds it.
        EXPECT_EQ(field(id, "NOTES"), QStringLiteral("Учитель"));
        EXPECT_EQ(field(id, "Category"), QStringLiteral("Rodina"));
        EXPECT_EQ(field(id, "Contact"), QStringLiteral("Petr Malý"));
        EXPECT_EQ(field(id, "LastName"), QStringLiteral("Novák"));
        EXPECT_EQ(field(id, "HomeTelephoneNumber"), QStringLiteral("555-1000"));
        EXPECT_TRUE(QVariant(field(id, "Private")).toBool()) << field(id, "Private").toStdString();

        // From now on the two agree: the next import has nothing to bring and asks nothing.
        {
            testsupport::ScriptedAnswers script;
            EXPECT_EQ(importAll(), 0);
            EXPECT_TRUE(script.calls().empty()) << script.lastMessage().toStdString();
        }
    }
}

// After the first import the link keeps an agreed state: the book's own values, which the card never carried, go
// into the card at the next export, into the card's own file and nowhere else.
TEST_F(EarlierLinksTest, TheBooksNotesReachTheCardAfterTheFirstImport)
{
    const QString file = writeCard(QStringLiteral("jan.vcf"), earlierCard(false).toUtf8());
    const qint64 id = linkedContact();
    editCard(file, [](QString& text) {
        text.replace(QStringLiteral("REV:20250301T120000Z"), QStringLiteral("REV:20250402T080000Z"));
    });
    {
        testsupport::ScriptedAnswers script;
        (void)importAll();
        EXPECT_TRUE(script.calls().empty()) << script.lastMessage().toStdString();
    }
    EXPECT_EQ(field(id, "NOTES"), QStringLiteral("Учитель"));
    ASSERT_TRUE(readLink(id).base.has_value());
    exportAll();
    EXPECT_EQ(filesHolding(QStringLiteral("jan-1")), QStringList{file});
    const QString text = readFile(file);
    EXPECT_TRUE(text.contains(QStringLiteral("NOTE:Учитель"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("TEL;TYPE=cell:555-7777"))) << text.toStdString();
    EXPECT_EQ(importAll(), 0);
    EXPECT_EQ(field(id, "NOTES"), QStringLiteral("Учитель"));
}

// A change made in the book since an earlier version last synced (that version carried it at its export) is listed
// by this version's first export, which carries it into the card; a card changed since is left to the import's
// question, its change kept.
TEST_F(EarlierLinksTest, TheFirstExportCarriesWhatTheBookChangedSinceTheLastSync)
{
    for (const bool cardChanged : {false, true}) {
        SCOPED_TRACE(cardChanged ? "card changed too" : "card as written");
        ASSERT_TRUE(m_db.execute(QStringLiteral("DELETE FROM [CONTACTS]")).ok());
        (void)m_db.execute(QStringLiteral("DELETE FROM [CardLinks]"));
        const QString file = writeCard(QStringLiteral("jan.vcf"), earlierCard(true).toUtf8());
        const qint64 id = linkedContact();
        setField(id, "MobileTelephoneNumber", QStringLiteral("555-7000"));
        if (cardChanged) {
            editCard(file, [](QString& text) {
                text.replace(QStringLiteral("jan@example.cz"), QStringLiteral("jan@phone.cz"));
                text.replace(QStringLiteral("REV:20250301T120000Z"), QStringLiteral("REV:20250402T080000Z"));
            });
        }
        {
            testsupport::ScriptedAnswers script;
            (void)exportAll();
            EXPECT_TRUE(script.calls().empty()) << script.lastMessage().toStdString();
        }
        EXPECT_EQ(filesHolding(QStringLiteral("jan-1")), QStringList{file});
        const QString text = readFile(file);
        EXPECT_EQ(text.contains(QStringLiteral(":555-7000\r\n")), !cardChanged) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("jan@phone.cz")), cardChanged) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("TEL;TYPE=home,voice:555-1000"))) << text.toStdString();
        EXPECT_EQ(field(id, "MobileTelephoneNumber"), QStringLiteral("555-7000"));
    }
}

} // namespace
