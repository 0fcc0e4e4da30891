#include "exchange/OutlookExchange.h"

#include "common/CardBatch.h"
#include "common/ContactCard.h"
#include "common/ContactNameKeys.h"
#include "data/CardLinks.h"
#include "data/ContactOrderKeys.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "exchange/ContactBookHome.h"
#include "exchange/ContactsExchange.h"
#include "exchange/CsvContacts.h"
#include "exchange/RecordFile.h"
#include "platform/NameOrder.h"
#include "platform/pim/PimStore.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace ol = exchange::outlook;
using platform::pim::PimStore;

const QString kDmy = QStringLiteral("dd/mm/yyyy");

class OutlookExchangeTest : public testsupport::ContactBookHome
{
protected:
    void SetUp() override
    {
        ContactBookHome::SetUp();
        ASSERT_TRUE(QDir().mkpath(m_root));
    }

    // The hand-written store: cards of this program, of another address book and of vCard 4.0, a group, a broken
    // file, a card without UID or REV, "Deleted Items" with a folder, a fourth level and a card at the root.
    void copyFixtureStore(const QString& folder = QStringLiteral("store")) const
    {
        const QString from = testsupport::sourcePath(QStringLiteral(ZELTO_TEST_DATA "/") + folder);
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = QDir(m_root).filePath(QDir(from).relativeFilePath(file));
            QDir().mkpath(QFileInfo(target).absolutePath());
            ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
        }
    }

    ol::ContactPreview preview(bool upper = false)
    {
        return ol::previewContacts(PimStore(m_root), m_db, ol::RuleSettings{kDmy, upper});
    }

    static QStringList firstCells(const QList<QStringList>& rows, int column)
    {
        QStringList out;
        for (const QStringList& row : rows)
            out << row.value(column);
        return out;
    }

    // The contacts as stored, without the order key the lists derive from SORTNAME.
    QList<QVariantMap> contacts() const
    {
        QList<QVariantMap> rows =
            testdb::rows(m_contactsPath, QStringLiteral("SELECT * FROM [CONTACTS] ORDER BY [ID]"));
        for (QVariantMap& row : rows)
            row.remove(QStringLiteral("SORTKEY"));
        return rows;
    }

    qint64 addContact(const QVariantMap& fields) { return testdb::insert(m_db, QStringLiteral("CONTACTS"), fields); }
    // Every row the export lists, each ticked, as the export window hands them on.
    QList<ol::ListRow> everyRowTicked()
    {
        QList<ol::ListRow> list;
        const auto rows = ol::exportRows(m_db);
        EXPECT_TRUE(rows.ok());
        if (rows) {
            for (const QStringList& cells : *rows)
                list << ol::ListRow{cells, true};
        }
        return list;
    }
};

// A preview row with the given cells set.
QStringList row(const std::map<int, QString>& cells)
{
    QStringList out;
    const int count = std::max(108, cells.empty() ? 0 : cells.rbegin()->first + 1); // the card's own cells too
    for (int i = 0; i < count; ++i) {
        const auto it = cells.find(i);
        out << (it == cells.end() ? QString() : it->second);
    }
    return out;
}

TEST_F(OutlookExchangeTest, PreviewListsTheCardsOfLevelsTwoAndThreeOnce)
{
    copyFixtureStore();
    const ol::ContactPreview listed = preview();
    ASSERT_TRUE(listed.error.isEmpty());
    EXPECT_EQ(firstCells(listed.rows, 0),
              (QStringList{"Ann", "Bob", "Margit", "Carol", "Frank", ""})); // Gina is a company only
    EXPECT_EQ(listed.rows.last().value(4), QStringLiteral("Gina Garden Supplies"));
    EXPECT_EQ(listed.unreadable, 1);

    const QStringList& ann = listed.rows.at(0);
    EXPECT_EQ(ann.value(2), QStringLiteral("O`Neill"));
    EXPECT_EQ(ann.value(3), QStringLiteral("Mrs"));
    EXPECT_EQ(ann.value(4), QStringLiteral("Acme Ltd"));
    EXPECT_EQ(ann.value(8), QStringLiteral("03/04/1970"));
    EXPECT_EQ(ann.value(9), QStringLiteral("Likes tea"));
    EXPECT_EQ(ann.value(20), QStringLiteral("555 0202"));
    EXPECT_EQ(ann.value(34), QStringLiteral("Sales"));
    EXPECT_EQ(ann.value(35), QStringLiteral("ann@example.org"));
    EXPECT_EQ(ann.value(41), QStringLiteral("O'Neill, Ann"));
    EXPECT_EQ(ann.value(46), QStringLiteral("FEMALE"));
    EXPECT_EQ(ann.value(58), QStringLiteral("555 0101"));
    EXPECT_EQ(ann.value(71),
              platform::pim::modificationText(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC), kDmy));
    EXPECT_EQ(ann.value(107), QStringLiteral("ann-0001"));

    const QStringList& bob = listed.rows.at(1);
    EXPECT_EQ(bob.value(8), QString()); // 1 January 1900 is no birthday
    EXPECT_EQ(bob.value(5), QStringLiteral("15/06/2001"));
    EXPECT_EQ(bob.value(46), QStringLiteral("MALE"));
    EXPECT_EQ(bob.value(81), QStringLiteral("+44-7700-900123"));
    EXPECT_FALSE(bob.value(71).isEmpty()); // the file's time stands in for REV

    const QStringList& margit = listed.rows.at(2);
    EXPECT_EQ(margit.value(2), QStringLiteral("Ostrander-Vale"));
    EXPECT_EQ(margit.value(23), QStringLiteral("Family,Sailing"));
    EXPECT_TRUE(margit.value(9).endsWith(QStringLiteral("onto a second line."))); // folded line
    EXPECT_EQ(margit.value(56), QStringLiteral("12 Quay Lane"));
    EXPECT_EQ(margit.value(35), QStringLiteral("margit@example.org"));

    EXPECT_EQ(listed.rows.at(3).value(107), QStringLiteral("carol")); // no UID: the file's name
}

TEST_F(OutlookExchangeTest, EveryCardOfTheCorpusIsListedOrCountedAndImportedOnce)
{
    // Files as other address books and phones write them: an export of cards without UIDs, vCard 2.1, 4.0, CR CR
    // LF line ends, and a card with no name at all.
    const QDir corpus(testsupport::sourcePath(QStringLiteral(ZELTO_TEST_DATA "/../../platform/pim/data/corpus")));
    ASSERT_TRUE(QDir().mkpath(QDir(m_root).filePath("Contacts")));
    for (const QString& name : corpus.entryList({QStringLiteral("*.vcf")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(corpus.filePath(name), QDir(m_root).filePath("Contacts/" + name)));

    const ol::ContactPreview listed = preview();
    ASSERT_TRUE(listed.error.isEmpty());
    EXPECT_EQ(firstCells(listed.rows, 0),
              (QStringList{"Rosamund", "Tobias", "", "花子", "Oriel", "Jörg", "Šimon", "Alaric"}));
    EXPECT_EQ(listed.nameless, 1);
    EXPECT_EQ(listed.copies, 0);
    EXPECT_EQ(listed.unreadable, 0);
    const QStringList& tobias = listed.rows.at(1); // FN alone names him
    EXPECT_EQ(tobias.value(2), QStringLiteral("Wrenfield"));
    EXPECT_EQ(listed.rows.at(2).value(4), QStringLiteral("Larchmere Bakery"));
    const QStringList& oriel = listed.rows.at(4);
    EXPECT_EQ(oriel.value(5), QStringLiteral("08/08/2009")); // the day as written, no time of day
    EXPECT_EQ(oriel.value(8), QString());                    // a birthday without a year
    EXPECT_EQ(oriel.value(58), QStringLiteral("+1-555-0199"));
    EXPECT_EQ(oriel.value(81), QStringLiteral("+1-555-0198"));
    const QStringList& joerg = listed.rows.at(5);
    EXPECT_EQ(joerg.value(2), QStringLiteral("Müller")); // decoded, then name-cased as every import
    EXPECT_EQ(joerg.value(51), QStringLiteral("Grünstadt"));
    EXPECT_EQ(joerg.value(56), QStringLiteral("Kastanienweg 4\nHinterhaus"));
    EXPECT_EQ(joerg.value(81), QStringLiteral("+49 30 5550123"));

    QList<ol::ListRow> rows;
    for (const QStringList& cells : listed.rows)
        rows << ol::ListRow{cells, true};
    const ol::ContactImport imported = ol::importContacts(m_db, rows, {kDmy, false});
    ASSERT_TRUE(imported.error.isEmpty()) << imported.error.toStdString();
    EXPECT_EQ(imported.written, 8);
    EXPECT_EQ(contacts().size(), 8);
    EXPECT_TRUE(preview().rows.isEmpty()); // a later import finds every card in the book
}

TEST_F(OutlookExchangeTest, PreviewSkipsWhatTheBookHoldsAndListsWhatChanged)
{
    copyFixtureStore();
    const QString annTime =
        platform::pim::modificationText(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC), kDmy);
    addContact({{"FirstName", "Ann"}, {"ENTRYID", "ANN-0001"}, {"LastModificationTime", annTime}});
    addContact({{"FirstName", "Carol"}, {"ENTRYID", "carol"}, {"LastModificationTime", "01/01/2000 00:00:00"}});
    EXPECT_EQ(firstCells(preview().rows, 0), (QStringList{"Bob", "Margit", "Carol", "Frank", ""}));

    // A card of 120-character UID finds the row that keeps its first 100.
    const QString longId = QString(120, u'z');
    QFile card(QDir(m_root).filePath(QStringLiteral("Contacts/long.vcf")));
    ASSERT_TRUE(card.open(QIODevice::WriteOnly));
    card.write("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + longId.toUtf8() +
               "\r\nREV:20250101T000000Z\r\nN:Long;Lou;;;\r\nEND:VCARD\r\n");
    card.close();
    ASSERT_TRUE(preview().rows.size() == 6);
    addContact({{"FirstName", "Lou"},
                {"ENTRYID", longId.left(100)},
                {"LastModificationTime",
                 platform::pim::modificationText(QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC), kDmy)}});
    EXPECT_EQ(preview().rows.size(), 5);
}

