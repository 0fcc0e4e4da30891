/*
 * Checks how pictures are renumbered and packed when ResortPictureSet runs on a record spread over
 * several database rows. A typical test inserts rows through gardenRow or addRow, runs the resort,
 * then reads the record back as strings such as "a.jpg/first/1" and compares them. The
 * one-argument resort finds its table through the section code in appGlobals, so that code must
 * name the book before the call. The last two tests need no database.
 */
#include "common/PictureSets.h"

#include "DbFixture.h"
#include "data/Globals.h"

#include <gtest/gtest.h>

namespace {

using commontest::Row;

// A slot as "file/caption/number"; an empty slot as "-/number".
struct Slot
{
    QString file;
    // A null number leaves the sort field out of the insert, so a test can tell it apart from a
    // stored 0.
    QVariant number;
    QString caption = {};
};

class PictureSetsTest : public commontest::DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        m_garden = makeDatabase(data::DatabaseFile::Garden);
        data::appGlobals().SectionCode = "Z";
    }

    void addRow(const QString& path, const QString& table, const QString& keyField, int key, QList<Slot> slots,
                Row extra = {})
    {
        Row row{{keyField, key}};
        for (int n = 0; n < slots.size(); ++n) {
            // Slot fields are numbered from 1 while the list counts from 0, so slots[0] becomes
            // slot 1. Slots beyond the list get no value at all.
            row.append({common::pictureFileField(n + 1), slots[n].file});
            row.append({common::pictureCaptionField(n + 1), slots[n].caption});
            if (!slots[n].number.isNull())
                row.append({common::pictureSortField(n + 1), slots[n].number});
        }
        row.append(extra);
        insert(path, table, row);
    }
    void gardenRow(int key, QList<Slot> slots, Row extra = {})
    {
        addRow(m_garden, "GardenData", "ID", key, slots, extra);
    }

    // The record's rows in the readers' order, each slot rendered.
    QStringList record(const QString& path, const QString& table, const QString& keyField, int key, int slots = 6)
    {
        QStringList out;
        // The first slot's number orders the rows. After a resort of a six-slot book the rows
        // start at 1, 7 and so on, which makes this the order of the pictures too.
        const auto found = rows(
            path, QStringLiteral("SELECT * FROM [%1] WHERE [%2]=? ORDER BY [PIC1SORTNUM]").arg(table, keyField), {key});
        for (const QVariantMap& row : found) {
            QStringList cells;
            for (int n = 1; n <= slots; ++n) {
                const QString file = row.value(common::pictureFileField(n)).toString();
                const QString caption = row.value(common::pictureCaptionField(n)).toString();
                const QString number = QString::number(row.value(common::pictureSortField(n)).toDouble());
                cells << (file.isEmpty() ? QStringLiteral("-/") + number : file + u'/' + caption + u'/' + number);
            }
            out << cells.join(u' ');
        }
        return out;
    }
    QStringList garden(int key) { return record(m_garden, "GardenData", "ID", key); }

    QString m_garden;
};

TEST_F(PictureSetsTest, OneRowFollowsItsNumbers)
{
    // The caption has to travel with its file: c.jpg moves from slot 1 to slot 3 with "third". The
    // empty slots are numbered on from there, 4 to 6.
    gardenRow(1, {{"c.jpg", 3, "third"}, {"a.jpg", 1, "first"}, {"b.jpg", 2, "second"}, {"", 0}, {"", 0}, {"", 0}});
    gardenRow(2, {{"other.jpg", 9}}); // another plant is not touched
    ASSERT_TRUE(common::ResortPictureSet(1).ok());
    EXPECT_EQ(garden(1), QStringList({"a.jpg/first/1 b.jpg/second/2 c.jpg/third/3 -/4 -/5 -/6"}));
    EXPECT_EQ(garden(2), QStringList({"other.jpg//9 -/0 -/0 -/0 -/0 -/0"}));
}

TEST_F(PictureSetsTest, PicturesPackAcrossRowsAndEmptyRowsGo)
{
    // The gap in slot 2 closes and the second row's pictures move up. Four pictures fit in six
    // slots, so one row is left.
    gardenRow(1, {{"p1.jpg", 1}, {"", 0}, {"p2.jpg", 2}});
    gardenRow(1, {{"p3.jpg", 3}, {"p4.jpg", 4}});
    ASSERT_TRUE(common::ResortPictureSet(1).ok());
    EXPECT_EQ(garden(1), QStringList({"p1.jpg//1 p2.jpg//2 p3.jpg//3 p4.jpg//4 -/5 -/6"}));
}

