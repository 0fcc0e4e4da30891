// The address-book folder as a peer that others write too: cards named and written by vdirsyncer, khard, phones
// and servers meet the contact book, each side bringing only what changed on it.
#include "CardPeer.h"

#include "common/CardBatch.h"
#include "support/CoarseFileClock.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using cardpeer::CardPeerTest;
namespace ol = exchange::outlook;
using platform::pim::PimStore;

// A card vdirsyncer synced from a phone: a UID it cannot use as a file name (an "@" in it) and a random file name of
// its own. A save after an import rewrites that file, and no second file of the UID is made.
TEST_F(CardPeerTest, ASaveRewritesTheFileTheCardCameFromWhateverItsName)
{
    const QStringList uids = {"4f2a91c0@example.com", "urn:uuid:7d3e", "folder/uid", "blank in uid"};
    for (qsizetype i = 0; i < uids.size(); ++i)
        writeCard(QStringLiteral("%1.vcf").arg(randomName(i)),
                  QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nN:Kov%2;Jan;;;\r\nFN:Jan Kov%2\r\n"
                                 "TEL;TYPE=cell:+420 600 000 00%2\r\nREV:20250101T000000Z\r\nEND:VCARD\r\n")
                      .arg(uids[i])
                      .arg(i)
                      .toUtf8());
    ASSERT_EQ(importAll(), 4);
    for (qsizetype i = 0; i < uids.size(); ++i) {
        SCOPED_TRACE(uids[i].toStdString());
        const qint64 id = contactOfUid(uids[i]);
        ASSERT_GT(id, 0);
        setField(id, "MobileTelephoneNumber", QStringLiteral("+420 777 111 22%1").arg(i));
        save(id);
        const QStringList files = filesHolding(uids[i]);
        ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
        EXPECT_EQ(QFileInfo(files.front()).fileName(), QStringLiteral("%1.vcf").arg(randomName(i)));
        EXPECT_TRUE(readFile(files.front()).contains(QStringLiteral("TEL;TYPE=cell:+420 777 111 22%1").arg(i)));
    }
    // Moved by another program into another folder and renamed: found by its UID, rewritten there.
    const QString moved = QDir(m_root).filePath(QStringLiteral("Family/moved-card.vcf"));
    QDir().mkpath(QFileInfo(moved).absolutePath());
    ASSERT_TRUE(QFile::rename(filesHolding(uids[0]).front(), moved));
    const qint64 id = contactOfUid(uids[0]);
    setField(id, "MobileTelephoneNumber", QStringLiteral("+420 999"));
    save(id);
    EXPECT_EQ(filesHolding(uids[0]), QStringList{moved});
    EXPECT_TRUE(readFile(moved).contains(QStringLiteral("TEL;TYPE=cell:+420 999")));
}

// A phone's card with its own TYPE parameters and a list of categories: a save that changes another box replaces
// no line of it by one of this program's kinds, adds none beside them, and keeps the categories a list.
TEST_F(CardPeerTest, ASaveReplacesOnlyTheLinesItChangesAndKeepsTheRestByteForByte)
{
    const QByteArray phone = "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Android//EN\r\nUID:eva-1\r\n"
                             "N:Nováková;Eva;;;\r\nFN:Eva Nováková\r\nEMAIL;TYPE=home:eva@example.cz\r\n"
                             "TEL;TYPE=home:+420 222 333 444\r\nTEL;TYPE=cell:+420 777 000 111\r\n"
                             "CATEGORIES:Rodina,Přátelé,Škola\r\nX-ANDROID-CUSTOM:vnd.android.cursor.item/nickname;"
                             "Evička;1;;;;;;;;;;;;;\r\nNOTE:Long note that a phone folded at its own width and that "
                             "goes on\r\n  past seventy-five octets.\r\nREV:20250101T000000Z\r\nEND:VCARD\r\n";
    const QString file = writeCard(QStringLiteral("8a1f-random.vcf"), phone);
    ASSERT_EQ(importAll(), 1);
    const qint64 id = contactOfUid(QStringLiteral("eva-1"));
    EXPECT_EQ(field(id, "Categories"), QStringLiteral("Rodina,Přátelé,Škola"));
    EXPECT_EQ(field(id, "Category"), QStringLiteral("Rodina"));
    setField(id, "JobTitle", QStringLiteral("Teacher"));
    save(id);
    const QByteArray after = readFile(file).toUtf8();
    EXPECT_EQ(after.count("EMAIL"), 1) << after.toStdString();
    EXPECT_EQ(after.count("TEL;"), 2) << after.toStdString();
    EXPECT_TRUE(after.contains("CATEGORIES:Rodina,Přátelé,Škola\r\n")) << after.toStdString();
    EXPECT_TRUE(after.contains("TITLE:Teacher\r\n"));
    // Every line the save did not change stands as the phone wrote it, folding and order kept.
    QByteArray expected = phone;
    expected.replace("REV:20250101T000000Z\r\n", "");
    QByteArray got = QString::fromUtf8(after).remove(QRegularExpression(QStringLiteral("REV:[0-9TZ]+\\r\\n"))).toUtf8();
    got.replace("TITLE:Teacher\r\n", "");
    got.replace("X-FILE-AS:NOVÁKOVÁ\\, Eva\r\n", "");
    got.replace("X-FILE-AS:Nováková\\, Eva\r\n", "");
    EXPECT_EQ(got, expected);
    // The mail address changed here goes into the phone's own line, its parameters kept.
    setField(id, "Email1Address", QStringLiteral("eva.novakova@example.cz"));
    save(id);
    const QString again = readFile(file);
    EXPECT_TRUE(again.contains(QStringLiteral("EMAIL;TYPE=home:eva.novakova@example.cz\r\n"))) << again.toStdString();
    EXPECT_EQ(again.count(QStringLiteral("EMAIL")), 1);
}