TEST_F(OutlookExchangeTest, AStoreOfManyFilesIsListedInTheWalksOrder)
{
    // Enough files to be read in several parts at once: the rows, the copies and the counts still follow the
    // folders and files in name order, across the parts.
    const auto write = [this](const QString& file, const QByteArray& bytes) {
        QFile out(QDir(m_root).filePath(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
        out.write(bytes);
    };
    ASSERT_TRUE(QDir().mkpath(QDir(m_root).filePath("A")) && QDir().mkpath(QDir(m_root).filePath("B")));
    constexpr int kCards = 300;
    const auto card = [](int uid, const QByteArray& name) {
        return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:u-" + QByteArray::number(uid) + "\r\nREV:20250301T120000Z\r\n" +
               name + "END:VCARD\r\n";
    };
    QStringList ids;
    for (int i = 0; i < kCards; ++i) {
        const QString file = QStringLiteral("A/a-%1.vcf").arg(i, 3, 10, QLatin1Char('0'));
        if (i == 100)
            write(file, "no card here");
        else if (i == 170)
            write(file, card(i, "")); // no name
        else
            write(file, card(i, "N:Last" + QByteArray::number(i) + ";First;;;\r\n"));
        if (i != 5 && i != 100 && i != 170)
            ids << QStringLiteral("u-%1").arg(i);
        // Folder B holds a copy of each card of A, in the opposite order: it is listed only where A's card was
        // not, the unreadable and the nameless one.
        write(QStringLiteral("B/b-%1.vcf").arg(i, 3, 10, QLatin1Char('0')), card(kCards - 1 - i, "N:Copy;Copy;;;\r\n"));
    }
    ids << QStringLiteral("u-170") << QStringLiteral("u-100");
    write(QStringLiteral("A/zz-begins.vcf"), QByteArray("BEGIN:VCARD\r\n").repeated(5000)); // one faulty card
    // The book holds card 5 as it is: passed over, and its copy too.
    addContact({{"FirstName", "Five"},
                {"ENTRYID", "U-5"},
                {"LastModificationTime",
                 platform::pim::modificationText(QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC), kDmy)}});

    const ol::ContactPreview listed = preview();
    ASSERT_TRUE(listed.error.isEmpty());
    EXPECT_EQ(firstCells(listed.rows, 107), ids);
    EXPECT_EQ(listed.rows.at(0).value(2), QStringLiteral("Last0"));
    EXPECT_EQ(listed.rows.at(kCards - 4).value(2), QStringLiteral("Last299"));
    EXPECT_EQ(listed.rows.last().value(2), QStringLiteral("Copy"));
    EXPECT_EQ(listed.unreadable, 1);
    EXPECT_EQ(listed.nameless, 1);
    EXPECT_EQ(listed.faulty, 1);
    EXPECT_EQ(listed.copies, kCards - 2);
}

TEST_F(OutlookExchangeTest, MissingStoreListsNothingAndUnreadableBookStops)
{
    EXPECT_TRUE(ol::previewContacts(PimStore(homeFile("nowhere")), m_db, {kDmy, false}).rows.isEmpty());
    // A book without its contacts table: every card would look new, so nothing is listed.
    const QString other = homeFile(QStringLiteral("ZELTO.MDB"));
    ASSERT_TRUE(testdb::makeDatabase(other, data::DatabaseFile::Main));
    auto opened = dao::Engine::instance().openDatabase(other);
    ASSERT_TRUE(opened.ok());
    copyFixtureStore();
    const ol::ContactPreview listed = ol::previewContacts(PimStore(m_root), *opened, {kDmy, false});
    EXPECT_FALSE(listed.error.isEmpty());
    EXPECT_TRUE(listed.rows.isEmpty());
}

TEST_F(OutlookExchangeTest, ImportMapsTheRowsByTheirRules)
{
    const QString t1 = QStringLiteral("02/01/2024 03:04:05");
    const QString t2 = QStringLiteral("02/01/2024 03:04:06");
    const qint64 kept = addContact({{"FirstName", "Kim"},
                                    {"BusinessTelephoneNumber", "111"},
                                    {"Business2TelephoneNumber", "222"},
                                    {"Home2TelephoneNumber", "333"},
                                    {"ENTRYID", "upd"},
                                    {"LastModificationTime", t1}});
    addContact({{"FirstName", "Same"}, {"ENTRYID", "same"}, {"LastModificationTime", t2}, {"LastName", "Old"}});
    // A contact an earlier version linked, whose card changed one second later: the two never agreed on a state, so
    // the fields they hold differently are asked about (and taken here), those they hold alike stay as stored.
    const QString kimsCard = ol::termsCellText({{QStringLiteral("FIRSTNAME"), QStringLiteral("Kim")},
                                                {QStringLiteral("LASTNAME"), QStringLiteral("O'Hara")},
                                                {QStringLiteral("FULLNAME"), QStringLiteral("Kim O'Hara")},
                                                {QStringLiteral("SORTNAME"), QStringLiteral("O'Hara, Kim")},
                                                {QStringLiteral("HOMETELEPHONENUMBER"), QStringLiteral("444")},
                                                {QStringLiteral("HOME2TELEPHONENUMBER"), QStringLiteral("333")},
                                                {QStringLiteral("BUSINESSTELEPHONENUMBER"), QStringLiteral("111")},
                                                {QStringLiteral("BUSINESS2TELEPHONENUMBER"), QStringLiteral("222")},
                                                {QStringLiteral("CATEGORIES"), QStringLiteral("business")}});
    const QList<ol::ListRow> rows{
        // Blank business numbers and an equal second home number in the row keep the stored.
        {row({{0, "Kim"},
              {2, "o`hara"},
              {10, " "},
              {20, ""},
              {49, "444"},
              {58, "444"},
              {23, "business"},
              {41, "O`Hara, Kim"},
              {71, t2},
              {107, "upd"},
              {ol::kTermsCell, kimsCard}}),
         true},
        // The same time: only the import mark.
        {row({{0, "Same"}, {2, "new"}, {71, t2}, {107, "SAME"}}), true},
        // New: no last name but a company-and-name text is a business; no FILE AS takes FULL NAME AND CO.
        {row({{0, "Zed"},
              {4, "zed`s bakery"},
              {26, "Zed's Bakery (Zed)"},
              {45, "zed (zed's bakery)"},
              {8, "03/04/1970"},
              {23, QString(200, u'c')},
              {71, QString(25, u'9')},
              {107, "new-1"}}),
         true},
        // A birthday with both names fills the first birthday entry.
        {row({{0, "Amy"}, {2, "pond"}, {8, "05/06/1980"}, {41, "Pond, Amy"}, {107, "new-2"}}), true},
        {row({{0, "Unchecked"}, {107, "new-3"}}), false},
    };
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::No); // the card's values
    const ol::ContactImport result = ol::importContacts(m_db, rows, {kDmy, false});
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_EQ(result.written, 3);
    EXPECT_EQ(script.unanswered(), 0U);
    EXPECT_EQ(result.handled, (QList<qsizetype>{0, 1, 2, 3}));

    const auto all = contacts();
    ASSERT_EQ(all.size(), 4);
    const QVariantMap& kim = all.at(0);
    EXPECT_EQ(kim.value("ID").toLongLong(), kept);
    EXPECT_EQ(kim.value("LASTNAME").toString(), "O`Hara");
    EXPECT_EQ(kim.value("BUSINESSTELEPHONENUMBER").toString(), "111");
    EXPECT_EQ(kim.value("BUSINESS2TELEPHONENUMBER").toString(), "222");
    EXPECT_EQ(kim.value("HOME2TELEPHONENUMBER").toString(), "333");
    EXPECT_EQ(kim.value("HOMETELEPHONENUMBER").toString(), "444");
    EXPECT_FALSE(kim.value("PRIVATE").toBool());
    EXPECT_EQ(kim.value("FULLNAME").toString(), "O`Hara, Kim");
    EXPECT_EQ(kim.value("SORTNAME").toString(), "O`Hara, Kim");
    EXPECT_EQ(kim.value("LASTMODIFICATIONTIME").toString(), t2);
    EXPECT_EQ(kim.value("NEWIMPORT").toInt(), 1);

    const QVariantMap& same = all.at(1);
    EXPECT_EQ(same.value("LASTNAME").toString(), "Old");
    EXPECT_EQ(same.value("NEWIMPORT").toInt(), 1);

    const QVariantMap& zed = all.at(2);
    EXPECT_EQ(zed.value("COMPANYNAME").toString(), "Zed`s Bakery");
    EXPECT_FALSE(zed.value("PRIVATE").toBool());
    EXPECT_EQ(zed.value("FILEAS").toString(), "");
    EXPECT_EQ(zed.value("FULLNAME").toString(), "Zed (zed's Bakery)");
    EXPECT_EQ(zed.value("CATEGORIES").toString().size(), 200);
    EXPECT_EQ(zed.value("CATEGORY").toString().size(), 50);
    EXPECT_EQ(zed.value("LASTMODIFICATIONTIME").toString().size(), 22);
    EXPECT_EQ(zed.value("BIRTHDAY").toString(), "03/04/1970");
    EXPECT_TRUE(zed.value("DOBOTHERNAME").toString().isEmpty()); // no last name

    const QVariantMap& amy = all.at(3);
    EXPECT_TRUE(amy.value("PRIVATE").toBool());
    EXPECT_EQ(amy.value("DOBOTHERNAME").toString(), "Amy");
    EXPECT_EQ(amy.value("DOBSURNAME").toString(), "Pond");

    // Capitals when the setting asks for them.
    const ol::ContactImport upper =
        ol::importContacts(m_db, {{row({{0, "Ian"}, {2, "mcgee"}, {4, "acme"}, {107, "new-4"}}), true}}, {kDmy, true});
    EXPECT_EQ(upper.written, 1);
    EXPECT_EQ(contacts().last().value("LASTNAME").toString(), "MCGEE");
    EXPECT_EQ(contacts().last().value("COMPANYNAME").toString(), "ACME");

    // The full name in capitals only where the book keeps them: a person's surname, a company's whole name.
    struct Named
    {
        std::map<int, QString> cells;
        const char* fullName;
    };
    const Named named[] = {
        {{{0, "Seán"}, {2, "O`Brien"}, {41, "O'Brien, Seán"}}, "O'BRIEN, Seán"},
        {{{0, "Ingrid Maria"}, {2, "Müller"}, {41, "Müller, Ingrid Maria"}}, "MÜLLER, Ingrid Maria"},
        {{{0, "太郎"}, {2, "山田"}, {41, "山田, 太郎"}}, "山田, 太郎"},
        {{{4, "Škoda, Auto"}, {23, "Business"}, {41, "Škoda, Auto"}}, "ŠKODA, AUTO"},
    };
    for (const Named& n : named) {
        std::map<int, QString> cells = n.cells;
        cells[107] = QStringLiteral("named-") + QString::fromUtf8(n.fullName);
        ASSERT_EQ(ol::importContacts(m_db, {{row(cells), true}}, {kDmy, true}).written, 1);
        EXPECT_EQ(contacts().last().value("FULLNAME").toString(), QString::fromUtf8(n.fullName));
    }
}

// A card's list of categories comes in whole; the contact files under its first, by either separator a book writes.
TEST_F(OutlookExchangeTest, AnImportedContactFilesUnderTheFirstCategoryOfItsList)
{
    const std::pair<const char*, const char*> lists[] = {
        {"Rodina,Přátelé,Škola", "Rodina"},
        {"Family;Golf", "Family"},
        {" Kid's friends , Škola", "Kid's friends"},
        {";Golf", ""},
        {"Golf", "Golf"},
        {"", ""},
    };
    QList<ol::ListRow> rows;
    for (const auto& [list, first] : lists)
        rows << ol::ListRow{row({{0, QString::fromUtf8(list)}, {23, QString::fromUtf8(list)}}), true};
    ASSERT_EQ(ol::importContacts(m_db, rows, {kDmy, false}).written, std::size(lists));
    const auto all = contacts();
    ASSERT_EQ(all.size(), std::ssize(lists));
    for (qsizetype i = 0; i < all.size(); ++i) {
        const auto& [list, first] = lists[i];
        EXPECT_EQ(all.at(i).value("CATEGORIES").toString(), QString::fromUtf8(list)) << list;
        EXPECT_EQ(all.at(i).value("CATEGORY").toString(), QString::fromUtf8(first)) << list;
    }
}

