#include "DaoFixture.h"

#include <QDir>
#include <QFileInfo>

using namespace daotest;

namespace {

class Repair : public TwoTableFileTest
{
protected:
    // Two tables of a few pages each.
    void makeDatabase(const QString& name)
    {
        makeKeptAndBroken(name);
        dao::Database db = open(name);
        DAO_ASSERT_OK(db.execute("DELETE FROM Kept WHERE ID > 250"));
    }

    QStringList asideFiles(const QString& name) const
    {
        return QDir(home()).entryList({name + ".corrupt-*"}, QDir::Files);
    }
};

TEST_F(Repair, ForeignFilesAreNeverTouched)
{
    const QByteArray jet = QByteArray("\x00\x01\x00\x00Standard Jet DB", 19) + QByteArray(5000, 'j');
    const QByteArray text("just some text that happens to sit at a database path");
    const QByteArray lookalike = QByteArray("SQLite format 3", 16) + QByteArray(200, 'z'); // no application id
    for (const auto& [name, bytes] : {std::pair{"OLD.MDB", jet}, {"TEXT.MDB", text}, {"OTHER.MDB", lookalike}}) {
        writeHomeFile(name, bytes);
        DAO_EXPECT_ERROR(dao::Engine::instance().repairDatabase(path(name)), dao::Err::NotADatabase);
        EXPECT_EQ(fileBytes(path(name)), bytes) << name;
        EXPECT_TRUE(asideFiles(name).isEmpty()) << name;
    }
    DAO_EXPECT_ERROR(dao::Engine::instance().repairDatabase(path("NONE.MDB")), dao::Err::FileNotFound);
}

TEST_F(Repair, SoundFileIsLeftAsItIs)
{
    makeDatabase("A.MDB");
    {
        // An index on one of the layer's SQL functions is checked with them, not taken for damage.
        dao::Database db = open("A.MDB");
        DAO_ASSERT_OK(db.execute("CREATE INDEX ByNumber ON Kept (VAL(NAME))"));
    }
    const QByteArray before = fileBytes(path("A.MDB"));
    dao::Result<dao::RepairReport> report = dao::Engine::instance().repairDatabase(path("A.MDB"));
    DAO_ASSERT_OK(report);
    EXPECT_EQ(report->outcome, dao::RepairReport::Outcome::Intact);
    EXPECT_EQ(fileBytes(path("A.MDB")), before);
}

TEST_F(Repair, DamagedTableIsSalvagedAndTheOriginalKeptAside)
{
    makeDatabase("A.MDB");
    overwriteRootPage("A.MDB", "Broken");
    const QByteArray damaged = fileBytes(path("A.MDB"));

    dao::Result<dao::RepairReport> report = dao::Engine::instance().repairDatabase(path("A.MDB"));
    DAO_ASSERT_OK(report);
    EXPECT_EQ(report->outcome, dao::RepairReport::Outcome::Salvaged);
    EXPECT_EQ(report->damagedTables, QStringList{"Broken"});
    ASSERT_EQ(asideFiles("A.MDB").size(), 1);
    EXPECT_EQ(fileBytes(report->asidePath), damaged);
    EXPECT_FALSE(QFileInfo::exists(path("A.MDB.salvage")));

    dao::Database db = open("A.MDB");
    dao::Result<dao::Recordset> kept = db.openRecordset("Kept");
    DAO_ASSERT_OK(kept);
    EXPECT_EQ(kept->recordCount(), 250);
    // The catalogue came along: the definition and the counter go on as before.
    dao::Result<dao::TableDef> def = db.tableDef("Kept");
    DAO_ASSERT_OK(def);
    EXPECT_EQ(*def, simpleTable("Kept"));
    EXPECT_EQ(addRow(db, "Kept", {{"NAME", "next"}}), 301);
}

// A damaged page in the middle of a table: the salvage goes on past it, and only the rows of that page are missing.
TEST_F(Repair, OnlyTheRowsOfADamagedPageAreLost)
{
    makeDatabase("A.MDB");
    int page = 0;
    int onPage = 0;
    {
        dao::Database db = open("A.MDB");
        DAO_ASSERT_OK(db.beginTrans());
        for (int i = 0; i < 2000; ++i)
            DAO_ASSERT_OK(db.execute("INSERT INTO Broken (NAME) VALUES (?)", {QString("more %1").arg(i)}));
        DAO_ASSERT_OK(db.commitTrans());
        dao::Result<dao::Recordset> leaves =
            db.openRecordset("SELECT pageno, ncell FROM dbstat WHERE name = 'Broken' AND pagetype = 'leaf' ORDER BY "
                             "pageno",
                             dao::RecordsetType::Snapshot);
        DAO_ASSERT_OK(leaves);
        ASSERT_GE(leaves->recordCount(), 3);
        DAO_ASSERT_OK(leaves->move(leaves->recordCount() / 2));
        page = leaves->get("pageno").toInt();
        onPage = leaves->get("ncell").toInt();
    }
    ASSERT_GT(onPage, 0);
    overwrite("A.MDB", qint64(page - 1) * kPageSize, QByteArray(kPageSize, '\xee'));

    dao::Result<dao::RepairReport> report = dao::Engine::instance().repairDatabase(path("A.MDB"));
    DAO_ASSERT_OK(report);
    EXPECT_EQ(report->outcome, dao::RepairReport::Outcome::Salvaged);
    EXPECT_EQ(report->damagedTables, QStringList{"Broken"});
    dao::Database db = open("A.MDB");
    dao::Result<dao::Recordset> broken =
        db.openRecordset("SELECT ID FROM Broken ORDER BY ID", dao::RecordsetType::Snapshot);
    DAO_ASSERT_OK(broken);
    EXPECT_EQ(broken->recordCount(), 2300 - onPage);
    DAO_ASSERT_OK(broken->moveLast());
    EXPECT_EQ(broken->get("ID").toInt(), 2300) << "the rows after the damaged page are there";
}

TEST_F(Repair, UnreadableFileIsMovedAsideNotDeleted)
{
    makeDatabase("A.MDB");
    // Page 1 holds the schema after the 100-byte header; the header itself stays ours.
    overwrite("A.MDB", 100, QByteArray(kPageSize - 100, '\xee'));
    const QByteArray damaged = fileBytes(path("A.MDB"));
    ASSERT_EQ(dao::Engine::fileKind(path("A.MDB")), dao::FileKind::Plain);

    dao::Result<dao::RepairReport> report = dao::Engine::instance().repairDatabase(path("A.MDB"));
    DAO_ASSERT_OK(report);
    EXPECT_EQ(report->outcome, dao::RepairReport::Outcome::MovedAside);
    EXPECT_FALSE(QFileInfo::exists(path("A.MDB")));
    EXPECT_EQ(fileBytes(report->asidePath), damaged);
    EXPECT_TRUE(QFileInfo(report->asidePath).fileName().startsWith("A.MDB.corrupt-"));
    EXPECT_EQ(dao::Engine::newestSetAside(path("A.MDB")), report->asidePath);

    // No path is no book: the working folder, here the one holding a set-aside file, is not looked through.
    writeHomeFile(".corrupt-20260101-120000", "x");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home()));
    const QString none = dao::Engine::newestSetAside(QString());
    QDir::setCurrent(before);
    EXPECT_TRUE(none.isEmpty()) << none.toStdString();
}

