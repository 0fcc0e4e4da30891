#include "common/RecordDetails.h"

#include "DbFixture.h"
#include "common/SettingsFile.h"
#include "data/ContentStamp.h"
#include "data/Globals.h"
#include "data/SchemaLinks.h"
#include "data/SchemaTables.h"

#include <QFile>
#include <QThread>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

class RecordDetailsTest : public commontest::DbFixture
{
protected:
    int count(const QString& path, const QString& table, const QString& key, int id)
    {
        return scalar(path, QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [%2]=?").arg(table, key), {id}).toInt();
    }
    bool hasField(const QString& path, const QString& table, const QString& field)
    {
        auto db = dao::Engine::instance().openDatabase(path);
        auto def = db->tableDef(table);
        return def.ok() && def->findField(field);
    }
};

// Every detail table of every book, as the books' own list gives them.
TEST_F(RecordDetailsTest, DeletesByTheOwnersIdOnly)
{
    for (const auto file :
         {data::DatabaseFile::HowTo, data::DatabaseFile::Main, data::DatabaseFile::Sports, data::DatabaseFile::Recipe,
          data::DatabaseFile::Garden, data::DatabaseFile::Contacts, data::DatabaseFile::Music})
        makeDatabase(file);
    for (const common::RecordDetailBook& book : common::recordDetailBooks()) {
        const QString& section = book.sectionCode;
        const QString path = common::recordDetailsPath(section);
        // Record 7 and a second record 8 of the same name: only 7's rows go.
        for (const common::RecordDetailTable& d : common::recordDetailTables(section)) {
            const bool named = hasField(path, d.table, "USERNAME");
            for (int id : {7, 7, 8}) {
                commontest::Row row{{d.keyField, id}};
                if (named)
                    row.append(std::pair<QString, QVariant>("USERNAME", "Sam Lee"));
                insert(path, d.table, row);
            }
        }
        ASSERT_TRUE(common::DeleteRecordDetails(section, 7).ok()) << section.toStdString();
        for (const common::RecordDetailTable& d : common::recordDetailTables(section)) {
            EXPECT_EQ(count(path, d.table, d.keyField, 7), 0) << section.toStdString() << " " << d.table.toStdString();
            EXPECT_EQ(count(path, d.table, d.keyField, 8), 1) << section.toStdString() << " " << d.table.toStdString();
        }
    }
}

// A golfer's rounds and a person's weights go with their record, as every other book's detail rows do.
TEST_F(RecordDetailsTest, RoundsAndWeightsBelongToTheirRecordById)
{
    const auto has = [](const char* section, const char* table, const char* key, const char* name) {
        const QList<common::RecordDetailTable> tables = common::recordDetailTables(QLatin1String(section));
        return std::ranges::any_of(tables, [&](const common::RecordDetailTable& t) {
            return t.table == QLatin1String(table) && t.keyField == QLatin1String(key) &&
                   t.nameField == QLatin1String(name);
        });
    };
    EXPECT_TRUE(has("Q", "Golf", "IDNUM", "USERNAME"));
    EXPECT_TRUE(has("O", "HealthData", "ID", "USERNAME"));
    // The owner of every detail table is a table of its file whose ID is the counter the rows hold.
    for (const common::RecordDetailBook& book : common::recordDetailBooks()) {
        const QString& section = book.sectionCode;
        const QString owner = common::recordDetailsOwner(section);
        bool found = false;
        for (const data::FileSchema& file : data::allFileSchemas()) {
            const data::TableSpec* table = data::findTable(file, owner.toStdString());
            const data::FieldSpec* id = table ? data::findField(*table, "ID") : nullptr;
            found = found || (id && id->adder == data::FieldAdder::AddCounterField);
        }
        EXPECT_TRUE(found) << section.toStdString() << " " << owner.toStdString();
    }
}

// A file of an earlier version: rounds without the link field, found by their golfer's name. The start's pass gives
// the field, links each round to the golfer of its name (the first of two namesakes), and keeps the rounds of a name
// no golfer has (a golfer renamed in that version) under a golfer of that name made for them; weights whose person
// that version deleted are found by their name again. Nothing is deleted, and a second pass changes nothing.
TEST_F(RecordDetailsTest, TheStartPassLinksRowsOfEarlierVersionsAndKeepsTheRest)
{
    const QString sports = makeDatabase(data::DatabaseFile::Sports);
    const QString howTo = makeDatabase(data::DatabaseFile::HowTo);
    {
        auto db = dao::Engine::instance().openDatabase(sports);
        ASSERT_TRUE(db.ok());
        auto golf = db->tableDef("Golf");
        ASSERT_TRUE(golf.ok());
        ASSERT_TRUE(golf->removeField("IDNUM").ok());
        auto defs = db->tableDefs();
        ASSERT_TRUE(defs.ok());
        ASSERT_TRUE(defs->remove("Golf").ok());
        ASSERT_TRUE(db->appendTableDef(*golf).ok());
        ASSERT_TRUE(db->close().ok());
    }
    ASSERT_FALSE(hasField(sports, "Golf", "IDNUM"));
    const qint64 anna = insert(sports, "General", {{"USERNAME", "Anna"}});
    const qint64 ben = insert(sports, "General", {{"USERNAME", "Ben"}});
    insert(sports, "General", {{"USERNAME", "Anna"}});
    for (const char* name : {"Anna", "anna", "Ben", "Carl", "carl"})
        insert(sports, "Golf", {{"USERNAME", name}, {"SCORE", "80"}});
    insert(sports, "Personal", {{"IDNUM", 0}, {"USERNAME", ""}});      // a set not yet given its golfer stays
    insert(sports, "Personal", {{"IDNUM", 77}, {"USERNAME", "Gone"}}); // and one of no golfer

    const qint64 eva = insert(howTo, "Health", {{"USERNAME", "Eva"}});
    insert(howTo, "HealthData", {{"ID", eva}, {"USERNAME", "Eva Old Name"}, {"VALUE", 60}});
    insert(howTo, "HealthData", {{"ID", 0}, {"USERNAME", "Eva"}, {"VALUE", 61}});
    insert(howTo, "HealthData", {{"ID", eva + 5}, {"USERNAME", "Eva"}, {"VALUE", 62}}); // a person deleted
    insert(howTo, "HealthVisits", {{"ID", eva + 5}});

    const QList<common::KeptDetailRows> kept = common::LinkAllRecordDetails(QDate(2027, 3, 5));
    EXPECT_TRUE(hasField(sports, "Golf", "IDNUM"));
    const auto rounds = rows(sports, "SELECT [IDNUM], [USERNAME] FROM [Golf] ORDER BY [ID]");
    ASSERT_EQ(rounds.size(), 5);
    EXPECT_EQ(rounds[0].value("IDNUM").toLongLong(), anna);
    EXPECT_EQ(rounds[1].value("IDNUM").toLongLong(), anna);
    EXPECT_EQ(rounds[2].value("IDNUM").toLongLong(), ben);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].rows, 2);
    EXPECT_EQ(kept[0].sectionCode, "Q");
    EXPECT_EQ(rounds[3].value("IDNUM").toLongLong(), kept[0].recordId);
    EXPECT_EQ(rounds[4].value("IDNUM").toLongLong(), kept[0].recordId);
    EXPECT_EQ(scalar(sports, "SELECT [USERNAME] FROM [General] WHERE [ID]=?", {kept[0].recordId}).toString(), "Carl");
    EXPECT_TRUE(scalar(sports, "SELECT [NOTES] FROM [General] WHERE [ID]=?", {kept[0].recordId})
                    .toString()
                    .contains("2 rounds saved under the name \"Carl\""));
    const QString notice = common::keptDetailRowsNotice(kept);
    EXPECT_TRUE(notice.contains("2 rounds saved under \"Carl\": listed under a golfer of that name in the golf book"))
        << notice.toStdString();
    EXPECT_EQ(count(sports, "Personal", "IDNUM", 0), 1);
    EXPECT_EQ(count(sports, "Personal", "IDNUM", 77), 1);
    const auto weights = rows(howTo, "SELECT [ID], [VALUE] FROM [HealthData] ORDER BY [VALUE]");
    ASSERT_EQ(weights.size(), 3);
    for (const QVariantMap& weight : weights)
        EXPECT_EQ(weight.value("ID").toLongLong(), eva);
    EXPECT_EQ(count(howTo, "HealthVisits", "ID", int(eva + 5)), 1);

    auto db = dao::Engine::instance().openDatabase(sports);
    ASSERT_TRUE(db.ok());
    const auto again = common::LinkRecordDetails(*db, "Q");
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->linked, 0);
    EXPECT_TRUE(again->kept.isEmpty());
    EXPECT_EQ(scalar(sports, "SELECT COUNT(*) FROM [General]").toInt(), 4);
}