// An iPhone's card with labelled lines, imported and linked, then edited in khard, which rewrites every labelled line
// (its label as an X- type, a group of its own naming, the lines sorted): the next import changes no field of the
// contact, empties no mail address or mobile. A new card whose lines carry only types the book does not know fills
// the empty contact's fields of their kinds, a typed line keeps its own field, and nothing is said to have no room.
TEST_F(CardPeerTest, LabelledLinesReachTheirFieldsAndKhardsRewriteOfThemIsNoChange)
{
    const QString ios = writeCard(
        QStringLiteral("ios-1.vcf"),
        "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Apple Inc.//iPhone OS 17.4//EN\r\nN:Malá;Eva;;;\r\nFN:Eva Malá\r\n"
        "item1.EMAIL;type=INTERNET;type=pref:eva.mala@example.cz\r\nitem1.X-ABLabel:_$!<Other>!$_\r\n"
        "item2.TEL;type=CELL;type=VOICE:+420 601 000 021\r\nitem2.X-ABLabel:Oma\r\n"
        "item3.ADR;type=HOME;type=pref:;;Dlouhá 5;Praha;;110 00;CZ\r\nUID:ios-1\r\nREV:20250101T000000Z\r\n"
        "END:VCARD\r\n");
    ASSERT_EQ(importAll(), 1);
    const qint64 eva = contactOfUid(QStringLiteral("ios-1"));
    const QHash<QString, QString> before = rowOf(eva);
    EXPECT_EQ(before.value("EMAIL1ADDRESS"), QStringLiteral("eva.mala@example.cz"));
    EXPECT_EQ(before.value("MOBILETELEPHONENUMBER"), QStringLiteral("+420 601 000 021"));
    // khard, after the user changed the nickname.
    QFile::remove(ios);
    writeCard(QStringLiteral("ios-1.vcf"),
              "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Apple Inc.//iPhone OS 17.4//EN\r\nUID:ios-1\r\n"
              "ADR;TYPE=HOME,pref:;;Dlouhá 5;Praha;;110 00;CZ\r\n"
              "itememail1.EMAIL;TYPE=X-_$!<Other>!$_,INTERNET,pref:eva.mala@example.cz\r\nFN:Eva Malá\r\n"
              "N:Malá;Eva;;;\r\nNICKNAME:Evka\r\nREV:20261217T151631Z\r\n"
              "itemtel1.TEL;TYPE=X-Oma,CELL,VOICE:+420 601 000 021\r\nitemtel1.X-ABLABEL:Oma\r\n"
              "itememail1.X-ABLABEL:_$!<Other>!$_\r\nEND:VCARD\r\n");
    const ol::ContactImport again = importAllResult();
    EXPECT_EQ(again.written, 1);
    QHash<QString, QString> after = rowOf(eva);
    EXPECT_EQ(after.value("NICKNAME"), QStringLiteral("Evka"));
    for (const char* unchanged : {"EMAIL1ADDRESS", "MOBILETELEPHONENUMBER", "HOMEADDRESSSTREET", "HOMEADDRESSCITY",
                                  "LASTNAME", "FIRSTNAME", "OTHERTELEPHONENUMBER", "EMAIL2ADDRESS"})
        EXPECT_EQ(after.value(unchanged), before.value(unchanged)) << unchanged;

    writeCard(QStringLiteral("new-1.vcf"),
              "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:new-1\r\nN:Malý;Jan;;;\r\nFN:Jan Malý\r\n"
              "EMAIL;TYPE=X-OTHER:jan@example.cz\r\nTEL;TYPE=X-MOBILE:+420 602 000 001\r\n"
              "TEL;TYPE=X-CUSTOM,VOICE:+420 602 000 002\r\nADR;TYPE=X-SUMMER:;;Letní 1;Brno;;602 00;CZ\r\n"
              "itemadr1.ADR;TYPE=X-_$!<Other>!$_:;;Zimní 2;Jihlava;;586 01;CZ\r\n"
              "TEL;TYPE=HOME:+420 222 000 003\r\nADR;TYPE=home:;;Domácí 3;Praha;;110 00;CZ\r\n"
              "REV:20261217T151631Z\r\nEND:VCARD\r\n");
    const ol::ContactImport imported = importAllResult();
    EXPECT_EQ(imported.written, 1);
    const QString named = imported.leftOut.listed(QStringLiteral("contact"), QStringLiteral("contacts"));
    EXPECT_FALSE(named.contains(QLatin1String("beyond"))) << named.toStdString();
    const QHash<QString, QString> jan = rowOf(contactOfUid(QStringLiteral("new-1")));
    const std::pair<const char*, const char*> fields[] = {
        {"EMAIL1ADDRESS", "jan@example.cz"},
        {"OTHERTELEPHONENUMBER", "+420 602 000 001"},
        {"HOME2TELEPHONENUMBER", "+420 602 000 002"},
        {"HOMETELEPHONENUMBER", "+420 222 000 003"},
        {"OTHERADDRESSSTREET", "Letní 1"},
        {"BUSINESSADDRESSSTREET", "Zimní 2"},
        {"HOMEADDRESSSTREET", "Domácí 3"},
    };
    for (const auto& [name, value] : fields)
        EXPECT_EQ(jan.value(QString::fromLatin1(name)), QString::fromUtf8(value)) << name;
}

// khard puts a labelled mail address before the others and keeps no X- type of a web address: matched by value to
// what the two agreed, neither is a change, and an address then changed in khard comes into its own field.
TEST_F(CardPeerTest, KhardsNewOrderOfLinesIsNoChangeAndAChangeComesIntoItsOwnField)
{
    const auto card = [](const char* lines) {
        return QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:eva-2\r\nN:Malá;Eva;;;\r\nFN:Eva Malá\r\n") + lines +
               "END:VCARD\r\n";
    };
    const QString file = writeCard(
        QStringLiteral("eva-2.vcf"),
        card("EMAIL;type=INTERNET;type=WORK:a@example.cz\r\nitem1.EMAIL;type=INTERNET:b@example.cz\r\n"
             "item1.X-ABLabel:_$!<Other>!$_\r\nURL;TYPE=x-business:http://b.example.cz\r\nREV:20250101T000000Z\r\n"));
    ASSERT_EQ(importAll(), 1);
    const qint64 id = contactOfUid(QStringLiteral("eva-2"));
    ASSERT_EQ(field(id, "Email2Address"), QStringLiteral("b@example.cz"));
    ASSERT_EQ(field(id, "BusinessHomePage"), QStringLiteral("http://b.example.cz"));
    const auto khard = [&](const char* first) {
        QFile::remove(file);
        writeCard(QStringLiteral("eva-2.vcf"),
                  card(QByteArray("itememail1.EMAIL;TYPE=X-_$!<Other>!$_,INTERNET:b@example.cz\r\n"
                                  "EMAIL;TYPE=INTERNET,WORK:") +
                       first + "\r\nNICKNAME:Evka\r\nREV:20261217T153043Z\r\nURL:http://b.example.cz\r\n" +
                       "itememail1.X-ABLABEL:_$!<Other>!$_\r\n"));
    };
    khard("a@example.cz");
    EXPECT_EQ(importAll(), 1);
    const std::pair<const char*, const char*> agreed[] = {{"Email1Address", "a@example.cz"},
                                                          {"Email2Address", "b@example.cz"},
                                                          {"Webpage", ""},
                                                          {"BusinessHomePage", "http://b.example.cz"},
                                                          {"NickName", "Evka"}};
    for (const auto& [name, value] : agreed)
        EXPECT_EQ(field(id, name), QString::fromLatin1(value)) << name;
    editCard(file, [](QString& text) {
        text.replace(QStringLiteral("WORK:a@example.cz"), QStringLiteral("WORK:a2@example.cz"));
        text.replace(QStringLiteral("REV:20261217T153043Z"), QStringLiteral("REV:20261217T160000Z"));
    });
    EXPECT_EQ(importAll(), 1);
    EXPECT_EQ(field(id, "Email1Address"), QStringLiteral("a2@example.cz"));
    EXPECT_EQ(field(id, "Email2Address"), QStringLiteral("b@example.cz"));
    // The book's change of the second address goes into khard's line of it.
    setField(id, "Email2Address", QStringLiteral("b2@example.cz"));
    save(id);
    const QString after = readFile(file);
    EXPECT_TRUE(after.contains(QStringLiteral("itememail1.EMAIL;TYPE=X-_$!<Other>!$_,INTERNET:b2@example.cz")))
        << after.toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("EMAIL;TYPE=INTERNET,WORK:a2@example.cz"))) << after.toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("\r\nURL:http://b.example.cz\r\n"))) << after.toStdString();
}

