/*
 * Builds the database files that the rebuild tests start from and reads files back for comparison.
 * An old and a new set of table definitions differ in known ways; writeOldFile creates the old set
 * directly through the engine with fixed rows, and fileSpec wraps a set for CreateDatabase. The
 * damaged file grows out of that old file and the wrecked one out of a tiny file of its own; both
 * are altered as raw bytes after the database is closed. RebuildTest points TMPDIR at a folder of
 * its own, which tempEntries lists.
 */
#include "RebuildFixtures.h"

#include "data/TableCreator.h"
#include "data/basDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace rebuildtest {

namespace {

using enum data::FieldAdder;

// clang-format off
constexpr data::IndexFieldSpec kOnId[] = {{"ID"}};
constexpr data::IndexFieldSpec kOnLabel[] = {{"LABEL"}};
constexpr data::IndexSpec kKeepIndexes[] = {
    {"PrimaryKey", true, true, true, false, kOnId},
    {"LabelIdx", false, true, false, false, kOnLabel},
};

constexpr data::FieldSpec kKeep[] = {{"ID", AddCounterField}, {"LABEL", AddTextField, 30}};

constexpr data::FieldSpec kThingsOld[] = {
    {"ID", AddCounterField},
    {"NAME", AddTextField, 50},
    {"WEIGHT", AddTextField, 20},
    {"RATIO", AddDoubleField},
    {"QTY", AddIntegerField},
    {"CODE", AddLongField},
    {"FLAG", AddBooleanField},
    {"NOTE", AddMemoField},
    {"OLDONLY", AddTextField, 10},
};
constexpr data::FieldSpec kGone[] = {{"ID", AddCounterField}, {"X", AddTextField, 10}};

// Against kThingsOld, NAME shrinks from 50 to 5, WEIGHT turns from text to double, RATIO from
// double to integer, CODE from long to text of 3 and FLAG from boolean to integer. OLDONLY is gone
// and EXTRA is new, while ID, QTY and NOTE stay as they were.
constexpr data::FieldSpec kThingsNew[] = {
    {"ID", AddCounterField},
    {"NAME", AddTextField, 5},
    {"WEIGHT", AddDoubleField},
    {"RATIO", AddIntegerField},
    {"QTY", AddIntegerField},
    {"CODE", AddTextField, 3},
    {"FLAG", AddIntegerField},
    {"NOTE", AddMemoField},
    {"EXTRA", AddLongField},
};
constexpr data::FieldSpec kAdded[] = {{"ID", AddCounterField}, {"A", AddTextField, 10}};

constexpr data::TableSpec kOld[] = {
    {"Things", kThingsOld, {}, true},
    {"Keep", kKeep, kKeepIndexes, true},
    {"Gone", kGone, {}, true},
};
// Keep stands before Things here and after it in kOld, so pairing tables by position would mix
// them up.
constexpr data::TableSpec kNew[] = {
    {"Keep", kKeep, kKeepIndexes, true},
    {"Things", kThingsNew, {}, true},
    {"Added", kAdded, {}, true},
};
// clang-format on

void mustDo(const dao::Status& status, const char* what)
{
    // Records a failure without leaving the caller, so the remaining statements still run and one
    // broken insert does not hide later ones.
    if (!status)
        ADD_FAILURE() << what << ": " << status.error().number << " " << status.error().description.toStdString();
}

} // namespace

std::span<const data::TableSpec> oldTables()
{
    return kOld;
}

std::span<const data::TableSpec> newTables()
{
    return kNew;
}

// The spec holds only a view of the tables, so the array behind it must outlive the spec. The two
// sets above are static and meet that.
data::DatabaseFileSpec fileSpec(std::span<const data::TableSpec> tables, bool mainBox, const QString& connect)
{
    data::DatabaseFileSpec spec;
    spec.fileName = QStringLiteral("ZELTO.MDB");
    spec.pathKey = QStringLiteral("TestDBPath");
    spec.tables = tables;
    spec.connect = connect;
    spec.constructionErrorBox = mainBox;
    return spec;
}

