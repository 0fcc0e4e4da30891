/*
 * Tests the fixed-width record files that carry contacts, recipes, books, movies and music between
 * homes, together with the exports and imports around them. A round trip plants rows in a
 * temporary database, lists them, writes the listed rows to bytes, reads those bytes back and
 * imports what was chosen into a database. Contacts are chosen by their keys, recipes and
 * collections by checked rows of cells. Other tests hand the readers broken, oversized or planted
 * files, or compare the layouts with the database schema. Offsets and record lengths are written
 * here as plain numbers, so a slot that moves or changes its width fails a test.
 */
#include "exchange/RecordFile.h"

#include "common/RecordDetails.h"
#include "data/ContactOrderKeys.h"
#include "data/SchemaTables.h"
#include "dbsupport/DbFiles.h"
#include "exchange/CollectionExchange.h"
#include "exchange/ContactsExchange.h"
#include "exchange/ExchangeFiles.h"
#include "exchange/LeftOut.h"
#include "exchange/LostLetters.h"
#include "exchange/RecipeExchange.h"
#include "platform/NameOrder.h"
#include "platform/Windows1252.h"
#include "support/PlantedFiles.h"
#include "support/TempHome.h"

#include <QRandomGenerator>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <tuple>

namespace {

using namespace exchange;

// The readers over files already in memory.
QList<ListedContact> listContacts(const QByteArray& bytes)
{
    RecordReader file(contactsLayout(), bytes);
    return readContactsFile(file);
}
// A new reader is built for each call, so a test can import the same bytes again from the first
// record. With upperCase set, surnames are stored in capitals.
ContactsImport importContacts(dao::Database& db, const QByteArray& bytes, const QStringList& keys,
                              bool upperCase = false)
{
    RecordReader file(contactsLayout(), bytes);
    return importContactsFile(db, file, keys, upperCase);
}
CollectionListing listCollection(Collection collection, const QByteArray& bytes)
{
    RecordReader file(collectionSpec(collection).layout, bytes);
    return readCollectionFile(collection, file);
}
CollectionListing listRecipes(const QByteArray& bytes)
{
    RecordReader file(recipesLayout(), bytes);
    return readRecipeFile(file);
}
// The ingredient lines alone come through a reader here. The recipes are rows of cells, so a
// caller lists the recipe file first and passes its rows on.
CollectionImport importRecipesWith(dao::Database& db, const QList<CheckedRow>& rows, const QByteArray& lines)
{
    RecordReader file(ingredientsLayout(), lines);
    return importRecipes(db, rows, file);
}

// Works in a temporary home and remembers where each database lies, so a test can hold an open
// database and still read the stored rows by the file's name.
class RecordFileTest : public testsupport::TempHomeTest
{
protected:
    // Makes an empty database with the schema of the given kind, opens it through the engine and
    // hands the open database to the caller. The checks are EXPECT and not ASSERT because an
    // ASSERT returns without a value and so fits only functions that return void.
    dao::Database database(data::DatabaseFile file, const QString& name)
    {
        const QString path = homeFile(name);
        EXPECT_TRUE(testdb::makeDatabase(path, file));
        m_paths[name] = path;
        auto opened = dao::Engine::instance().openDatabase(path);
        EXPECT_TRUE(opened.ok());
        return std::move(*opened);
    }
    // The name must be one that database() was given, since it is looked up in m_paths. The tests
    // read the resulting maps by field names in capitals, whatever case the field was written in:
    // LastName comes back as LASTNAME.
    QList<QVariantMap> rows(const QString& name, const QString& sql) const
    {
        return testdb::rows(m_paths.value(name), sql);
    }

    // Database name to full path, filled by database(). A name used again would replace the
    // earlier path.
    QMap<QString, QString> m_paths;
};

TEST(RecordLayoutTest, TheContactsRecordAddsUpAndFitsTheTable)
{
    const RecordLayout& layout = contactsLayout();
    ASSERT_EQ(layout.slots.size(), 164u);
    // The running sum requires each slot to start where the one before it ends, so the record has
    // neither gaps nor overlaps. The sum after the last slot is the record's length, 12807, which
    // the tests below use as their step between records.
    int offset = 0;
    for (const Slot& s : layout.slots) {
        EXPECT_EQ(s.offset, offset) << s.field;
        offset += s.width;
    }
    EXPECT_EQ(offset, 12807);

    // Field sizes of the Contacts table under names in capitals. The lookup below uses a slot's
    // field name as it stands, so the layout has to spell its names in capitals as well.
    std::map<QString, int> sizes;
    for (const data::TableSpec& table : data::fileSchema(data::DatabaseFile::Contacts).tables) {
        if (table.name != "Contacts")
            continue;
        for (const data::FieldSpec& f : table.fields)
            sizes[QString::fromLatin1(f.name.data(), qsizetype(f.name.size())).toUpper()] = f.size;
    }
    ASSERT_FALSE(sizes.empty());
    for (const Slot& s : layout.slots) {
        const QString field = QString::fromLatin1(s.field);
        ASSERT_TRUE(sizes.count(field)) << s.field;
        // Text slots are the field's size, but the memos and the key; number slots are Yes/No fields.
        if (s.kind == SlotKind::Text && field != u"BODY" && field != u"NOTES" && s.rule != SlotRule::Key &&
            s.rule != SlotRule::Version) {
            // A slot narrower than its field would cut stored text, and a wider one could bring in
            // more than the field holds.
            EXPECT_EQ(s.width, sizes[field]) << s.field;
        }
    }
    // For the other layouts just the end of the last slot is compared with the stated length. A
    // gap between two slots in the middle would not show here.
    for (const RecordLayout* l :
         {&recipesLayout(), &ingredientsLayout(), &booksLayout(), &moviesLayout(), &musicLayout()}) {
        int end = 0;
        for (const Slot& s : l->slots)
            end = s.offset + s.width;
        EXPECT_EQ(end, l->length) << l->fileName;
    }
}

TEST_F(RecordFileTest, ContactsFileGoldenAndRoundTrip)
{
    dao::Database db = database(data::DatabaseFile::Contacts, QStringLiteral("CONTACTS.MDB"));
    const QString path = m_paths.value(QStringLiteral("CONTACTS.MDB"));
    // The values are chosen for their edges: a key that holds a backquote while the surname has an
    // apostrophe, a birthday of 01/01/1900, a body longer than its slot, and a company name with
    // one character outside Windows-1252.
    testdb::insert(path, QStringLiteral("Contacts"),
                   {{"SORTNAME", "O`Brien, Ann"},
                    {"FirstName", "Ann"},
                    {"LastName", "O'Brien"},
                    {"Birthday", "01/01/1900"},
                    {"DOB2", "11/12/1970"},
                    {"Body", QString(300, u'b')},
                    {"CompanyName", QStringLiteral("Caf\u00e9 \u20ac \u4e2d")},
                    {"COMPANYMAINTELEPHONENUMBER", "555-0100"},
                    {"Private", true}});
    testdb::insert(path, QStringLiteral("Contacts"), {{"SORTNAME", "Zed"}, {"Private", false}});
    auto listed = contactRows(db);
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed->rows.size(), 2);
    EXPECT_EQ(listed->rows.at(0).text, "O`Brien, Ann");
    auto file = writeContactsFile(db, listed->rows);
    ASSERT_TRUE(file.ok());
    ASSERT_EQ(file->bytes.size(), 2 * 12807);
    const QByteArray& b = file->bytes;
    EXPECT_EQ(b.mid(0, 12), "O`Brien, Ann");
    // These eleven bytes stay blank although the contact has the birthday 01/01/1900, and the
    // import further down ends with no birthday.
    EXPECT_EQ(b.mid(350, 11), QByteArray(11, ' '));
    // The date has ten characters in a slot of eleven, so one blank of padding follows it.
    EXPECT_EQ(b.mid(8977, 11), "11/12/1970 ");
    // Of the 300 letters in the body, 255 fit and the rest are cut off.
    EXPECT_EQ(b.mid(361, 255), QByteArray(255, 'b'));
    // In Windows-1252 the letter é is the byte E9 and the euro sign is 80. These seven bytes fill
    // 2416 to 2422, so the Chinese character, which the code page lacks, stands as a question mark
    // at 2423.
    EXPECT_EQ(b.mid(2416, 7), "Caf\xe9 \x80 ");
    EXPECT_EQ(b.mid(2423, 1), "?");
    EXPECT_EQ(file->lossy, QStringList({"O`Brien, Ann"})) << "the contact whose company loses a letter is named";
    // A true is written as -1, which sets all bits, and a false as 0. The first contact has
    // Private true and shows FF bytes at 10420; the second has it false and shows zeros at the
    // same place in its own record.
    EXPECT_EQ(b.mid(10420, 4), QByteArray("\xff\xff\xff\xff", 4));
    EXPECT_EQ(b.mid(10679, 4), QByteArray(4, '\0'));
    EXPECT_EQ(b.mid(3438, 12), QByteArray(12, '\0'));
    // The tail of the record: twenty bytes from 12783 and four from 12803 end exactly at 12807.
    EXPECT_EQ(b.mid(12783, 20), "2010" + QByteArray(16, ' '));
    EXPECT_EQ(b.mid(12803, 4), QByteArray("\0\0\xff\xff", 4));
    EXPECT_EQ(b.mid(12807 + 10420, 2), QByteArray(2, '\0'));
    // A row whose contact is gone leaves no place; a contact listed twice goes out under each row's key.
    const QList<ContactRow> mixed{listed->rows.at(1), ContactRow{QStringLiteral("Gone"), 999},
                                  ContactRow{QStringLiteral("Zed again"), listed->rows.at(1).id}};
    auto twice = writeContactsFile(db, mixed);
    ASSERT_TRUE(twice.ok());
    // Three rows were asked for. The one with ID 999 finds no contact and takes no space, while
    // the other two share one ID and are both written.
    EXPECT_EQ(twice->written, 2);
    ASSERT_EQ(twice->bytes.size(), 2 * 12807);
    EXPECT_EQ(twice->bytes.mid(0, 4), "Zed ");
    // The key slot takes the text of the listed row and not the name stored in the book. From byte
    // 200 on, after the key, the record equals the one written for Zed before.
    EXPECT_EQ(twice->bytes.mid(12807, 10), "Zed again ");
    EXPECT_EQ(twice->bytes.mid(12807 + 200), b.mid(12807 + 200)) << "the same contact after its key";
    // The contact whose company name loses a letter is not among these rows, so nothing is
    // reported as lossy.
    EXPECT_TRUE(twice->lossy.isEmpty());

