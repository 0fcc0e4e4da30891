#include "exchange/CsvContacts.h"

#include "data/ContactOrderKeys.h"
#include "dbsupport/DbFiles.h"
#include "platform/NameOrder.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

class CsvContactsTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_path = homeFile(QStringLiteral("CONTACTS.MDB"));
        ASSERT_TRUE(testdb::makeDatabase(m_path, data::DatabaseFile::Contacts));
        auto opened = dao::Engine::instance().openDatabase(m_path);
        ASSERT_TRUE(opened.ok());
        m_db = std::move(*opened);
    }

    exchange::CsvContactImport import(const QByteArray& bytes,
                                      exchange::CsvContactLayout layout = exchange::CsvContactLayout::PhoneBook)
    {
        return exchange::importCsvContacts(m_db, writeHomeFile(QStringLiteral("people.csv"), bytes), layout, false);
    }

    QList<QVariantMap> contacts() const
    {
        return testdb::rows(m_path, QStringLiteral("SELECT * FROM [CONTACTS] ORDER BY [ID]"));
    }

    QString m_path;
    dao::Database m_db;
};

// A record of `count` values with the given positions set.
QByteArray record(const std::map<int, QString>& values, int count = 87)
{
    QStringList fields;
    for (int i = 0; i < count; ++i) {
        const auto it = values.find(i);
        fields << u'"' + (it == values.end() ? QString() : it->second) + u'"';
    }
    return fields.join(u',').toLatin1() + "\r\n";
}

TEST_F(CsvContactsTest, PositionsLandInTheirFieldsAndASecondRunAddsNothing)
{
    const QByteArray header = record({{0, "Title"}, {1, "First Name"}, {3, "Last Name"}});
    const QByteArray ann = record({{0, "Mrs"},
                                   {1, "Ann"},
                                   {3, "smith"},
                                   {5, "Acme"},
                                   {8, "1 High St"},
                                   {9, "Flat 2"},
                                   {31, QString(25, u'9')},
                                   {36, "555-1234"},
                                   {51, "03/04/1970"},
                                   {52, "Family"},
                                   {55, "ann@example.org"},
                                   {56, "Ann Smith"},
                                   {65, "AS"},
                                   {72, "Likes tea"},
                                   {77, "1"}});
    const QByteArray bob = record({{1, "Bob"}, {3, "Jones"}, {51, "not a date"}, {77, "Yes"}}, 135);
    const auto result = import(header + ann + record({{1, "First Name"}}) + bob, exchange::CsvContactLayout::Contacts);
    EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_EQ(result.added, 2);
    const auto rows = contacts();
    ASSERT_EQ(rows.size(), 2);
    const QVariantMap& a = rows.at(0);
    EXPECT_EQ(a.value("TITLE").toString(), "Mrs");
    EXPECT_EQ(a.value("FIRSTNAME").toString(), "Ann");
    EXPECT_EQ(a.value("LASTNAME").toString(), "Smith");
    EXPECT_EQ(a.value("SORTNAME").toString(), "Smith, Ann");
    EXPECT_EQ(a.value("COMPANYNAME").toString(), "Acme");
    EXPECT_EQ(a.value("BUSINESSADDRESSSTREET").toString(), "1 High St\r\nFlat 2");
    EXPECT_EQ(a.value("BUSINESS2TELEPHONENUMBER").toString(), QString(20, u'9'));
    EXPECT_EQ(a.value("HOMETELEPHONENUMBER").toString(), "555-1234");
    EXPECT_EQ(a.value("BIRTHDAY").toString(), "03/04/1970");
    EXPECT_EQ(a.value("CATEGORIES").toString(), "Family");
    EXPECT_EQ(a.value("CATEGORY").toString(), "Family");
    EXPECT_EQ(a.value("EMAIL1ADDRESS").toString(), "ann@example.org");
    EXPECT_EQ(a.value("NOTES").toString(), "Likes tea");
    EXPECT_EQ(a.value("NEWIMPORT").toInt(), 1);
    EXPECT_TRUE(a.value("PRIVATE").toBool());
    // A birthday that is no date is left out.
    EXPECT_TRUE(rows.at(1).value("BIRTHDAY").toString().isEmpty());

    // The same file again: every contact is found, whatever the letter case of its last name.
    const auto again = import(header + ann + bob);
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(again.duplicates, 2);
}

