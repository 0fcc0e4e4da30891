#include "data/ContactOrderKeys.h"

#include "SeedTestFiles.h"
#include "platform/NameOrder.h"
#include "platform/dao/Engine.h"

#include <QScopeGuard>
#include <QStringList>
#include <gtest/gtest.h>
#include <random>

namespace {

using data::DatabaseFile;

TEST(NameOrder, KeysFoldMarksLigaturesAndCaseAndKeepOtherScripts)
{
    const std::pair<QString, QString> cases[] = {
        {"Smith, Ann", "smith, ann"},
        {"Škoda", "skoda"},
        {"ÄRZTEHAUS", "arztehaus"},
        {"Éva", "eva"},
        {"WEIß", "weiss"},
        {"Œuvre", "oeuvre"},
        {"Øster", "oster"},
        {"Łukasz", "lukasz"},
        {"ﬁne", "fine"}, // a ligature spelt out
        {"Ｍüller", "muller"},
        {"ДАЛЬ", "даль"},
        {"Σοφία", "σοφια"},
        {"山田 太郎", "山田 太郎"},
        {"O`Brien", "o`brien"},
        {"", ""},
    };
    for (const auto& [name, key] : cases)
        EXPECT_EQ(platform::nameOrderKey(name), key) << name.toStdString();
}

// A name in the Latin letters of Europe is keyed letter by letter: the key is the one the whole name decomposed gives,
// for every such letter alone, beside others and in names of many of them (ß, ŉ and ǰ spell out to more than one).
TEST(NameOrder, ALatinNameKeyedLetterByLetterHasTheKeyOfTheWholeName)
{
    QStringList names;
    for (char16_t c = 0; c < 0x250; ++c) {
        const QString letter(QChar{c});
        names << letter << QStringLiteral("Dvo") + letter + QStringLiteral("ák")
              << letter + QStringLiteral("ß") + letter;
    }
    std::mt19937 random(7);
    for (int i = 0; i < 3000; ++i) {
        QString name;
        for (int n = 1 + int(random() % 12); n > 0; --n)
            name += QChar(char16_t(random() % 2 ? 0x20 + random() % 0x60 : 0x80 + random() % 0x1D0));
        names << name;
    }
    names << "Ǆemal Šćepanović"
          << "ŉ ǰ ß ǅ ǈ"
          << "Ærøskøbing ÐÞ"
          << "Żółć, Ĳsbrand";
    for (const QString& name : std::as_const(names))
        EXPECT_EQ(platform::nameOrderKey(name), platform::nameOrderKeyByDecomposing(name)) << name.toStdString();
}

// The lists read without the stored key sort as the book does: by key, then by the name with ASCII letters in either
// case alike, then by code point (a character beyond the first 65,536 after every other).
TEST(NameOrder, ShortListsSortAsTheBook)
{
    QStringList names{"Zoë", "山田", "Ｚ", "SMITH", "Škoda", "smith", "\U0001D4B5", "ДАЛЬ", "Ärger", "Arzt", "ß", "SS"};
    platform::sortByName(names, [](const QString& name) { return name; });
    EXPECT_EQ(names, (QStringList{"Ärger", "Arzt", "Škoda", "SMITH", "smith", "SS", "ß", "Ｚ", "\U0001D4B5", "Zoë",
                                  "ДАЛЬ", "山田"}));
}

class ContactOrderKeysTest : public seedtest::SeedTest
{
protected:
    void SetUp() override
    {
        SeedTest::SetUp();
        createFile(DatabaseFile::Contacts);
        auto opened = dao::Engine::instance().openDatabase(pathOf(DatabaseFile::Contacts));
        ASSERT_TRUE(opened.ok());
        db.emplace(std::move(*opened));
    }
    qint64 add(const QString& name)
    {
        EXPECT_TRUE(
            db->execute("INSERT INTO [Contacts] ([SORTNAME],[LastModificationTime]) VALUES (?, '2020-01-01')", {name})
                .ok());
        return db->lastInsertRowId();
    }
    QVariant keyOf(qint64 id)
    {
        auto rs =
            db->openRecordset("SELECT [SORTKEY] FROM [Contacts] WHERE [ID]=?", dao::RecordsetType::Snapshot, {id});
        return rs && rs->recordCount() == 1 && rs->moveFirst().ok() ? rs->value(0).valueOr(QVariant()) : QVariant(-1);
    }
    QStringList listed()
    {
        QStringList names;
        EXPECT_TRUE(
            db->forEachRow("SELECT [SORTNAME] FROM [Contacts] WHERE [INVISIBLE]=0" + data::contactNameOrder(true), {},
                           [&names](const dao::RowView& row) { names << row.text(0); })
                .ok());
        return names;
    }
    // The book as an earlier version left it: no key, its list's index by the names alone.
    void asEarlierVersionLeftIt()
    {
        for (const char* sql : {"DROP TRIGGER engine_Contacts_key_added", "DROP TRIGGER engine_Contacts_key_renamed",
                                "DROP INDEX engine_Contacts_order", "DROP INDEX engine_Contacts_keyless",
                                "DROP INDEX engine_Contacts_shown", "ALTER TABLE Contacts DROP COLUMN SORTKEY",
                                "DELETE FROM MSysDaoFields WHERE name='SORTKEY'",
                                "CREATE INDEX engine_Contacts_tree ON Contacts (INVISIBLE,SORTNAME,ID)"})
            ASSERT_TRUE(db->execute(sql).ok()) << sql;
        ASSERT_TRUE(db->close().ok());
        auto reopened = dao::Engine::instance().openDatabase(pathOf(DatabaseFile::Contacts));
        ASSERT_TRUE(reopened.ok());
        db.emplace(std::move(*reopened));
    }
    // The contacts whose key is not that of their name, by ID; an empty list when every key is right.
    QStringList wrongKeys()
    {
        QStringList wrong;
        EXPECT_TRUE(
            db->forEachRow("SELECT [ID],[SORTNAME],[SORTKEY] FROM [Contacts]", {}, [&wrong](const dao::RowView& row) {
                  if (row.isNull(2) || row.text(2) != platform::nameOrderKey(row.text(1)))
                      wrong << row.text(0);
              }).ok());
        return wrong;
    }
    std::optional<dao::Database> db;
};

// A row another program adds or renames in plain SQL has no key or its key cleared; the next reading fills it
// from the name and lists the row in its place. Filling touches no other column (the change time a second program
// compares stays), and a key a program writes with its own name is kept.
TEST_F(ContactOrderKeysTest, RowsWrittenWithoutTheKeyAreKeyedAtTheNextReadingAndTakeTheirPlace)
{
    const qint64 zimmer = add("Zimmer");
    const qint64 skoda = add("Škoda");
    add("Smith");
    add("Szabo");
    EXPECT_TRUE(keyOf(skoda).isNull());
    ASSERT_TRUE(data::prepareContactOrder(*db));
    EXPECT_EQ(keyOf(skoda).toString(), "skoda");
    EXPECT_EQ(listed(), (QStringList{"Škoda", "Smith", "Szabo", "Zimmer"}));

    ASSERT_TRUE(db->execute("UPDATE [Contacts] SET [SORTNAME]='Ärztehaus' WHERE [ID]=?", {zimmer}).ok());
    EXPECT_TRUE(keyOf(zimmer).isNull()) << "a rename without the key clears it";
    ASSERT_TRUE(db->execute("UPDATE [Contacts] SET [SORTNAME]='Škoda' WHERE [ID]=?", {skoda}).ok());
    EXPECT_EQ(keyOf(skoda).toString(), "skoda") << "the same name keeps its key";
    ASSERT_TRUE(db->execute("INSERT INTO [Contacts] ([SORTNAME],[SORTKEY]) VALUES ('Éva', 'zzz')").ok());
    const qint64 eva = db->lastInsertRowId();
    EXPECT_TRUE(keyOf(eva).isNull()) << "a row added with a key of its own has it cleared";

    const auto others = [&] {
        QStringList out;
        EXPECT_TRUE(db->forEachRow("SELECT * FROM [Contacts] ORDER BY [ID]", {}, [&out](const dao::RowView& row) {
                          QStringList cells;
                          for (int i = 0; i + 1 < row.columnCount(); ++i) // SORTKEY is the last column
                              cells << (row.isNull(i) ? "<null>" : row.text(i));
                          out << cells.join(u'|');
                      }).ok());
        return out;
    };
    const QStringList before = others();
    ASSERT_TRUE(data::prepareContactOrder(*db));
    EXPECT_EQ(others(), before);
    EXPECT_EQ(listed(), (QStringList{"Ärztehaus", "Éva", "Škoda", "Smith", "Szabo"}));
}

// A reading of a book whose keys are all there writes nothing: it neither waits for nor fails beside another
// program that holds the file's write (a change of case running there), and rows that program adds meanwhile are
// keyed at the first reading after it.
TEST_F(ContactOrderKeysTest, AReadingWithNothingToFillWritesNothing)
{
    add("Zimmer");
    ASSERT_TRUE(data::prepareContactOrder(*db));
    dao::Engine& engine = dao::Engine::instance();
    const int wait = engine.busyTimeout();
    engine.setBusyTimeout(0);
    const auto restore = qScopeGuard([&] { engine.setBusyTimeout(wait); });
    auto holder = engine.openDatabase(pathOf(DatabaseFile::Contacts));
    ASSERT_TRUE(holder && holder->beginTrans().ok());
    ASSERT_TRUE(holder->execute("UPDATE [Contacts] SET [NOTES]=[NOTES]").ok());
    static QStringList warned;
    warned.clear();
    const QtMessageHandler before =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                warned << text;
        });
    const bool prepared = data::prepareContactOrder(*db);
    qInstallMessageHandler(before);
    ASSERT_TRUE(holder->execute("INSERT INTO [Contacts] ([SORTNAME]) VALUES ('Škoda')").ok());
    ASSERT_TRUE(holder->commitTrans().ok());
    EXPECT_TRUE(prepared);
    EXPECT_TRUE(warned.isEmpty()) << warned.join('\n').toStdString();
    ASSERT_TRUE(data::prepareContactOrder(*db));
    EXPECT_EQ(listed(), (QStringList{"Škoda", "Zimmer"}));
}