    // Into a second book: one contact is there already under other capitals.
    dao::Database other = database(data::DatabaseFile::Contacts, QStringLiteral("OTHER.MDB"));
    // This row takes ID 1, so the contact that the import adds gets ID 2, which the query further
    // down relies on.
    testdb::insert(m_paths.value(QStringLiteral("OTHER.MDB")), QStringLiteral("Contacts"), {{"SORTNAME", "ZED"}});
    const QList<ListedContact> records = listContacts(file->bytes);
    ASSERT_EQ(records.size(), 2);
    const QStringList keys{records.at(0).key, records.at(1).key};
    EXPECT_EQ(importContacts(other, file->bytes, {}).added, 0) << "nothing chosen";
    // Both keys are chosen, but Zed is held already as ZED, because names are compared without
    // regard to case. That leaves one contact to add.
    const ContactsImport first = importContacts(other, file->bytes, keys);
    ASSERT_TRUE(first.status.ok());
    EXPECT_EQ(first.added, 1);
    // After the first import both contacts are held, so the same file and the same keys add
    // nothing.
    EXPECT_EQ(importContacts(other, file->bytes, keys).added, 0);
    const auto stored = rows(QStringLiteral("OTHER.MDB"), QStringLiteral("SELECT * FROM [CONTACTS] WHERE [ID]=2"));
    ASSERT_EQ(stored.size(), 1);
    const QVariantMap& ann = stored.at(0);
    EXPECT_EQ(ann.value("SORTNAME").toString(), "O`Brien, Ann");
    // The surname keeps its apostrophe, while the sort name above it has a backquote. The two
    // fields have to be compared with different spellings.
    EXPECT_EQ(ann.value("LASTNAME").toString(), "O'Brien");
    // The lost character stays a question mark for good; the other letters return from the code
    // page unchanged.
    EXPECT_EQ(ann.value("COMPANYNAME").toString(), QStringLiteral("Caf\u00e9 \u20ac ?"));
    EXPECT_EQ(ann.value("COMPANYMAINTELEPHONENUMBER").toString(), "555-0100");
    EXPECT_EQ(ann.value("DOB2").toString(), "11/12/1970");
    EXPECT_TRUE(ann.value("BIRTHDAY").isNull() || ann.value("BIRTHDAY").toString().isEmpty());
    EXPECT_TRUE(ann.value("PRIVATE").toBool());
    // The planted contact was given neither Print nor Active, yet both are set after the import.
    // NEWIMPORT is 1 on a contact that came from a file.
    EXPECT_TRUE(ann.value("PRINT").toBool());
    EXPECT_TRUE(ann.value("ACTIVE").toBool());
    EXPECT_EQ(ann.value("NEWIMPORT").toInt(), 1);
}

// Each contact the file adds has the order key of the name it is stored under from the start, as a list would fill
// it; the book's triggers, off while the rows are written, clear another writer's key again after the import. A
// book from before the key takes the same contacts.
TEST_F(RecordFileTest, AnImportedContactHasTheOrderKeyOfItsNameAndTheTriggersAreOnAfter)
{
    QByteArray bytes;
    // One name with accents, one plain name and one sort name without a surname. The import runs
    // with upperCase, which has no surname to put in capitals in the third record and so leaves
    // that name alone.
    for (const auto& [sortName, surname, first] :
         {std::tuple("Émile, Zoé", "Émile", "Zoé"), std::tuple("Lee, Bo", "Lee", "Bo"),
          std::tuple("Kept key", "", "")}) {
        FixedRecord record(contactsLayout());
        record.setText("SORTNAME", QString::fromUtf8(sortName));
        record.setText("LASTNAME", QString::fromUtf8(surname));
        record.setText("FIRSTNAME", QString::fromUtf8(first));
        record.setNumber("PRIVATE", -1);
        // A record whose NEWIMPORT is 0 is passed over by the listing, so this mark is needed for
        // the keys below to be found.
        record.setNumber("NEWIMPORT", -1);
        bytes += record.bytes();
    }
    QStringList keys;
    for (const ListedContact& c : listContacts(bytes))
        keys << c.key;
    // The import takes the keys as the file gives them back. A record that was not listed would go
    // unnoticed later, so the count is checked first.
    ASSERT_EQ(keys.size(), 3);

    dao::Database db = database(data::DatabaseFile::Contacts, QStringLiteral("CONTACTS.MDB"));
    ASSERT_TRUE(data::prepareContactOrder(db)); // as a list's reading leaves the book
    const ContactsImport imported = importContacts(db, bytes, keys, true);
    ASSERT_TRUE(imported.status.ok());
    EXPECT_EQ(imported.added, 3);
    QStringList names;
    for (const QVariantMap& r : rows(QStringLiteral("CONTACTS.MDB"), QStringLiteral("SELECT [SORTNAME],[SORTKEY] FROM "
                                                                                    "[Contacts] ORDER BY [ID]"))) {
        names << r.value("SORTNAME").toString();
        // The expected key is worked out from the stored name, after the surname went to capitals.
        // A key made from the file's spelling would belong to another text.
        EXPECT_EQ(r.value("SORTKEY"), QVariant(platform::nameOrderKey(r.value("SORTNAME").toString())))
            << names.constLast().toStdString();
    }
    EXPECT_EQ(names, (QStringList{"ÉMILE, Zoé", "LEE, Bo", "Kept key"}));
    // The import is expected to leave no contact whose order key still has to be filled in.
    const auto missing = data::contactKeysMissing(db);
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(*missing);
    // This insert stands for another program that writes a key which does not fit the name. The
    // trigger has to empty the key, which shows that it is in force again after the import.
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO [Contacts] ([SORTNAME],[SORTKEY]) VALUES ('Other','stale')")));
    EXPECT_TRUE(rows(QStringLiteral("CONTACTS.MDB"), QStringLiteral("SELECT [SORTKEY] FROM [Contacts] WHERE "
                                                                    "[SORTNAME]='Other'"))
                    .value(0)
                    .value("SORTKEY")
                    .isNull());

    dao::Database old = database(data::DatabaseFile::Contacts, QStringLiteral("OLD.MDB"));
    // The database is closed before its file is altered by path, then opened anew so that the
    // import meets a table without the key column.
    ASSERT_TRUE(old.close());
    ASSERT_TRUE(testdb::dropContactOrderKey(m_paths.value(QStringLiteral("OLD.MDB"))));
    auto reopened = dao::Engine::instance().openDatabase(m_paths.value(QStringLiteral("OLD.MDB")));
    ASSERT_TRUE(reopened.ok());
    const ContactsImport intoOld = importContacts(*reopened, bytes, keys, true);
    ASSERT_TRUE(intoOld.status.ok());
    EXPECT_EQ(intoOld.added, 3);
}