// A file whose rows are all linked is only read at a start; each thing another program may leave in it alone (a
// round of no golfer, one numbered 0, a golfer deleted between two others with his rounds left behind) is found and
// mended, and both books of a file are checked.
TEST_F(RecordDetailsTest, TheStartFindsEachRowToLinkAlone)
{
    struct Case
    {
        const char* what;
        std::function<void(const QString& sports, qint64 ben)> leave;
        const char* keptName; // the name kept under a record made for it, if any
    };
    const std::vector<Case> cases{
        {"nothing", [](const QString&, qint64) {}, nullptr},
        {"a round of no golfer",
         [this](const QString& sports, qint64) {
             insert(sports, "Golf", {{"USERNAME", "Ben"}});
         },
         nullptr},
        {"a round numbered 0",
         [this](const QString& sports, qint64) {
             insert(sports, "Golf", {{"IDNUM", 0}, {"USERNAME", "Ben"}});
         },
         nullptr},
        {"a golfer deleted with his rounds left",
         [this](const QString& sports, qint64 ben) {
             auto db = dao::Engine::instance().openDatabase(sports);
             ASSERT_TRUE(db->execute("DELETE FROM [General] WHERE [ID]=?", {ben}).ok());
         },
         "Ben"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(data::appGlobals().databasePath(data::DatabaseFile::Sports));
        QFile::remove(data::appGlobals().databasePath(data::DatabaseFile::HowTo));
        const QString sports = makeDatabase(data::DatabaseFile::Sports);
        const QString howTo = makeDatabase(data::DatabaseFile::HowTo);
        qint64 ben = 0;
        for (const char* name : {"Anna", "Ben", "Carl"}) {
            const qint64 golfer = insert(sports, "General", {{"USERNAME", name}});
            if (QLatin1String(name) == QLatin1String("Ben"))
                ben = golfer;
            for (int round = 0; round < 3; ++round)
                insert(sports, "Golf", {{"IDNUM", golfer}, {"USERNAME", name}});
        }
        const qint64 eva = insert(howTo, "Health", {{"USERNAME", "Eva"}});
        insert(howTo, "HealthData", {{"USERNAME", "Eva"}, {"VALUE", 60}}); // the file's other book has work too
        c.leave(sports, ben);

        const QList<common::KeptDetailRows> kept = common::LinkAllRecordDetails(QDate(2027, 3, 5));
        EXPECT_EQ(scalar(sports, "SELECT COUNT(*) FROM [Golf] WHERE [IDNUM] IS NULL OR [IDNUM] <= 0 OR NOT EXISTS "
                                 "(SELECT 1 FROM [General] WHERE [General].[ID]=[Golf].[IDNUM])")
                      .toInt(),
                  0);
        EXPECT_EQ(count(howTo, "HealthData", "ID", int(eva)), 1);
        ASSERT_EQ(kept.size(), c.keptName ? 1 : 0);
        if (c.keptName) {
            EXPECT_EQ(kept[0].name, c.keptName);
            EXPECT_EQ(kept[0].rows, 3);
        }
        // Every round stays, under a golfer of its name.
        EXPECT_EQ(scalar(sports, "SELECT COUNT(*) FROM [Golf] JOIN [General] ON [General].[ID]=[Golf].[IDNUM] WHERE "
                                 "[General].[USERNAME]=[Golf].[USERNAME]")
                      .toInt(),
                  scalar(sports, "SELECT COUNT(*) FROM [Golf]").toInt());
    }
}

// A file found linked is not read again at the next start while nobody writes it; a golfer another program deletes
// afterwards, or a file put in the place of the one checked, is looked at again and mended.
TEST_F(RecordDetailsTest, AFileCheckedIsLookedAtAgainOnceWritten)
{
    data::appGlobals().IniPath = homeFile("zeltoreminder.ini");
    const QString sports = makeDatabase(data::DatabaseFile::Sports);
    qint64 ben = 0;
    for (const char* name : {"Anna", "Ben", "Carl"}) {
        const qint64 golfer = insert(sports, "General", {{"USERNAME", name}});
        if (QLatin1String(name) == QLatin1String("Ben"))
            ben = golfer;
        insert(sports, "Golf", {{"IDNUM", golfer}, {"USERNAME", name}});
    }
    const auto stamps = [this] {
        data::keepCheckedFiles();
        return common::ReadIniSetting(homeFile("zeltoreminder.ini"), "Settings", "DetailRowsChecked", {})
            .split(u' ', Qt::SkipEmptyParts);
    };
    // Files written this moment are looked at until their times have settled.
    EXPECT_TRUE(common::LinkAllRecordDetails().isEmpty());
    EXPECT_TRUE(stamps().isEmpty());
    QThread::msleep(150);
    EXPECT_TRUE(common::LinkAllRecordDetails().isEmpty());
    ASSERT_EQ(stamps().size(), 1);
    const QString first = stamps().front();
    EXPECT_TRUE(common::LinkAllRecordDetails().isEmpty());
    EXPECT_EQ(stamps(), QStringList{first});

    {
        auto db = dao::Engine::instance().openDatabase(sports);
        ASSERT_TRUE(db->execute("DELETE FROM [General] WHERE [ID]=?", {ben}).ok());
    }
    QThread::msleep(150);
    const QList<common::KeptDetailRows> kept = common::LinkAllRecordDetails();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].name, "Ben");
    EXPECT_TRUE(stamps().isEmpty()); // the check wrote: looked at once more, then kept
    QThread::msleep(150);
    EXPECT_TRUE(common::LinkAllRecordDetails().isEmpty());
    ASSERT_EQ(stamps().size(), 1);
    EXPECT_NE(stamps().front(), first);

    // An earlier copy of the file put back: its round of no golfer is linked.
    const QString copy = homeFile("SPORTS.COPY");
    ASSERT_TRUE(QFile::copy(sports, copy));
    insert(copy, "Golf", {{"USERNAME", "Anna"}});
    ASSERT_TRUE(QFile::remove(sports));
    ASSERT_TRUE(QFile::rename(copy, sports));
    QThread::msleep(150);
    EXPECT_TRUE(common::LinkAllRecordDetails().isEmpty());
    EXPECT_EQ(scalar(sports, "SELECT COUNT(*) FROM [Golf] WHERE [IDNUM] IS NULL").toInt(), 0);
}