// A card richer than the book: what the book cannot hold is named at the import, and a save writes neither a cut
// value over the card's longer one nor drops a line the book had no field for.
TEST_F(CardPeerTest, WhatTheBookCannotHoldIsNamedAndNeverCutFromTheCard)
{
    const QString longName = QString(140, u'N');
    const QString longStreet = QString(150, u'S');
    QByteArray rich = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:rich-1\r\nN:" + longName.toUtf8() + ";Ria;;;\r\nFN:Ria " +
                      longName.toUtf8() + "\r\n";
    for (int i = 1; i <= 5; ++i)
        rich += QStringLiteral("EMAIL;TYPE=internet:r%1@example.org\r\n").arg(i).toUtf8();
    for (int i = 1; i <= 3; ++i)
        rich += QStringLiteral("TEL;TYPE=cell:+1 555 010%1\r\nTEL;TYPE=home:+1 555 020%1\r\n").arg(i).toUtf8();
    rich += "ADR;TYPE=home:;;" + longStreet.toUtf8() + ";Town;;1000;Land\r\nADR;TYPE=home:;;Second St 2;Town;;;\r\n";
    rich += "REV:20250101T000000Z\r\nEND:VCARD\r\n";
    const QString file = writeCard(QStringLiteral("rich.vcf"), rich);
    const ol::ContactImport imported = importAllResult();
    ASSERT_EQ(imported.written, 1);
    const QString named = imported.leftOut.listed(QStringLiteral("contact"), QStringLiteral("contacts"));
    for (const char* words : {"mail addresses beyond the third", "phone numbers beyond the book's fields",
                              "addresses beyond one of each kind", "last name longer than the book keeps",
                              "home street longer than the book keeps"})
        EXPECT_TRUE(named.contains(QLatin1String(words))) << named.toStdString();
    const qint64 id = contactOfUid(QStringLiteral("rich-1"));
    EXPECT_EQ(field(id, "LastName").size(), 100);
    setField(id, "JobTitle", QStringLiteral("Pilot"));
    save(id);
    const QString after = readFile(file);
    EXPECT_TRUE(after.contains(longName)) << "the card keeps its full name";
    EXPECT_TRUE(after.contains(longStreet)) << "the card keeps its full street";
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(after.contains(QStringLiteral("r%1@example.org").arg(i)));
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(after.contains(QStringLiteral("+1 555 010%1").arg(i)) &&
                    after.contains(QStringLiteral("+1 555 020%1").arg(i)));
    EXPECT_TRUE(after.contains(QStringLiteral("Second St 2")));
}

// A change saved here with No to the card's question, then the card changed in khard in another field: the import
// brings the card's change and leaves the book's; the book's change then goes into the card. The same field changed
// on both sides asks, naming the field as the window shows it.
TEST_F(CardPeerTest, AnImportBringsOnlyWhatTheCardChangedAndAsksWhereBothChanged)
{
    const QString file =
        writeCard(QStringLiteral("dan.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:dan-1\r\nN:Dvořák;Dan;;;\r\n"
                                             "FN:Dan Dvořák\r\nTEL;TYPE=work:+420 111\r\nTEL;TYPE=cell:+420 600\r\n"
                                             "REV:20250101T000000Z\r\nEND:VCARD\r\n");
    ASSERT_EQ(importAll(), 1);
    const qint64 id = contactOfUid(QStringLiteral("dan-1"));
    setField(id, "BusinessTelephoneNumber", QStringLiteral("+420 999")); // saved here, No to the card
    editCard(file, [](QString& text) {
        // khard writes the categories and a REV of its own.
        text.replace(QStringLiteral("REV:20250101T000000Z"), QStringLiteral("CATEGORIES:Golf\r\nREV:20250301T101010Z"));
    });
    ASSERT_EQ(importAll(), 1);
    EXPECT_EQ(field(id, "BusinessTelephoneNumber"), QStringLiteral("+420 999")) << "the change saved here stays";
    EXPECT_EQ(field(id, "Category"), QStringLiteral("Golf"));
    // The export carries the book's change into the card itself, not into a second card.
    exportAll();
    EXPECT_EQ(filesHolding(QStringLiteral("dan-1")).size(), 1);
    EXPECT_TRUE(readFile(file).contains(QStringLiteral("TEL;TYPE=work:+420 999")));
    EXPECT_TRUE(readFile(file).contains(QStringLiteral("CATEGORIES:Golf")));

    // Both sides change the mobile: asked, with the window's label and both values; Yes keeps the book's.
    setField(id, "MobileTelephoneNumber", QStringLiteral("+420 601"));
    editCard(file, [](QString& text) {
        text.replace(QStringLiteral("TEL;TYPE=cell:+420 600"), QStringLiteral("TEL;TYPE=cell:+420 602"));
        text.replace(QRegularExpression(QStringLiteral("REV:[0-9TZ]+")), QStringLiteral("REV:20250401T101010Z"));
    });
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        EXPECT_EQ(importAll(), 0) << "the book's value kept: nothing comes in";
        // The question names the contact, the field and the card, and what each answer does there.
        const QString asked = script.lastMessage();
        for (const QString& part : {QStringLiteral("Dan Dvořák holds different values"),
                                    QStringLiteral("Mobile: here \"+420 601\", in the card \"+420 602\""),
                                    QStringLiteral("the card in the address-book folder"),
                                    QStringLiteral("Yes keeps this book's values and writes them into the card"),
                                    QStringLiteral("No takes the card's values into this contact book"),
                                    QStringLiteral("Cancel changes neither")})
            EXPECT_TRUE(asked.contains(part)) << part.toStdString() << "\n" << asked.toStdString();
        EXPECT_FALSE(asked.contains(QStringLiteral("another user"))) << "no wording of a record window";
    }
    EXPECT_EQ(field(id, "MobileTelephoneNumber"), QStringLiteral("+420 601"));
    exportAll();
    EXPECT_TRUE(readFile(file).contains(QStringLiteral("TEL;TYPE=cell:+420 601")));
    EXPECT_EQ(importAll(), 0) << "both sides agree: nothing to bring";
}

// A last name changed in khard (N alone; its X-FILE-AS and FN still the old name's): the contact is keyed from the
// new names, as a name typed here is, and the export sends the new key as the card's file-as.
TEST_F(CardPeerTest, ALastNameChangedInTheCardKeysTheContactFromTheNames)
{
    const QString file =
        writeCard(QStringLiteral("jan.vcf"),
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:jan-1\r\nN:Novák;Jan;;;\r\nFN:Jan Novák\r\n"
                  "X-FILE-AS:NOVÁK, Jan\r\nTEL;TYPE=cell:+420 600\r\nREV:20250101T000000Z\r\nEND:VCARD\r\n");
    ASSERT_EQ(importAll(), 1);
    const qint64 id = contactOfUid(QStringLiteral("jan-1"));
    ASSERT_EQ(field(id, "SORTNAME"), QStringLiteral("NOVÁK, Jan"));
    editCard(file, [](QString& text) {
        text.replace(QStringLiteral("N:Novák;Jan;;;"), QStringLiteral("N:Dvořák;Jan;;;"));
        text.replace(QStringLiteral("REV:20250101T000000Z"), QStringLiteral("REV:20250301T101010Z"));
    });
    ASSERT_EQ(importAll(), 1);
    EXPECT_EQ(field(id, "LastName"), QStringLiteral("DVOŘÁK"));
    for (const char* key : {"SORTNAME", "FileAs", "Fullname"})
        EXPECT_EQ(field(id, key), QStringLiteral("DVOŘÁK, Jan")) << key;
    EXPECT_EQ(field(id, "MobileTelephoneNumber"), QStringLiteral("+420 600"));
    exportAll();
    const QString after = readFile(file);
    EXPECT_TRUE(after.contains(QStringLiteral("X-FILE-AS:DVOŘÁK\\, Jan"))) << after.toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("N:Dvořák;Jan;;;"))) << after.toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("FN:Jan Dvořák\r\n")))
        << "shown by the new names: " << after.toStdString();
    EXPECT_EQ(importAll(), 0) << "both sides agree";
    EXPECT_EQ(field(id, "SORTNAME"), QStringLiteral("DVOŘÁK, Jan"));
}

