#include "common/RecordDetails.h"

#include "DbFixture.h"
#include "data/Globals.h"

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

TEST_F(RecordDetailsTest, DeletesByTheOwnersIdOnly)
{
    const QString howTo = makeDatabase(data::DatabaseFile::HowTo);
    const QString main = makeDatabase(data::DatabaseFile::Main);
    const QString sports = makeDatabase(data::DatabaseFile::Sports);
    const QString recipe = makeDatabase(data::DatabaseFile::Recipe);
    const QString garden = makeDatabase(data::DatabaseFile::Garden);
    const QString contacts = makeDatabase(data::DatabaseFile::Contacts);

    struct Detail
    {
        QString path;
        const char* table;
        const char* key;
    };
    struct Case
    {
        const char* section;
        QList<Detail> details;
    };
    const Case cases[] = {
        {"O", {{howTo, "GeneralHealth", "IDNUM"}, {howTo, "HealthVisits", "ID"}}},
        {"L", {{main, "ProfileData", "ID"}}},
        {"Q", {{sports, "Personal", "IDNUM"}}},
        {"R", {{recipe, "Ingredients", "ID"}}},
        {"MV",
         {{howTo, "VehicleLogData", "ID"}, {howTo, "VehiclePictures", "ID"}, {howTo, "VehicleServiceData", "ID"}}},
        {"Z", {{garden, "GardenData", "ID"}}},
        {"P", {{contacts, "ContactData", "ID"}}},
    };
    for (const Case& c : cases) {
        // Record 7 and a second record 8 of the same name: only 7's rows go.
        for (const Detail& d : c.details) {
            const bool named = hasField(d.path, d.table, "USERNAME");
            for (int id : {7, 7, 8}) {
                commontest::Row row{{d.key, id}};
                if (named)
                    row.append(std::pair<QString, QVariant>("USERNAME", "Sam Lee"));
                insert(d.path, d.table, row);
            }
        }
        ASSERT_TRUE(common::DeleteRecordDetails(c.section, 7).ok()) << c.section;
        for (const Detail& d : c.details) {
            EXPECT_EQ(count(d.path, d.table, d.key, 7), 0) << c.section << " " << d.table;
            EXPECT_EQ(count(d.path, d.table, d.key, 8), 1) << c.section << " " << d.table;
        }
    }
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

} // namespace
