#include "DaoFixture.h"
#include "platform/LocalDisk.h"

#include <QFileInfo>
#include <functional>

using namespace daotest;

namespace {

class DatabaseTest : public DaoTest
{
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        db = create("A.MDB");
    }

    QVariant scalar(const QString& sql, const QVariantList& params = {})
    {
        dao::Result<dao::Recordset> rs = db.openRecordset(sql, dao::RecordsetType::Snapshot, params);
        EXPECT_TRUE(rs.ok()) << sql.toStdString();
        return rs.ok() ? rs->value(0).valueOr({}) : QVariant();
    }

    dao::Database db;
};

// The version table's statements run as they are written, and the missing table reads as 3078.
TEST_F(DatabaseTest, VersionTableStatementsRunAsWritten)
{
    DAO_EXPECT_ERROR(db.openRecordset("SELECT COUNT(*) FROM [Database Info]", dao::RecordsetType::Snapshot),
                     dao::Err::TableNotFound);
    DAO_ASSERT_OK(db.execute("CREATE TABLE [Database Info] ([Version] INTEGER)"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM [Database Info]"), QVariant(0));
    DAO_ASSERT_OK(db.execute("INSERT INTO [Database Info] ([Version]) VALUES (290);"));
    DAO_ASSERT_OK(db.execute("INSERT INTO [Database Info] ([Version]) VALUES (12);"));
    DAO_ASSERT_OK(db.execute("UPDATE [Database Info] SET [Version] = 290;"));
    EXPECT_EQ(db.recordsAffected(), 2);
    dao::Result<dao::Recordset> rs = db.openRecordset("SELECT [Version] FROM [Database Info]");
    DAO_ASSERT_OK(rs);
    EXPECT_EQ(rs->recordCount(), 2);
    EXPECT_EQ(rs->get("Version"), QVariant(290));
}

// A list read in index order visits the table's pages out of order: a file's page cache holds a ten-year diary
// (tens of MB), made or opened, so no page is read from the file twice.
TEST_F(DatabaseTest, FilePageCacheHoldsALargeTable)
{
    constexpr int kAtLeastKiB = 16 * 1024;
    EXPECT_LE(scalar("PRAGMA cache_size").toInt(), -kAtLeastKiB); // negative: a size in KiB
    DAO_ASSERT_OK(db.close());
    db = open("A.MDB");
    EXPECT_LE(scalar("PRAGMA cache_size").toInt(), -kAtLeastKiB);
}

// A file on a local disk is read through a map only when asked (a list read in shares): a connection that reads a
// few pages or a table once makes none, as a map costs more to make and take down than the calls it saves there.
// The map goes when the cache is released or a walk ends, as the pages of the cache do, and does not come back until
// asked again; a second connection that rewrites the file smaller (a compaction on the same folder) leaves the
// first one reading what is there now.
TEST_F(DatabaseTest, AFileOnALocalDiskIsReadThroughAMapOnlyWhenAskedAndLetGoWithTheCache)
{
    if (!platform::onFixedLocalDisk(path("A.MDB")))
        GTEST_SKIP() << "the test's folder is not on a local disk";
    const QString file = QFileInfo(path("A.MDB")).canonicalFilePath();
    const auto mapped = [&file] { return fileBytes(QStringLiteral("/proc/self/maps")).contains(file.toUtf8()); };
    DAO_ASSERT_OK(db.execute("CREATE TABLE Big (ID INTEGER PRIMARY KEY, T TEXT)"));
    DAO_ASSERT_OK(db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                             "INSERT INTO Big SELECT i, printf('%0400d', i) FROM n"));
    EXPECT_EQ(scalar("SELECT SUM(LENGTH(T)) FROM Big"), QVariant(3000 * 400));
    EXPECT_FALSE(mapped()) << "not asked for";
    db.readThroughMap();
    EXPECT_EQ(scalar("SELECT SUM(LENGTH(T)) FROM Big"), QVariant(3000 * 400));
    EXPECT_TRUE(mapped());
    db.releaseCache();
    EXPECT_FALSE(mapped());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Big WHERE T LIKE '%7'"), QVariant(300));
    EXPECT_FALSE(mapped()) << "not again until asked";
    db.readThroughMap();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Big WHERE T LIKE '%7'"), QVariant(300));
    EXPECT_TRUE(mapped()) << "asked again";
    DAO_ASSERT_OK(db.forEachRow("SELECT T FROM Big", {}, [](const dao::RowView&) {}));
    EXPECT_FALSE(mapped()) << "a walk's pages go with it";

    db.readThroughMap();
    const qint64 before = QFileInfo(file).size();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Big"), QVariant(3000));
    EXPECT_TRUE(mapped());
    dao::Database other = open("A.MDB");
    DAO_ASSERT_OK(other.execute("DELETE FROM Big WHERE ID > 10"));
    DAO_ASSERT_OK(other.execute("VACUUM"));
    ASSERT_LT(QFileInfo(file).size(), before / 4);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Big"), QVariant(10));
    EXPECT_EQ(scalar("SELECT SUM(LENGTH(T)) FROM Big"), QVariant(10 * 400));
}

// A text run again is known by its storage; one changed in place since, or spelled anew, runs as it now reads.
TEST_F(DatabaseTest, ATextChangedInPlaceRunsAsItNowReads)
{
    DAO_ASSERT_OK(db.execute("CREATE TABLE T (A INTEGER); CREATE TABLE U (A INTEGER);"));
    QString sql = QStringLiteral("INSERT INTO %1 (A) VALUES (?)").arg(QStringLiteral("T"));
    for (int i = 0; i < 3; ++i)
        DAO_ASSERT_OK(db.execute(sql, {i}));
    sql[12] = u'U';
    DAO_ASSERT_OK(db.execute(sql, {7}));
    sql = QStringLiteral("DROP TABLE %1").arg(QStringLiteral("U"));
    DAO_ASSERT_OK(db.execute(sql));
    DAO_ASSERT_OK(db.execute(QStringLiteral("INSERT INTO T (A) VALUES (?)"), {3}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T"), QVariant(4));
    DAO_EXPECT_ERROR(db.openRecordset("SELECT A FROM U", dao::RecordsetType::Snapshot), dao::Err::TableNotFound);
}

TEST_F(DatabaseTest, ParametersAndSeveralStatements)
{
    DAO_ASSERT_OK(db.execute("CREATE TABLE T (A INTEGER, B TEXT, C TEXT); CREATE TABLE U (X INTEGER);"));
    DAO_ASSERT_OK(db.execute("INSERT INTO T VALUES (?, ?, ?); INSERT INTO U VALUES (?)",
                             {1, "it's quoted; safely", QDateTime(QDate(2004, 3, 5), QTime(14, 30)), true}));
    EXPECT_EQ(scalar("SELECT B FROM T WHERE A = ?", {1}), QVariant("it's quoted; safely"));
    EXPECT_EQ(scalar("SELECT C FROM T"), QVariant("2004-03-05 14:30:00"));
    EXPECT_EQ(scalar("SELECT X FROM U"), QVariant(-1));
    DAO_EXPECT_ERROR(db.execute("INSERT INTO T VALUES (?, ?, ?)", {1, 2}), dao::Err::TooFewParameters);
    DAO_EXPECT_ERROR(db.execute("DELETE FROM T", {1}), dao::Err::InvalidArgument);
    DAO_EXPECT_ERROR(db.execute("DELETE FROM Nowhere"), dao::Err::TableNotFound);
    DAO_EXPECT_ERROR(db.execute("SELEKT 1"), dao::Err::Generic);
    // A failing statement in a text of several leaves none of them done.
    DAO_EXPECT_ERROR(db.execute("DELETE FROM T; DELETE FROM Nowhere"), dao::Err::TableNotFound);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T"), QVariant(1));
    // Double quotes name columns; they are never taken for text.
    DAO_EXPECT_ERROR(db.execute("INSERT INTO T (B) VALUES (\"text\")"), dao::Err::TooFewParameters);
}

// Texts are stored as their UTF-8 (a lone surrogate as "?"), whole when they hold a zero character, and each
// run of a reused statement stores its own values.
TEST_F(DatabaseTest, BoundTextsAreStoredAsGiven)
{
    DAO_ASSERT_OK(db.execute("CREATE TABLE T (N INTEGER, B TEXT CHECK (length(B) <= 40))"));
    const QString texts[] = {
        QString(""), QStringLiteral("plain"), QString::fromUtf8("\xc3\xa9\xf0\x9f\x98\x80 \xe2\x82\xac"),
        QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00), QString(40, u'x')};
    int n = 0;
    for (const QString& text : texts)
        DAO_ASSERT_OK(db.execute("INSERT INTO T (N, B) VALUES (?, ?)", {n++, text}));
    EXPECT_FALSE(db.execute("INSERT INTO T (N, B) VALUES (?, ?)", {n, QString(41, u'x')}).ok()); // the check reads it
    // A zero character would end the text for the check and for every other reader: refused, never kept cut.
    DAO_EXPECT_ERROR(db.execute("INSERT INTO T (N, B) VALUES (?, ?)", {n, QStringLiteral("a") + QChar(0) + "b"}),
                     dao::Err::FieldTooSmall);
    EXPECT_EQ(scalar("SELECT count(*) FROM T").toInt(), 5);
    EXPECT_EQ(scalar("SELECT typeof(B) FROM T WHERE N = 0").toString(), u"text"); // empty, not Null
    n = 0;
    for (const QString& text : texts) {
        EXPECT_EQ(scalar("SELECT hex(CAST(B AS BLOB)) FROM T WHERE N = ?", {n}).toString().toLatin1(),
                  text.toUtf8().toHex().toUpper())
            << n;
        ++n;
    }
    // ASCII is taken several units at a time: a wider character, a surrogate pair or a zero at any place of a run,
    // at its start, in it or at its end, is written or refused as where it stands alone.
    DAO_ASSERT_OK(db.execute("DELETE FROM T"));
    const QString odd[] = {QStringLiteral("\u00e9"), QStringLiteral("\u20ac"), QString::fromUtf8("\xf0\x9f\x98\x80"),
                           QString(QChar(0x7f))};
    n = 0;
    for (int size = 1; size <= 10; ++size) {
        for (int at = 0; at < size; ++at) {
            for (const QString& one : odd) {
                QString text(size, u'k');
                text.replace(at, 1, one);
                DAO_ASSERT_OK(db.execute("INSERT INTO T (N, B) VALUES (?, ?)", {n, text}));
                EXPECT_EQ(scalar("SELECT hex(CAST(B AS BLOB)) FROM T WHERE N = ?", {n}).toString().toLatin1(),
                          text.toUtf8().toHex().toUpper())
                    << size << ' ' << at;
                ++n;
            }
            QString cut(size, u'k');
            cut[at] = QChar(0);
            DAO_EXPECT_ERROR(db.execute("INSERT INTO T (N, B) VALUES (?, ?)", {-1, cut}), dao::Err::FieldTooSmall);
        }
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM T WHERE N < 0").toInt(), 0);
}

TEST_F(DatabaseTest, TransactionsNestAndRollBack)
{
    appendTable(db, simpleTable("T"));
    DAO_EXPECT_ERROR(db.commitTrans(), dao::Err::NoTransaction);
    DAO_EXPECT_ERROR(db.rollback(), dao::Err::NoTransaction);

    DAO_ASSERT_OK(db.beginTrans());
    addRow(db, "T", {{"NAME", "outer"}});
    DAO_ASSERT_OK(db.beginTrans());
    EXPECT_EQ(db.transactionDepth(), 2);
    addRow(db, "T", {{"NAME", "inner"}});
    DAO_ASSERT_OK(db.rollback());
    DAO_ASSERT_OK(db.beginTrans());
    addRow(db, "T", {{"NAME", "kept"}});
    DAO_ASSERT_OK(db.commitTrans());
    DAO_ASSERT_OK(db.commitTrans());
    EXPECT_EQ(db.transactionDepth(), 0);

    dao::Database other = open("A.MDB");
    dao::Result<dao::Recordset> rs =
        other.openRecordset("SELECT NAME FROM T ORDER BY ID", dao::RecordsetType::Snapshot);
    DAO_ASSERT_OK(rs);
    QStringList names;
    for (; !rs->eof(); (void)rs->moveNext())
        names << rs->get("NAME").toString();
    EXPECT_EQ(names, (QStringList{"outer", "kept"}));

    // Closing with a transaction open rolls it back.
    DAO_ASSERT_OK(db.beginTrans());
    DAO_ASSERT_OK(db.execute("DELETE FROM T"));
    DAO_ASSERT_OK(db.close());
    EXPECT_FALSE(db.isOpen());
    DAO_ASSERT_OK(db.close());
    EXPECT_EQ(other.openRecordset("T")->recordCount(), 2);
}

// A full disk part way through a statement makes the engine roll the whole transaction back by itself: the connection
// then holds none either, at whatever depth, its commit says so, and the next transaction runs as any other.
TEST_F(DatabaseTest, ATransactionTheEngineRolledBackIsLetGoOfAtEveryDepth)
{
    DAO_ASSERT_OK(db.execute("CREATE TABLE T (NAME TEXT)"));
    for (const bool commitAfter : {false, true}) {
        SCOPED_TRACE(commitAfter);
        const qint64 pages = db.openRecordset("PRAGMA page_count")->get(0).toLongLong();
        DAO_ASSERT_OK(db.execute(QStringLiteral("PRAGMA max_page_count=%1").arg(pages + 2)));
        DAO_ASSERT_OK(db.beginTrans());
        DAO_ASSERT_OK(db.beginTrans());
        dao::Status full;
        for (int i = 0; i < 200 && full; ++i)
            full = db.execute("INSERT INTO T (NAME) VALUES (?)", {QString(200, QChar(u'a' + i % 26))});
        ASSERT_FALSE(full);
        ASSERT_FALSE(db.engineHoldsTransaction());
        if (commitAfter)
            DAO_EXPECT_ERROR(db.commitTrans(), dao::Err::NoTransaction);
        else
            DAO_ASSERT_OK(db.rollback());
        EXPECT_EQ(db.transactionDepth(), 0);
        DAO_ASSERT_OK(db.execute("PRAGMA max_page_count=1073741823"));
        DAO_ASSERT_OK(db.beginTrans());
        DAO_ASSERT_OK(db.execute("INSERT INTO T (NAME) VALUES ('after')"));
        DAO_ASSERT_OK(db.commitTrans());
        dao::Result<dao::Recordset> rows = db.openRecordset("SELECT NAME FROM T", dao::RecordsetType::Snapshot);
        DAO_ASSERT_OK(rows);
        EXPECT_EQ(rows->recordCount(), commitAfter ? 2 : 1);
    }
}

// A commit another connection's read holds off is refused and rolled back: the connection holds no transaction, so
// what it writes next is kept as it is written, not held in the refused one to be kept or lost with it later.
TEST_F(DatabaseTest, ARefusedCommitLeavesNoTransactionOpen)
{
    DAO_ASSERT_OK(db.execute("CREATE TABLE T (NAME TEXT)"));
    dao::Engine::instance().setBusyTimeout(0);
    {
        dao::Result<dao::Database> opened = dao::Engine::instance().openDatabase(path("A.MDB"), false, true);
        DAO_ASSERT_OK(opened);
        dao::Database reader = std::move(opened).value();
        DAO_ASSERT_OK(reader.beginTrans());
        DAO_ASSERT_OK(reader.forEachRow("SELECT NAME FROM T", {}, [](const dao::RowView&) {}));
        DAO_ASSERT_OK(db.beginTrans());
        DAO_ASSERT_OK(db.execute("INSERT INTO T (NAME) VALUES ('refused')"));
        EXPECT_FALSE(db.commitTrans().ok());
        EXPECT_EQ(db.transactionDepth(), 0);
        DAO_ASSERT_OK(reader.rollback());
    }
    DAO_ASSERT_OK(db.execute("INSERT INTO T (NAME) VALUES ('after')"));
    dao::Database other = open("A.MDB");
    dao::Result<dao::Recordset> rows = other.openRecordset("SELECT NAME FROM T", dao::RecordsetType::Snapshot);
    DAO_ASSERT_OK(rows);
    ASSERT_EQ(rows->recordCount(), 1);
    EXPECT_EQ(rows->value(0).valueOr({}).toString(), "after");
}

// A stamp stays while nothing is committed and moves with every change, by this connection or another; inside a
// transaction, whose changes may yet be undone, there is none.
TEST_F(DatabaseTest, TheChangeStampMovesWithEveryCommittedChange)
{
    appendTable(db, simpleTable("T"));
    dao::Database other = open("A.MDB");
    const auto unchanged = [this] {
        const std::optional<dao::ChangeStamp> before = db.changeStamp();
        return before && scalar("SELECT COUNT(*) FROM T").isValid() && db.changeStamp() == before;
    };
    EXPECT_TRUE(unchanged());

    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a row added here",
         [&] {
             addRow(db, "T", {{"NAME", "here"}});
         }},
        {"a row added through another connection",
         [&] {
             addRow(other, "T", {{"NAME", "there"}});
         }},
        {"a row changed through another connection", [&] { DAO_ASSERT_OK(other.execute("UPDATE T SET NAME='x'")); }},
        {"an index made through another connection",
         [&] { DAO_ASSERT_OK(other.execute("CREATE INDEX ix_t_name ON T(NAME)")); }},
        {"a transaction committed here",
         [&] {
             DAO_ASSERT_OK(db.beginTrans());
             DAO_ASSERT_OK(db.execute("DELETE FROM T"));
             DAO_ASSERT_OK(db.commitTrans());
         }},
    };
    for (const auto& [what, change] : changes) {
        const std::optional<dao::ChangeStamp> before = db.changeStamp();
        ASSERT_TRUE(before) << what;
        change();
        EXPECT_NE(db.changeStamp(), before) << what;
    }

    // Another connection to the same file has a stamp of its own.
    EXPECT_NE(other.changeStamp(), db.changeStamp());
    DAO_ASSERT_OK(db.beginTrans());
    EXPECT_FALSE(db.changeStamp());
    DAO_ASSERT_OK(db.rollback());
    EXPECT_TRUE(unchanged());
    DAO_ASSERT_OK(db.close());
    EXPECT_FALSE(db.changeStamp());
}

TEST_F(DatabaseTest, QueryTimeoutIsKept)
{
    db.setQueryTimeout(60);
    EXPECT_EQ(db.queryTimeout(), 60);
    EXPECT_EQ(db.name(), path("A.MDB"));
}

} // namespace