// Whatever a file holds, a contact it adds is linked to no card of the address-book folder: only the card import
// links.
TEST_F(CsvContactsTest, AnImportedContactStartsUnlinked)
{
    for (const auto& [layout, count] :
         {std::pair(exchange::CsvContactLayout::PhoneBook, 87), std::pair(exchange::CsvContactLayout::Contacts, 135)}) {
        std::map<int, QString> everywhere;
        for (int i = 0; i < count; ++i)
            everywhere[i] = QStringLiteral("card-%1-%2").arg(count).arg(i);
        ASSERT_EQ(import(record(everywhere, count), layout).added, 1);
    }
    const QList<QVariantMap> added = contacts();
    ASSERT_EQ(added.size(), 2);
    for (const QVariantMap& row : added) {
        EXPECT_EQ(row.value("ENTRYID").toString(), "");
        EXPECT_EQ(row.value("LASTMODIFICATIONTIME").toString(), "");
    }
}

// Each contact the file adds has the order key of the name it is stored under from the start, as a list would fill
// it; the book's triggers, off while the rows are written, clear another writer's key again after the import. A
// book from before the key takes the same contacts.
TEST_F(CsvContactsTest, AnImportedContactHasTheOrderKeyOfItsNameAndTheTriggersAreOnAfter)
{
    ASSERT_TRUE(data::prepareContactOrder(m_db)); // as a list's reading leaves the book
    const QByteArray file = record({{1, "Zoé"}, {3, "émile"}}) + record({{5, "Øst Bakery"}});
    const auto result = import(file);
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_EQ(result.added, 2);
    QStringList names;
    for (const QVariantMap& r : contacts()) {
        names << r.value("SORTNAME").toString();
        EXPECT_EQ(r.value("SORTKEY"), QVariant(platform::nameOrderKey(r.value("SORTNAME").toString())))
            << names.constLast().toStdString();
    }
    EXPECT_EQ(names, (QStringList{"Émile, Zoé", "Øst Bakery"}));
    ASSERT_TRUE(m_db.execute(QStringLiteral("INSERT INTO [Contacts] ([SORTNAME],[SORTKEY]) VALUES ('Other','stale')")));
    EXPECT_TRUE(contacts().constLast().value("SORTKEY").isNull());

    ASSERT_TRUE(m_db.close());
    ASSERT_TRUE(testdb::dropContactOrderKey(m_path));
    auto reopened = dao::Engine::instance().openDatabase(m_path);
    ASSERT_TRUE(reopened.ok());
    m_db = std::move(*reopened);
    ASSERT_TRUE(m_db.execute(QStringLiteral("DELETE FROM [Contacts]")));
    const auto intoOld = import(file);
    EXPECT_TRUE(intoOld.error.isEmpty()) << intoOld.error.toStdString();
    EXPECT_EQ(intoOld.added, 2);
}