// The import writes each contact's order key with its name, so the imported contact is listed in its place at once
// (not first until a reading fills the key), an updated one under its new name; the book's triggers, off while the
// rows are written, clear the key of another writer's rows again while the window lets events through and after.
TEST_F(OutlookExchangeTest, AnImportedContactHasTheOrderKeyOfItsNameAndIsListedInItsPlace)
{
    ASSERT_TRUE(data::prepareContactOrder(m_db));
    addContact({{"SORTNAME", "Zulu, Al"}});
    addContact({{"SORTNAME", "Alpha, Bo"}});
    addContact({{"SORTNAME", "Old, Kim"},
                {"FirstName", "Kim"},
                {"ENTRYID", "upd"},
                {"LastModificationTime", "02/01/2024 03:04:05"}});
    ASSERT_TRUE(data::prepareContactOrder(m_db)); // the keys of the rows above, as a list's reading fills them
    // Read through the import's own connection: its rows are not committed while it shows its steps.
    const auto keyOf = [this](const QString& sortName) {
        QVariant key = QStringLiteral("<no row>");
        int found = 0;
        EXPECT_TRUE(m_db.forEachRow(QStringLiteral("SELECT [SORTKEY] FROM [CONTACTS] WHERE [SORTNAME]=?"), {sortName},
                                    [&](const dao::RowView& r) {
                                        key = r.isNull(0) ? QVariant() : QVariant(r.text(0));
                                        ++found;
                                    })
                        .ok());
        return found == 1 ? key : QVariant(QStringLiteral("<%1 rows>").arg(found));
    };
    int others = 0;
    const auto triggersClearAKey = [&] {
        const QString name = QStringLiteral("Other%1, Writer").arg(++others);
        EXPECT_TRUE(
            m_db.execute(QStringLiteral("INSERT INTO [CONTACTS] ([SORTNAME],[SORTKEY]) VALUES (?,'stale')"), {name})
                .ok());
        return keyOf(name).isNull();
    };
    const QList<ol::ListRow> rows{
        {row({{0, "Zoé"}, {2, "Émile"}, {41, "Émile, Zoé"}, {107, "new-1"}}), true},
        {row({{0, "Kim"},
              {2, "Young"},
              {41, "Young, Kim"},
              {71, "02/01/2024 03:04:06"},
              {107, "upd"},
              {ol::kTermsCell, ol::termsCellText({{QStringLiteral("FIRSTNAME"), QStringLiteral("Kim")},
                                                  {QStringLiteral("LASTNAME"), QStringLiteral("Young")},
                                                  {QStringLiteral("FULLNAME"), QStringLiteral("Kim Young")},
                                                  {QStringLiteral("SORTNAME"), QStringLiteral("Young, Kim")}})}}),
         true},
        {row({{4, "Øst Bakery"}, {23, "Business"}, {41, "Øst Bakery"}, {107, "new-2"}}), true},
        {row({{0, "Nobody"}, {107, "new-3"}}), true}, // no file-as: an empty sort name, an empty key
    };
    QList<bool> cleared;
    // Kim's card, linked by an earlier version, changed since: the names it holds differently are asked about.
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::No);
    const ol::ContactImport imported =
        ol::importContacts(m_db, rows, {kDmy, false}, [&](int) { cleared << triggersClearAKey(); });
    ASSERT_TRUE(imported.error.isEmpty()) << imported.error.toStdString();
    EXPECT_EQ(imported.written, 4);
    for (const char* name : {"Émile, Zoé", "Young, Kim", "Øst Bakery", ""}) {
        const QString sortName = QString::fromUtf8(name);
        EXPECT_EQ(keyOf(sortName), QVariant(platform::nameOrderKey(sortName))) << name;
    }
    EXPECT_EQ(keyOf(QStringLiteral("")).toString(), QString()); // empty, not missing
    EXPECT_FALSE(keyOf(QStringLiteral("")).isNull());
    ASSERT_FALSE(cleared.isEmpty());
    EXPECT_EQ(cleared, QList<bool>(cleared.size(), true));
    EXPECT_TRUE(triggersClearAKey());

    QStringList listed;
    for (const QVariantMap& r :
         testdb::rows(m_contactsPath, QStringLiteral("SELECT [SORTNAME] FROM [CONTACTS] WHERE [SORTNAME] NOT LIKE "
                                                     "'Other%'") +
                                          data::contactNameOrder(true)))
        listed << r.value("SORTNAME").toString();
    EXPECT_EQ(listed, (QStringList{"", "Alpha, Bo", "Émile, Zoé", "Øst Bakery", "Young, Kim", "Zulu, Al"}));
}

// A run that fails part way (here the connection takes no more writes after the first step shown) keeps the rows it
// wrote before, as it reports them, each with the order key of its name; the book's triggers fire again after it.
TEST_F(OutlookExchangeTest, AnImportThatFailsPartWayKeepsItsRowsKeyedAndTheTriggersOn)
{
    ASSERT_TRUE(data::prepareContactOrder(m_db));
    addContact({{"SORTNAME", "Held, Ann"}, {"ENTRYID", "id-0"}, {"LastModificationTime", "02/01/2024 03:04:05"}});
    ASSERT_TRUE(data::prepareContactOrder(m_db));
    QList<ol::ListRow> rows;
    for (int i = 0; i < 3000; ++i) { // more than a share of rows written under one savepoint
        // As the preview lists a card: its cells and its terms.
        const QString card = ol::termsCellText({{QStringLiteral("FIRSTNAME"), QStringLiteral("Bo")},
                                                {QStringLiteral("LASTNAME"), QStringLiteral("Lee%1").arg(i)},
                                                {QStringLiteral("SORTNAME"), QStringLiteral("Lee%1, Bo").arg(i)}});
        rows << ol::ListRow{row({{0, "Bo"},
                                 {2, QStringLiteral("Lee%1").arg(i)},
                                 {41, QStringLiteral("Lee%1, Bo").arg(i)},
                                 {71, "02/01/2024 03:04:06"},
                                 {107, QStringLiteral("id-%1").arg(i)},
                                 {ol::kTermsCell, card}}),
                            true};
    }
    bool stopped = false;
    // Ann's link, made by an earlier version, never agreed on a state with the card that changed since: asked first.
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::No);
    // Stopped after the first share of rows and links is kept, in the middle of the next.
    const ol::ContactImport imported = ol::importContacts(m_db, rows, {kDmy, false}, [&](int percent) {
        if (!stopped && percent >= 70)
            stopped = m_db.execute(QStringLiteral("PRAGMA query_only=1")).ok();
    });
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(imported.error.isEmpty());
    ASSERT_TRUE(m_db.execute(QStringLiteral("PRAGMA query_only=0")).ok());
    ASSERT_FALSE(imported.handled.isEmpty());
    ASSERT_LT(imported.handled.size(), rows.size());
    qsizetype kept = 0;
    for (const QVariantMap& r :
         testdb::rows(m_contactsPath, QStringLiteral("SELECT [SORTNAME],[SORTKEY] FROM [CONTACTS] "
                                                     "WHERE [ENTRYID] LIKE 'id-%'"))) {
        EXPECT_EQ(r.value("SORTKEY").toString(), platform::nameOrderKey(r.value("SORTNAME").toString()));
        EXPECT_TRUE(r.value("SORTNAME").toString().startsWith(u"Lee")) << r.value("SORTNAME").toString().toStdString();
        ++kept;
    }
    EXPECT_EQ(kept, imported.handled.size());
    bool keyCleared = false;
    ASSERT_TRUE(
        m_db.execute(QStringLiteral("INSERT INTO [CONTACTS] ([SORTNAME],[SORTKEY]) VALUES ('Other, Writer','stale')"))
            .ok());
    ASSERT_TRUE(m_db.forEachRow(QStringLiteral("SELECT [SORTKEY] FROM [CONTACTS] WHERE [SORTNAME]='Other, Writer'"), {},
                                [&](const dao::RowView& r) { keyCleared = r.isNull(0); })
                    .ok());
    EXPECT_TRUE(keyCleared);
}

// The preview and the import of a store of names in several alphabets and odd fields (blank, too long, quoted,
// doubled, folded, a date without year), against a book that holds a changed, a later and an unchanged contact,
// give what they gave when their results were recorded: every cell of every row and every field of the book.
TEST_F(OutlookExchangeTest, TheBookStillRefusesATooLongTextWhileTheImportShowsItsStepsAndAfterIt)
{
    QList<ol::ListRow> rows;
    for (int i = 0; i < 300; ++i)
        rows << ol::ListRow{row({{0, QStringLiteral("Ann%1").arg(i)}, {2, QStringLiteral("Lee")}}), true};
    // What another window could write while the import lets events through, or after it.
    const auto tooLongRefused = [this] {
        return !m_db.execute(QStringLiteral("INSERT INTO [CONTACTS] ([FIRSTNAME]) VALUES (?)"), {QString(1000, u'x')})
                    .ok();
    };
    QList<bool> refused;
    const ol::ContactImport imported =
        ol::importContacts(m_db, rows, {kDmy, false}, [&](int) { refused << tooLongRefused(); });
    ASSERT_TRUE(imported.error.isEmpty()) << imported.error.toStdString();
    EXPECT_EQ(imported.written, 300);
    ASSERT_FALSE(refused.isEmpty());
    EXPECT_EQ(refused, QList<bool>(refused.size(), true));
    EXPECT_TRUE(tooLongRefused());
    EXPECT_EQ(contacts().size(), 300);
}

TEST_F(OutlookExchangeTest, PreviewAndImportOfAMixedStoreGiveTheRecordedRows)
{
    ASSERT_NO_FATAL_FAILURE(copyFixtureStore(QStringLiteral("mixed-store")));
    addContact({{"FirstName", "Lena"}, {"ENTRYID", "LINKED-7"}, {"LastModificationTime", "01/01/2025 00:00:00"}});
    addContact({{"FirstName", "Olga"}, {"ENTRYID", "older-8"}, {"LastModificationTime", "02/01/2025 00:00:00"}});
    addContact({{"FirstName", "Sam"}, {"ENTRYID", "same-9"}, {"LastModificationTime", "11/03/2025 11:11:11"}});

    QJsonObject got;
    const auto record = [&got](const QString& key, const ol::ContactPreview& listed) {
        QJsonArray rows;
        for (const QStringList& cells : listed.rows)
            rows << QJsonArray::fromStringList(cells);
        got[key + QStringLiteral("Preview")] = rows;
        got[key + QStringLiteral("Counts")] =
            QJsonArray{qint64(listed.unreadable), qint64(listed.nameless), qint64(listed.copies)};
    };
    record(QStringLiteral("upper"), preview(true));
    const ol::ContactPreview listed = preview(false);
    record(QStringLiteral("proper"), listed);
    QList<ol::ListRow> checked;
    for (const QStringList& cells : listed.rows)
        checked << ol::ListRow{cells, true};
    // Lena's link, made by an earlier version, never agreed on a state with the card that changed since: the fields
    // the two hold differently are asked about, and the card's taken.
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::No);
    const ol::ContactImport imported = ol::importContacts(m_db, checked, {kDmy, false});
    EXPECT_EQ(script.unanswered(), 0U);
    ASSERT_TRUE(imported.error.isEmpty()) << imported.error.toStdString();
    QJsonArray handled;
    for (const qsizetype i : imported.handled)
        handled << qint64(i);
    got[QStringLiteral("written")] = qint64(imported.written);
    got[QStringLiteral("handled")] = handled;
    QJsonArray book;
    for (const QVariantMap& contact : contacts()) {
        QJsonObject fields;
        for (auto f = contact.cbegin(); f != contact.cend(); ++f)
            fields[f.key()] = f.value().isNull() ? QJsonValue() : QJsonValue(f.value().toString());
        book << fields;
    }
    got[QStringLiteral("book")] = book;

    QFile expectedFile(testsupport::sourcePath(QStringLiteral(ZELTO_TEST_DATA "/mixed-store.json")));
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly));
    const QJsonObject expected = QJsonDocument::fromJson(expectedFile.readAll()).object();
    ASSERT_FALSE(expected.isEmpty());
    for (auto e = expected.constBegin(); e != expected.constEnd(); ++e)
        EXPECT_EQ(got.value(e.key()), e.value())
            << e.key().toStdString() << ": " << QJsonDocument(QJsonArray{got.value(e.key())}).toJson().toStdString();
    EXPECT_EQ(got.keys(), expected.keys());
}