// A failure part way changes nothing of the book.
TEST_F(RecordDetailsTest, AFailingPassChangesNothing)
{
    const QString sports = makeDatabase(data::DatabaseFile::Sports);
    insert(sports, "General", {{"USERNAME", "Anna"}});
    insert(sports, "Golf", {{"USERNAME", "Anna"}});
    insert(sports, "Personal", {{"IDNUM", 99}});
    auto db = dao::Engine::instance().openDatabase(sports);
    ASSERT_TRUE(db.ok());
    // The second of the two names stops the pass after the first one's golfer was made.
    ASSERT_TRUE(db->execute("CREATE TRIGGER [Stuck] BEFORE UPDATE ON [Golf] WHEN OLD.[USERNAME]='Gone' BEGIN SELECT "
                            "RAISE(ABORT, 'stuck'); END")
                    .ok());
    insert(sports, "Golf", {{"USERNAME", "Away"}});
    insert(sports, "Golf", {{"USERNAME", "Gone"}});
    EXPECT_FALSE(common::LinkRecordDetails(*db, "Q").ok());
    EXPECT_EQ(count(sports, "Golf", "IDNUM", 0), 3);
    EXPECT_EQ(scalar(sports, "SELECT COUNT(*) FROM [General]").toInt(), 1);
    EXPECT_EQ(count(sports, "Personal", "IDNUM", 99), 1);
}