// Contacts are written several to a statement. A contact the book refuses (here an address a unique index already
// holds) ends the import at its line, wherever it stands in a batch: those before it are kept in the file's order,
// and the records after it, short or doubled, count for nothing.
TEST_F(CsvContactsTest, AContactTheBookRefusesEndsTheImportAtItsLineWithThoseBeforeItKept)
{
    ASSERT_TRUE(data::prepareContactOrder(m_db));
    ASSERT_TRUE(m_db.execute(QStringLiteral("CREATE UNIQUE INDEX [one_address] ON [Contacts] ([Email1Address])")));
    ASSERT_TRUE(m_db.execute(QStringLiteral("INSERT INTO [Contacts] ([SORTNAME],[Email1Address]) VALUES "
                                            "('Held, Ann','taken@example.org')")));
    const dao::Status lone = m_db.execute(QStringLiteral("INSERT INTO [Contacts] ([Email1Address]) VALUES "
                                                         "('taken@example.org')"));
    ASSERT_FALSE(lone.ok());
    for (const int refused : {0, 5, 40, 44}) {
        SCOPED_TRACE(refused);
        ASSERT_TRUE(m_db.execute(QStringLiteral("DELETE FROM [Contacts] WHERE [ID] > 1")));
        QByteArray file;
        QStringList surnames;
        for (int i = 0; i < 45; ++i) {
            // Record 3 comes again after record 4 and after the refused one, and a short record follows each.
            const int n = (i == 4 || i == refused + 1) ? 3 : i;
            const QString surname = QStringLiteral("Person%1").arg(n);
            const QString address =
                i == refused ? QStringLiteral("taken@example.org") : QStringLiteral("p%1@example.org").arg(n);
            file += record({{1, QStringLiteral("Bo")}, {3, surname}, {55, address}});
            if (i == 4 || i == refused + 1)
                file += record({{1, QStringLiteral("Short")}}, 10);
            if (i < refused && n == i)
                surnames << surname;
        }
        const auto result = import(file);
        // One line for each record, and one more for each short one before the refused record.
        const int line = refused + 1 + (refused > 4 ? 1 : 0);
        EXPECT_EQ(result.error, QStringLiteral("Line %1: %2").arg(line).arg(lone.error().description));
        EXPECT_EQ(result.added, surnames.size());
        EXPECT_EQ(result.duplicates, refused > 4 ? 1 : 0);
        EXPECT_EQ(result.unreadable, refused > 4 ? 1 : 0);
        QStringList stored;
        for (const QVariantMap& r : contacts()) {
            if (r.value("ID").toLongLong() > 1)
                stored << r.value("LASTNAME").toString();
        }
        EXPECT_EQ(stored, surnames);
    }
}

TEST_F(CsvContactsTest, AnImportedNameKeepsACharacterBeyondTheBasicPlaneWholeAtItsWidthAndIsKeyedAsStored)
{
    ASSERT_TRUE(data::prepareContactOrder(m_db));
    // The surname's width is 100 characters, as the engine counts them: an emoji as the hundredth is kept whole, and
    // one beyond is cut off whole; no half of it is ever stored (as "?").
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    const QString fits = QString(99, u'x') + emoji;
    const QString over = QString(100, u'y') + emoji;
    const QString whole = QStringLiteral("Ch\u00E9rie ") + emoji;
    QByteArray file("\xEF\xBB\xBF");
    for (const QString& surname : {fits, over, whole}) {
        QStringList fields(87);
        fields[1] = QStringLiteral("Ann");
        fields[3] = surname;
        file += u'"' + fields.join(QStringLiteral("\",\"")).toUtf8() + "\"\r\n";
    }
    const auto result = import(file);
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    ASSERT_EQ(result.added, 3);
    const QList<QVariantMap> rows = contacts();
    ASSERT_EQ(rows.size(), 3);
    QStringList surnames;
    for (const QVariantMap& r : rows) {
        surnames << r.value("LASTNAME").toString();
        EXPECT_FALSE(r.value("SORTNAME").toString().contains(u'?')) << r.value("SORTNAME").toString().toStdString();
        EXPECT_EQ(r.value("SORTKEY"), QVariant(platform::nameOrderKey(r.value("SORTNAME").toString())))
            << r.value("SORTNAME").toString().toStdString();
    }
    EXPECT_TRUE(surnames.contains(fits, Qt::CaseInsensitive)) << surnames.join(u'|').toStdString();
    EXPECT_TRUE(surnames.contains(QString(100, u'y'), Qt::CaseInsensitive)) << surnames.join(u'|').toStdString();
}

TEST_F(CsvContactsTest, ShortOrForeignInputsAddNothing)
{
    EXPECT_EQ(import("").added, 0);
    // A record file of the contacts exchange: fixed-width text without the values of a record.
    const auto fixed = import(QByteArray(2000, ' ') + "SMITH" + QByteArray(300, ' '));
    EXPECT_EQ(fixed.added, 0);
    EXPECT_EQ(fixed.unreadable, 1);
    // A line cut short is skipped; the full records around it still come in.
    const auto cut = import(record({{3, "One"}}) + "\"Mr\",\"Cut\"\r\n" + record({{3, "Two"}}));
    EXPECT_EQ(cut.added, 2);
    EXPECT_EQ(cut.unreadable, 1);
    EXPECT_EQ(contacts().size(), 2);
    EXPECT_FALSE(exchange::importCsvContacts(m_db, homeFile(QStringLiteral("missing.csv")),
                                             exchange::CsvContactLayout::PhoneBook, false)
                     .error.isEmpty());
}

} // namespace