TEST_F(OutlookExchangeTest, ExportLinksEachRowAndTheImportThenListsNothing)
{
    addContact({{"FirstName", "Pat"},
                {"LastName", "O'Brien"},
                {"FileAs", "O'Brien, Pat"},
                {"ENTRYID", ""},
                {"SORTNAME", "O'Brien, Pat"},
                {"Birthday", "01/01/1900"},
                {"Anniversary", "01/01/1900"},
                {"Gender", "male"}});
    addContact({{"FirstName", "Sam"},
                {"LastName", "Smith"},
                {"FileAs", "Smith, Sam"},
                {"ENTRYID", ""},
                {"SORTNAME", "Smith, Sam"}});
    addContact({{"FirstName", "Sue"}, {"LastName", "Smith"}, {"FileAs", "Smith, Sam"}, {"SORTNAME", "Smith, Sue"}});
    addContact({{"FirstName", "Linked"}, {"ENTRYID", "elsewhere"}, {"SORTNAME", "Linked"}});

    auto rows = ol::exportRows(m_db);
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 3); // the Null ENTRYID is listed; the linked contact is not
    EXPECT_EQ(rows->at(0).value(8), QString());
    EXPECT_EQ(rows->at(0).value(5), QStringLiteral("01/01/1900"));
    QList<ol::ListRow> list;
    for (const QStringList& cells : *rows)
        list << ol::ListRow{cells, true};

    PimStore store(m_root);
    const QDateTime now(QDate(2026, 12, 13), QTime(10, 0, 0), Qt::UTC);
    const ol::ContactExport exported = ol::exportContacts(store, m_db, list, kDmy, kDmy, {}, now);
    ASSERT_TRUE(exported.error.isEmpty()) << exported.error.toStdString();
    EXPECT_EQ(exported.linked, 3);

    const auto all = contacts();
    QSet<QString> ids;
    for (int i = 0; i < 3; ++i) {
        const QString id = all.at(i).value("ENTRYID").toString();
        EXPECT_FALSE(id.isEmpty());
        ids.insert(id);
        const auto card = store.findContact(id);
        ASSERT_TRUE(card) << id.toStdString();
        EXPECT_EQ(card->card.text("FN").isEmpty(), false);
        EXPECT_EQ(::contacts::cardField(card->card, "FirstName"), all.at(i).value("FIRSTNAME").toString());
        EXPECT_EQ(all.at(i).value("LASTMODIFICATIONTIME").toString(), platform::pim::modificationText(now, kDmy));
    }
    EXPECT_EQ(ids.size(), 3);
    const auto pat = store.findContact(all.at(0).value("ENTRYID").toString());
    EXPECT_FALSE(pat->card.first("BDAY"));
    EXPECT_FALSE(pat->card.first("X-ANNIVERSARY")); // 01/01/1900 is no date here either
    EXPECT_EQ(pat->card.text("GENDER"), "M");

    EXPECT_TRUE(ol::exportRows(m_db)->isEmpty());
    EXPECT_TRUE(preview().rows.isEmpty());

    // A card edited in the address book later is offered again.
    platform::pim::VCard edited = pat->card;
    edited.set(platform::pim::Property::fromText("NICKNAME", "Paddy"));
    ASSERT_FALSE(store.writeContact(edited, {}, now.addSecs(60)).isEmpty());
    const ol::ContactPreview again = preview();
    ASSERT_EQ(again.rows.size(), 1);
    EXPECT_EQ(again.rows.at(0).value(84), QStringLiteral("Paddy"));
}

TEST_F(OutlookExchangeTest, ACardWithoutAFullNameTakesItsNamePartsOrItsCompany)
{
    addContact({{"FirstName", "Kim"}, {"MiddleName", ""}, {"LastName", "Lee"}, {"ENTRYID", ""}});
    addContact({{"CompanyName", "Acme Pty"}, {"ENTRYID", ""}});
    addContact({{"FirstName", "Jo"}, {"FileAs", "Jo"}, {"Fullname", "Jo Bright"}, {"ENTRYID", ""}});
    const QList<ol::ListRow> list = everyRowTicked();
    PimStore store(m_root);
    const ol::ContactExport exported = ol::exportContacts(store, m_db, list, kDmy, kDmy, {});
    ASSERT_TRUE(exported.error.isEmpty()) << exported.error.toStdString();
    QStringList names;
    for (const auto& stored : store.listContacts())
        names << stored.card.text("FN");
    names.sort();
    EXPECT_EQ(names, QStringList({"Acme Pty", "Jo Bright", "Kim Lee"}));
}

TEST_F(OutlookExchangeTest, UnwritableStoreLeavesNoCardAndNoLink)
{
    addContact({{"FirstName", "Pat"}, {"FileAs", "Pat"}, {"ENTRYID", ""}});
    // A file where the contacts folder should be: no card can be written, whoever runs the test.
    QFile blocker(QDir(m_root).filePath("Contacts"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PimStore store(m_root);
    const ol::ContactExport exported =
        ol::exportContacts(store, m_db, {{ol::exportRows(m_db)->value(0), true}}, kDmy, kDmy);
    EXPECT_FALSE(exported.error.isEmpty());
    EXPECT_EQ(exported.linked, 0);
    EXPECT_EQ(contacts().at(0).value("ENTRYID").toString(), QString());

    // A row whose contact is gone: the card written for it is deleted again.
    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    const ol::ContactExport gone = ol::exportContacts(
        store, m_db, {{row({{0, "Ghost"}, {41, "Ghost"}}) << QStringLiteral("999"), true}}, kDmy, kDmy);
    EXPECT_FALSE(gone.error.isEmpty());
    EXPECT_EQ(gone.linked, 0);
    EXPECT_TRUE(QDir(QDir(m_root).filePath("Contacts")).entryList(QDir::Files).isEmpty());
}

// The export's list reads only the fields its cells take: each cell is what the whole row gives, as the export preview
// reads it, for a contact that holds something in every one of them.
TEST_F(OutlookExchangeTest, TheExportListTakesEveryCellAsTheWholeRowGivesIt)
{
    QVariantMap every{{"NOTES", "The notes box"}, {"SORTNAME", "Every, Field"}, {"Private", true},
                      {"Contact", "Ann"},         {"Category", "Family"},       {"Categories", "Family,Škola"},
                      {"FILENAME", "face.jpg"}};
    for (const ol::Column& column : ol::columns()) {
        if (!column.field || column.index == ol::kEntryIdColumn)
            continue;
        const auto value = [&column]() -> QVariant {
            switch (column.rule) {
            case ol::TextRule::Date:
                return QStringLiteral("03/04/1970");
            case ol::TextRule::Gender:
                return QStringLiteral("female");
            default:
                return QString::number(column.index);
            }
        };
        every.insert(QString::fromLatin1(column.field), value());
    }
    every.insert(QStringLiteral("ENTRYID"), QString());
    addContact(every);
    const auto listed = ol::exportRows(m_db);
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed->size(), 1);
    const auto previewed = ol::previewExport(PimStore(m_root), m_db, kDmy, kDmy);
    ASSERT_TRUE(previewed.ok());
    ASSERT_EQ(previewed->rows.size(), 1);
    EXPECT_EQ(listed->at(0), previewed->rows.at(0));
    EXPECT_EQ(listed->at(0).value(ol::kPrivateCell), u"True");
    EXPECT_EQ(listed->at(0).value(ol::kExportContactCell), u"Ann");
    EXPECT_EQ(listed->at(0).value(ol::kPictureCell), u"face.jpg");
    for (const ol::Column& column : ol::columns()) {
        if (column.field && column.index != ol::kEntryIdColumn) {
            EXPECT_FALSE(listed->at(0).value(column.index).isEmpty()) << column.field;
        }
    }
}

// The links of a run go into the book a share at a time: a link or a contact's row the book refuses (its disk full)
// undoes the whole run, never leaving a contact linked to a card that was not put in place, nor a card no contact
// links.
TEST_F(OutlookExchangeTest, AStatementTheBookRefusesUndoesTheWholeExport)
{
    QList<qint64> ids;
    for (const char* name : {"Ann", "Bea", "Cyril"})
        ids << addContact({{"FirstName", name}, {"FileAs", name}, {"ENTRYID", ""}});
    ASSERT_TRUE(data::ensureCardLinks(m_db).ok());
    for (const char* refused : {"INSERT ON [CardLinks]", "UPDATE ON [CONTACTS]"}) {
        SCOPED_TRACE(refused);
        ASSERT_TRUE(m_db.execute(QStringLiteral("CREATE TRIGGER [Refused] BEFORE %1 WHEN NEW.[ID]=%2 "
                                                "BEGIN SELECT RAISE(ABORT,'database or disk is full'); END")
                                     .arg(QLatin1String(refused))
                                     .arg(ids.at(1)))
                        .ok());
        const QList<ol::ListRow> list = everyRowTicked();
        PimStore store(m_root);
        const ol::ContactExport exported = ol::exportContacts(store, m_db, list, kDmy, kDmy);
        EXPECT_FALSE(exported.error.isEmpty());
        EXPECT_EQ(exported.linked, 0);
        for (const QVariantMap& contact : contacts())
            EXPECT_EQ(contact.value("ENTRYID").toString(), QString())
                << contact.value("FIRSTNAME").toString().toStdString();
        EXPECT_TRUE(testdb::rows(m_contactsPath, QStringLiteral("SELECT * FROM [CardLinks]")).isEmpty());
        EXPECT_TRUE(QDir(QDir(m_root).filePath("Contacts")).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_EQ(ol::exportRows(m_db)->size(), 3);
        ASSERT_TRUE(m_db.execute(QStringLiteral("DROP TRIGGER [Refused]")).ok());
    }
}

// A long list is made into cards a few dozen rows at a time: each card still belongs to its own row, unchecked
// rows are left out wherever they stand, and at a failure the rows before it stay exported and none after it is.
TEST_F(OutlookExchangeTest, ALongExportLinksEachCheckedRowToItsOwnCard)
{
    constexpr int kRows = 150;
    constexpr int kGone = 140; // the row whose contact is gone
    for (int i = 0; i < kRows; ++i) {
        const QString name = QStringLiteral("Given%1").arg(i, 3, 10, QLatin1Char('0'));
        addContact({{"FirstName", name},
                    {"LastName", i % 2 ? "MÜLLER" : "山田"},
                    {"FileAs", name},
                    {"SORTNAME", name},
                    {"ENTRYID", ""}});
    }
    const auto rows = ol::exportRows(m_db);
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), kRows);
    const auto checked = [](const QString& first) { return first != u"Given000" && !first.endsWith(u'7'); };
    QList<ol::ListRow> list;
    for (const QStringList& cells : *rows)
        list << ol::ListRow{cells, checked(cells.value(0))};
    list[kGone].cells[ol::kIdColumn] = QStringLiteral("999999");
    list[kGone].checked = true;

    PimStore store(m_root);
    const ol::ContactExport exported = ol::exportContacts(store, m_db, list, kDmy, kDmy);
    EXPECT_FALSE(exported.error.isEmpty());
    int linked = 0;
    for (const QVariantMap& contact : contacts()) {
        const QString first = contact.value("FIRSTNAME").toString();
        const QString id = contact.value("ENTRYID").toString();
        SCOPED_TRACE(first.toStdString());
        if (!checked(first) || first.mid(5).toInt() >= kGone) {
            EXPECT_EQ(id, QString());
            continue;
        }
        ++linked;
        const auto card = store.findContact(id);
        ASSERT_TRUE(card);
        EXPECT_EQ(::contacts::cardField(card->card, "FirstName"), first);
        // The book's capitals stay in the book.
        EXPECT_EQ(::contacts::cardField(card->card, "LastName"), contact.value("LASTNAME").toString() == u"MÜLLER"
                                                                     ? QStringLiteral("Müller")
                                                                     : QStringLiteral("山田"));
    }
    EXPECT_EQ(linked, 125);
    EXPECT_EQ(exported.linked, linked);
    const QDir folder(QDir(m_root).filePath("Contacts"));
    EXPECT_EQ(folder.entryList(QDir::Files).size(), linked);
    // The cards of the rows after the failure, already written on the other threads, are gone with it.
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden).size(), linked);
}