void writeOldFile(const QString& path, const QString& connect)
{
    dao::Result<dao::Database> db = dao::Engine::instance().createDatabase(path, connect);
    ASSERT_TRUE(db.ok()) << db.error().description.toStdString();
    dao::Result<dao::TableDefs> defs = db->tableDefs();
    ASSERT_TRUE(defs.ok());
    for (const data::TableSpec& spec : kOld) {
        dao::Result<dao::TableDef> def = data::createTableDef(spec, {});
        ASSERT_TRUE(def.ok());
        mustDo(defs->append(*def), "append");
    }
    // 13 characters repeated 30 times give 390, far more than any text field declared above could
    // hold.
    const QString longNote = QStringLiteral("A long note. ").repeated(30);
    const QString insertThings =
        QStringLiteral("INSERT INTO [Things] (ID, NAME, WEIGHT, RATIO, QTY, CODE, FLAG, NOTE, OLDONLY) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Nearly every value tests a conversion: a leading space in a name that must shrink, a number
    // followed by a unit, a half that must become an integer, and 12345 for a text field of 3
    // characters.
    mustDo(db->execute(insertThings, {1, QStringLiteral(" Alexander"), QStringLiteral("12.5 kg"), 2.5, 7, 12345, true,
                                      longNote, QStringLiteral("x")}),
           "row 1");
    // "abc" holds no number at all. 3.5 beside the 2.5 of row 1 tells the ways of rounding apart:
    // half to even gives 2 and 4, half up gives 3 and 4, and cutting off gives 2 and 3.
    mustDo(db->execute(insertThings, {2, QStringLiteral("Bo"), QStringLiteral("abc"), 3.5, QVariant(), QVariant(),
                                      false, QVariant(), QVariant()}),
           "row 2");
    // ID 5 leaves a gap after 2, so IDs that are kept can be told from rows numbered afresh. Apart
    // from the ID and the flag the row is all nulls.
    mustDo(db->execute(insertThings,
                       {5, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), false, QVariant(), QVariant()}),
           "row 5");
    for (const char* label : {"one", "two", "three"})
        mustDo(db->execute(QStringLiteral("INSERT INTO [Keep] (LABEL) VALUES (?)"), {QString::fromLatin1(label)}),
               "keep");
    // The counter has passed 3 even though the row is gone; an untouched table keeps that.
    mustDo(db->execute(QStringLiteral("DELETE FROM [Keep] WHERE ID = 3")), "delete");
    mustDo(db->execute(QStringLiteral("INSERT INTO [Gone] (X) VALUES ('gone')")), "gone");
    mustDo(data::writeDatabaseVersion(*db, 280), "version");
    mustDo(db->close(), "close");
}

QList<QVariantList> rows(const QString& path, const QString& table, const QString& connect)
{
    dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(path, false, true, connect);
    if (!db) {
        ADD_FAILURE() << "open " << path.toStdString() << ": " << db.error().description.toStdString();
        return {};
    }
    dao::Result<dao::Recordset> rs =
        db->openRecordset(QStringLiteral("SELECT * FROM [%1] ORDER BY 1").arg(table), dao::RecordsetType::Snapshot);
    if (!rs) {
        ADD_FAILURE() << "read " << table.toStdString() << ": " << rs.error().description.toStdString();
        return {};
    }
    QList<QVariantList> result;
    // The count is tested first, so an empty table gives an empty list without reading a current
    // record.
    for (bool more = rs->recordCount() > 0; more; more = rs->moveNext().ok() && !rs->eof()) {
        QVariantList row;
        for (int i = 0; i < rs->fieldCount(); ++i)
            row.append(rs->get(rs->fieldName(i)));
        result.append(row);
    }
    return result;
}

QStringList tableNames(const QString& path, const QString& connect)
{
    dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(path, false, true, connect);
    if (!db) {
        ADD_FAILURE() << "open " << path.toStdString() << ": " << db.error().description.toStdString();
        return {};
    }
    dao::Result<dao::TableDefs> defs = db->tableDefs();
    if (!defs) {
        ADD_FAILURE() << "tables of " << path.toStdString();
        return {};
    }
    QStringList names;
    for (const dao::TableDef& def : *defs) {
        if (!def.isSystem())
            names.append(def.name());
    }
    return names;
}