TEST_F(PictureSetsTest, OrderOfKeysAndTies)
{
    // Null and 0 before 1, negatives before 0, halves to even; ties keep row then slot order.
    gardenRow(1, {{"one.jpg", 1},
                  {"none.jpg", QVariant()},
                  {"zero.jpg", 0},
                  {"minus.jpg", -2},
                  {"half.jpg", 2.5},
                  {"tie-a.jpg", 2}});
    // 2.5 rounds to 2 and so ties with tie-a.jpg and tie-b.jpg, while 3.5 rounds to 4 and comes
    // last. Eight pictures need two rows, the second starting at 7.
    gardenRow(1, {{"tie-b.jpg", 2}, {"three.jpg", 3.5}});
    ASSERT_TRUE(common::ResortPictureSet(1).ok());
    EXPECT_EQ(garden(1), QStringList({"minus.jpg//1 none.jpg//2 zero.jpg//3 one.jpg//4 half.jpg//5 tie-a.jpg//6",
                                      "tie-b.jpg//7 three.jpg//8 -/9 -/10 -/11 -/12"}));
}

TEST_F(PictureSetsTest, NumbersFromFiveThousandSortAfterEmptySlots)
{
    gardenRow(1, {{"first.jpg", 1}});
    // Two rows make twelve slots: first.jpg gets 1, the ten empty slots 2 to 11, and 6000 comes
    // after them as 12. The picture therefore stays in the second row, and neither row goes.
    gardenRow(1, {{"late.jpg", 6000}});
    ASSERT_TRUE(common::ResortPictureSet(1).ok());
    EXPECT_EQ(garden(1), QStringList({"first.jpg//1 -/2 -/3 -/4 -/5 -/6", "-/7 -/8 -/9 -/10 -/11 late.jpg//12"}));
}

TEST_F(PictureSetsTest, BlankPathsAndEmptyRecords)
{
    gardenRow(1, {{"", 4, "lost caption"}, {"", 0}});
    gardenRow(1, {{"", 1, "also lost"}});
    ASSERT_TRUE(common::ResortPictureSet(1).ok());
    EXPECT_TRUE(garden(1).isEmpty());

    // A path of blanks keeps its number and is written back, but a group of nothing else is dropped.
    gardenRow(2, {{"real.jpg", 2}, {"  ", 1}});
    // 9000 sorts after the nine empty slots, so this path would land in slot 12. The second group
    // of six then holds five empty slots and blanks, and is dropped.
    gardenRow(2, {{"  ", 9000}});
    ASSERT_TRUE(common::ResortPictureSet(2).ok());
    EXPECT_EQ(garden(2), QStringList({"  //1 real.jpg//2 -/3 -/4 -/5 -/6"}));

    EXPECT_TRUE(common::ResortPictureSet(3).ok()); // no rows: nothing to do
}

TEST_F(PictureSetsTest, TenSlotBooksKeepTheirOtherFields)
{
    const QString howTo = makeDatabase(data::DatabaseFile::HowTo);
    data::appGlobals().SectionCode = "O";
    // This row is inserted first but starts at 12, so the row starting at 1 comes before it in the
    // readers' order and receives early.jpg and late.jpg.
    addRow(
        howTo, "GeneralHealth", "IDNUM", 5, {{"late.jpg", 12}, {"early.jpg", 11}},
        {{"USERNAME", "Robin Hale"}, {"PASSWORD", "pw"}, {"BREAKFASTSATURDAY", "Porridge"}, {"DINNERFRIDAY", "Fish"}});
    // A second row holding a meal of its own, which must not be lost when its pictures move away.
    addRow(howTo, "GeneralHealth", "IDNUM", 5, {{"first.jpg", 1}},
           {{"USERNAME", "Robin Hale"}, {"LUNCHMONDAY", "Soup"}});
    ASSERT_TRUE(common::ResortPictureSet(5).ok());

    // The row shown first takes the pictures and keeps its meal; the row whose pictures moved away stays for
    // the meal plan only it holds.
    const auto stored = rows(howTo, "SELECT * FROM [GeneralHealth] WHERE [IDNUM]=5 ORDER BY [PIC1SORTNUM]");
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(record(howTo, "GeneralHealth", "IDNUM", 5, 10).value(0),
              "first.jpg//1 early.jpg//2 late.jpg//3 -/4 -/5 -/6 -/7 -/8 -/9 -/10");
    EXPECT_EQ(stored[0].value("LUNCHMONDAY").toString(), "Soup");
    EXPECT_EQ(stored[0].value("USERNAME").toString(), "Robin Hale");
    EXPECT_EQ(stored[1].value("PICFILE1").toString(), "");
    EXPECT_EQ(stored[1].value("BREAKFASTSATURDAY").toString(), "Porridge");
    EXPECT_EQ(stored[1].value("DINNERFRIDAY").toString(), "Fish");
    EXPECT_EQ(stored[1].value("PASSWORD").toString(), "pw");
    EXPECT_EQ(stored[1].value("USERNAME").toString(), "Robin Hale");
}

