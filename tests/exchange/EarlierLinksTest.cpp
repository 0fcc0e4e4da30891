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
        emptyBook();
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
        emptyBook();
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

// A card unchanged since an earlier version linked it holds notes that version's import never brought into the
// book. The card is then what the two agreed on but for those notes: a number changed in the book reaches the card
// at the export or a save, and the card keeps its notes.
TEST_F(EarlierLinksTest, ACardsNotesTheBookNeverReceivedStayInTheCardOnEveryWrite)
{
    const std::pair<const char*, bool> paths[] = {{"export", true}, {"save", false}};
    for (const auto& [name, byExport] : paths) {
        SCOPED_TRACE(name);
        emptyBook();
        QString card = earlierCard(false);
        card.replace(QStringLiteral("GENDER:U\r\n"), QStringLiteral("NOTE:Babička\r\nGENDER:U\r\n"));
        const QString file = writeCard(QStringLiteral("jan.vcf"), card.toUtf8());
        const qint64 id = linkedContact();
        setField(id, "NOTES", QString());
        setField(id, "MobileTelephoneNumber", QStringLiteral("555-7000"));
        if (byExport)
            exportAll();
        else
            save(id);
        const QString text = readFile(file);
        EXPECT_TRUE(text.contains(QStringLiteral("TEL;TYPE=cell:555-7000"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("NOTE:Babička"))) << text.toStdString();
        EXPECT_EQ(filesHolding(QStringLiteral("jan-1")), QStringList{file});
    }
}

} // namespace

// A card another program made (a phone's), brought in by an earlier version's import, which left the card's notes
// out of the book and wrote no file-as into the card. Changed later on the phone, it meets this version's first
// import: the notes the book never received come in, the file-as the card never carried is no difference, and
// whichever answer is given, the card keeps its notes and the contact its keys.
TEST_F(EarlierLinksTest, APhonesCardKeepsItsNotesAndNamesNoFileAsItNeverCarried)
{
    struct Case
    {
        const char* name;
        dialogs::Answer answer;
        const char* home; // the book's home number after the import
    };
    const Case cases[] = {{"yours", dialogs::Answer::Yes, "555-2000"}, {"theirs", dialogs::Answer::No, "555-2001"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyBook();
        const QString file =
            writeCard(QStringLiteral("eva.vcf"),
                      QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Malá;Eva;;;\r\nFN:Eva Malá\r\n"
                                     "item1.EMAIL;type=INTERNET:eva@example.cz\r\nitem1.X-ABLabel:_$!<Other>!$_\r\n"
                                     "TEL;type=HOME;type=VOICE;type=pref:555-2000\r\nNOTE:Učitelka ve školce\r\n"
                                     "UID:eva-1\r\nEND:VCARD\r\n")
                          .toUtf8());
        const qint64 id = addContact({{"SORTNAME", QStringLiteral("MALÁ, Eva")},
                                      {"FileAs", QStringLiteral("MALÁ, Eva")},
                                      {"Fullname", QStringLiteral("MALÁ, Eva")},
                                      {"LastName", QStringLiteral("MALÁ")},
                                      {"FirstName", "Eva"},
                                      {"HomeTelephoneNumber", "555-2000"},
                                      {"Email1Address", "eva@example.cz"},
                                      {"Private", true},
                                      {"ENTRYID", "eva-1"}});
        setField(id, "LastModificationTime",
                 platform::pim::modificationText(kLinked, data::appGlobals().ShortDateFormat));
        // As khard rewrites it: the labelled group renamed, a REV added, the home number changed.
        editCard(file, [](QString& text) {
            text.replace(QStringLiteral("item1.EMAIL;type=INTERNET:"),
                         QStringLiteral("itememail1.EMAIL;TYPE=X-_$!<Other>!$_,INTERNET:"));
            text.replace(QStringLiteral("item1.X-ABLabel"), QStringLiteral("itememail1.X-ABLABEL"));
            text.replace(QStringLiteral(":555-2000"), QStringLiteral(":555-2001"));
            text.replace(QStringLiteral("UID:eva-1\r\n"), QStringLiteral("UID:eva-1\r\nREV:20250402T080000Z\r\n"));
        });
        {
            testsupport::ScriptedAnswers script;
            script.answer(c.answer);
            (void)importAll();
            EXPECT_EQ(script.unanswered(), 0U) << "the number changed on both sides' sight is asked";
            const QString asked = script.lastMessage();
            EXPECT_TRUE(asked.contains(QStringLiteral("Home: here \""))) << asked.toStdString();
            EXPECT_EQ(asked.count(QStringLiteral(": here \"")), 1) << asked.toStdString();
        }
        EXPECT_EQ(field(id, "HomeTelephoneNumber"), QString::fromUtf8(c.home));
        EXPECT_EQ(field(id, "NOTES"), QStringLiteral("Učitelka ve školce"));
        EXPECT_EQ(field(id, "Email1Address"), QStringLiteral("eva@example.cz"));
        for (const char* key : {"SORTNAME", "FileAs", "Fullname"})
            EXPECT_EQ(field(id, key), QStringLiteral("MALÁ, Eva")) << key;
        const QString text = readFile(file);
        EXPECT_TRUE(text.contains(QStringLiteral("NOTE:Učitelka ve školce"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("eva@example.cz"))) << text.toStdString();
        exportAll();
        EXPECT_TRUE(readFile(file).contains(QStringLiteral("NOTE:Učitelka ve školce"))) << readFile(file).toStdString();
        testsupport::ScriptedAnswers script;
        EXPECT_EQ(importAll(), 0);
        EXPECT_TRUE(script.calls().empty()) << script.lastMessage().toStdString();
    }
}