// Takes the bytes of a small valid database and overwrites everything from offset 100 on. The
// value depends on the position: for i = 100, 3100 is 0xC1C, XOR with 0xA5 makes 0xCB9, and the
// cast keeps 0xB9. The same bytes come out for the same input, so a failure can be repeated.
void writeWreckedFile(const QString& path)
{
    const QString sound = path + QStringLiteral(".sound");
    {
        dao::Result<dao::Database> db = dao::Engine::instance().createDatabase(sound);
        ASSERT_TRUE(db.ok());
        mustDo(db->execute(QStringLiteral("CREATE TABLE t (a TEXT)")), "table");
        mustDo(db->close(), "close");
    }
    QFile in(sound);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    in.close();
    // The helper file lay beside the target and is removed, so the folder holds only the wrecked
    // file afterwards.
    QFile::remove(sound);
    // The header stays ours; every page after it is noise.
    for (qsizetype i = 100; i < bytes.size(); ++i)
        bytes[i] = char(0xA5 ^ (i * 31));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
}

void writeDamagedFile(const QString& path)
{
    writeOldFile(path);
    {
        dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(path);
        ASSERT_TRUE(db.ok());
        // One transaction for all 2000 inserts; otherwise each would be committed separately,
        // which is much slower.
        mustDo(db->beginTrans(), "begin");
        // 2000 notes of 200 characters are about 400,000 bytes, or nearly 98 pages if a page has
        // 4096 bytes, well over the 20 demanded below.
        const QString note = QStringLiteral("n").repeated(200);
        for (int i = 0; i < 2000; ++i)
            mustDo(db->execute(QStringLiteral("INSERT INTO [Things] (NOTE) VALUES (?)"), {note}), "row");
        mustDo(db->commitTrans(), "commit");
        mustDo(db->close(), "close");
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The SQLite header stores the page size at offset 16, high byte first: 0x10 0x00 gives 4096.
    // The uchar casts keep a byte of 0x80 or more from turning negative.
    const int pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
    const qsizetype pages = bytes.size() / pageSize;
    // The loop below counts back 10 pages from the end; in a very short file it would reach the
    // first page with the header.
    ASSERT_GT(pages, 20);
    // Rows of the last pages written, past each page's header: the tree stays walkable, its cells do not add up.
    for (qsizetype page = pages - 10; page < pages - 2; ++page) {
        // Every seventh byte is replaced, starting 8 bytes into the page. With 4096-byte pages
        // that is 584 bytes in each of eight pages; the last two pages are left alone.
        for (qsizetype i = page * pageSize + 8; i < (page + 1) * pageSize; i += 7)
            bytes[i] = 0x5A;
    }
    // readAll left the position at the end, so without the seek the changed bytes would be
    // appended and the original pages would stay undamaged.
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void RebuildTest::SetUp()
{
    TempHomeTest::SetUp();
    ASSERT_TRUE(m_temp.isValid());
    // qgetenv returns an empty array both for a variable that is unset and for one that is empty,
    // so this flag is needed to restore the right state.
    m_hadTmp = qEnvironmentVariableIsSet("TMPDIR");
    m_previousTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
    // Proves that Qt really follows the new TMPDIR. Both paths are made canonical because a
    // temporary folder may be reached through a symbolic link.
    ASSERT_EQ(QFileInfo(QDir::tempPath()).canonicalFilePath(), QFileInfo(m_temp.path()).canonicalFilePath());
}

void RebuildTest::TearDown()
{
    if (m_hadTmp)
        qputenv("TMPDIR", m_previousTmp);
    else
        qunsetenv("TMPDIR");
    TempHomeTest::TearDown();
}

QStringList RebuildTest::tempEntries() const
{
    // Hidden and system entries are included, or a leftover whose name starts with a dot would go
    // unnoticed.
    return QDir(m_temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace rebuildtest
