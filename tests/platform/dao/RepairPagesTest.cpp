#include "DaoFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <functional>

using namespace daotest;

namespace {

// A book of movies deep enough for a tree of three levels (leaves, interior pages, the root), some of its rows
// with notes too long for their page.
class RepairPages : public TwoTableFileTest
{
protected:
    static constexpr int kMovies = 2400;
    static constexpr int kLongNotes = 40; // rows 1..40 run over onto overflow pages

    struct Page
    {
        int number = 0;
        QString type;
        int cells = 0;
    };

    void SetUp() override
    {
        TwoTableFileTest::SetUp();
        dao::Database db = create("MOVIES.MDB");
        DAO_ASSERT_OK(db.execute("CREATE TABLE Movies (ID INTEGER PRIMARY KEY AUTOINCREMENT, TITLE TEXT COLLATE "
                                 "NOCASE, NOTES TEXT, RATING REAL, SEEN INTEGER, COVER BLOB) STRICT"));
        DAO_ASSERT_OK(db.execute("CREATE TABLE Lent (ID INTEGER PRIMARY KEY AUTOINCREMENT, WHO TEXT) STRICT"));
        DAO_ASSERT_OK(db.execute("CREATE INDEX MoviesByTitle ON Movies (TITLE)"));
        DAO_ASSERT_OK(db.beginTrans());
        for (int i = 1; i <= kMovies; ++i) {
            DAO_ASSERT_OK(db.execute("INSERT INTO Movies (TITLE, NOTES, RATING, SEEN, COVER) VALUES (?, ?, ?, ?, ?)",
                                     {title(i), QString("note %1 ").arg(i).repeated(i <= kLongNotes ? 900 : 80),
                                      i / 4.0, i % 2 ? -1 : 0, QByteArray(i % 7, char(i))}));
            if (i % 100 == 0)
                DAO_ASSERT_OK(db.execute("INSERT INTO Lent (WHO) VALUES (?)", {QString("friend %1").arg(i)}));
        }
        DAO_ASSERT_OK(db.commitTrans());
        movies = pages("Movies");
        ASSERT_GE(std::ranges::count(movies, QString("internal"), &Page::type), 3) << "a tree of three levels";
    }

    static QString title(int i) { return QString("Movie number %1").arg(i); }

    // The table's pages in the order of their row ids (a leaf's cells are the next `cells` rows).
    QList<Page> pages(const QString& table)
    {
        QList<Page> list;
        dao::Database db = open("MOVIES.MDB");
        dao::Result<dao::Recordset> rs =
            db.openRecordset("SELECT pageno, pagetype, ncell FROM dbstat WHERE name = ? ORDER BY path",
                             dao::RecordsetType::Snapshot, {table});
        EXPECT_TRUE(rs.ok());
        for (; rs.ok() && !rs->eof(); (void)rs->moveNext())
            list.append({rs->get("pageno").toInt(), rs->get("pagetype").toString(), rs->get("ncell").toInt()});
        return list;
    }

    // The row ids on a leaf: movies have ids 1..kMovies, so a leaf's rows follow those of the leaves before it.
    QList<int> rowsOn(int page) const
    {
        int before = 0;
        for (const Page& p : movies) {
            if (p.type != "leaf")
                continue;
            if (p.number == page) {
                QList<int> ids;
                for (int i = 1; i <= p.cells; ++i)
                    ids << before + i;
                return ids;
            }
            before += p.cells;
        }
        return {};
    }

    QList<int> leaves() const
    {
        QList<int> list;
        for (const Page& p : movies) {
            if (p.type == "leaf")
                list << p.number;
        }
        return list;
    }

    void spoil(int page) { overwrite("MOVIES.MDB", qint64(page - 1) * kPageSize, QByteArray(kPageSize, '\xee')); }

    // Every movie in the repaired file, checked against what was written; the ids.
    QList<int> keptMovies()
    {
        QList<int> ids;
        dao::Database db = open("MOVIES.MDB");
        dao::Result<dao::Recordset> rs = db.openRecordset(
            "SELECT ID, TITLE, NOTES, RATING, SEEN, COVER FROM Movies ORDER BY ID", dao::RecordsetType::Snapshot);
        EXPECT_TRUE(rs.ok());
        for (; rs.ok() && !rs->eof(); (void)rs->moveNext()) {
            const int i = rs->get("ID").toInt();
            ids << i;
            EXPECT_EQ(rs->get("TITLE").toString(), title(i));
            EXPECT_EQ(rs->get("NOTES").toString(), QString("note %1 ").arg(i).repeated(i <= kLongNotes ? 900 : 80))
                << i;
            EXPECT_EQ(rs->get("RATING").toDouble(), i / 4.0) << i;
            EXPECT_EQ(rs->get("SEEN").toInt(), i % 2 ? -1 : 0) << i;
            EXPECT_EQ(rs->get("COVER").toByteArray(), QByteArray(i % 7, char(i))) << i;
        }
        return ids;
    }

