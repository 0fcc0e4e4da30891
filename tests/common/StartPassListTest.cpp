#include "common/StartPassList.h"

#include "DbFixture.h"
#include "common/BlankRowNotes.h"
#include "data/DatabaseRegister.h"
#include "data/Globals.h"

#include <QDir>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

using data::DatabaseFile;
using data::FieldAdder;

const QDate kToday(2027, 3, 5);

// A household whose every row a user typed: each table of each plain file holds rows whose links name no record, a
// row of the names and numbers a user would type, a row left at every default (as a New the user saved untouched),
// rows marked for deletion within the days of Setup, and the rows the passes over detail rows and blank rows look
// at first: rounds and weights under a name no record has, and a blank row noted by a program that ended, changed
// since.
class StartPassListTest : public commontest::DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        for (int i = 0; i < data::DatabaseFileCount; ++i) {
            const auto file = static_cast<DatabaseFile>(i);
            if (data::databaseFileSpec(file).isProtected())
                continue;
            const QString path = makeDatabase(file);
            for (const data::TableSpec& table : data::fileSchema(file).tables) {
                const QString name = QString::fromLatin1(table.name.data(), qsizetype(table.name.size()));
                for (int variant = 0; variant < 2; ++variant)
                    ASSERT_GE(insert(path, name, typedRow(table, variant)), 0) << name.toStdString();
                ASSERT_GE(blankRow(path, name), 0) << name.toStdString();
            }
        }
        const QString sports = data::appGlobals().SportsDBPath;
        insert(sports, "Golf", {{"USERNAME", "Bob"}, {"IDNUM", 0}, {"SCORE", "81"}});
        insert(data::appGlobals().HowToDBPath, "HealthData", {{"USERNAME", "Ann"}, {"ID", 0}, {"VALUE", 70}});
        // A golfer New wrote in a program that ended, which the user named before it ended.
        const qint64 golfer = blankRow(sports, "General");
        {
            common::BlankRowNotes ended(home());
            auto db = dao::Engine::instance().openDatabase(sports);
            ASSERT_TRUE(db.ok());
            ASSERT_GT(ended.note(0, *db, {sports, "General", "ID", golfer, "Q"}), 0);
            ASSERT_TRUE(db->execute("UPDATE [General] SET [USERNAME]='Named Later' WHERE [ID]=?", {golfer}).ok());
        }
    }

    // A row with every field at its default; its row id.
    static qint64 blankRow(const QString& path, const QString& table)
    {
        auto db = dao::Engine::instance().openDatabase(path);
        if (!db || !db->execute(QStringLiteral("INSERT INTO [%1] DEFAULT VALUES").arg(table)))
            return -1;
        return db->lastInsertRowId();
    }

    // Variant 0: numbers 0 (no record), 1: numbers a record never had.
    static commontest::Row typedRow(const data::TableSpec& table, int variant)
    {
        commontest::Row row;
        for (const data::FieldSpec& field : table.fields) {
            const QString name = QString::fromLatin1(field.name.data(), qsizetype(field.name.size()));
            QVariant value;
            switch (field.adder) {
            case FieldAdder::AddCounterField:
                continue;
            case FieldAdder::AddTextField:
                value = QStringLiteral("Typed %1").arg(variant).left(field.size);
                break;
            case FieldAdder::AddMemoField:
                value = QStringLiteral("Typed by the family");
                break;
            case FieldAdder::AddBooleanField:
                value = variant == 0; // the purge's mark among them
                break;
            case FieldAdder::AddDateField:
                value = QDateTime(kToday, QTime(9, 0), Qt::UTC);
                break;
            default:
                value = variant == 0 ? 0 : 9999;
                break;
            }
            row.append({name, value});
        }
        return row;
    }

    // The row ids of every table of every plain file.
    std::map<QString, std::set<qint64>> rowIds()
    {
        std::map<QString, std::set<qint64>> ids;
        for (int i = 0; i < data::DatabaseFileCount; ++i) {
            const auto file = static_cast<DatabaseFile>(i);
            if (data::databaseFileSpec(file).isProtected())
                continue;
            const QString path = data::appGlobals().databasePath(file);
            for (const data::TableSpec& table : data::fileSchema(file).tables) {
                const QString name = QString::fromLatin1(table.name.data(), qsizetype(table.name.size()));
                std::set<qint64>& kept = ids[QFileInfo(path).fileName() + u'/' + name];
                for (const QVariantMap& row :
                     rows(path, QStringLiteral("SELECT rowid AS [RowKey] FROM [%1]").arg(name)))
                    kept.insert(row.value("ROWKEY").toLongLong());
            }
        }
        return ids;
    }
};

// Each pass of the start, taken from the list the start runs, over the household: every row is still there.
TEST_F(StartPassListTest, NoPassDeletesWhatAUserTyped)
{
    ASSERT_FALSE(common::startPasses().empty());
    const std::map<QString, std::set<qint64>> before = rowIds();
    ASSERT_GT(before.at("SPORTS.MDB/Golf").size(), 3u);
    for (const common::StartPass& pass : common::startPasses()) {
        SCOPED_TRACE(pass.name);
        (void)pass.run({home(), kToday});
        const std::map<QString, std::set<qint64>> after = rowIds();
        for (const auto& [table, ids] : before) {
            std::vector<qint64> gone;
            std::ranges::set_difference(ids, after.at(table), std::back_inserter(gone));
            EXPECT_TRUE(gone.empty()) << table.toStdString() << " lost " << gone.size() << " rows";
        }
    }
}

// What the passes may delete they do delete: a blank row as a killed New left it, and a row marked for deletion
// longer ago than the days of Setup. What the list says of each pass is what it does.
TEST_F(StartPassListTest, EachPassDeletesOnlyWhatItSaysItMay)
{
    const QString sports = data::appGlobals().SportsDBPath;
    const QString diary = data::appGlobals().DataPath;
    const qint64 blank = blankRow(sports, "General");
    {
        common::BlankRowNotes ended(home());
        auto db = dao::Engine::instance().openDatabase(sports);
        ASSERT_TRUE(db.ok());
        ASSERT_GT(ended.note(0, *db, {sports, "General", "ID", blank, "Q"}), 0);
    }
    ASSERT_TRUE(dao::Engine::instance().openDatabase(diary)->execute("UPDATE [Setup] SET [DeleteAfterDays]=7").ok());
    const qint64 marked = insert(diary, "APPOINTMENTS",
                                 {{"APPOINTMENT", "Old"}, {"Delete", true}, {"DATE", commontest::day(2027, 2, 1)}});
    const auto gone = [&](const QString& path, const QString& table, qint64 id) {
        return scalar(path, QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE rowid=?").arg(table), {id}).toInt() == 0;
    };
    std::set<common::StartPassDeletes> seen;
    for (const common::StartPass& pass : common::startPasses()) {
        SCOPED_TRACE(pass.name);
        const bool blankBefore = !gone(sports, "General", blank);
        const bool markedBefore = !gone(diary, "APPOINTMENTS", marked);
        (void)pass.run({home(), kToday});
        seen.insert(pass.deletes);
        EXPECT_EQ(blankBefore && gone(sports, "General", blank),
                  pass.deletes == common::StartPassDeletes::OwnUntouchedRows);
        EXPECT_EQ(markedBefore && gone(diary, "APPOINTMENTS", marked),
                  pass.deletes == common::StartPassDeletes::MarkedForDeletion);
    }
    EXPECT_TRUE(gone(sports, "General", blank));
    EXPECT_TRUE(gone(diary, "APPOINTMENTS", marked));
}

} // namespace
