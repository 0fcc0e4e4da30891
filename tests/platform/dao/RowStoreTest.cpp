#include "platform/dao/RowStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Rows appended without values take no memory until one of their block is given values.
TEST(RowStore, AbsentRowsTakeNoMemoryUntilGivenValues)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_stmt* row = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT 7, 'seven'", -1, &row, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(row), SQLITE_ROW);

    dao::detail::RowStore store(2);
    store.appendRow(row, 0);
    const std::size_t oneBlock = store.bytesUsed();
    for (int i = 0; i < 2000; ++i)
        store.appendAbsent();
    EXPECT_EQ(store.rows(), 2001);
    EXPECT_EQ(store.bytesUsed(), oneBlock); // the first block was there already; the others are not made
    EXPECT_FALSE(store.value(1500, 0).isValid());
    EXPECT_FALSE(store.value(100, 0).isValid()) << "absent in a block given values before it";

    store.replaceRow(1500, row, 0);
    EXPECT_GT(store.bytesUsed(), oneBlock);
    EXPECT_LT(store.bytesUsed(), 2 * oneBlock + 64); // one more block; its text in the open chunk
    EXPECT_EQ(store.value(1500, 0).toLongLong(), 7);
    EXPECT_EQ(store.value(1500, 1).toString(), QStringLiteral("seven"));
    EXPECT_EQ(store.value(0, 1).toString(), QStringLiteral("seven"));
    EXPECT_FALSE(store.value(1499, 1).isValid());
    EXPECT_FALSE(store.value(2000, 0).isValid()) << "absent in a block given values after it";

    sqlite3_finalize(row);
    sqlite3_close(db);
}

} // namespace