// Contacts are written several to a statement. A contact the book refuses (here a telephone number a unique index
// already holds) ends the import at it, wherever it stands in a batch: those before it are kept in the file's
// order, its own refusal is reported as a lone write gives it, and the records after it count for nothing.
TEST_F(RecordFileTest, AContactTheBookRefusesEndsTheImportThereWithThoseBeforeItKept)
{
    // The refused record stands first, near the start, near the end and last among 45 records, so
    // the refusal falls on different places of a batch.
    for (const int refused : {0, 5, 40, 44}) {
        SCOPED_TRACE(refused);
        QByteArray bytes;
        QStringList keys;
        QStringList sortNames;
        for (int i = 0; i < 45; ++i) {
            // Record 3 comes again after record 4 and after the refused one: held, once each.
            const int n = (i == 4 || i == refused + 1) ? 3 : i;
            FixedRecord record(contactsLayout());
            record.setText("SORTNAME", QStringLiteral("Person%1, Bo").arg(n));
            // Each record has its own number as its telephone number, so the unique index can
            // object to the refused record alone.
            record.setText("HOMETELEPHONENUMBER", i == refused ? QStringLiteral("555-taken") : QString::number(i));
            record.setNumber("NEWIMPORT", -1);
            bytes += record.bytes();
            keys << QStringLiteral("Person%1, Bo").arg(n);
            // Expected are the records before the refused one without the repeat. With 5 refused
            // these are Person0 to Person3: record 4 is the second Person3, so 4 are added and 1
            // is held. With 0 refused nothing is added or held, and with 40 refused 39 names
            // remain.
            if (i < refused && n == i)
                sortNames << keys.constLast();
        }
        // Each round gets a database of its own, so the contacts and IDs of one round do not reach
        // the next.
        const QString name = QStringLiteral("REFUSED%1.MDB").arg(refused);
        dao::Database db = database(data::DatabaseFile::Contacts, name);
        ASSERT_TRUE(data::prepareContactOrder(db));
        ASSERT_TRUE(
            db.execute(QStringLiteral("CREATE UNIQUE INDEX [one_phone] ON [Contacts] ([HOMETELEPHONENUMBER])")));
        // Takes ID 1 and occupies the telephone number that the refused record carries.
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO [Contacts] ([SORTNAME],[HOMETELEPHONENUMBER]) VALUES "
                                              "('Held, Ann','555-taken')")));
        // A single insert that breaks the same index supplies the error to compare with. The
        // import must report this very error, even where the record was part of a larger
        // statement.
        const dao::Status lone = db.execute(QStringLiteral("INSERT INTO [Contacts] ([HOMETELEPHONENUMBER]) VALUES "
                                                           "('555-taken')"));
        ASSERT_FALSE(lone.ok());

        const ContactsImport imported = importContacts(db, bytes, keys);
        ASSERT_FALSE(imported.status.ok());
        EXPECT_EQ(imported.status.error(), lone.error());
        EXPECT_EQ(imported.added, sortNames.size());
        // The repeat at record 4 counts as held when the import gets that far. The repeat right
        // after the refused record is not reached, so the count stays at 1 and the name is listed
        // once.
        EXPECT_EQ(imported.held, refused > 4 ? 1 : 0);
        EXPECT_EQ(imported.heldNames, refused > 4 ? QStringList{QStringLiteral("Person3, Bo")} : QStringList{});
        QStringList stored;
        qint64 lastId = 0;
        for (const QVariantMap& r : rows(name, QStringLiteral("SELECT [ID],[SORTNAME] FROM [Contacts] WHERE [ID] > 1 "
                                                              "ORDER BY [ID]"))) {
            stored << r.value("SORTNAME").toString();
            // The first imported contact has ID 2 and the rest follow without gaps. Neither the
            // refused single insert nor a batch that had to be written again may use up an ID.
            EXPECT_EQ(r.value("ID").toLongLong(), lastId == 0 ? 2 : lastId + 1);
            lastId = r.value("ID").toLongLong();
        }
        EXPECT_EQ(stored, sortNames);
    }
}

// A name counts as lost when it has question marks and otherwise nothing but blanks and
// punctuation. "Who?" has letters, and ", " has no question mark, so both are ordinary names.
TEST(ContactsFileNames, ANameTheFileCouldNotCarryIsKnownByItsQuestionMarks)
{
    struct Case
    {
        const char* name;
        bool lost;
    };
    for (const Case c : {Case{"??, ??", true}, Case{"???", true}, Case{"? - ?.", true}, Case{"O`Brien, Ann", false},
                         Case{"Who?", false}, Case{"", false}, Case{", ", false}})
        EXPECT_EQ(nameLostInFile(QString::fromUtf8(c.name)), c.lost) << c.name;
    EXPECT_TRUE(fileCarries(QStringLiteral("Café €")));
    EXPECT_FALSE(fileCarries(QStringLiteral("山田")));
    EXPECT_TRUE(fileCarries(QStringLiteral("Škoda"))) << "Š is in the code page";
    // The letter ó is in the code page, but Ł and ź are not. One letter that cannot be carried is
    // enough for the answer to be false.
    EXPECT_FALSE(fileCarries(QStringLiteral("Łódź")));
}