// A contact without its key is found through the index of such rows, and by a walk of the book where that index
// is missing (it could not be made).
TEST_F(ContactOrderKeysTest, AContactWithoutItsKeyIsFoundWithOrWithoutItsIndex)
{
    add("Zimmer");
    ASSERT_TRUE(data::prepareContactOrder(*db));
    for (const bool indexed : {true, false}) {
        SCOPED_TRACE(indexed ? "indexed" : "walked");
        if (!indexed) {
            ASSERT_TRUE(db->execute(QStringLiteral("DROP INDEX [%1]").arg(data::kContactKeylessIndex)).ok());
        }
        EXPECT_EQ(data::contactKeysMissing(*db).valueOr(true), false);
        ASSERT_TRUE(db->execute("INSERT INTO [Contacts] ([SORTNAME]) VALUES ('Škoda')").ok());
        EXPECT_EQ(data::contactKeysMissing(*db).valueOr(false), true);
        ASSERT_TRUE(db->execute("UPDATE [Contacts] SET [SORTKEY]=NAMEKEY([SORTNAME]) WHERE [SORTKEY] IS NULL").ok());
    }
    ASSERT_TRUE(data::prepareContactOrder(*db)) << "the index made again";
    EXPECT_EQ(data::contactKeysMissing(*db).valueOr(true), false);
}