// A long import, whose typed names are made in parts on the machine's cores, gives every checked card the full name
// its own name gets typed (with its middle name, which the file-as lacks); an unchecked card stays out.
TEST_F(OutlookExchangeTest, ALongImportGivesEachCheckedCardTheFullNameOfItsOwnName)
{
    constexpr int kCards = 400;
    const auto surname = [](int i) { return i % 2 ? QStringLiteral("de la tour") : QStringLiteral("MCDONALD"); };
    const auto first = [](int i) { return QStringLiteral("given%1").arg(i, 3, 10, QLatin1Char('0')); };
    PimStore store(m_root);
    for (int i = 0; i < kCards; ++i) {
        const QByteArray lines = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:long" + QByteArray::number(i) +
                                 "\r\nN:" + surname(i).toUtf8() + ';' + first(i).toUtf8() +
                                 ";Maria;;\r\nFN:" + (first(i) + QStringLiteral(" Maria ") + surname(i)).toUtf8() +
                                 "\r\nEND:VCARD\r\n";
        platform::pim::VCard card = platform::pim::readVCards(lines).value(0);
        ASSERT_FALSE(store.writeContact(card).isEmpty());
    }
    QList<ol::ListRow> list;
    for (const QStringList& cells : preview().rows)
        list << ol::ListRow{cells, !cells.value(0).endsWith(u'5')};
    ASSERT_EQ(list.size(), kCards);
    ASSERT_TRUE(ol::importContacts(m_db, list, {kDmy, false}).error.isEmpty());
    QStringList imported;
    for (const QVariantMap& contact : contacts()) {
        const QString given = contact.value("FIRSTNAME").toString();
        const int i = given.mid(5).toInt();
        imported << given;
        const QString typed =
            ::contacts::UpdateRecord({{}, surname(i), first(i), QStringLiteral("Maria"), true, {}, {}, {}}, false)
                .fullName;
        EXPECT_EQ(contact.value("FULLNAME").toString(), typed) << given.toStdString();
    }
    EXPECT_EQ(imported.size(), kCards - kCards / 10);
    EXPECT_TRUE(imported.filter(QRegularExpression(QStringLiteral("5$"))).isEmpty());
}

// Thousands of rows, mapped on several threads a share at a time: each written contact gets its own row's names,
// an unchanged contact only its mark and a changed one its new names, wherever they fall among the shares.
TEST_F(OutlookExchangeTest, AnImportOfThousandsOfRowsWritesEachRowsOwnFields)
{
    constexpr int kRows = 5000;
    const QString then = QStringLiteral("02/01/2024 03:04:05");
    const QString later = QStringLiteral("02/01/2024 03:04:06");
    const qint64 same = addContact({{"LastName", "Kept"}, {"ENTRYID", "id-3000"}, {"LastModificationTime", then}});
    const qint64 changed = addContact({{"LastName", "Old"}, {"ENTRYID", "id-2048"}, {"LastModificationTime", then}});
    QList<ol::ListRow> rows;
    QList<qsizetype> checked;
    for (int i = 0; i < kRows; ++i) {
        const QString first = QStringLiteral("F%1").arg(i);
        const QString last = QStringLiteral("lee%1").arg(i);
        const QString fileAs = QStringLiteral("Lee%1, %2").arg(i).arg(first);
        const QString card = ol::termsCellText({{QStringLiteral("FIRSTNAME"), first},
                                                {QStringLiteral("LASTNAME"), QStringLiteral("Lee%1").arg(i)},
                                                {QStringLiteral("FULLNAME"), first + QStringLiteral(" Lee%1").arg(i)},
                                                {QStringLiteral("SORTNAME"), fileAs}});
        rows << ol::ListRow{row({{0, first},
                                 {2, last},
                                 {41, fileAs},
                                 {71, i == 3000 ? then : later},
                                 {107, QStringLiteral("id-%1").arg(i)},
                                 {ol::kTermsCell, card}}),
                            i % 7 != 3};
        if (rows.constLast().checked)
            checked << i;
    }
    // The changed contact was linked by an earlier version: the names it and its card hold differently are asked
    // about, and the card's taken.
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::No);
    const ol::ContactImport imported = ol::importContacts(m_db, rows, {kDmy, false});
    ASSERT_TRUE(imported.error.isEmpty()) << imported.error.toStdString();
    EXPECT_EQ(script.unanswered(), 0U);
    EXPECT_EQ(imported.handled, checked);
    EXPECT_EQ(imported.written, checked.size() - 1) << "all but the unchanged one";
    qsizetype seen = 0;
    for (const QVariantMap& contact :
         testdb::rows(m_contactsPath, QStringLiteral("SELECT [ID],[ENTRYID],[FIRSTNAME],[LASTNAME],[SORTNAME],"
                                                     "[FULLNAME],[NEWIMPORT] FROM [CONTACTS]"))) {
        const QString id = contact.value("ENTRYID").toString();
        const int i = id.mid(3).toInt();
        if (contact.value("ID").toLongLong() == same) {
            EXPECT_EQ(contact.value("LASTNAME").toString(), u"Kept");
            EXPECT_EQ(contact.value("NEWIMPORT").toInt(), 1);
            continue;
        }
        ++seen;
        EXPECT_EQ(i % 7 == 3, false) << id.toStdString();
        EXPECT_EQ(contact.value("FIRSTNAME").toString(), QStringLiteral("F%1").arg(i)) << id.toStdString();
        EXPECT_EQ(contact.value("LASTNAME").toString(), QStringLiteral("Lee%1").arg(i)) << id.toStdString();
        EXPECT_EQ(contact.value("SORTNAME").toString(), QStringLiteral("Lee%1, F%1").arg(i)) << id.toStdString();
        EXPECT_EQ(contact.value("FULLNAME").toString(), QStringLiteral("Lee%1, F%1").arg(i)) << id.toStdString();
        if (i == 2048) {
            EXPECT_EQ(contact.value("ID").toLongLong(), changed);
        }
    }
    EXPECT_EQ(seen, checked.size() - 1);
}

// An export stopped as a kill would stop it, before or after its links are committed: the next run puts in place
// the waiting cards that the book links, removes the others, and exports each contact once; nothing waits after it
// and the import preview offers no card back.
TEST_F(OutlookExchangeTest, AnExportStoppedAtAnyPointLeavesNoDuplicateAndNoWaitingCard)
{
    for (const ol::ExportStage stage : {ol::ExportStage::LinksStored, ol::ExportStage::LinksCommitted}) {
        const bool committed = stage == ol::ExportStage::LinksCommitted;
        SCOPED_TRACE(committed ? "stopped after the commit" : "stopped before the commit");
        ASSERT_TRUE(m_db.execute(QStringLiteral("DELETE FROM [CONTACTS]")).ok());
        m_root = homeFile(committed ? QStringLiteral("pim-after") : QStringLiteral("pim-before"));
        for (const char* name : {"MÜLLER", "ŠKODA", "山田"})
            addContact({{"LastName", QString::fromUtf8(name)}, {"FirstName", "Ann"}, {"ENTRYID", ""}});
        const QDir folder(QDir(m_root).filePath(QStringLiteral("Contacts")));
        const auto visible = [&folder] { return folder.entryList({QStringLiteral("*.vcf")}, QDir::Files); };
        const auto waiting = [&folder] {
            return folder.entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
        };
        ASSERT_TRUE(QDir().mkpath(m_root));
        {
            PimStore store(m_root);
            const QList<ol::ListRow> list = everyRowTicked();
            (void)ol::exportContacts(store, m_db, list, kDmy, kDmy, {}, QDateTime::currentDateTimeUtc(),
                                     [stage](ol::ExportStage at) { return at == stage; });
        }
        // The kill: the connection goes without committing.
        ASSERT_TRUE(m_db.close().ok());
        auto reopened = dao::Engine::instance().openDatabase(m_contactsPath);
        ASSERT_TRUE(reopened.ok());
        m_db = std::move(*reopened);
        EXPECT_TRUE(visible().isEmpty());
        EXPECT_EQ(waiting().size(), 3);
        EXPECT_EQ(ol::exportRows(m_db)->size(), committed ? 0 : 3);

        // The next export, of what the export preview then lists.
        PimStore store(m_root);
        const QList<ol::ListRow> list = everyRowTicked();
        const ol::ContactExport next = ol::exportContacts(store, m_db, list, kDmy, kDmy);
        ASSERT_TRUE(next.error.isEmpty()) << next.error.toStdString();
        EXPECT_EQ(visible().size(), 3);
        EXPECT_TRUE(waiting().isEmpty());
        for (const QVariantMap& contact : contacts()) {
            const auto card = PimStore(m_root).findContact(contact.value("ENTRYID").toString());
            ASSERT_TRUE(card) << contact.value("LASTNAME").toString().toStdString();
            EXPECT_EQ(::contacts::cardField(card->card, "LastName").toUpper(), contact.value("LASTNAME").toString());
        }
        EXPECT_TRUE(ol::exportRows(m_db)->isEmpty());
        EXPECT_TRUE(preview().rows.isEmpty());
    }
}