// The import asks about fields changed on both sides before it writes: while the user thinks, a second copy of the
// program on the same book saves a contact at once. A row that copy changed meanwhile in the asked field is not
// written over with the answer: its card stays ticked for the next import.
TEST_F(CardPeerTest, TheImportAsksBeforeItHoldsTheBook)
{
    const QString file =
        writeCard(QStringLiteral("ida.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ida-1\r\nN:Ina;Ida;;;\r\n"
                                             "FN:Ida Ina\r\nTEL;TYPE=cell:+420 600\r\nREV:20250101T000000Z\r\n"
                                             "END:VCARD\r\n");
    ASSERT_EQ(importAll(), 1);
    const qint64 id = contactOfUid(QStringLiteral("ida-1"));
    const qint64 other = addContact({{"SORTNAME", "Other"}, {"LastName", "Other"}});
    const auto clash = [&](const char* book, const char* card, const char* rev) {
        setField(id, "MobileTelephoneNumber", QString::fromLatin1(book));
        editCard(file, [&](QString& text) {
            text.replace(QRegularExpression(QStringLiteral("TEL;TYPE=cell:[^\r]+")),
                         QStringLiteral("TEL;TYPE=cell:") + QString::fromLatin1(card));
            text.replace(QRegularExpression(QStringLiteral("REV:[0-9TZ]+")), QString::fromLatin1(rev));
        });
    };
    // A user who, before answering, lets the second copy save; `thenMobile` is what that copy saves into the mobile.
    struct Busy final : testsupport::MessagesOnlyUser
    {
        std::function<void()> meanwhile;
        int asked = 0;
        dialogs::Answer message(const dialogs::MessageRequest&) override
        {
            ++asked;
            meanwhile();
            return dialogs::Answer::No; // theirs: the card's number
        }
    };
    const auto secondCopySaves = [&](qint64 row, const QString& mobile) {
        auto second = dao::Engine::instance().openDatabase(data::appGlobals().ContactsDBPath);
        ASSERT_TRUE(second.ok());
        const dao::Status saved = second->execute(
            QStringLiteral("UPDATE [CONTACTS] SET [MobileTelephoneNumber]=? WHERE [ID]=?"), {mobile, row});
        EXPECT_TRUE(saved.ok()) << "the book is free while the question is up: "
                                << saved.error().description.toStdString();
    };

    clash("+420 601", "+420 602", "REV:20250201T000000Z");
    {
        Busy user;
        dialogs::ScopedPrompter scope(user);
        user.meanwhile = [&] { secondCopySaves(other, QStringLiteral("+420 555")); };
        EXPECT_EQ(importAll(), 1);
        EXPECT_EQ(user.asked, 1);
    }
    EXPECT_EQ(field(id, "MobileTelephoneNumber"), QStringLiteral("+420 602"));
    EXPECT_EQ(field(other, "MobileTelephoneNumber"), QStringLiteral("+420 555"));

    // The second copy changes the asked field itself while the question is up: nothing is written over it.
    clash("+420 611", "+420 612", "REV:20250301T000000Z");
    {
        Busy user;
        dialogs::ScopedPrompter scope(user);
        user.meanwhile = [&] { secondCopySaves(id, QStringLiteral("+420 613")); };
        const ol::ContactImport imported = importAllResult();
        EXPECT_EQ(imported.written, 0);
    }
    EXPECT_EQ(field(id, "MobileTelephoneNumber"), QStringLiteral("+420 613"));
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::No);
        EXPECT_EQ(importAll(), 1) << "the card is listed again and asked about anew";
    }
    EXPECT_EQ(field(id, "MobileTelephoneNumber"), QStringLiteral("+420 612"));
}

// Each listed row is planned once, before the import holds the book; a row another copy of the program saved between
// that plan and the writing is planned again as it is then. Here the save falls while a question about another
// contact is up, after the row was planned: the card's number, changed on the card alone at the plan, meets the
// other copy's number in the same field and is left for the next import; a save of another field keeps it and still
// takes the card's number.
TEST_F(CardPeerTest, ARowSavedElsewhereAfterItsPlanIsPlannedAgain)
{
    struct Case
    {
        const char* field;
        const char* saved;
        const char* mobileAfter;
        qsizetype written;
    };
    const Case cases[] = {
        {"MobileTelephoneNumber", "+420 799", "+420 799", 1},
        {"BusinessTelephoneNumber", "+420 555", "+420 701", 2},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const QString uid = QStringLiteral("bea-%1").arg(run);
        const QString asked = QStringLiteral("ida-%1").arg(run++);
        const auto cardOf = [](const QString& id, const char* given, const char* mobile) {
            return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nN:%1;%2;;;\r\nFN:%2 %1\r\n"
                                  "TEL;TYPE=cell:%3\r\nREV:20250101T000000Z\r\nEND:VCARD\r\n")
                .arg(id, QString::fromLatin1(given), QString::fromLatin1(mobile))
                .toUtf8();
        };
        const QString beaFile = writeCard(uid + QStringLiteral(".vcf"), cardOf(uid, "Bea", "+420 700"));
        const QString idaFile = writeCard(asked + QStringLiteral(".vcf"), cardOf(asked, "Ida", "+420 600"));
        ASSERT_EQ(importAll(), 2);
        const qint64 bea = contactOfUid(uid);
        const qint64 ida = contactOfUid(asked);
        const auto cardSets = [this](const QString& file, const char* mobile) {
            editCard(file, [mobile](QString& text) {
                text.replace(QRegularExpression(QStringLiteral("TEL;TYPE=cell:[^\r]+")),
                             QStringLiteral("TEL;TYPE=cell:") + QString::fromLatin1(mobile));
                text.replace(QStringLiteral("REV:20250101T000000Z"), QStringLiteral("REV:20250201T000000Z"));
            });
        };
        cardSets(beaFile, "+420 701"); // the card alone: no question at the plan
        cardSets(idaFile, "+420 602");
        setField(ida, "MobileTelephoneNumber", QStringLiteral("+420 601")); // both sides: asked

        // Bea's row before Ida's: planned before the question is up.
        const ol::ContactPreview preview = ol::previewContacts(PimStore(m_root), m_db, settings());
        QList<ol::ListRow> rows;
        for (const QStringList& cells : preview.rows)
            rows << ol::ListRow{cells, true};
        std::stable_sort(rows.begin(), rows.end(), [&uid](const ol::ListRow& a, const ol::ListRow& b) {
            return (a.cells.value(ol::kEntryIdColumn) == uid) > (b.cells.value(ol::kEntryIdColumn) == uid);
        });
        ASSERT_EQ(rows.size(), 2);
        struct Busy final : testsupport::MessagesOnlyUser
        {
            std::function<void()> meanwhile;
            int asked = 0;
            dialogs::Answer message(const dialogs::MessageRequest&) override
            {
                ++asked;
                meanwhile();
                return dialogs::Answer::No; // the card's number
            }
        } user;
        user.meanwhile = [&] {
            auto second = dao::Engine::instance().openDatabase(data::appGlobals().ContactsDBPath);
            ASSERT_TRUE(second.ok());
            EXPECT_TRUE(
                second
                    ->execute(
                        QStringLiteral("UPDATE [CONTACTS] SET [%1]=? WHERE [ID]=?").arg(QString::fromLatin1(c.field)),
                        {QString::fromLatin1(c.saved), bea})
                    .ok());
        };
        {
            dialogs::ScopedPrompter scope(user);
            const ol::ContactImport imported = ol::importContacts(m_db, rows, settings());
            EXPECT_TRUE(imported.error.isEmpty()) << imported.error.toStdString();
            EXPECT_EQ(imported.written, c.written);
        }
        EXPECT_EQ(user.asked, 1);
        EXPECT_EQ(field(ida, "MobileTelephoneNumber"), QStringLiteral("+420 602"));
        EXPECT_EQ(field(bea, c.field), QString::fromLatin1(c.saved)) << "the other copy's save stays";
        EXPECT_EQ(field(bea, "MobileTelephoneNumber"), QString::fromLatin1(c.mobileAfter));
        // Left for later, the card is listed again and asked about against the saved number.
        testsupport::ScriptedAnswers script;
        const bool left = c.written == 1;
        if (left)
            script.answer(dialogs::Answer::No);
        EXPECT_EQ(importAll(), left ? 1 : 0);
        EXPECT_EQ(field(bea, "MobileTelephoneNumber"), QStringLiteral("+420 701"));
    }
}