    static const dao::SalvagedTable* told(const dao::RepairReport& report, const QString& table)
    {
        const auto it = std::ranges::find(report.tables, table, &dao::SalvagedTable::name);
        return it == report.tables.end() ? nullptr : &*it;
    }

    QList<Page> movies;
};

// Each damage against what lies intact: every row on a page that can be read is kept, once, with its values, and
// the report counts the rows kept and the rows lost.
TEST_F(RepairPages, EveryRowOnAReadablePageIsKeptAndTheLostOnesCounted)
{
    const QList<int> leafPages = leaves();
    QList<int> interior;
    for (const Page& p : movies.mid(1)) {
        if (p.type == "internal")
            interior << p.number;
    }
    ASSERT_FALSE(interior.isEmpty());
    const int root = movies.first().number;
    const qint64 fileSize = QFileInfo(path("MOVIES.MDB")).size();
    const int lastPage = int(fileSize / kPageSize);
    // Pages after this are cut off; the long notes' overflow pages were written first and stay.
    const int cutAt = lastPage * 3 / 5;
    QList<int> cutRows;
    for (const int leaf : leafPages) {
        if (leaf > cutAt)
            cutRows << rowsOn(leaf);
    }
    const int middleLeaf = leafPages[leafPages.size() / 2];
    const QList<int> threeLeaves{leafPages[3], leafPages[leafPages.size() / 2 + 1], leafPages.last()};

    const struct
    {
        const char* damage;
        std::function<void()> spoilIt;
        QList<int> lost;
    } cases[] = {
        {"a leaf", [&] { spoil(middleLeaf); }, rowsOn(middleLeaf)},
        {"three leaves",
         [&] {
             for (const int p : threeLeaves)
                 spoil(p);
         },
         rowsOn(threeLeaves[0]) + rowsOn(threeLeaves[1]) + rowsOn(threeLeaves[2])},
        {"an interior page", [&] { spoil(interior[interior.size() / 2]); }, {}},
        {"the root", [&] { spoil(root); }, {}},
        {"the root and a leaf",
         [&] {
             spoil(root);
             spoil(middleLeaf);
         },
         rowsOn(middleLeaf)},
        {"a truncated file", [&] { ASSERT_TRUE(QFile::resize(path("MOVIES.MDB"), qint64(cutAt) * kPageSize)); },
         cutRows},
        {"a wrong page size in the header (1024)", [&] { overwrite("MOVIES.MDB", 16, QByteArray("\x04\x00", 2)); }, {}},
        {"a wrong page size in the header (8192)", [&] { overwrite("MOVIES.MDB", 16, QByteArray("\x20\x00", 2)); }, {}},
        {"a wrong page size and count of pages in the header",
         [&] { overwrite("MOVIES.MDB", 16, QByteArray("\x04\x00", 2) + QByteArray(12, '\xee')); },
         {}},
    };
    const QByteArray sound = fileBytes(path("MOVIES.MDB"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        for (const QString& name : QDir(home()).entryList({"MOVIES.MDB*"}, QDir::Files))
            QFile::remove(path(name));
        writeHomeFile("MOVIES.MDB", sound);
        c.spoilIt();

        dao::Result<dao::RepairReport> report = dao::Engine::instance().repairDatabase(path("MOVIES.MDB"));
        DAO_ASSERT_OK(report);
        ASSERT_EQ(report->outcome, dao::RepairReport::Outcome::Salvaged);
        QList<int> expected;
        for (int i = 1; i <= kMovies; ++i) {
            if (!c.lost.contains(i))
                expected << i;
        }
        const QList<int> kept = keptMovies();
        EXPECT_EQ(kept.size(), expected.size());
        EXPECT_EQ(kept, expected);
        const dao::SalvagedTable* movieCount = told(*report, "Movies");
        ASSERT_NE(movieCount, nullptr);
        EXPECT_EQ(movieCount->kept, expected.size());
        EXPECT_EQ(movieCount->unread, c.lost.size());
        // The other table is whole, and the counter goes on after the last movie.
        dao::Database db = open("MOVIES.MDB");
        dao::Result<dao::Recordset> lent =
            db.openRecordset("SELECT COUNT(*) AS n FROM Lent", dao::RecordsetType::Snapshot);
        DAO_ASSERT_OK(lent);
        EXPECT_EQ(lent->get("n").toInt(), kMovies / 100);
        DAO_ASSERT_OK(db.execute("INSERT INTO Movies (TITLE) VALUES ('next')"));
        dao::Result<dao::Recordset> next =
            db.openRecordset("SELECT MAX(ID) AS id FROM Movies", dao::RecordsetType::Snapshot);
        DAO_ASSERT_OK(next);
        EXPECT_EQ(next->get("id").toInt(), kMovies + 1);
    }
}

// Rows on a free page (a leaf's stale copy, rows deleted before) are never taken: not beside the live ones when the
// tree is damaged, and not at all when the table's tree is whole.
TEST_F(RepairPages, NoRowIsDoubledAndNoDeletedRowComesBack)
{
    {
        dao::Database db = open("MOVIES.MDB");
        // Freed pages keep their old cells, as a file written elsewhere may.
        DAO_ASSERT_OK(db.execute("PRAGMA secure_delete = OFF"));
        DAO_ASSERT_OK(db.execute("DELETE FROM Movies WHERE ID > 2000"));
        DAO_ASSERT_OK(db.execute("DELETE FROM Lent WHERE ID > 20"));
    }
    // The header's count of free pages.
    ASSERT_GT(qFromBigEndian<quint32>(fileBytes(path("MOVIES.MDB")).constData() + 36), 1u);
    movies = pages("Movies");
    const int firstLeaf = leaves().first();
    const QByteArray live = fileBytes(path("MOVIES.MDB")).mid(qint64(firstLeaf - 1) * kPageSize, kPageSize);
    // A stale copy of a live leaf on the last page, which is free.
    const int lastPage = int(QFileInfo(path("MOVIES.MDB")).size() / kPageSize);
    overwrite("MOVIES.MDB", qint64(lastPage - 1) * kPageSize, live);

    const struct
    {
        const char* damage;
        int page;
    } cases[] = {{"the movies' root", movies.first().number}, {"the other table's root", pages("Lent").first().number}};
    const QByteArray before = fileBytes(path("MOVIES.MDB"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        for (const QString& name : QDir(home()).entryList({"MOVIES.MDB*"}, QDir::Files))
            QFile::remove(path(name));
        writeHomeFile("MOVIES.MDB", before);
        spoil(c.page);
        dao::Result<dao::RepairReport> report = dao::Engine::instance().repairDatabase(path("MOVIES.MDB"));
        DAO_ASSERT_OK(report);
        ASSERT_EQ(report->outcome, dao::RepairReport::Outcome::Salvaged);
        QList<int> expected;
        for (int i = 1; i <= 2000; ++i)
            expected << i;
        EXPECT_EQ(keptMovies(), expected);
    }
}

// The schema larger than its first page: that page lost, the schema's other pages still name every table.
TEST_F(RepairPages, ASchemaLargerThanAPageIsReadFromItsOtherPages)
{
    {
        dao::Database db = open("MOVIES.MDB");
        for (int i = 0; i < 40; ++i)
            DAO_ASSERT_OK(db.execute(QString("CREATE INDEX MoviesByRating%1WithAnIndexNameLongEnoughToFillTheSchemaPage"
                                             "%1 ON Movies (RATING, SEEN)")
                                         .arg(i)));
    }
    ASSERT_EQ(pages("sqlite_schema").first().type, QString("internal"));
    // The file's header stays: a file without it is not known for one of ours, and is never touched.
    overwrite("MOVIES.MDB", 100, QByteArray(kPageSize - 100, '\xee'));

    dao::Result<dao::RepairReport> report = dao::Engine::instance().repairDatabase(path("MOVIES.MDB"));
    DAO_ASSERT_OK(report);
    ASSERT_EQ(report->outcome, dao::RepairReport::Outcome::Salvaged);
    EXPECT_EQ(keptMovies().size(), kMovies);
}

// A pointer of the movies' tree damaged to lead to the other table's page: that page stays the other table's, and
// the movies' own page, no longer led to, is found and kept.
TEST_F(RepairPages, APageTwoTreesLeadToStaysWithItsOwnTable)
{
    const QList<Page> lent = pages("Lent");
    ASSERT_EQ(lent.size(), 1);
    // The first cell of the movies' last interior page: its left child pointer, 4 bytes at the cell's offset.
    const Page interior = movies[movies.size() - 1 - [&] {
        int fromEnd = 0;
        while (movies[movies.size() - 1 - fromEnd].type != "internal")
            ++fromEnd;
        return fromEnd;
    }()];
    const QByteArray bytes = fileBytes(path("MOVIES.MDB"));
    const qint64 at = qint64(interior.number - 1) * kPageSize;
    const int cell = qFromBigEndian<quint16>(bytes.constData() + at + 12);
    QByteArray pointer(4, '\0');
    qToBigEndian<quint32>(quint32(lent.first().number), pointer.data());
    overwrite("MOVIES.MDB", at + cell, pointer);

    dao::Result<dao::RepairReport> report = dao::Engine::instance().repairDatabase(path("MOVIES.MDB"));
    DAO_ASSERT_OK(report);
    ASSERT_EQ(report->outcome, dao::RepairReport::Outcome::Salvaged);
    EXPECT_EQ(keptMovies().size(), kMovies);
    dao::Database db = open("MOVIES.MDB");
    dao::Result<dao::Recordset> lentRows =
        db.openRecordset("SELECT COUNT(*) AS n FROM Lent", dao::RecordsetType::Snapshot);
    DAO_ASSERT_OK(lentRows);
    EXPECT_EQ(lentRows->get("n").toInt(), kMovies / 100);
}

} // namespace