TEST(LostLettersTest, ARecordBackWithQuestionMarksForLostLettersIsTheBooksOwn)
{
    // Fields of a record as the book has them, the same fields as a file brings them back, and
    // whether the two must be taken for one record.
    struct Case
    {
        QStringList book;
        QStringList file;
        bool own;
    };
    // A question mark may stand just for a letter the code page lacks: "Whom" does not match
    // "Who?", nor "Škoda" "?koda", since m and Š can be carried. Each lost character gives one
    // mark, so ДАЛЬ needs four and the emoji one, though it is two UTF-16 units. A separate
    // combining caron is lost by itself, hence "S?koda". Outer blanks, capitals and the kind of
    // apostrophe do not matter. Fields are compared one by one, so a joined "?ód?Tuwim" fails.
    const Case cases[] = {
        {{QStringLiteral("ŠKODA, Petr 😀")}, {QStringLiteral("ŠKODA, Petr ?")}, true},
        {{QStringLiteral("ДАЛЬ, Vladimir")}, {QStringLiteral("????, Vladimir")}, true},
        {{QStringLiteral("ДАЛЬ, Vladimir")}, {QStringLiteral(" ????, VLADIMIR ")}, true},
        {{QStringLiteral("ДАЛЬ, Vladimir")}, {QStringLiteral("???, Vladimir")}, false},
        {{QStringLiteral("山田 太郎")}, {QStringLiteral("?? ??")}, true},
        {{QStringLiteral("Whom")}, {QStringLiteral("Who?")}, false},
        {{QStringLiteral("Škoda")}, {QStringLiteral("?koda")}, false},
        {{QStringLiteral("S\u030Ckoda")}, {QStringLiteral("S?koda")}, true},
        {{QStringLiteral("O'Brien 😀")}, {QStringLiteral("O`Brien ?")}, true},
        {{QStringLiteral("Łódź"), QStringLiteral("Tuwim")}, {QStringLiteral("?ód?"), QStringLiteral("Tuwim")}, true},
        {{QStringLiteral("Łódź"), QStringLiteral("Tuwim")}, {QStringLiteral("?ód?"), QStringLiteral("Other")}, false},
        {{QStringLiteral("Łódź"), QStringLiteral("Tuwim")}, {QStringLiteral("?ód?Tuwim")}, false},
    };
    for (const Case& c : cases) {
        LostLetters letters;
        letters.addBookRecord(c.book);
        // A second record without lost letters stands beside the one under test, so the answer has
        // to come from a search among several.
        letters.addBookRecord({QStringLiteral("Plain")});
        EXPECT_EQ(letters.isBooksRecord(c.file), c.own) << c.book.join(u'|').toStdString();
    }
}

// A contact linked to a card of its home's address-book folder comes into another home unlinked: the link names a
// card of another folder, and a save here would write it over a card of this one. A file whose link slot holds an
// id (written by another program) is read the same way.
TEST_F(RecordFileTest, AContactFromAnotherHomesFileStartsUnlinked)
{
    dao::Database db = database(data::DatabaseFile::Contacts, QStringLiteral("CONTACTS.MDB"));
    testdb::insert(m_paths.value(QStringLiteral("CONTACTS.MDB")), QStringLiteral("Contacts"),
                   {{"SORTNAME", "ADAMS, Bo"},
                    {"LastName", "ADAMS"},
                    {"Private", true},
                    {"ENTRYID", "card-of-that-home"},
                    {"LastModificationTime", "01/01/2020 10:00:00"}});
    auto listed = contactRows(db);
    ASSERT_TRUE(listed.ok());
    auto file = writeContactsFile(db, listed->rows);
    ASSERT_TRUE(file.ok());
    // The slot is taken from the layout by its name, so this test goes on working if the slot's
    // offset changes.
    const Slot& link = *contactsLayout().slot("ENTRYID");
    EXPECT_EQ(file->bytes.mid(link.offset, link.width).trimmed(), "") << "the link is not written";
    QByteArray foreign = file->bytes;
    // The text has 17 characters and replaces 17 bytes, so the record keeps its length and later
    // slots stay in place.
    foreign.replace(link.offset, 17, "card-of-this-home");
    dao::Database other = database(data::DatabaseFile::Contacts, QStringLiteral("OTHER.MDB"));
    // Both files go into the same book, which is emptied before each pass. Otherwise the second
    // pass would find ADAMS, Bo already held and add nothing.
    for (const QByteArray& bytes : {file->bytes, foreign}) {
        (void)other.execute(QStringLiteral("DELETE FROM [Contacts]"));
        ASSERT_EQ(importContacts(other, bytes, {listContacts(bytes).value(0).key}).added, 1);
        const auto stored = rows(QStringLiteral("OTHER.MDB"),
                                 QStringLiteral("SELECT [ENTRYID],[LastModificationTime] FROM [Contacts]"));
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored.at(0).value("ENTRYID").toString().trimmed(), "");
        // The modification time is dropped along with the link, although the planted contact had
        // one.
        EXPECT_EQ(stored.at(0).value("LASTMODIFICATIONTIME").toString().trimmed(), "");
    }
}