// A commit another program's read holds off, of the book's order key or of an export: the connection holds no
// transaction afterwards, so nothing written next is held in it (an export reported done, never committed) and no
// later commit links contacts to the cards dropped.
TEST_F(OutlookExchangeTest, AnExportWhoseCommitIsRefusedLeavesNoLinkToADroppedCard)
{
    m_root = homeFile(QStringLiteral("pim-refused"));
    ASSERT_TRUE(QDir().mkpath(m_root));
    for (const char* name : {"Adams", "Brown"})
        addContact({{"LastName", name}, {"FirstName", "Ann"}, {"ENTRYID", ""}});
    const QDir folder(QDir(m_root).filePath(QStringLiteral("Contacts")));
    dao::Engine& engine = dao::Engine::instance();
    const int wait = engine.busyTimeout();
    engine.setBusyTimeout(0);
    const auto restore = qScopeGuard([&] { engine.setBusyTimeout(wait); });
    const auto holdingARead = [&](const std::function<void()>& run) {
        auto reader = engine.openDatabase(m_contactsPath, false, true);
        ASSERT_TRUE(reader);
        ASSERT_TRUE(reader->beginTrans());
        ASSERT_TRUE(reader->forEachRow("SELECT [ID] FROM [CONTACTS]", {}, [](const dao::RowView&) {}));
        run();
        ASSERT_TRUE(reader->rollback());
    };
    ASSERT_FALSE(data::hasContactOrderKey(m_db)); // a book the program has not listed yet
    holdingARead([&] { EXPECT_FALSE(data::prepareContactOrder(m_db)); });
    EXPECT_EQ(m_db.transactionDepth(), 0);
    // The rows listed and the book made ready for links first: only the run's own commit meets the reader.
    const QList<ol::ListRow> rows = everyRowTicked();
    ASSERT_TRUE(data::ensureCardLinks(m_db));
    {
        auto reader = engine.openDatabase(m_contactsPath, false, true);
        ASSERT_TRUE(reader);
        ASSERT_TRUE(reader->beginTrans());
        ASSERT_TRUE(reader->forEachRow("SELECT [ID] FROM [CONTACTS]", {}, [](const dao::RowView&) {}));
        PimStore store(m_root);
        const ol::ContactExport refused = ol::exportContacts(store, m_db, rows, kDmy, kDmy);
        EXPECT_FALSE(refused.error.isEmpty());
        EXPECT_EQ(refused.linked, 0);
        ASSERT_TRUE(reader->rollback());
    }
    EXPECT_EQ(m_db.transactionDepth(), 0);
    // Whatever this connection commits next keeps no link of the refused run.
    ASSERT_TRUE(m_db.beginTrans());
    ASSERT_TRUE(m_db.commitTrans());
    EXPECT_TRUE(folder.entryList({QStringLiteral("*.vcf")}, QDir::Files).isEmpty());
    for (const QVariantMap& contact : contacts())
        EXPECT_TRUE(contact.value("ENTRYID").toString().isEmpty())
            << contact.value("LASTNAME").toString().toStdString();
    EXPECT_EQ(ol::exportRows(m_db)->size(), 2);
}