// Two tables of the same columns, both of whose roots are lost: a page that could be either's goes to neither, so no
// row lands in the other table (it stays in the file kept aside, and is counted as not read).
TEST_F(Repair, ARowIsNeverPutIntoAnotherTable)
{
    makeDatabase("A.MDB");
    overwriteRootPage("A.MDB", "Kept");
    overwriteRootPage("A.MDB", "Broken");

    dao::Result<dao::RepairReport> report = dao::Engine::instance().repairDatabase(path("A.MDB"));
    DAO_ASSERT_OK(report);
    ASSERT_EQ(report->outcome, dao::RepairReport::Outcome::Salvaged);
    dao::Database db = open("A.MDB");
    for (const auto& [table, own] : {std::pair{"Kept", "kept %"}, {"Broken", "broken %"}}) {
        dao::Result<dao::Recordset> strangers =
            db.openRecordset(QString("SELECT COUNT(*) AS n FROM %1 WHERE NAME NOT LIKE '%2'").arg(table, own),
                             dao::RecordsetType::Snapshot);
        DAO_ASSERT_OK(strangers);
        EXPECT_EQ(strangers->get("n").toInt(), 0) << table;
    }
    const auto lost = std::ranges::find(report->tables, QString("Broken"), &dao::SalvagedTable::name);
    ASSERT_NE(lost, report->tables.end());
    EXPECT_EQ(lost->kept + lost->unread, 300);
}

} // namespace