// A batch of rewritten cards (the Case run's) stopped once its links were committed, its cards still waiting; another
// program then writes one of those cards anew. The next settling does not put the waiting card over it, and the two
// meet field by field against the state before the run: the other program's number comes in, the book's name goes
// out, nothing is asked and nothing is lost.
TEST_F(CardPeerTest, AStoppedBatchNeverPutsItsCardOverAnotherProgramsLaterChange)
{
    const QString file =
        writeCard(QStringLiteral("%1.vcf").arg(randomName(3)),
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:eva@phone\r\nN:Svobodová;eva;;;\r\nFN:eva Svobodová\r\n"
                  "TEL;TYPE=cell:+420 600\r\nREV:20250101T000000Z\r\nEND:VCARD\r\n");
    ASSERT_EQ(importAll(), 1);
    const qint64 id = contactOfUid(QStringLiteral("eva@phone"));
    setField(id, "FirstName", QStringLiteral("Eva"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto db = dao::Engine::instance().openDatabase(data::appGlobals().ContactsDBPath);
        common::CardBatch batch(m_root);
        if (!db || !db->beginTrans() || !batch.write(*db, QStringLiteral("[CONTACTS]"), {id}, {}) || !batch.prepare() ||
            !db->commitTrans())
            ::_exit(1);
        ::_exit(9); // stopped before the cards were put in place
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 9);
    ASSERT_FALSE(PimStore(m_root).leftWaiting(platform::pim::DefaultFolder::Contacts).isEmpty());
    editCard(file, [](QString& text) {
        text.replace(QStringLiteral("+420 600"), QStringLiteral("+420 700"));
        text.replace(QStringLiteral("REV:20250101T000000Z"), QStringLiteral("REV:20300101T000000Z"));
    });
    const QString theirs = readFile(file);
    PimStore store(m_root);
    EXPECT_EQ(ol::settleStoppedExport(store, m_db), 0);
    EXPECT_EQ(readFile(file), theirs) << "the other program's card stays";
    EXPECT_TRUE(store.leftWaiting(platform::pim::DefaultFolder::Contacts).isEmpty());

    testsupport::ScriptedAnswers nothingAsked;
    EXPECT_EQ(importAll(), 1);
    EXPECT_EQ(field(id, "MobileTelephoneNumber"), QStringLiteral("+420 700"));
    EXPECT_EQ(field(id, "FirstName"), QStringLiteral("Eva"));
    (void)exportAll();
    const QString text = readFile(file);
    EXPECT_TRUE(text.contains(QStringLiteral("N:Svobodová;Eva;;;\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("TEL;TYPE=cell:+420 700\r\n"))) << text.toStdString();
    EXPECT_EQ(filesHolding(QStringLiteral("eva@phone")), QStringList{file});
    EXPECT_EQ(importAll(), 0);
}

// On a clock of whole seconds another program's write of a card within the same second, of the same length, keeps the
// file's time and size. The batch that found the card written within that step still sees the change, and leaves it.
TEST_F(CardPeerTest, ABatchSeesAnotherProgramsWriteThatKeptTheCardsTimeAndSize)
{
    const QString file =
        writeCard(QStringLiteral("eva.vcf"),
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:eva@phone\r\nN:Svobodová;eva;;;\r\nFN:eva Svobodová\r\n"
                  "TEL;TYPE=cell:+420 600\r\nREV:20250101T000000Z\r\nEND:VCARD\r\n");
    ASSERT_EQ(importAll(), 1);
    const qint64 id = contactOfUid(QStringLiteral("eva@phone"));
    setField(id, "FirstName", QStringLiteral("Eva"));
    const std::time_t second = std::time(nullptr) - 1;
    ASSERT_TRUE(testsupport::setWholeSecondModified(file, second));
    common::CardBatch batch(m_root);
    ASSERT_TRUE(m_db.beginTrans().ok());
    ASSERT_TRUE(batch.write(m_db, QStringLiteral("[CONTACTS]"), {id}, {}).ok());
    ASSERT_TRUE(batch.prepare().ok());
    ASSERT_TRUE(m_db.commitTrans().ok());
    const QFileInfo read(file);
    editCard(file, [](QString& text) { text.replace(QStringLiteral("+420 600"), QStringLiteral("+420 700")); });
    ASSERT_TRUE(testsupport::setWholeSecondModified(file, second));
    const QFileInfo written(file);
    ASSERT_EQ(written.size(), read.size());
    ASSERT_EQ(written.lastModified(), read.lastModified());
    const QString theirs = readFile(file);
    const QString told = batch.putInPlace(m_db);
    EXPECT_EQ(readFile(file), theirs) << "the other program's card stays";
    EXPECT_TRUE(told.contains(QStringLiteral("changed by another program meanwhile"))) << told.toStdString();
}

// The notes box and the picture go into the card and come back; the window names what no card carries.
TEST_F(CardPeerTest, NotesAndPicturesCrossTheFolderBothWays)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(homeFile(QStringLiteral("ann.jpg"))));
    const qint64 id = addContact({{"FirstName", "Ann"},
                                  {"LastName", "LEE"},
                                  {"SORTNAME", "LEE, Ann"},
                                  {"FileAs", "LEE, Ann"},
                                  {"NOTES", "Allergic to cats.\r\nCall after six."},
                                  {"FILENAME", homeFile(QStringLiteral("ann.jpg"))},
                                  {"DOB2", "01/02/2003"},
                                  {"Private", true}});
    const QString notCarried = exportAll();
    EXPECT_TRUE(notCarried.contains(QStringLiteral("the birthdays of the family of 1 contact")))
        << notCarried.toStdString();
    const QString uid = field(id, "ENTRYID");
    ASSERT_FALSE(uid.isEmpty());
    const QString file = filesHolding(uid).value(0);
    const platform::pim::VCard card = platform::pim::readVCards(readFile(file).toUtf8()).value(0);
    EXPECT_EQ(card.text("NOTE"), QStringLiteral("Allergic to cats.\nCall after six."));
    ASSERT_NE(card.first("PHOTO"), nullptr);
    EXPECT_FALSE(QImage::fromData(QByteArray::fromBase64(card.first("PHOTO")->value.toLatin1())).isNull());
    // Changed on a phone: the notes come back into the notes box.
    editCard(file, [](QString& text) {
        text.replace(QStringLiteral("Call after six."), QStringLiteral("Call after seven."));
        text.replace(QRegularExpression(QStringLiteral("REV:[0-9TZ]+")), QStringLiteral("REV:20990101T000000Z"));
    });
    ASSERT_EQ(importAll(), 1);
    EXPECT_EQ(field(id, "NOTES"), QStringLiteral("Allergic to cats.\nCall after seven."));
    // A new card with a photo comes in with its picture.
    writeCard(QStringLiteral("pia.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:pia-1\r\nN:Park;Pia;;;\r\nFN:Pia Park\r\n"
                                         "PHOTO;ENCODING=b;TYPE=JPEG:" +
                                             card.first("PHOTO")->value.toLatin1() + "\r\nEND:VCARD\r\n");
    ASSERT_EQ(importAll(), 1);
    const QString picture = field(contactOfUid(QStringLiteral("pia-1")), "FILENAME");
    ASSERT_FALSE(picture.isEmpty());
    EXPECT_FALSE(QImage(platform::homeFilePath(picture)).isNull());
}

// After a move, the new home's own contact of a person the folder holds a card of is named at the export, offered
// to be linked, and never written as a second card.
TEST_F(CardPeerTest, TheExportNamesANamesakeAndLinksItInsteadOfASecondCard)
{
    writeCard(QStringLiteral("household-bo.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:bo-household\r\n"
                                                  "N:Adams;Bo;;;\r\nFN:Bo Adams\r\nTEL;TYPE=cell:0400 1\r\n"
                                                  "X-FILE-AS:ADAMS\\, Bo\r\nEND:VCARD\r\n");
    const qint64 bo = addContact({{"FirstName", "Bo"},
                                  {"LastName", "ADAMS"},
                                  {"SORTNAME", "ADAMS, Bo"},
                                  {"FileAs", "ADAMS, Bo"},
                                  {"Private", true}});
    addContact({{"FirstName", "Cy"}, {"LastName", "COLE"}, {"SORTNAME", "COLE, Cy"}, {"FileAs", "COLE, Cy"}});
    PimStore store(m_root);
    auto preview = ol::previewExport(store, m_db, {}, {});
    ASSERT_TRUE(preview);
    ASSERT_EQ(preview->namesakes.size(), 1);
    EXPECT_EQ(preview->rows.at(preview->namesakes[0].row).value(ol::kIdColumn).toLongLong(), bo);
    ASSERT_TRUE(ol::linkNamesakes(m_db, {{bo, preview->namesakes[0]}}));
    EXPECT_EQ(field(bo, "ENTRYID"), QStringLiteral("bo-household"));
    exportAll();
    EXPECT_EQ(filesHolding(QStringLiteral("bo-household")).size(), 1);
    EXPECT_EQ(QDir(m_root + QStringLiteral("/Contacts")).entryList(QDir::Files).size(), 2) << "Cy's card, none for Bo";
}

// A linked card that carries the full name its book kept in its own form: the import keys the contact by it, a
// change of it here goes into that one line of the card (FN and every other line as they were), a card change of
// another field leaves it alone, and a full name the names give again takes the line out.
TEST_F(CardPeerTest, TheOwnFullNameOfALinkedCardIsOneKeyThroughImportChangeAndExport)
{
    const QString file = writeCard(QStringLiteral("%1.vcf").arg(randomName(7)),
                                   "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:oswin@old.home\r\nN:Merridew;Oswin;Lyle;;\r\n"
                                   "FN:Oswin Lyle Merridew\r\nX-ZELTO-FULLNAME:MERRIDEW\\, Oswin Lyle\r\n"
                                   "TEL;TYPE=cell:+420 600 1\r\nREV:20250101T000000Z\r\nEND:VCARD\r\n");
    ASSERT_EQ(importAll(), 1);
    const qint64 id = contactOfUid(QStringLiteral("oswin@old.home"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(field(id, "Fullname"), QStringLiteral("MERRIDEW, Oswin Lyle"));

    // Changed here, saved without the card; the export carries it into its own line.
    setField(id, "Fullname", QStringLiteral("Oswin Lyle MERRIDEW (Ossie)"));
    (void)exportAll();
    QString text = readFile(file);
    EXPECT_EQ(text.count(QStringLiteral("X-ZELTO-FULLNAME")), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("X-ZELTO-FULLNAME:Oswin Lyle MERRIDEW (Ossie)\r\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("FN:Oswin Lyle Merridew\r\n"))) << text.toStdString();
    EXPECT_EQ(filesHolding(QStringLiteral("oswin@old.home")), QStringList{file});

    // Another program changes the number: only the number comes in, the full name stays as kept here.
    editCard(file, [](QString& t) {
        t.replace(QStringLiteral("+420 600 1"), QStringLiteral("+420 700 2"));
        t.replace(QRegularExpression(QStringLiteral("REV:[0-9TZ]+")), QStringLiteral("REV:20300101T000000Z"));
    });
    ASSERT_EQ(importAll(), 1);
    EXPECT_EQ(field(id, "MobileTelephoneNumber"), QStringLiteral("+420 700 2"));
    EXPECT_EQ(field(id, "Fullname"), QStringLiteral("Oswin Lyle MERRIDEW (Ossie)"));
    EXPECT_EQ(importAll(), 0);

    // A full name the names give: the card no longer carries one of its own.
    setField(id, "Fullname", QString());
    save(id);
    text = readFile(file);
    EXPECT_FALSE(text.contains(QStringLiteral("X-ZELTO-FULLNAME"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("TEL;TYPE=cell:+420 700 2\r\n"))) << text.toStdString();
    EXPECT_EQ(importAll(), 0);
}

// A merge repeated after a stop between the card's write and the book's note of it brings nothing twice: the next
// sync finds both sides agree.
TEST_F(CardPeerTest, ACardWrittenBeforeAStopIsFoundAgreedByTheNextSync)
{
    const QString file = writeCard(QStringLiteral("kim.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:kim-1\r\n"
                                                              "N:Kim;Ko;;;\r\nFN:Ko Kim\r\nTEL;TYPE=cell:1\r\n"
                                                              "REV:20250101T000000Z\r\nEND:VCARD\r\n");
    ASSERT_EQ(importAll(), 1);
    const qint64 id = contactOfUid(QStringLiteral("kim-1"));
    setField(id, "MobileTelephoneNumber", QStringLiteral("2"));
    // The card is written, then the program stops before the book notes it.
    const auto link = readLink(id);
    PimStore store(m_root);
    const auto found = store.locateContact(QStringLiteral("kim-1"), QDir(m_root).filePath(link.file));
    ASSERT_TRUE(found);
    const QHash<QString, QString> row = rowOf(id);
    const auto rowField = [&row](const QString& f) { return row.value(f.toUpper()); };
    const common::CardSync sync = common::planCardSync(*found, link.base, rowField, {});
    QString error;
    ASSERT_TRUE(common::writeBookChanges(store, sync, rowField, &error)) << error.toStdString();
    const QString written = readFile(file);
    // The next save finds the card as the book: it writes nothing, and notes the agreement.
    save(id);
    EXPECT_EQ(readFile(file), written);
    EXPECT_EQ(readLink(id).base->value(QStringLiteral("MOBILETELEPHONENUMBER")).toString(), QStringLiteral("2"));
    EXPECT_EQ(importAll(), 0);
}

} // namespace

// A second copy of the program exporting while this one starts: its waiting cards and their links are its own; the
// settling at the start leaves them, and the export ends with every card in place and linked.
TEST_F(CardPeerTest, AStartLeavesTheWaitingCardsOfAnotherCopysExport)
{
    const qint64 id = addContact({{"FirstName", "Eva"}, {"LastName", "SVOBODOVÁ"}, {"SORTNAME", "SVOBODOVÁ, Eva"}});
    const auto rows = ol::exportRows(m_db);
    ASSERT_TRUE(rows.ok());
    QList<ol::ListRow> list;
    for (const QStringList& cells : *rows)
        list << ol::ListRow{cells, true};
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const data::AppGlobals& g = data::appGlobals();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto db = dao::Engine::instance().openDatabase(g.ContactsDBPath);
        if (!db)
            ::_exit(1);
        PimStore store(m_root);
        const ol::ContactExport done =
            ol::exportContacts(store, *db, list, g.DateDisplay, g.ShortDateFormat, {}, QDateTime::currentDateTimeUtc(),
                               [&](ol::ExportStage at) {
                                   if (at != ol::ExportStage::LinksStored)
                                       return false;
                                   char go = 0;
                                   return ::write(toParent[1], "w", 1) != 1 || ::read(toChild[0], &go, 1) != 1;
                               });
        ::_exit(done.error.isEmpty() && done.linked == 1 ? 0 : 2);
    }
    char waiting = 0;
    ASSERT_EQ(::read(toParent[0], &waiting, 1), 1);
    PimStore store(m_root);
    ASSERT_EQ(store.leftWaiting(platform::pim::DefaultFolder::Contacts).size(), 1);
    EXPECT_EQ(ol::settleStoppedExport(store, m_db), 0);
    EXPECT_EQ(common::SettleWaitingCards(m_root, m_db), 1);
    EXPECT_EQ(store.leftWaiting(platform::pim::DefaultFolder::Contacts).size(), 1) << "the other copy's card waits";
    ASSERT_EQ(::write(toChild[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (const int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
        ::close(fd);
    const QString uid = field(id, "ENTRYID");
    ASSERT_FALSE(uid.isEmpty()) << "its link stays";
    EXPECT_EQ(filesHolding(uid).size(), 1);
    EXPECT_TRUE(PimStore(m_root).leftWaiting(platform::pim::DefaultFolder::Contacts).isEmpty());
}

namespace {

// A second home (its contact book copied from this one, as a family does for a second computer) pointed at the same
// address-book folder: its runs go in a process of their own, which can stop midway until told to go on.
class OtherHomeTest : public CardPeerTest
{
protected:
    void TearDown() override
    {
        for (const int fd : {m_toParent[0], m_toParent[1], m_toChild[0], m_toChild[1]})
            if (fd >= 0)
                ::close(fd);
        CardPeerTest::TearDown();
    }
    QString otherBook() const { return homeFile(QStringLiteral("second/CONTACTS.MDB")); }
    void copyBook()
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(otherBook()).absolutePath()));
        ASSERT_TRUE(QFile::copy(data::appGlobals().ContactsDBPath, otherBook()));
    }
    // Runs `run` on the other home's book in a child; `pause` tells this process and waits for go().
    void startOther(const std::function<int(dao::Database&, const std::function<bool()>& pause)>& run)
    {
        ASSERT_EQ(::pipe(m_toParent), 0);
        ASSERT_EQ(::pipe(m_toChild), 0);
        m_child = ::fork();
        ASSERT_GE(m_child, 0);
        if (m_child == 0) {
            data::appGlobals().ContactsDBPath = otherBook();
            auto db = dao::Engine::instance().openDatabase(otherBook());
            if (!db)
                ::_exit(1);
            ::_exit(run(*db, [this] {
                char go = 0;
                return ::write(m_toParent[1], "w", 1) == 1 && ::read(m_toChild[0], &go, 1) == 1;
            }));
        }
    }
    void waitPaused()
    {
        char paused = 0;
        ASSERT_EQ(::read(m_toParent[0], &paused, 1), 1);
    }
    int endOther(bool go)
    {
        if (go) {
            EXPECT_EQ(::write(m_toChild[1], "g", 1), 1);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(m_child, &status, 0), m_child);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The other home's next start: its settling, on its own book.
    qsizetype settleAsOther()
    {
        data::AppGlobals& g = data::appGlobals();
        const QString mine = std::exchange(g.ContactsDBPath, otherBook());
        auto db = dao::Engine::instance().openDatabase(otherBook());
        EXPECT_TRUE(db.ok());
        qsizetype placed = -1;
        if (db)
            (void)common::SettleWaitingCards(m_root, *db, {}, {}, &placed, true);
        g.ContactsDBPath = mine;
        return placed;
    }
    static QList<ol::ListRow> ticked(dao::Database& db)
    {
        QList<ol::ListRow> list;
        const auto rows = ol::exportRows(db);
        for (const QStringList& cells : rows ? *rows : QList<QStringList>())
            list << ol::ListRow{cells, true};
        return list;
    }
    // An export of every contact of `db` that calls `atStop` at `stage`: false there ends it as a kill would.
    int exportEach(dao::Database& db, ol::ExportStage stage, const std::function<bool()>& atStop) const
    {
        const data::AppGlobals& g = data::appGlobals();
        PimStore store(m_root);
        const ol::ContactExport done = ol::exportContacts(store, db, ticked(db), g.DateDisplay, g.ShortDateFormat, {},
                                                          QDateTime::currentDateTimeUtc(),
                                                          [&](ol::ExportStage at) { return at == stage && !atStop(); });
        return done.error.isEmpty() && done.linked == 1 ? 0 : 2;
    }
    qsizetype waitingCards() const
    {
        return PimStore(m_root).leftWaiting(platform::pim::DefaultFolder::Contacts).size();
    }
    qsizetype cardFiles() const
    {
        return QDir(m_root + QStringLiteral("/Contacts")).entryList({QStringLiteral("*.vcf")}, QDir::Files).size();
    }

    int m_toParent[2] = {-1, -1};
    int m_toChild[2] = {-1, -1};
    pid_t m_child = -1;
};

// The worst case: this home starts while the other's export has its cards waiting before its commit. The start
// settles none of them, this home's own run is told the folder is busy, and the other export ends with its card in
// place.
TEST_F(OtherHomeTest, AStartLeavesTheWaitingExportOfAnotherHomeOnTheFolder)
{
    const qint64 id = addContact({{"FirstName", "Eva"}, {"LastName", "SVOBODOVÁ"}, {"SORTNAME", "SVOBODOVÁ, Eva"}});
    copyBook();
    startOther([this](dao::Database& db, const std::function<bool()>& pause) {
        return exportEach(db, ol::ExportStage::LinksStored, pause);
    });
    waitPaused();
    ASSERT_EQ(waitingCards(), 1);
    PimStore store(m_root);
    EXPECT_EQ(ol::settleStoppedExport(store, m_db), 0);
    EXPECT_EQ(waitingCards(), 1) << "the other home's card waits";
    QString busy;
    EXPECT_EQ(common::holdWaitingCards(m_root, m_db.name(), std::chrono::milliseconds(0), true, &busy), nullptr);
    EXPECT_TRUE(busy.contains(QStringLiteral("with another contact book just now"))) << busy.toStdString();
    EXPECT_EQ(endOther(true), 0);
    EXPECT_EQ(waitingCards(), 0);
    EXPECT_EQ(cardFiles(), 1);
    EXPECT_TRUE(field(id, "ENTRYID").isEmpty()) << "this home exported nothing";
    EXPECT_EQ(exportEach(m_db, ol::ExportStage::LinksStored, [] { return true; }), 0) << "the folder is free again";
    EXPECT_EQ(cardFiles(), 2);
}

// The other home is killed with cards waiting: before its export's commit (cards no book links), or after its Case
// run's commit on a card both homes link (this home with the time before the run). This home's start takes none of
// them, though it settles its own stopped export beside them; the other home's next start settles its own.
TEST_F(OtherHomeTest, AKilledRunsWaitingCardsAreLeftToItsOwnHome)
{
    const QString file = writeCard(QStringLiteral("eva.vcf"),
                                   "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:eva@phone\r\nN:Svobodová;eva;;;\r\nFN:eva "
                                   "Svobodová\r\nREV:20250101T000000Z\r\nEND:VCARD\r\n");
    ASSERT_EQ(importAll(), 1);
    const qint64 eva = contactOfUid(QStringLiteral("eva@phone"));
    const qint64 jan = addContact({{"FirstName", "Jan"}, {"LastName", "NOVÁK"}, {"SORTNAME", "NOVÁK, Jan"}});
    copyBook();
    struct Kill
    {
        const char* what;
        std::function<int(dao::Database&)> run; // in the other home, dying with its cards waiting
        qsizetype placedByOwner;
    };
    const QList<Kill> kills{
        {"an export before its commit",
         [&](dao::Database& db) {
             // Only Jan is new there: Eva is linked.
             return exportEach(db, ol::ExportStage::LinksStored, []() -> bool { ::_exit(9); });
         },
         0},
        {"a Case run after its commit",
         [&](dao::Database& db) {
             common::CardBatch batch(m_root);
             if (!db.execute(QStringLiteral("UPDATE [CONTACTS] SET [FirstName]='Eva' WHERE [ID]=?"), {eva}) ||
                 !db.beginTrans() || !batch.write(db, QStringLiteral("[CONTACTS]"), {eva}, {}) || !batch.prepare() ||
                 !db.commitTrans())
                 return 1;
             ::_exit(9);
         },
         1},
    };
    for (const Kill& kill : kills) {
        SCOPED_TRACE(kill.what);
        const QString card = readFile(file);
        startOther([&](dao::Database& db, const std::function<bool()>&) { return kill.run(db); });
        ASSERT_EQ(endOther(false), 9);
        ASSERT_EQ(waitingCards(), 1);
        // This home's own export stopped before its commit, beside the other's card.
        EXPECT_EQ(exportEach(m_db, ol::ExportStage::LinksStored, [] { return false; }), 0);
        // The kill: the connection goes without committing.
        ASSERT_TRUE(m_db.close().ok());
        auto reopened = dao::Engine::instance().openDatabase(data::appGlobals().ContactsDBPath);
        ASSERT_TRUE(reopened.ok());
        m_db = std::move(*reopened);
        ASSERT_EQ(waitingCards(), 2);
        PimStore store(m_root);
        EXPECT_EQ(ol::settleStoppedExport(store, m_db), 0);
        EXPECT_EQ(waitingCards(), 1) << "this home's own card went, the other's waits";
        EXPECT_EQ(readFile(file), card) << "this home's link is no judge of the other's card";
        EXPECT_TRUE(field(jan, "ENTRYID").isEmpty());
        EXPECT_EQ(settleAsOther(), kill.placedByOwner);
        EXPECT_EQ(waitingCards(), 0);
        EXPECT_EQ(cardFiles(), 1);
        const QString list = readFile(common::ownBatchesPath(otherBook()));
        EXPECT_TRUE(list.isEmpty()) << "no mark is listed once its cards are settled: " << list.toStdString();
    }
    EXPECT_TRUE(readFile(file).contains(QStringLiteral("N:Svobodová;Eva;;;\r\n"))) << "the committed run's change";
}

// A folder where the lock cannot be made (here a folder planted at its name; a read-only mount alike): no run writes
// a card there, with the reason named, and the cards already waiting stay for a start that can settle them.
TEST_F(OtherHomeTest, AFolderWhereTheLockCannotBeMadeTakesNoCardAndLosesNone)
{
    const qint64 id = addContact({{"FirstName", "Eva"}, {"LastName", "SVOBODOVÁ"}, {"SORTNAME", "SVOBODOVÁ, Eva"}});
    EXPECT_EQ(exportEach(m_db, ol::ExportStage::LinksCommitted, [] { return false; }), 0);
    ASSERT_EQ(waitingCards(), 1);
    const QString planted = common::folderCardsLockPath(m_root);
    ASSERT_TRUE(QDir().mkpath(planted));
    PimStore store(m_root);
    EXPECT_EQ(ol::settleStoppedExport(store, m_db), 0);
    EXPECT_EQ(waitingCards(), 1) << "nothing is settled, nothing lost";
    (void)addContact({{"FirstName", "Jan"}, {"LastName", "NOVÁK"}, {"SORTNAME", "NOVÁK, Jan"}});
    const data::AppGlobals& g = data::appGlobals();
    const ol::ContactExport refused = ol::exportContacts(store, m_db, ticked(m_db), g.DateDisplay, g.ShortDateFormat);
    EXPECT_TRUE(refused.error.contains(QStringLiteral("cannot be written to"))) << refused.error.toStdString();
    EXPECT_EQ(refused.linked, 0);
    EXPECT_EQ(waitingCards(), 1);
    EXPECT_EQ(cardFiles(), 0);
    ASSERT_TRUE(QDir(planted).removeRecursively());
    EXPECT_EQ(ol::settleStoppedExport(store, m_db), 1);
    EXPECT_EQ(cardFiles(), 1);
    EXPECT_FALSE(field(id, "ENTRYID").isEmpty());
}

} // namespace