TEST_F(RecordDetailsTest, OtherBooksAndNoRecordTouchNothing)
{
    const QString recipe = makeDatabase(data::DatabaseFile::Recipe);
    insert(recipe, "Ingredients", {{"ID", 0}});
    EXPECT_TRUE(common::DeleteRecordDetails("R", 0).ok());
    EXPECT_EQ(count(recipe, "Ingredients", "ID", 0), 1);
    // Books have no detail rows: no file is opened, so a missing one is no error.
    data::appGlobals().BooksDBPath = homeFile("NONE.MDB");
    EXPECT_TRUE(common::DeleteRecordDetails("K", 3).ok());
    EXPECT_TRUE(common::DeleteRecordDetails("r", 3).ok()); // codes are exact
    EXPECT_FALSE(common::hasRecordDetails("K"));
    EXPECT_TRUE(common::hasRecordDetails("MV"));
}

TEST_F(RecordDetailsTest, AFailingStatementDeletesNothing)
{
    const QString howTo = makeDatabase(data::DatabaseFile::HowTo);
    insert(howTo, "VehicleLogData", {{"ID", 4}});
    {
        auto db = dao::Engine::instance().openDatabase(howTo);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(db->execute("DROP TABLE [VehicleServiceData]").ok());
    }
    EXPECT_FALSE(common::DeleteRecordDetails("MV", 4).ok());
    EXPECT_EQ(count(howTo, "VehicleLogData", "ID", 4), 1);
}