// A book made before the key gets the field as a new book's table has it, with its triggers and its index, and the
// list is read from that index without sorting.
TEST_F(ContactOrderKeysTest, ABookFromBeforeGetsTheKeyAndItsListComesFromTheIndex)
{
    ASSERT_NO_FATAL_FAILURE(asEarlierVersionLeftIt());
    add("Éva");
    add("Eve");
    ASSERT_TRUE(data::prepareContactOrder(*db));
    EXPECT_EQ(listed(), (QStringList{"Éva", "Eve"}));

    auto def = db->tableDef("Contacts");
    ASSERT_TRUE(def.ok());
    auto field = std::find_if(def->fields().cbegin(), def->fields().cend(),
                              [](const dao::Field& f) { return f.name() == data::kContactOrderKey; });
    ASSERT_NE(field, def->fields().cend());
    EXPECT_EQ(field->type(), dao::DataType::Memo);

    QStringList plan;
    ASSERT_TRUE(db->forEachRow("EXPLAIN QUERY PLAN SELECT [ID],[SORTNAME] FROM [Contacts] WHERE [INVISIBLE]=0" +
                                   data::contactNameOrder(true),
                               {}, [&plan](const dao::RowView& row) { plan << row.text(3); })
                    .ok());
    EXPECT_TRUE(plan.join(' ').contains("engine_Contacts_order")) << plan.join('\n').toStdString();
    EXPECT_FALSE(plan.join(' ').contains("TEMP B-TREE")) << plan.join('\n').toStdString();
}