TEST_F(RecordFileTest, BrokenContactFilesListTheGoodRecords)
{
    FixedRecord good(contactsLayout());
    good.setText("SORTNAME", QStringLiteral("Good"));
    good.setNumber("NEWIMPORT", -1);
    // The variants start as copies of the good record and differ from it in the one thing their
    // case is about.
    FixedRecord unmarked = good;
    unmarked.setText("SORTNAME", QStringLiteral("Unmarked"));
    unmarked.setNumber("NEWIMPORT", 0);
    // 200 letters fill the key slot to its last byte, so the key has no padding to mark its end.
    FixedRecord fullKey = good;
    fullKey.setText("SORTNAME", QString(200, u'k'));
    FixedRecord blank = good;
    blank.setText("SORTNAME", QString());
    const QByteArray g = good.bytes();
    struct Case
    {
        const char* name;
        QByteArray bytes;
        int listed;
    };
    // The 5000 bytes after a whole record are less than 12807 and are ignored. A record of zeros
    // has a blank key, and a blank key ends the list, so the good record behind it is not reached.
    // An unmarked record is skipped and the list goes on, which gives 2 out of 3.
    const Case cases[] = {
        {"empty", {}, 0},
        {"one byte", "x", 0},
        {"partial last record", g + g.left(5000), 1},
        {"all zero", QByteArray(12807, '\0') + g, 0},
        {"all 0xFF", QByteArray(12807, '\xff'), 1},
        {"a full key is a name", fullKey.bytes() + g, 2},
        {"an unmarked record mid-file", g + unmarked.bytes() + g, 2},
        {"a blank key ends the list", g + blank.bytes() + g, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listContacts(c.bytes).size(), c.listed) << c.name;
    // The fixed seed makes the random bytes the same on every run, so a failure can be repeated.
    QRandomGenerator random(42);
    for (int round = 0; round < 20; ++round) {
        // The sizes run from 1 to 39999 bytes, which gives at most three whole records of 12807.
        // Whatever the bytes are, a listed contact must have a key, since the import is told what
        // to take by key.
        QByteArray bytes(random.bounded(1, 40000), Qt::Uninitialized);
        for (char& ch : bytes)
            ch = static_cast<char>(random.bounded(256));
        for (const ListedContact& l : listContacts(bytes))
            EXPECT_FALSE(l.key.isEmpty());
    }
}

TEST_F(RecordFileTest, AFileOfMoreRecordsThanItsCapIsRefusedWholeByName)
{
    FixedRecord book(booksLayout());
    book.setText("TITLE", QStringLiteral("Emma"));
    // Three whole records and one stray byte. The stray byte must not count as a fourth record
    // against the cap.
    const QString path = writeHomeFile(QStringLiteral("BOOKS.TXT"), book.bytes() + book.bytes() + book.bytes() + "x");

    RecordReader fits(booksLayout(), path, 3);
    EXPECT_EQ(fits.problem(), QString());
    EXPECT_EQ(fits.count(), 3);
    EXPECT_EQ(readCollectionFile(Collection::Books, fits).rows.size(), 3) << "the partial last record is not read";

    // Three records against a cap of two. The message has to hold the file's name and the number
    // found, and no rows are read at all.
    RecordReader past(booksLayout(), path, 2);
    EXPECT_TRUE(past.problem().contains(QStringLiteral("BOOKS.TXT")) && past.problem().contains(QStringLiteral("3")))
        << past.problem().toStdString();
    EXPECT_TRUE(readCollectionFile(Collection::Books, past).rows.isEmpty()) << "never cut to the cap";

    // A file that is absent shows up as a problem with its name. The reader can still be asked for
    // a record and answers that there is none.
    RecordReader missing(booksLayout(), homeFile(QStringLiteral("NONE.TXT")));
    EXPECT_TRUE(missing.problem().contains(QStringLiteral("NONE.TXT")));
    EXPECT_FALSE(missing.next().has_value());
}

// Every file's bound comes from the same bytes: a household's recipes with ten lines each fit, and the export
// refuses a file in the words its import would.
// A slot's text is found between blanks and NULs of any mix, at either side of every eight-byte step.
TEST(RecordLayoutTest, AStoredTextIsWhatLiesBetweenItsPadding)
{
    // The widest text slot leaves room for every combination below: up to 17 bytes of padding and
    // a text of up to 11 bytes. At least 40 bytes are required so that padding remains after the
    // text too.
    const Slot* widest = nullptr;
    for (const Slot& s : contactsLayout().slots) {
        if (s.kind == SlotKind::Text && (!widest || s.width > widest->width))
            widest = &s;
    }
    ASSERT_TRUE(widest && widest->width >= 40);
    const Slot& slot = *widest;
    // Puts the given bytes into the slot of a record that is otherwise blank and reads the slot's
    // text back. The bytes must not be longer than the slot, because they are copied over the
    // record at the slot's offset.
    const auto stored = [&](const QByteArray& inSlot) {
        QByteArray bytes(contactsLayout().length, ' ');
        std::memcpy(bytes.data() + slot.offset, inSlot.constData(), static_cast<std::size_t>(inSlot.size()));
        return FixedRecord(contactsLayout(), bytes).storedText(slot);
    };
    const QByteArray pads[] = {QByteArray(" "), QByteArray(1, '\0'), QByteArray(" \0")};
    for (const QByteArray& pad : pads) {
        // Starts from 0 to 17 lie before, on and after the eight-byte marks at 8 and 16.
        for (int before = 0; before <= 17; ++before) {
            for (const QByteArray& text : {QByteArray("x"), QByteArray("Ann  Lee"), QByteArray("\xe9t\xe9 1234567")}) {
                // The padding is repeated and then cut to the exact length, so the text begins at
                // byte number "before" whatever the pattern's length is.
                QByteArray inSlot = pad.repeated(before).left(before) + text;
                inSlot += pad.repeated(slot.width).left(slot.width - inSlot.size());
                ASSERT_EQ(inSlot.size(), slot.width);
                // Blanks inside a text belong to it: "Ann  Lee" must keep both of its blanks. The
                // third text has 11 bytes, so it is longer than one step of eight.
                EXPECT_EQ(stored(inSlot), platform::fromWindows1252(text)) << before << " " << text.toHex().data();
                // The same text ending at the slot's last byte.
                EXPECT_EQ(stored(pad.repeated(slot.width).left(slot.width - text.size()) + text),
                          platform::fromWindows1252(text));
            }
        }
        // A slot with nothing but padding gives an empty text, although neither end of a text can
        // be found in it.
        EXPECT_EQ(stored(pad.repeated(slot.width).left(slot.width)), QString());
    }
    // A byte near a blank or a NUL is text.
    EXPECT_EQ(stored(QByteArray("\xa0") + QByteArray(slot.width - 2, ' ') + "!"),
              QStringLiteral("\u00a0") + QString(slot.width - 2, u' ') + u'!');
    // The byte 01 differs from a NUL by a single bit and stands between blanks and NULs, so it
    // must be kept as a text of one character.
    EXPECT_EQ(stored(QByteArray(9, ' ') + "\x01" + QByteArray(slot.width - 10, '\0')), QStringLiteral("\u0001"));
}

TEST(RecordLayoutTest, EveryFilesBoundIsTheSameBytesAndRefusesInOneWording)
{
    for (const exchange::RecordLayout* layout :
         {&contactsLayout(), &recipesLayout(), &ingredientsLayout(), &booksLayout(), &moviesLayout(), &musicLayout()})
        EXPECT_GE(exchange::mostRecords(*layout), 100'000) << layout->fileName;
    // Each recipe may have several lines, so the file of lines has to take at least ten times as
    // many records as the file of recipes.
    EXPECT_GE(exchange::mostRecords(ingredientsLayout()), 10 * exchange::mostRecords(recipesLayout()));
    // Exactly as many records as allowed is still within the bound, and an empty text means that
    // there is no objection. The sixth record is the first one too many.
    EXPECT_EQ(exchange::tooManyRecords(QStringLiteral("RECIPESB.TXT"), 5, 5, QStringLiteral("read")), QString());
    const QString read = exchange::tooManyRecords(QStringLiteral("RECIPESB.TXT"), 6, 5, QStringLiteral("read"));
    const QString written = exchange::tooManyRecords(QStringLiteral("RECIPESB.TXT"), 6, 5, QStringLiteral("written"));
    EXPECT_EQ(read, "RECIPESB.TXT was not read: 6 records are more than the 5 that it may hold.");
    // Export and import share one sentence and differ in its verb alone, so swapping the verb must
    // give the same text.
    EXPECT_EQ(QString(written).replace(QStringLiteral("written"), QStringLiteral("read")), read);
}

// An exchange file lies in the app home, which others may write: what stands there in place of a file is neither
// waited on nor read without end, and the import is told why.
TEST_F(RecordFileTest, NothingButARegularFileIsReadAsAnExchangeFile)
{
    FixedRecord book(booksLayout());
    book.setText("TITLE", QStringLiteral("Emma"));
    const QString path = homeFile(QStringLiteral("BOOKS.TXT"));
    // The different kinds of planted things take turns at the same path, and each has to be
    // refused by the reader as well as by the plain read below.
    for (const testsupport::Planted kind : testsupport::allPlanted()) {
        testsupport::plant(path, kind, book.bytes());
        RecordReader planted(booksLayout(), path);
        EXPECT_TRUE(planted.problem().contains(QStringLiteral("BOOKS.TXT"))) << testsupport::plantedName(kind);
        EXPECT_FALSE(planted.next().has_value()) << testsupport::plantedName(kind);
        QByteArray bytes;
        // readExchangeFile answers with the reason for a failure, so a text that is not empty
        // means that the file was refused.
        EXPECT_FALSE(readExchangeFile(path, bytes).isEmpty()) << testsupport::plantedName(kind);
        // The path has to be free again before the next kind can be put there.
        testsupport::removePlanted(path);
    }
}

TEST_F(RecordFileTest, RecipesTravelWithTheirLinesUnderNewIds)
{
    dao::Database db = database(data::DatabaseFile::Recipe, QStringLiteral("RECIPE.MDB"));
    const QString path = m_paths.value(QStringLiteral("RECIPE.MDB"));
    // The recipe's ID in this book is kept, because its ingredient lines refer to it and the test
    // later checks that the importing book gave it another.
    const qint64 soup = testdb::insert(path, QStringLiteral("Recipe"),
                                       {{"CATEGORY", "Soup"}, {"TITLE", "Leek's soup"}, {"SOURCE", "Nan"}});
    testdb::insert(path, QStringLiteral("Recipe"), {{"CATEGORY", "Soup"}, {"TITLE", "Skipped"}});
    // A title of blanks is not listed: its record would mark the whole file corrupted for the import.
    testdb::insert(path, QStringLiteral("Recipe"), {{"CATEGORY", "Soup"}, {"TITLE", "   "}});
    const qint64 tart = testdb::insert(path, QStringLiteral("Recipe"),
                                       {{"CATEGORY", "Tarts"}, {"TITLE", "Apple"}, {"METHOD", QString(3100, u'm')}});
    // The lines of the two recipes are inserted in mixed order, so their order in the file cannot
    // come from the order of insertion.
    for (const auto& [id, ingredient] : {std::pair{soup, "Salt"}, std::pair{soup, "Leeks"}, std::pair{tart, "Apples"},
                                         std::pair{soup, "Butter"}, std::pair{tart, "Flour"}})
        testdb::insert(path, QStringLiteral("Ingredients"), {{"ID", id}, {"AMOUNT", "1"}, {"INGREDIENT", ingredient}});
    auto cells = recipeRows(db);
    ASSERT_TRUE(cells.ok());
    // Four recipes are stored and three are listed, as the one with a title of blanks is left out.
    ASSERT_EQ(cells->size(), 3);
    EXPECT_EQ(cells->at(0).at(1), "Leek`s soup");
    // The unchecked recipe is passed on with the others instead of being removed, because it still
    // takes a place in the file.
    QList<CheckedRow> picked;
    for (const QStringList& c : *cells)
        picked << CheckedRow{c, c.at(1) != u"Skipped"};
    auto files = writeRecipeFiles(db, picked);
    ASSERT_TRUE(files.ok());
    EXPECT_EQ(files->written, 2);
    // Three places of 6404 bytes make 19212, though two recipes are written. The place of the
    // unchecked recipe is filled with zeros.
    ASSERT_EQ(files->recipes.size(), 19212);
    EXPECT_EQ(files->recipes.mid(6404, 6404), QByteArray(6404, '\0'));
    // The third recipe starts at 2 * 6404 = 12808 and its method 400 bytes further on. The
    // method's 3100 letters are cut to the 3000 that fit.
    EXPECT_EQ(files->recipes.mid(12808 + 400, 3000), QByteArray(3000, 'm'));
    ASSERT_EQ(files->ingredients.size(), 5 * 194);
    QStringList order;
    for (int n = 0; n < 5; ++n)
        order << FixedRecord(ingredientsLayout(), files->ingredients.mid(n * 194, 194)).storedText("INGREDIENT");
    // The lines follow the order of the recipes in the file, soup before tart, and within a recipe
    // they are sorted by ingredient.
    EXPECT_EQ(order, (QStringList{"Butter", "Leeks", "Salt", "Apples", "Flour"}));

    const CollectionListing listing = listRecipes(files->recipes);
    ASSERT_EQ(listing.rows.size(), 2);
    // The number tells the place in the file, counted from one with the empty place included, so
    // the tart is number 3 although it is the second row listed. An empty place does not mark the
    // file as corrupt.
    EXPECT_EQ(listing.rows.constLast().number, 3);
    EXPECT_FALSE(listing.corrupt);

    dao::Database other = database(data::DatabaseFile::Recipe, QStringLiteral("OTHER.MDB"));
    const QString otherPath = m_paths.value(QStringLiteral("OTHER.MDB"));
    // With the first ID taken here, the imported soup cannot end up with the ID it had in its own
    // book, so lines that kept their old IDs would be noticed.
    testdb::insert(otherPath, QStringLiteral("Recipe"), {{"CATEGORY", "x"}, {"TITLE", "Taken first ID"}});
    QList<CheckedRow> incoming;
    for (const ListedRecord& r : listing.rows)
        incoming << CheckedRow{r.cells, true};
    const CollectionImport first = importRecipesWith(other, incoming, files->ingredients);
    ASSERT_TRUE(first.status.ok());
    EXPECT_EQ(first.added, 2);
    const auto lines = testdb::rows(otherPath, QStringLiteral("SELECT * FROM [INGREDIENTS] ORDER BY [ID]"));
    ASSERT_EQ(lines.size(), 5);
    const auto soupRow =
        testdb::rows(otherPath, QStringLiteral("SELECT [ID] FROM [RECIPE] WHERE [TITLE]='Leek`s soup'"));
    ASSERT_EQ(soupRow.size(), 1);
    // The lines are sorted by ID and the soup was added first, so the first line must carry the
    // soup's new ID.
    EXPECT_EQ(lines.at(0).value("ID").toLongLong(), soupRow.at(0).value("ID").toLongLong());
    EXPECT_NE(soupRow.at(0).value("ID").toLongLong(), soup);
    EXPECT_EQ(lines.at(0).value("AMOUNT").toString(), "1");
    const CollectionImport again = importRecipesWith(other, incoming, files->ingredients);
    EXPECT_EQ(again.added, 0);
    // held gives positions in the list passed in, counted from zero. The lines of held recipes are
    // not added again either, so the count stays at 5.
    EXPECT_EQ(again.held, (QList<qsizetype>{0, 1}));
    EXPECT_EQ(testdb::rows(otherPath, QStringLiteral("SELECT * FROM [INGREDIENTS]")).size(), 5);

    // Broken recipe files: empty places, a blank title, lines of unknown recipes.
    FixedRecord blank(recipesLayout());
    blank.setNumber("ID", 9);
    // A place of zeros, a record with an ID but no title, and 100 bytes that make no whole record.
    // The middle one is listed and marks the file as corrupt; the other two give no row.
    const CollectionListing broken = listRecipes(QByteArray(6404, '\0') + blank.bytes() + QByteArray(100, 'x'));
    ASSERT_EQ(broken.rows.size(), 1);
    EXPECT_TRUE(broken.corrupt);
    // Lines of recipe 0, of a negative ID and of an unknown one are passed over; a repeated ID's lines all come.
    QByteArray strays;
    for (const qint32 id : {0, -4, 555, 777, 777}) {
        FixedRecord line(ingredientsLayout());
        line.setNumber("ID", id);
        line.setText("INGREDIENT", QStringLiteral("line %1").arg(id));
        strays += line.bytes();
    }
    // The seventh cell is the recipe's ID in the file, and it is how the ingredient lines find
    // their recipe. The two lines with 777 come in and the rest stay out, so 5 lines become 7.
    EXPECT_EQ(importRecipesWith(other, {CheckedRow{{"New", "Dish", "", "", "", "", "777"}, true}}, strays).added, 1);
    EXPECT_EQ(
        testdb::rows(otherPath, QStringLiteral("SELECT * FROM [INGREDIENTS] WHERE [INGREDIENT]='line 777'")).size(), 2);
    EXPECT_EQ(testdb::rows(otherPath, QStringLiteral("SELECT * FROM [INGREDIENTS]")).size(), 7);
}

TEST_F(RecordFileTest, CollectionsRoundTripWithEmptyPlacesAndHeldTitles)
{
    dao::Database db = database(data::DatabaseFile::Books, QStringLiteral("BOOKS.MDB"));
    const QString path = m_paths.value(QStringLiteral("BOOKS.MDB"));
    testdb::insert(path, QStringLiteral("BOOKS"),
                   {{"TITLE", "Emma's Day"}, {"AUTHOR", "Austen"}, {"COMMENTS", "It's"}});
    testdb::insert(path, QStringLiteral("BOOKS"), {{"TITLE", "Middle"}, {"AUTHOR", "M"}});
    testdb::insert(path, QStringLiteral("BOOKS"),
                   {{"TITLE", "Persuasion"}, {"AUTHOR", "Austen"}, {"COMMENTS", QString(3100, u'c')}});
    auto cells = collectionRows(db, Collection::Books);
    ASSERT_TRUE(cells.ok());
    ASSERT_EQ(cells->size(), 3);
    // The title's apostrophe becomes a backquote already when the rows are listed, while the
    // comment in the fifth cell keeps its own.
    EXPECT_EQ(cells->at(0).at(0), "Emma`s Day");
    EXPECT_EQ(cells->at(0).at(4), "It's");
    QList<CheckedRow> picked;
    for (const QStringList& c : *cells)
        picked << CheckedRow{c, c.at(0) != u"Middle"};
    const CollectionFile file = writeCollectionFile(Collection::Books, picked);
    // Three places of 3475 bytes, although one book is unchecked. Its place is filled with zeros,
    // so Persuasion keeps number 3 in the listing.
    ASSERT_EQ(file.bytes.size(), 3 * 3475);
    EXPECT_EQ(file.written, 2);
    EXPECT_EQ(file.bytes.mid(3475, 3475), QByteArray(3475, '\0'));
    const CollectionListing listing = listCollection(Collection::Books, file.bytes);
    ASSERT_EQ(listing.rows.size(), 2);
    EXPECT_EQ(listing.rows.at(1).number, 3);
    // The comment had 3100 letters and its slot holds 3000.
    EXPECT_EQ(listing.rows.at(1).cells.at(4).size(), 3000);

    dao::Database other = database(data::DatabaseFile::Books, QStringLiteral("OTHER.MDB"));
    QList<CheckedRow> incoming;
    for (const ListedRecord& r : listing.rows)
        incoming << CheckedRow{r.cells, true};
    // The same book as Persuasion by Austen in other capitals and with blanks around the title.
    // The target book is empty at first, so this row can be recognised only by the row added just
    // before it in the same import.
    incoming << CheckedRow{QStringList{QStringLiteral("  PERSUASION "), QStringLiteral("austen")}, true};
    const CollectionImport result = importCollection(other, Collection::Books, incoming);
    ASSERT_TRUE(result.status.ok());
    EXPECT_EQ(result.added, 2);
    // Position 2, counted from zero, is the repeated row. The two rows before it were added.
    EXPECT_EQ(result.held, QList<qsizetype>{2});
    EXPECT_EQ(importCollection(other, Collection::Books, incoming).added, 0);
    const auto stored = rows(QStringLiteral("OTHER.MDB"), QStringLiteral("SELECT * FROM [BOOKS] ORDER BY [ID]"));
    // The backquote is stored as it came from the file; the import does not turn it back into an
    // apostrophe.
    EXPECT_EQ(stored.at(0).value("TITLE").toString(), "Emma`s Day");

    // Broken collection files.
    FixedRecord blankTitle(moviesLayout());
    FixedRecord movie(moviesLayout());
    movie.setText("TITLE", QStringLiteral("Up"));
    // For movies a record without a title marks the file as corrupt, but it is listed and reading
    // goes on to the next one. The 20 bytes at the end are no whole record and give no row.
    const CollectionListing movies =
        listCollection(Collection::Movies, blankTitle.bytes() + movie.bytes() + QByteArray(20, 'z'));
    EXPECT_TRUE(movies.corrupt);
    EXPECT_EQ(movies.rows.size(), 2);
    FixedRecord blankBook(booksLayout());
    FixedRecord book(booksLayout());
    book.setText("TITLE", QStringLiteral("Later"));
    // For books the first record without a title ends the list, so the good record after it is not
    // listed. This differs from the movies above.
    const CollectionListing books = listCollection(Collection::Books, blankBook.bytes() + book.bytes());
    EXPECT_TRUE(books.corrupt);
    EXPECT_TRUE(books.rows.isEmpty());
    // 1420 bytes are the length of one music record. Bytes of FF are neither blank nor an empty
    // place, so the record is listed.
    EXPECT_TRUE(listCollection(Collection::Music, QByteArray(1420, '\xff')).rows.size() == 1);
    EXPECT_TRUE(listCollection(Collection::Music, "x").rows.isEmpty());
}

// An export read back into the home it came from adds nothing: its "'" arrived as "`", its letters beyond the code
// page as "?", and the book still knows each record as its own.
TEST_F(RecordFileTest, AnExportImportedIntoItsOwnHomeDoublesNothing)
{
    // Titles with the value of their second field: apostrophes in both, letters the code page
    // lacks in both, and two pairs with the letters Ü and Š, which it has.
    const std::pair<const char*, const char*> names[] = {
        {"O'Brien's Day", "Flann O'Brien"}, {"山田の庭", "山田"}, {"Lieder", "MÜLLER"}, {"Škoda", "Hrabal"}};
    // One kind of book with its database file. An empty collection selects the recipe functions,
    // which need a second file for the ingredient lines.
    struct Case
    {
        const char* category;
        data::DatabaseFile file;
        std::optional<Collection> collection; // none for recipes
    };
    const Case cases[] = {{"Books", data::DatabaseFile::Books, Collection::Books},
                          {"Movies", data::DatabaseFile::Movies, Collection::Movies},
                          {"Music", data::DatabaseFile::Music, Collection::Music},
                          {"Recipes", data::DatabaseFile::Recipe, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        const bool recipes = !c.collection;
        const QString name = QLatin1String(c.category) + QStringLiteral(".MDB");
        dao::Database db = database(c.file, name);
        // Collections take the table and the name of their second field from their spec. For
        // recipes both are given here, as they have no Collection value.
        const QString table = recipes ? QStringLiteral("RECIPE") : QLatin1String(collectionSpec(*c.collection).table);
        const QString second =
            recipes ? QStringLiteral("SOURCE") : QLatin1String(collectionSpec(*c.collection).secondField);
        for (const auto& [title, by] : names) {
            testdb::Row row{{"TITLE", QString::fromUtf8(title)}, {second, QString::fromUtf8(by)}};
            if (recipes)
                row.append({QStringLiteral("CATEGORY"), QStringLiteral("Cook's own")});
            // The new ID ties one ingredient line to each recipe, so a doubled recipe would also
            // show in the number of lines.
            const qint64 id = testdb::insert(m_paths.value(name), table, row);
            if (recipes)
                testdb::insert(m_paths.value(name), QStringLiteral("INGREDIENTS"),
                               {{"ID", id}, {"INGREDIENT", "Salt"}});
        }

        QList<CheckedRow> back;
        CollectionImport result;
        if (recipes) {
            auto cells = recipeRows(db);
            ASSERT_TRUE(cells.ok());
            QList<CheckedRow> out;
            for (const QStringList& row : *cells)
                out << CheckedRow{row, true};
            auto files = writeRecipeFiles(db, out);
            ASSERT_TRUE(files.ok());
            for (const ListedRecord& r : listRecipes(files->recipes).rows)
                back << CheckedRow{r.cells, true};
            result = importRecipesWith(db, back, files->ingredients);
        } else {
            auto cells = collectionRows(db, *c.collection);
            ASSERT_TRUE(cells.ok());
            QList<CheckedRow> out;
            for (const QStringList& row : *cells)
                out << CheckedRow{row, true};
            const CollectionFile file = writeCollectionFile(*c.collection, out);
            for (const ListedRecord& r : listCollection(*c.collection, file.bytes).rows)
                back << CheckedRow{r.cells, true};
            // A new title still comes in, once, whichever apostrophe it arrives with.
            QStringList fresh = back.constFirst().cells;
            // This title is new to the book and mixes a backquote with an apostrophe. The next one
            // has the two swapped, so both must be taken for the same title.
            fresh[0] = QStringLiteral("O`Brien's Night");
            back << CheckedRow{fresh, true};
            fresh[0] = QStringLiteral("O'Brien`s Night");
            back << CheckedRow{fresh, true};
            result = importCollection(db, *c.collection, back);
        }
        ASSERT_TRUE(result.status.ok());
        const qsizetype exported = std::size(names);
        ASSERT_EQ(back.size(), recipes ? exported : exported + 2);
        // Nothing is added for recipes. For the collections the first of the two new rows is
        // added, and the second is then held because of it.
        EXPECT_EQ(result.added, recipes ? 0 : 1);
        QList<qsizetype> held;
        // The row at index 4, the first new title, is the one not held. Collections pass six rows
        // and so hold 0, 1, 2, 3 and 5; recipes pass four rows, none with index 4, and hold them
        // all.
        for (qsizetype i = 0; i < back.size(); ++i) {
            if (i != exported)
                held << i;
        }
        EXPECT_EQ(result.held, held);
        EXPECT_EQ(rows(name, QStringLiteral("SELECT * FROM [%1]").arg(table)).size(),
                  recipes ? exported : exported + 1);
        if (recipes) {
            // Four recipes had one line each, and after the import there are still four lines.
            EXPECT_EQ(rows(name, QStringLiteral("SELECT * FROM [INGREDIENTS]")).size(), exported);
        }
    }
}

// Movies are told apart by title and stars, music by title and artist. The two kinds also differ
// in what happens to an apostrophe in a comment.
TEST_F(RecordFileTest, MoviesAndMusicTravelTooWithTheirOwnSecondField)
{
    dao::Database movies = database(data::DatabaseFile::Movies, QStringLiteral("MOVIES.MDB"));
    testdb::insert(m_paths.value(QStringLiteral("MOVIES.MDB")), QStringLiteral("MOVIES"),
                   {{"TITLE", "Up"}, {"STARS", "Ed"}, {"FILENAME", "/pics/up.jpg"}, {"COMMENTS", "Kids' film"}});
    auto movieCells = collectionRows(movies, Collection::Movies);
    ASSERT_TRUE(movieCells.ok());
    ASSERT_EQ(movieCells->size(), 1);
    const CollectionFile movieFile = writeCollectionFile(Collection::Movies, {CheckedRow{movieCells->at(0), true}});
    ASSERT_EQ(movieFile.bytes.size(), 3675);
    const CollectionListing movieList = listCollection(Collection::Movies, movieFile.bytes);
    ASSERT_EQ(movieList.rows.size(), 1);
    // The cells stand in the layout's order, with empty texts for fields that were not given. The
    // movie's comment keeps its apostrophe on the way through the file.
    EXPECT_EQ(movieList.rows.at(0).cells, (QStringList{"Up", "Ed", "", "", "", "/pics/up.jpg", "Kids' film"}));
    dao::Database otherMovies = database(data::DatabaseFile::Movies, QStringLiteral("OTHERM.MDB"));
    testdb::insert(m_paths.value(QStringLiteral("OTHERM.MDB")), QStringLiteral("MOVIES"),
                   {{"TITLE", "Up"}, {"STARS", "Someone else"}});
    // The same title with other stars is another film.
    EXPECT_EQ(importCollection(otherMovies, Collection::Movies, {CheckedRow{movieList.rows.at(0).cells, true}}).added,
              1);

    dao::Database music = database(data::DatabaseFile::Music, QStringLiteral("MUSIC.MDB"));
    testdb::insert(m_paths.value(QStringLiteral("MUSIC.MDB")), QStringLiteral("MUSIC"),
                   {{"TITLE", "Rock'n Roll"}, {"ARTIST", "Band"}, {"TYPE", "CD"}, {"COMMENTS", "It's loud"}});
    auto musicCells = collectionRows(music, Collection::Music);
    ASSERT_TRUE(musicCells.ok());
    const CollectionFile musicFile = writeCollectionFile(Collection::Music, {CheckedRow{musicCells->at(0), true}});
    ASSERT_EQ(musicFile.bytes.size(), 1420);
    const CollectionListing musicList = listCollection(Collection::Music, musicFile.bytes);
    ASSERT_EQ(musicList.rows.size(), 1);
    // The music import preview turns every apostrophe into a backquote, the comment's too.
    EXPECT_EQ(musicList.rows.at(0).cells, (QStringList{"Rock`n Roll", "Band", "", "CD", "", "It`s loud"}));
    dao::Database otherMusic = database(data::DatabaseFile::Music, QStringLiteral("OTHERX.MDB"));
    const QList<CheckedRow> incoming{CheckedRow{musicList.rows.at(0).cells, true}};
    EXPECT_EQ(importCollection(otherMusic, Collection::Music, incoming).added, 1);
    // The title is stored with a backquote after the first import, and the second run must still
    // find it there.
    EXPECT_EQ(importCollection(otherMusic, Collection::Music, incoming).added, 0);
}

// Every field of the table behind a record file is carried, named when the file leaves its value out, or one the book
// keeps for itself; every detail table of the book is carried or named. A field added to a table later fails here
// until it is one of the three.
TEST(LeftOutTest, EveryFieldOfEveryRecordFilesTableIsCarriedNamedOrTheBooksOwn)
{
    for (const RecordLayout* layout :
         {&contactsLayout(), &recipesLayout(), &ingredientsLayout(), &booksLayout(), &moviesLayout(), &musicLayout()}) {
        SCOPED_TRACE(layout->fileName);
        const FileFields& file = fileFields(*layout);
        // The schemas of the database files are searched for the table by name. Without it there
        // would be no fields to check, so the test stops if none is found.
        const data::TableSpec* table = nullptr;
        for (const data::FileSchema& schema : data::allFileSchemas()) {
            if (const data::TableSpec* found = data::findTable(schema, file.table))
                table = found;
        }
        ASSERT_NE(table, nullptr) << file.table;
        // The names are string views and need not end in a NUL, so their lengths are passed along.
        // Case is ignored because layouts and schema may spell a field differently.
        const auto same = [](std::string_view a, std::string_view b) {
            return QString::fromLatin1(a.data(), qsizetype(a.size()))
                       .compare(QString::fromLatin1(b.data(), qsizetype(b.size())), Qt::CaseInsensitive) == 0;
        };
        for (const data::FieldSpec& field : table->fields) {
            int places = 0;
            for (const Slot& slot : layout->slots) {
                // A slot counts as carrying the field under the rules Field, Key and Date alone. A
                // field whose slot has some other rule, such as Version, must therefore be named
                // as left out or as the book's own.
                if (same(slot.field, field.name) &&
                    (slot.rule == SlotRule::Field || slot.rule == SlotRule::Key || slot.rule == SlotRule::Date))
                    ++places;
            }
            for (const LeftOutField& left : file.leftOut)
                places += same(left.field, field.name) ? 1 : 0;
            for (const char* own : file.ownFields)
                places += same(own, field.name) ? 1 : 0;
            // A count of 0 means that a field was forgotten, and 2 that it is claimed twice, for
            // example carried and also named as left out.
            EXPECT_EQ(places, 1) << field.name;
        }
        // The check in the other direction: a name in either list that is not a field of the
        // table, such as a misspelt or removed one, fails here.
        for (const LeftOutField& left : file.leftOut)
            EXPECT_NE(data::findField(*table, left.field), nullptr) << left.field;
        for (const char* own : file.ownFields)
            EXPECT_NE(data::findField(*table, own), nullptr) << own;
        for (const common::RecordDetailTable& detail : common::recordDetailTables(QLatin1String(file.bookCode))) {
            const bool carried = std::ranges::any_of(file.carriedDetails, [&detail](const char* t) {
                return detail.table.compare(QLatin1String(t), Qt::CaseInsensitive) == 0;
            });
            // A detail table passes if the file carries it or if detailWords has a wording for it.
            // An answer that is just the table's own name counts as having none.
            EXPECT_TRUE(carried || detailWords(detail.table) != detail.table) << detail.table.toStdString();
        }
    }
}

// Blanks at a text's ends are lost by the files (padding on the right, trimmed on import): named by field; a text
// of blanks alone, a text without them and rich text are not.
TEST(LeftOutTest, BlanksAtATextsEndsAreNamedByField)
{
    // Collects for one record the fields whose text has blanks at an end. The calls below cover a
    // leading blank, a trailing tab and the texts that must not be noted.
    RecordLeftOut leftOut;
    noteBlanks(leftOut, "TITLE", QStringLiteral("  Dune"));
    noteBlanks(leftOut, "STARS", QStringLiteral("Weaver\t"));
    // STARS is noted a second time here but must appear once in the result, and the fields keep
    // the order in which they were first noted.
    noteBlanks(leftOut, "STARS", QStringLiteral(" Hurt"));
    noteBlanks(leftOut, "DIRECTOR", QStringLiteral("   "));
    noteBlanks(leftOut, "PRODUCER", QStringLiteral("Lynch"));
    // The line break after the closing brace would count as a trailing blank in plain text, but
    // rich text is exempt.
    noteBlanks(leftOut, "COMMENTS", QStringLiteral("{\\rtf1 Great \\par}\r\n"));
    EXPECT_EQ(leftOut.blanks, (QStringList{QStringLiteral("TITLE"), QStringLiteral("STARS")}));
    LeftOutList list;
    list.add(QStringLiteral("Dune"), leftOut);
    // A record with nothing left out adds no entry, so the list below names Dune alone, with its
    // fields in brackets.
    list.add(QStringLiteral("Alien"), {});
    EXPECT_EQ(list.blanks(), QStringList{QStringLiteral("Dune (TITLE, STARS)")});
    // Lost blanks are reported through blanks() and do not count as fields that were not carried,
    // so this text stays empty.
    EXPECT_EQ(list.notCarried(QStringLiteral("movie"), QStringLiteral("movies")), QString());
}

} // namespace