TEST_F(PictureSetsTest, RowWithOnlySharedValuesGoes)
{
    gardenRow(1, {{"b.jpg", 2}}, {{"USERNAME", "Fern"}});
    // Both rows hold the same name, so the emptied one has nothing the other lacks, unlike the
    // meals in the test above.
    gardenRow(1, {{"a.jpg", 1}}, {{"USERNAME", "Fern"}});
    ASSERT_TRUE(common::ResortPictureSet(1).ok());
    const auto stored = rows(m_garden, "SELECT * FROM [GardenData] WHERE [ID]=1");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].value("USERNAME").toString(), "Fern");
    EXPECT_EQ(garden(1), QStringList({"a.jpg//1 b.jpg//2 -/3 -/4 -/5 -/6"}));
}

TEST_F(PictureSetsTest, FailuresLeaveTheRecordAsItWas)
{
    gardenRow(1, {{"b.jpg", 2}, {"a.jpg", 1}});
    // A signed 16-bit number ends at 32767. One number beyond it stops the whole record, including
    // the row that could be sorted.
    gardenRow(1, {{"c.jpg", 40000}});
    const QStringList before = garden(1);
    EXPECT_FALSE(common::ResortPictureSet(1).ok()); // a number beyond 16 bits
    EXPECT_EQ(garden(1), before);

    // This form takes the book's code as an argument, and codes are exact: "z" is not Z.
    EXPECT_FALSE(common::ResortPictureSet("K", 1).ok()); // a book without picture sets
    EXPECT_FALSE(common::ResortPictureSet("z", 1).ok());
    EXPECT_EQ(garden(1), before);
}

TEST_F(PictureSetsTest, FailureWhileWritingRollsBack)
{
    gardenRow(1, {{"b.jpg", 2}, {"a.jpg", 1}});
    // The user name is in this row alone, so the row stays after c.jpg moves to the first. It is
    // then written with its slots numbered from 7, the update the trigger below waits for; a row
    // that simply went would not set it off.
    gardenRow(1, {{"c.jpg", 3}}, {{"USERNAME", "own value"}});
    const QStringList before = garden(1);
    {
        // The second row's rewrite fails, as a full disk would fail it, after the first was written.
        auto db = dao::Engine::instance().openDatabase(m_garden);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(db->execute("CREATE TRIGGER failSecond BEFORE UPDATE ON GardenData WHEN NEW.PIC1SORTNUM = 7 "
                                "BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                        .ok());
    }
    EXPECT_FALSE(common::ResortPictureSet(1).ok());
    EXPECT_EQ(garden(1), before);
}

TEST(PictureSetTables, SlotsAndKeysByBook)
{
    struct Case
    {
        const char* code;
        const char* table;
        const char* key;
        int slots;
    };
    const Case cases[] = {{"P", "ContactData", "ID", 6},       {"L", "ProfileData", "ID", 6},
                          {"O", "GeneralHealth", "IDNUM", 10}, {"Q", "Personal", "IDNUM", 10},
                          {"MV", "VehiclePictures", "ID", 6},  {"Z", "GardenData", "ID", 6}};
    for (const Case& c : cases) {
        const auto table = common::pictureSetTable(c.code);
        ASSERT_TRUE(table.has_value()) << c.code;
        EXPECT_STREQ(table->table, c.table);
        EXPECT_STREQ(table->keyField, c.key);
        EXPECT_EQ(table->slots, c.slots);
    }
    EXPECT_FALSE(common::pictureSetTable("mv").has_value());
}

TEST(HomeFileFields, TheFieldsThatNameAFile)
{
    for (const char* field : {"FILENAME", "SOUNDFILENAME", "PICFILE1", "PICFILE10", "filename"})
        EXPECT_TRUE(common::isHomeFileField(QString::fromLatin1(field))) << field;
    // A slot's caption and number do not name a file, and a name starting with FILE is not enough.
    for (const char* field : {"PICFILE1CAPTION", "PIC1SORTNUM", "FILECOPY", "FILEDATE", "TITLE"})
        EXPECT_FALSE(common::isHomeFileField(QString::fromLatin1(field))) << field;
}

} // namespace