// A long book an earlier version left is listed by its names at its first reading, as that version listed it,
// without a key filled; its keys are filled in shares behind the list, and its indexes made at their end, from
// when the lists go by the keys. A contact renamed behind the shares is keyed by its new name, one added meanwhile
// too, and shares stopped part way (the program closed) begin again at the next reading.
TEST_F(ContactOrderKeysTest, ALongBookFromBeforeIsListedByNameWhileItsKeysAreFilledInShares)
{
    ASSERT_NO_FATAL_FAILURE(asEarlierVersionLeftIt());
    ASSERT_TRUE(db->beginTrans().ok());
    for (int i = 0; i < data::kContactKeysFilledAtOnce; ++i)
        add(QStringLiteral("Person %1").arg(i, 4, 10, QLatin1Char('0')));
    const qint64 skoda = add("Škoda");
    add("Szabo");
    ASSERT_TRUE(db->commitTrans().ok());

    EXPECT_FALSE(data::prepareContactOrder(*db));
    EXPECT_TRUE(data::contactOrderFillDue(*db));
    EXPECT_FALSE(data::hasContactOrderKey(*db));
    EXPECT_EQ(wrongKeys().size(), data::kContactKeysFilledAtOnce + 2) << "nothing filled before the list";
    QStringList byName;
    ASSERT_TRUE(db->forEachRow(data::withoutContactOrderKey("SELECT [SORTNAME],[SORTKEY] FROM [Contacts] WHERE "
                                                            "[INVISIBLE]=0" +
                                                            data::contactNameOrder(true)),
                               {}, [&byName](const dao::RowView& row) { byName << row.text(0); })
                    .ok());
    EXPECT_EQ(byName.mid(byName.size() - 2), (QStringList{"Szabo", "Škoda"})) << "by the names' characters";

    const auto shares = [this](qint64 from, int count) {
        data::ContactOrderShare share{from, false};
        for (int i = 0; i < count && !share.done; ++i) {
            const auto next = data::fillContactOrderShare(*db, share.lastId, 300);
            EXPECT_TRUE(next.ok());
            if (!next)
                break;
            share = *next;
        }
        return share;
    };
    // Stopped after two shares: the next reading lists by name again, and the shares begin anew.
    EXPECT_FALSE(shares(0, 2).done);
    EXPECT_FALSE(data::prepareContactOrder(*db));
    data::ContactOrderShare share = shares(0, 3);
    ASSERT_FALSE(share.done);
    ASSERT_TRUE(db->execute("UPDATE [Contacts] SET [SORTNAME]='Zimmer' WHERE [ID]=1").ok());
    add("Ärger");
    share = shares(share.lastId, 1000);
    ASSERT_TRUE(share.done);
    EXPECT_FALSE(data::hasContactOrderKey(*db)) << "the index comes at the end";
    ASSERT_TRUE(data::finishContactOrder(*db).ok());

    EXPECT_TRUE(wrongKeys().isEmpty()) << wrongKeys().join(' ').toStdString();
    EXPECT_FALSE(data::contactOrderFillDue(*db));
    EXPECT_TRUE(data::hasContactOrderKey(*db));
    EXPECT_TRUE(data::prepareContactOrder(*db));
    const QStringList names = listed();
    EXPECT_EQ(names.first(), "Ärger");
    EXPECT_EQ(names.mid(names.size() - 3), (QStringList{"Škoda", "Szabo", "Zimmer"}));
    EXPECT_EQ(keyOf(skoda).toString(), "skoda");
}

} // namespace
