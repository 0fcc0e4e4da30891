/*
 * Checks that contacts without a sort key get one in the background, from the event loop, and that
 * nothing is written while a list asks for a pause. The fixture strips a new database of its key
 * column with the indexes and triggers on it, adds more contacts than are keyed at once, and
 * confirms that the order is not ready. The test then starts the fill under a hold, releases it,
 * waits for the signal and compares the stored keys with freshly computed ones.
 */
#include "common/ContactOrderFill.h"

#include "DbFixture.h"
#include "data/ContactOrderKeys.h"
#include "platform/NameOrder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class ContactOrderFillTest : public commontest::DbFixture
{
protected:
    // A book an earlier version left, too long to be keyed at its first reading.
    void SetUp() override
    {
        DbFixture::SetUp();
        path = makeDatabase(data::DatabaseFile::Contacts);
        auto db = dao::Engine::instance().openDatabase(path);
        ASSERT_TRUE(db.ok());
        // Triggers and indexes go before the column, since SQLite refuses to drop a column that
        // one of them still uses.
        for (const char* sql :
             {"DROP TRIGGER IF EXISTS engine_Contacts_key_added", "DROP TRIGGER IF EXISTS engine_Contacts_key_renamed",
              "DROP INDEX IF EXISTS engine_Contacts_order", "DROP INDEX IF EXISTS engine_Contacts_keyless",
              "DROP INDEX IF EXISTS engine_Contacts_shown", "ALTER TABLE Contacts DROP COLUMN SORTKEY",
              "DELETE FROM MSysDaoFields WHERE name='SORTKEY'"})
            ASSERT_TRUE(db->execute(sql).ok()) << sql;
        ASSERT_TRUE(db->beginTrans().ok());
        // The 500 extra rows put the book past the limit for keying at once, so
        // prepareContactOrder returns false below.
        for (int i = 0; i < data::kContactKeysFilledAtOnce + 500; ++i)
            ASSERT_TRUE(db->execute("INSERT INTO [Contacts] ([SORTNAME]) VALUES (?)",
                                    {i % 2 ? QStringLiteral("Škoda %1").arg(i) : QStringLiteral("Smith %1").arg(i)})
                            .ok());
        ASSERT_TRUE(db->commitTrans().ok());
        ASSERT_FALSE(data::prepareContactOrder(*db));
    }
    // How many contacts have the key of their name.
    int keyed()
    {
        auto db = dao::Engine::instance().openDatabase(path);
        int count = 0;
        EXPECT_TRUE(
            db && db->forEachRow("SELECT [SORTNAME],[SORTKEY] FROM [Contacts]", {}, [&count](const dao::RowView& row) {
                        // A missing key and a wrong one both lower the count.
                        count += !row.isNull(1) && row.text(1) == platform::nameOrderKey(row.text(0));
                    }).ok());
        return count;
    }
    static void pass(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QString path;
};

// The keys are filled from the event loop, never while a list holds the fill back, and the lists go by them once
// the end has made the order's index on its own thread.
TEST_F(ContactOrderFillTest, KeysAreFilledBehindTheListsOnceTheyLetIt)
{
    common::ContactOrderFill& fill = common::ContactOrderFill::instance();
    QObject list;
    bool reading = true;
    // The hold reads the local flag by reference, so setting it to false later is enough to
    // release the fill.
    fill.holdWhile(&list, [&reading] { return reading; });
    QString filled;
    const QMetaObject::Connection told =
        QObject::connect(&fill, &common::ContactOrderFill::filled, [&filled](const QString& p) { filled = p; });
    fill.start(path);
    pass(300);
    EXPECT_EQ(keyed(), 0) << "nothing written while the list reads";
    EXPECT_TRUE(fill.filling());

    reading = false;
    const QDeadlineTimer deadline(60000);
    // A fill that reports nothing ends at the deadline and fails below.
    while (filled.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The fill is a shared instance that outlives this test, while the lambda writes to a local
    // string.
    QObject::disconnect(told);
    EXPECT_EQ(filled, path);
    EXPECT_FALSE(fill.filling());
    EXPECT_EQ(keyed(), data::kContactKeysFilledAtOnce + 500);
    auto db = dao::Engine::instance().openDatabase(path);
    ASSERT_TRUE(db.ok());
    EXPECT_TRUE(data::hasContactOrderKey(*db));
    EXPECT_TRUE(data::prepareContactOrder(*db));
}

} // namespace