// The links that rows moved between files are renumbered by name real fields of the schema, each pointing at the
// target's counter or at a number of its own, and every book's detail rows are among them as rows of their record.
TEST(FieldLinks, NameTheSchemaAndCoverEveryBooksDetailRows)
{
    const auto field = [](data::DatabaseFile file, std::string_view table,
                          std::string_view name) -> const data::FieldSpec* {
        const data::TableSpec* spec = data::findTable(data::fileSchema(file), table);
        return spec ? data::findField(*spec, name) : nullptr;
    };
    for (const data::FieldLink& link : data::fieldLinks()) {
        SCOPED_TRACE(std::string(link.table) + "." + std::string(link.field));
        EXPECT_NE(field(link.file, link.table, link.field), nullptr);
        const data::FieldSpec* target = field(link.targetFile, link.targetTable, link.targetField);
        ASSERT_NE(target, nullptr);
        EXPECT_TRUE(target->adder == data::FieldAdder::AddCounterField ||
                    target->adder == data::FieldAdder::AddLongField);
    }
    for (const common::RecordDetailBook& book : common::recordDetailBooks()) {
        const QString owner = common::recordDetailsOwner(book.sectionCode);
        for (const common::RecordDetailTable& detail : common::recordDetailTables(book.sectionCode)) {
            SCOPED_TRACE(detail.table.toStdString());
            EXPECT_TRUE(std::ranges::any_of(data::fieldLinks(), [&](const data::FieldLink& link) {
                return link.owned && link.file == book.file && link.targetFile == book.file &&
                       detail.table.compare(QLatin1String(link.table.data(), qsizetype(link.table.size())),
                                            Qt::CaseInsensitive) == 0 &&
                       detail.keyField.compare(QLatin1String(link.field.data(), qsizetype(link.field.size())),
                                               Qt::CaseInsensitive) == 0 &&
                       owner.compare(QLatin1String(link.targetTable.data(), qsizetype(link.targetTable.size())),
                                     Qt::CaseInsensitive) == 0;
            }));
        }
    }
}

} // namespace