// A waiting card of this home's that no contact links, that its contact links with another time (its run never
// committed), or whose place is taken, goes; the import preview's settling runs alone. An older version's card, which
// carries no mark of this home's, is only put in place.
TEST_F(OutlookExchangeTest, SettlingPutsInPlaceOnlyTheWaitingCardsTheBookLinks)
{
    const QDir folder(QDir(m_root).filePath(QStringLiteral("Contacts")));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    // The waiting cards are left by a batch of this home's, marked as its cards are.
    QString mark;
    {
        QString error;
        const auto hold = common::holdWaitingCards(m_root, m_db.name(), std::chrono::milliseconds(0), true, &error);
        ASSERT_NE(hold, nullptr) << error.toStdString();
        mark = u'.' + hold->mark();
        QFile older(folder.filePath(QStringLiteral(".older.vcf.part")));
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:older\r\nFN:Ann\r\nREV:20250301T120000Z\r\nEND:VCARD\r\n");
        QFile oldLinked(folder.filePath(QStringLiteral(".oldlinked.vcf.part")));
        ASSERT_TRUE(oldLinked.open(QIODevice::WriteOnly));
        oldLinked.write(
            "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:oldlinked\r\nFN:Ann\r\nREV:20250301T120000Z\r\nEND:VCARD\r\n");
        QFile placeholder(folder.filePath(QStringLiteral(".junk.vcf") + mark + QStringLiteral(".part")));
        ASSERT_TRUE(placeholder.open(QIODevice::WriteOnly));
    }
    const auto waitingCard = [&folder, &mark](const QString& uid) {
        QFile file(folder.filePath(u'.' + uid + QStringLiteral(".vcf") + mark + QStringLiteral(".part")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid.toUtf8() +
                   "\r\nFN:Ann\r\nREV:20250301T120000Z\r\nEND:VCARD\r\n");
    };
    const QString linkTime = platform::pim::modificationText(QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC),
                                                             data::appGlobals().ShortDateFormat);
    waitingCard(QStringLiteral("linked"));
    waitingCard(QStringLiteral("unlinked"));
    waitingCard(QStringLiteral("taken"));
    waitingCard(QStringLiteral("stale"));
    QFile taken(folder.filePath(QStringLiteral("taken.vcf")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("BEGIN:VCARD\r\nUID:taken\r\nFN:Someone else\r\nEND:VCARD\r\n");
    taken.close();
    // A pipe under a waiting name, with a card of a linked contact in it that a reader could take: not read.
    const QByteArray fifo =
        QFile::encodeName(folder.filePath(QStringLiteral(".piped.vcf") + mark + QStringLiteral(".part")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const int writer = ::open(fifo.constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const QByteArray piped = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:piped\r\nFN:Ann\r\nEND:VCARD\r\n";
    ASSERT_EQ(::write(writer, piped.constData(), piped.size()), piped.size());
    addContact({{"FirstName", "Ann"}, {"ENTRYID", "LINKED"}, {"LastModificationTime", linkTime}});
    addContact({{"FirstName", "Ann"}, {"ENTRYID", "taken"}, {"LastModificationTime", linkTime}});
    addContact({{"FirstName", "Ann"}, {"ENTRYID", "piped"}, {"LastModificationTime", linkTime}});
    addContact({{"FirstName", "Ann"}, {"ENTRYID", "stale"}, {"LastModificationTime", "01/01/2020 00:00:00"}});
    addContact({{"FirstName", "Ann"}, {"ENTRYID", "oldlinked"}, {"LastModificationTime", linkTime}});

    PimStore store(m_root);
    EXPECT_EQ(ol::settleStoppedExport(store, m_db), 2);
    ::close(writer);
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{".older.vcf.part", "linked.vcf", "oldlinked.vcf", "taken.vcf"}));
    EXPECT_EQ(store.findContact(QStringLiteral("taken"))->card.formattedName(), QStringLiteral("Someone else"));
}

// The preview names the linked contacts whose card another program deleted (or moved to "Deleted Items"), never
// one whose card it merely could not read; unlinking them keeps the contacts and offers them to the export again.
TEST_F(OutlookExchangeTest, ThePreviewNamesTheContactsWhoseCardIsGone)
{
    const auto write = [this](const QString& file, const QByteArray& bytes) {
        const QString path = QDir(m_root).filePath(file);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    };
    const auto card = [](const QByteArray& uid) {
        return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nFN:Someone\r\nEND:VCARD\r\n";
    };
    write("Contacts/kept.vcf", card("kept"));
    write("Family/moved.vcf", card("moved"));
    write("Contacts/broken.vcf", "no card in here");
    write("Contacts/damaged.vcf", QByteArray("BEGIN:VCARD\r\n").repeated(3));
    write("Deleted Items/binned.vcf", card("binned"));
    addContact({{"SORTNAME", "Kept"}, {"ENTRYID", "KEPT"}});
    addContact({{"SORTNAME", "Moved"}, {"ENTRYID", "moved"}});
    addContact({{"SORTNAME", "Broken"}, {"ENTRYID", "broken"}});
    addContact({{"SORTNAME", "Damaged"}, {"ENTRYID", "damaged"}});
    const qint64 binned = addContact({{"SORTNAME", "Binned"}, {"ENTRYID", "binned"}});
    const qint64 gone = addContact({{"SORTNAME", "ДАЛЬ, Vladimir"}, {"ENTRYID", "gone"}});
    const qint64 never = addContact({{"SORTNAME", "Never linked"}, {"ENTRYID", ""}});

    const ol::ContactPreview listed = preview();
    ASSERT_TRUE(listed.error.isEmpty());
    EXPECT_EQ(listed.lost, (QList<ol::LostCard>{{binned, "Binned"}, {gone, "ДАЛЬ, Vladimir"}}));
    EXPECT_TRUE(ol::previewContacts(PimStore(homeFile("nowhere")), m_db, {kDmy, false}).lost.isEmpty());

    ASSERT_TRUE(ol::unlinkContacts(m_db, {binned, gone}).ok());
    EXPECT_EQ(contacts().size(), 7);
    const auto offered = ol::exportRows(m_db);
    EXPECT_EQ(firstCells(*offered, 108),
              (QStringList{QString::number(binned), QString::number(never), QString::number(gone)}));
    EXPECT_TRUE(preview().lost.isEmpty());
}

TEST_F(OutlookExchangeTest, TasksBecomeToDosOnce)
{
    const QString zeltoPath = homeFile(QStringLiteral("ZELTO.MDB"));
    ASSERT_TRUE(testdb::makeDatabase(zeltoPath, data::DatabaseFile::Main));
    auto zelto = dao::Engine::instance().openDatabase(zeltoPath);
    ASSERT_TRUE(zelto.ok());
    ASSERT_TRUE(
        zelto->execute("INSERT INTO [TODO] ([ToDo],[Priority],[Actioned]) VALUES ('Feed the cat','2 - Normal',0)")
            .ok());

    PimStore store(m_root);
    const auto task = [&store](const QString& summary, platform::pim::Importance importance, bool complete) {
        platform::pim::Task t;
        t.summary = summary;
        t.importance = importance;
        t.complete = complete;
        ASSERT_FALSE(store.writeTask(t).isEmpty());
    };
    using platform::pim::Importance;
    task("Mow the lawn", Importance::High, false);
    task("FEED THE CAT", Importance::Normal, false);
    task("Fix Bob's bike", Importance::Low, true);
    task(QString(300, u'x'), Importance::Normal, false);

    QList<QStringList> rows = ol::taskRows(store);
    ASSERT_EQ(rows.size(), 4);
    std::sort(rows.begin(), rows.end(), [](const QStringList& a, const QStringList& b) { return a[0] < b[0]; });
    EXPECT_EQ(rows.at(0), (QStringList{"FEED THE CAT", "2 - Normal", "False"}));
    EXPECT_EQ(rows.at(1), (QStringList{"Fix Bob's bike", "3 - Low", "True"}));
    EXPECT_EQ(rows.at(2), (QStringList{"Mow the lawn", "1 - High", "False"}));

    QList<ol::ListRow> list;
    for (const QStringList& cells : rows)
        list << ol::ListRow{cells, true};
    list << ol::ListRow{QStringList{"mow THE lawn", "1 - High", "False"}, true}; // a case-only duplicate
    list << ol::ListRow{QStringList{"Unchecked", "1 - High", "False"}, false};
    const ol::TaskImport imported = ol::importTasks(*zelto, list);
    ASSERT_TRUE(imported.error.isEmpty()) << imported.error.toStdString();
    EXPECT_EQ(imported.added, 3);
    const auto todos = testdb::rows(zeltoPath, "SELECT * FROM [TODO] ORDER BY [ID]");
    ASSERT_EQ(todos.size(), 4);
    EXPECT_EQ(todos.at(1).value("TODO").toString(), "Fix Bob's bike");
    EXPECT_TRUE(todos.at(1).value("ACTIONED").toBool());
    EXPECT_EQ(todos.at(2).value("PRIORITY").toString(), "1 - High");
    EXPECT_EQ(todos.at(3).value("TODO").toString().size(), 255);
    EXPECT_EQ(ol::importTasks(*zelto, list).added, 0);

    // Tasks of an export of two lists; one without any text is counted, not listed as a blank to-do.
    QFile lists(
        testsupport::sourcePath(QStringLiteral(ZELTO_TEST_DATA "/../../platform/pim/data/corpus/two-lists.ics")));
    ASSERT_TRUE(lists.open(QIODevice::ReadOnly));
    PimStore other(homeFile(QStringLiteral("other")));
    ASSERT_TRUE(QDir().mkpath(other.folderPath(platform::pim::DefaultFolder::Tasks)));
    QFile copy(QDir(other.folderPath(platform::pim::DefaultFolder::Tasks)).filePath("lists.ics"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(lists.readAll());
    copy.close();
    qsizetype unreadable = -1;
    qsizetype textless = -1;
    EXPECT_EQ(firstCells(ol::taskRows(other, &unreadable, &textless), 0),
              (QStringList{"Fix the garden gate", "Order seed potatoes"}));
    EXPECT_EQ(unreadable, 0);
    EXPECT_EQ(textless, 1);
}

TEST_F(OutlookExchangeTest, CalendarListAndTestAppointment)
{
    PimStore store(m_root);
    EXPECT_TRUE(ol::calendarRows(store, kDmy).isEmpty());
    platform::pim::Appointment test = ol::testAppointment();
    ASSERT_FALSE(store.writeAppointment(test).isEmpty());
    const auto listed = store.listAppointments();
    ASSERT_EQ(listed.size(), 1);
    const platform::pim::Appointment& back = listed.at(0).appointment;
    EXPECT_EQ(back.summary, "Test");
    EXPECT_EQ(back.location, "Somewhere");
    EXPECT_EQ(back.start, QDateTime(QDate(2005, 1, 13), QTime(17, 1)));
    EXPECT_EQ(back.end, QDateTime(QDate(2005, 1, 13), QTime(18, 31)));
    EXPECT_EQ(back.reminderMinutes, 15);
    EXPECT_EQ(back.busyStatus, 3);
    EXPECT_EQ(back.body, "blablabla");
    EXPECT_TRUE(back.isPrivate);
    // Day, month and year only: start and end of one day show the same text.
    EXPECT_EQ(ol::calendarRows(store, kDmy), (QList<QStringList>{{"Test", "Somewhere", "13/01/2005", "13/01/2005"}}));
}

TEST_F(OutlookExchangeTest, ImportByColumnHeader)
{
    const QStringList& headers = ol::contactHeaders();
    ASSERT_EQ(headers.size(), 164);
    EXPECT_EQ(ol::findColumnByHeader(headers, "SORTNAME"), 1);
    EXPECT_FALSE(ol::findColumnByHeader(headers, "sortname"));
    EXPECT_EQ(ol::findColumnByHeader(headers, "Active"), 164);

    addContact({{"SORTNAME", "Held, Here"}, {"FirstName", "Old"}});
    const QStringList cols{"SORTNAME", "FirstName", "Private",   "Emergency", "Active",   "ENTRYID",
                           "ID",       "Nonsense",  "firstname", "Title",     "NewImport"};
    const auto cells = [](const QStringList& values) { return values; };
    const QList<ol::ListRow> rows{
        {cells({"Doe, Jane", "Janet", "true", "Yes", "1", "stolen", "77", "x", "Jane", "A very long title", "5"}),
         true},
        {cells({"held, here", "New"}), true}, // in the book already, letter case aside
        {cells({"   ", "Blank"}), true},      // no sort name
        {cells({"Unchecked, Row", "U"}), false},
    };
    const ol::HeaderImport imported = ol::importCheckedContacts(m_db, cols, rows, false);
    ASSERT_TRUE(imported.error.isEmpty()) << imported.error.toStdString();
    EXPECT_EQ(imported.added, 1);
    const auto all = contacts();
    ASSERT_EQ(all.size(), 2);
    const QVariantMap& jane = all.at(1);
    EXPECT_EQ(jane.value("SORTNAME").toString(), "Doe, Jane");
    EXPECT_EQ(jane.value("FIRSTNAME").toString(), "Jane"); // the later of two equal headers
    EXPECT_TRUE(jane.value("PRIVATE").toBool());
    EXPECT_FALSE(jane.value("EMERGENCY").toBool());
    EXPECT_FALSE(jane.value("ACTIVE").toBool());
    EXPECT_EQ(jane.value("ENTRYID").toString(), QString());
    EXPECT_NE(jane.value("ID").toLongLong(), 77);
    EXPECT_EQ(jane.value("TITLE").toString(), "A very long tit");
    EXPECT_EQ(jane.value("NEWIMPORT").toInt(), 1);
    EXPECT_EQ(all.at(0).value("FIRSTNAME").toString(), "Old");
}

} // namespace

namespace {

// A household moving house through the address-book folder: exported from one home into an empty folder and imported
// into a new one, its contacts keep their category, a business contact stays one with its contact person, and the
// people the new home already held are named and left unticked, not added twice without a word.
TEST_F(OutlookExchangeTest, ARoundTripThroughTheFolderKeepsCategoriesBusinessesAndContactPersons)
{
    addContact({{"FirstName", "Bo"},
                {"LastName", "ADAMS"},
                {"SORTNAME", "ADAMS, Bo"},
                {"FileAs", "ADAMS, Bo"},
                {"Fullname", "ADAMS, Bo"},
                {"Category", "Family"},
                {"Private", true},
                {"ENTRYID", ""}});
    addContact({{"CompanyName", "NORTH COAST SUPPLIES"},
                {"LastName", "NORTH COAST SUPPLIES"},
                {"SORTNAME", "NORTH COAST SUPPLIES"},
                {"FileAs", "NORTH COAST SUPPLIES"},
                {"Fullname", "NORTH COAST SUPPLIES"},
                {"Contact", "Jo Wren"},
                {"Category", "Suppliers"},
                {"Private", false},
                {"ENTRYID", ""}});
    addContact({{"FirstName", "Cy"},
                {"LastName", "BAKER"},
                {"SORTNAME", "BAKER, Cy"},
                {"FileAs", "BAKER, Cy"},
                {"Fullname", "BAKER, Cy"},
                {"Category", "Golf"},
                {"Categories", "Golf;Friends"},
                {"Private", true},
                {"ENTRYID", ""}});
    const QList<ol::ListRow> list = everyRowTicked();
    PimStore store(m_root);
    const ol::ContactExport exported = ol::exportContacts(store, m_db, list, kDmy, kDmy);
    ASSERT_TRUE(exported.error.isEmpty()) << exported.error.toStdString();
    const QList<QVariantMap> before = contacts();
    const auto cardOf = [&store](const QVariantMap& row) {
        return store.findContact(row.value("ENTRYID").toString()).value_or(platform::pim::StoredContact{}).card;
    };
    EXPECT_EQ(cardOf(before[0]).text("CATEGORIES"), "Family");
    EXPECT_EQ(cardOf(before[1]).text("KIND"), "org");
    EXPECT_EQ(cardOf(before[1]).text("X-ABSHOWAS"), "COMPANY");
    // An organisation shows its company, as the book holds it: its own spelling cannot be told from capitals.
    EXPECT_EQ(cardOf(before[1]).formattedName(), "NORTH COAST SUPPLIES");
    EXPECT_EQ(::contacts::cardField(cardOf(before[1]), "Contact"), "Jo Wren");
    EXPECT_TRUE(cardOf(before[0]).text("KIND").isEmpty());

    // The new home holds Bo Adams already.
    const QString newHome = homeFile("NEW.MDB");
    ASSERT_TRUE(testdb::makeDatabase(newHome, data::DatabaseFile::Contacts));
    testdb::insert(newHome, "Contacts", {{"LastName", "ADAMS"}, {"FirstName", "Bo"}, {"SORTNAME", "ADAMS, Bo"}});
    auto opened = dao::Engine::instance().openDatabase(newHome);
    ASSERT_TRUE(opened.ok());
    const ol::ContactPreview listed = ol::previewContacts(store, *opened, {kDmy, true});
    ASSERT_EQ(listed.rows.size(), 3);
    ASSERT_EQ(listed.namesakes.size(), 1);
    EXPECT_EQ(listed.rows.at(listed.namesakes[0]).value(0), "Bo");
    QList<ol::ListRow> chosen;
    for (qsizetype i = 0; i < listed.rows.size(); ++i)
        chosen << ol::ListRow{listed.rows.at(i), !listed.namesakes.contains(i)};
    const ol::ContactImport imported = ol::importContacts(*opened, chosen, {kDmy, true});
    ASSERT_TRUE(imported.error.isEmpty()) << imported.error.toStdString();
    EXPECT_EQ(imported.written, 2);
    const QList<QVariantMap> after =
        testdb::rows(newHome, "SELECT * FROM [Contacts] WHERE [SORTNAME]<>'ADAMS, Bo' OR [ENTRYID]<>'' ORDER BY [ID]");
    ASSERT_EQ(after.size(), 2) << "Bo Adams once";
    // The cards come back in the folder's order: each contact is found by its sort name.
    for (const QVariantMap& was : {before[1], before[2]}) {
        const QString sortName = was.value("SORTNAME").toString();
        SCOPED_TRACE(sortName.toStdString());
        const auto now = std::find_if(after.cbegin(), after.cend(),
                                      [&](const QVariantMap& row) { return row.value("SORTNAME") == sortName; });
        ASSERT_NE(now, after.cend());
        for (const char* field : {"CATEGORY", "PRIVATE", "CONTACT", "COMPANYNAME", "LASTNAME", "FIRSTNAME"})
            EXPECT_EQ(now->value(field).toString(), was.value(field).toString()) << field;
    }
}

// A name that comes in by any way is stored as the contacts window stores it typed: the card of another address
// book, another household's record file, the import by column header and a CSV file alike, in either name case.
TEST_F(OutlookExchangeTest, EveryWayInStoresANameAsTheContactsWindowStoresItTyped)
{
    struct Name
    {
        bool upper;
        bool isPrivate;
        const char* company;
        const char* surname;
        const char* first;
        const char* middle;
    };
    const Name names[] = {
        {true, true, "", "Zelzelwil", "Anna", "Maria"},
        {false, true, "", "MCDONALD", "rose", ""},
        {true, true, "acme", "weiß", "Jo", ""},
        {false, true, "", "de la tour", "Éloïse", ""},
        {true, false, "north coast supplies", "", "", ""},
        {false, false, "north coast supplies", "", "", ""},
    };
    const QStringList columns{"LastName", "CompanyName", "SORTNAME", "FileAs", "Fullname"};
    int book = 0;
    const auto freshBook = [this, &book](QString& path) -> dao::Database {
        path = homeFile(QStringLiteral("BOOK%1.MDB").arg(++book));
        EXPECT_TRUE(testdb::makeDatabase(path, data::DatabaseFile::Contacts));
        auto opened = dao::Engine::instance().openDatabase(path);
        return std::move(*opened);
    };
    const auto stored = [&columns](const QString& path) {
        const QList<QVariantMap> rows = testdb::rows(path, QStringLiteral("SELECT * FROM [CONTACTS] ORDER BY [ID]"));
        QStringList out;
        for (const QString& column : columns)
            out << (rows.isEmpty() ? QStringLiteral("(none)") : rows.constLast().value(column.toUpper()).toString());
        if (!rows.isEmpty() && !rows.constLast().value("PRIVATE").toBool())
            out[0] = QStringLiteral("(own)");
        return out;
    };
    for (const Name& n : names) {
        const QString company = QString::fromUtf8(n.company), surname = QString::fromUtf8(n.surname),
                      first = QString::fromUtf8(n.first), middle = QString::fromUtf8(n.middle);
        SCOPED_TRACE((surname + u'/' + company + (n.upper ? QStringLiteral(" upper") : QStringLiteral(" proper")))
                         .toStdString());
        const ::contacts::NameBoxes typed =
            ::contacts::UpdateRecord({company, surname, first, middle, n.isPrivate, {}, {}, {}}, n.upper);
        // A business contact's own last name stays as given (the window would copy the company into it).
        const QStringList expected{n.isPrivate ? typed.surname : QStringLiteral("(own)"), typed.companyName,
                                   typed.sortName, typed.fileAs, typed.fullName};

        // The card of another address book: no file-as of its own.
        {
            QString path;
            dao::Database db = freshBook(path);
            const QString root = homeFile(QStringLiteral("pim%1").arg(book));
            ASSERT_TRUE(QDir().mkpath(root));
            QByteArray lines = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:u" + QByteArray::number(book) +
                               "\r\nN:" + surname.toUtf8() + ';' + first.toUtf8() + ';' + middle.toUtf8() +
                               ";;\r\nFN:" + (n.isPrivate ? (first + u' ' + surname) : company).toUtf8() + "\r\n";
            if (!company.isEmpty())
                lines += "ORG:" + company.toUtf8() + "\r\n";
            if (!n.isPrivate)
                lines += "KIND:org\r\n";
            platform::pim::VCard card = platform::pim::readVCards(lines + "END:VCARD\r\n").value(0);
            PimStore store(root);
            ASSERT_FALSE(store.writeContact(card).isEmpty()) << store.lastError().toStdString();
            const ol::ContactPreview listed = ol::previewContacts(PimStore(root), db, {kDmy, n.upper});
            QList<ol::ListRow> checked;
            for (const QStringList& cells : listed.rows)
                checked << ol::ListRow{cells, true};
            ASSERT_EQ(checked.size(), 1);
            ASSERT_TRUE(ol::importContacts(db, checked, {kDmy, n.upper}).error.isEmpty());
            EXPECT_EQ(stored(path), expected) << "card";
        }
        // Another household's record file, whose book keeps its names in the other case.
        {
            QString from;
            dao::Database source = freshBook(from);
            const ::contacts::NameBoxes there =
                ::contacts::UpdateRecord({company, surname, first, middle, n.isPrivate, {}, {}, {}}, !n.upper);
            testdb::insert(from, QStringLiteral("Contacts"),
                           {{"LastName", there.surname},
                            {"CompanyName", there.companyName},
                            {"FirstName", first},
                            {"MiddleName", middle},
                            {"SORTNAME", there.sortName},
                            {"FileAs", there.fileAs},
                            {"Fullname", there.fullName},
                            {"Private", n.isPrivate}});
            auto listedRows = exchange::contactRows(source);
            ASSERT_TRUE(listedRows.ok());
            auto file = exchange::writeContactsFile(source, listedRows->rows);
            ASSERT_TRUE(file.ok());
            QString path;
            dao::Database db = freshBook(path);
            exchange::RecordReader reader(exchange::contactsLayout(), file->bytes);
            ASSERT_EQ(exchange::importContactsFile(db, reader, {there.sortName}, n.upper).added, 1);
            EXPECT_EQ(stored(path), expected) << "record file";
        }
        // The import by column header: its row gives the sort name, which it keeps; the names as another program
        // wrote them.
        {
            QString path;
            dao::Database db = freshBook(path);
            const QStringList cols{"SORTNAME", "FirstName", "MiddleName", "LastName", "CompanyName", "Private"};
            const QList<ol::ListRow> rows{
                {{typed.sortName, first, middle, surname, company, n.isPrivate ? "True" : "False"}, true}};
            ASSERT_TRUE(ol::importCheckedContacts(db, cols, rows, n.upper).error.isEmpty());
            EXPECT_EQ(stored(path), expected) << "by column header";
        }
        // A CSV file (Windows-1252): first, middle and last name at 1 to 3, the company at 5.
        {
            QString path;
            dao::Database db = freshBook(path);
            QStringList fields(87);
            fields[1] = first;
            fields[2] = middle;
            fields[3] = surname;
            fields[5] = company;
            for (QString& field : fields)
                field = u'"' + field + u'"';
            const QString csv =
                writeHomeFile(QStringLiteral("people%1.csv").arg(book), fields.join(u',').toLatin1() + "\r\n");
            ASSERT_TRUE(
                exchange::importCsvContacts(db, csv, exchange::CsvContactLayout::PhoneBook, n.upper).error.isEmpty());
            EXPECT_EQ(stored(path), expected) << "CSV";
        }
    }
}

} // namespace

namespace {

// A household moved through the address-book folder keeps every name key its book held, whatever wrote them: a
// business keyed by its company though its row still holds a person's name, a full name kept from the old phone
// list, keys typed in the contacts window, a company typed in mixed case, a book that never wrote FileAs. A card
// another program renamed since takes the keys of its new name.
TEST_F(OutlookExchangeTest, AMoveKeepsTheNameKeysTheBookHeld)
{
    for (const bool upper : {true, false}) {
        SCOPED_TRACE(upper ? "capitals" : "proper case");
        ASSERT_TRUE(m_db.execute(QStringLiteral("DELETE FROM [CONTACTS]")).ok());
        const auto cased = [upper](const char* text) {
            const QString t = QString::fromUtf8(text);
            return upper ? t.toUpper() : t;
        };
        addContact({{"CompanyName", cased("Firm 0")},
                    {"LastName", cased("Firm 0")},
                    {"FirstName", "Name0"},
                    {"SORTNAME", cased("Firm 0")},
                    {"Fullname", cased("Firm 0")},
                    {"Private", false}});
        addContact({{"FirstName", "Oswin"},
                    {"MiddleName", "Lyle"},
                    {"LastName", cased("Merridew")},
                    {"SORTNAME", cased("Merridew") + ", Oswin Lyle"},
                    {"Fullname", "Oswin Lyle " + cased("Merridew")},
                    {"Private", true}});
        const ::contacts::NameBoxes typed =
            ::contacts::UpdateRecord({{}, "walsh", "Rose", "Clare", true, {}, {}, {}}, upper);
        addContact({{"FirstName", typed.firstName},
                    {"MiddleName", typed.middleName},
                    {"LastName", typed.surname},
                    {"SORTNAME", typed.sortName},
                    {"FileAs", typed.fileAs},
                    {"Fullname", typed.fullName},
                    {"Private", true}});
        const ::contacts::NameBoxes firm =
            ::contacts::UpdateRecord({"Müller GmbH", {}, {}, {}, false, {}, {}, {}}, upper);
        addContact({{"CompanyName", firm.companyName},
                    {"LastName", firm.surname},
                    {"SORTNAME", firm.sortName},
                    {"FileAs", firm.fileAs},
                    {"Fullname", firm.fullName},
                    {"Private", false}});
        const QList<QVariantMap> before = contacts();
        const QList<ol::ListRow> list = everyRowTicked();
        m_root = homeFile(upper ? QStringLiteral("pim-upper") : QStringLiteral("pim-proper"));
        ASSERT_TRUE(QDir().mkpath(m_root));
        PimStore store(m_root);
        ASSERT_TRUE(ol::exportContacts(store, m_db, list, kDmy, kDmy).error.isEmpty());

        const QString newHome = homeFile(upper ? QStringLiteral("NEWU.MDB") : QStringLiteral("NEWP.MDB"));
        ASSERT_TRUE(testdb::makeDatabase(newHome, data::DatabaseFile::Contacts));
        auto opened = dao::Engine::instance().openDatabase(newHome);
        ASSERT_TRUE(opened.ok());
        const ol::ContactPreview listed = ol::previewContacts(store, *opened, {kDmy, upper});
        QList<ol::ListRow> chosen;
        for (const QStringList& cells : listed.rows)
            chosen << ol::ListRow{cells, true};
        ASSERT_TRUE(ol::importContacts(*opened, chosen, {kDmy, upper}).error.isEmpty());
        const QList<QVariantMap> after = testdb::rows(newHome, "SELECT * FROM [Contacts] ORDER BY [ID]");
        ASSERT_EQ(after.size(), before.size());
        for (const QVariantMap& was : before) {
            const QString fileAs = was.value("FILEAS").toString().isEmpty() ? was.value("SORTNAME").toString()
                                                                            : was.value("FILEAS").toString();
            SCOPED_TRACE(fileAs.toStdString());
            const auto now = std::find_if(after.cbegin(), after.cend(), [&](const QVariantMap& row) {
                return row.value("LASTNAME") == was.value("LASTNAME");
            });
            ASSERT_NE(now, after.cend());
            for (const char* field : {"SORTNAME", "FULLNAME", "COMPANYNAME", "FIRSTNAME", "MIDDLENAME", "PRIVATE"})
                EXPECT_EQ(now->value(field).toString(), was.value(field).toString()) << field;
            EXPECT_EQ(now->value("FILEAS").toString(), fileAs);
        }

        // A move by the record file keeps them too.
        {
            auto listedRows = exchange::contactRows(m_db);
            ASSERT_TRUE(listedRows.ok());
            auto file = exchange::writeContactsFile(m_db, listedRows->rows);
            ASSERT_TRUE(file.ok());
            const QString third = homeFile(upper ? QStringLiteral("FILEU.MDB") : QStringLiteral("FILEP.MDB"));
            ASSERT_TRUE(testdb::makeDatabase(third, data::DatabaseFile::Contacts));
            auto db = dao::Engine::instance().openDatabase(third);
            ASSERT_TRUE(db.ok());
            QStringList keys;
            for (const QVariantMap& was : before)
                keys << was.value("SORTNAME").toString();
            exchange::RecordReader reader(exchange::contactsLayout(), file->bytes);
            ASSERT_EQ(exchange::importContactsFile(*db, reader, keys, upper).added, before.size());
            const QList<QVariantMap> moved = testdb::rows(third, "SELECT * FROM [Contacts] ORDER BY [ID]");
            for (const QVariantMap& was : before) {
                const auto now = std::find_if(moved.cbegin(), moved.cend(), [&](const QVariantMap& row) {
                    return row.value("SORTNAME") == was.value("SORTNAME");
                });
                ASSERT_NE(now, moved.cend()) << was.value("SORTNAME").toString().toStdString();
                EXPECT_EQ(now->value("FULLNAME").toString(), was.value("FULLNAME").toString());
            }
        }

        // Another program renames the person: the full name the book kept names someone else now, and goes.
        const QList<QVariantMap> linked = contacts();
        const auto merridew = std::find_if(linked.cbegin(), linked.cend(), [](const QVariantMap& row) {
            return row.value("FIRSTNAME").toString() == u"Oswin";
        });
        ASSERT_NE(merridew, linked.cend());
        auto card = store.findContact(merridew->value("ENTRYID").toString());
        ASSERT_TRUE(card);
        EXPECT_EQ(card->card.text(QString::fromLatin1(::contacts::kOwnFullName)), "Oswin Lyle " + cased("Merridew"));
        card->card.set(platform::pim::Property::fromComponents("N", {"Merridew", "Oscar", "Lyle", "", ""}));
        card->card.remove("X-FILE-AS");
        const QStringList cells = ol::contactCells(*card, {kDmy, upper});
        EXPECT_EQ(cells.value(ol::kOwnFullNameCell), "");
        EXPECT_EQ(cells.value(ol::kFileAsColumn),
                  ::contacts::UpdateRecord({{}, "Merridew", "Oscar", "Lyle", true, {}, {}, {}}, upper).sortName);
    }
}

} // namespace
