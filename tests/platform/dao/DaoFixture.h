/*
 * Gives database tests a home directory for their files, macros that check results, and builders
 * for common fields, indexes and tables. DaoTest creates or opens a file by its bare name, and the
 * free functions add tables and rows to the Database it returns. TwoTableFileTest goes further: it
 * fills a file, asks SQLite where a table begins and writes over those bytes with QFile. Its
 * methods hold a Database just for the length of a call, so the raw write happens while the
 * fixture has none open.
 */
#pragma once

#include "platform/dao/Dao.h"
#include "support/TempHome.h"

#include <QFile>
#include <gtest/gtest.h>

namespace daotest {

// Fails the test with the error's number and text when a Status or Result is not ok.
#define DAO_ASSERT_OK(expr)                                                                                            \
    do {                                                                                                               \
        const auto& daoResult_ = (expr);                                                                               \
        ASSERT_TRUE(daoResult_.ok()) << #expr << ": " << daoResult_.error().number << " "                              \
                                     << daoResult_.error().description.toStdString();                                  \
    } while (false)

// The expression is evaluated once, and the const reference keeps a returned temporary alive to
// the end of the block. The error is read after a failure has been confirmed. A wrong number fails
// the test but lets it go on, unlike the macro above.
#define DAO_EXPECT_ERROR(expr, errorNumber)                                                                            \
    do {                                                                                                               \
        const auto& daoResult_ = (expr);                                                                               \
        EXPECT_FALSE(daoResult_.ok()) << #expr;                                                                        \
        if (!daoResult_.ok()) {                                                                                        \
            EXPECT_EQ(daoResult_.error().number, errorNumber)                                                          \
                << #expr << ": " << daoResult_.error().description.toStdString();                                      \
        }                                                                                                              \
    } while (false)

// A file that cannot be opened gives empty bytes, so to the caller it looks the same as an empty
// file.
inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A fresh app home per test, with helpers to make database files in it.
class DaoTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The engine is one instance shared by the tests, so the timeout is set before each of
        // them, whatever an earlier one left there.
        dao::Engine::instance().setBusyTimeout(3000);
    }

    QString path(const QString& name) const { return homeFile(name); }

    // A function that returns a value cannot use the ASSERT macros, so a failure is recorded and
    // the caller goes on with a default Database.
    dao::Database create(const QString& name, const QString& locale = {})
    {
        dao::Result<dao::Database> db = dao::Engine::instance().createDatabase(path(name), locale);
        EXPECT_TRUE(db.ok()) << (db.ok() ? "" : db.error().description.toStdString());
        return db.ok() ? std::move(db).value() : dao::Database();
    }

    // Failure is handled as in create(): the test is marked as failed and gets a default Database.
    dao::Database open(const QString& name, const dao::OpenOptions& options = {})
    {
        dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(path(name), options);
        EXPECT_TRUE(db.ok()) << (db.ok() ? "" : db.error().description.toStdString());
        return db.ok() ? std::move(db).value() : dao::Database();
    }
};

// A field as the schema's field adders make them.
inline dao::Field textField(const QString& name, int size)
{
    dao::Field f(name, dao::DataType::Text, size);
    f.setAllowZeroLength(true);
    return f;
}

inline dao::Field counterField(const QString& name)
{
    dao::Field f(name, dao::DataType::Long);
    // A counter has no data type of its own; this attribute turns a Long into one.
    f.setAttributes(dao::FieldAttr::AutoIncrField);
    return f;
}

inline dao::Field numberField(const QString& name, dao::DataType type)
{
    dao::Field f(name, type);
    f.setDefaultValue(QStringLiteral("0"));
    return f;
}

inline dao::Index primaryKey(const QString& field)
{
    dao::Index index(QStringLiteral("PrimaryKey"));
    index.setPrimary(true);
    index.setUnique(true);
    index.setRequired(true);
    EXPECT_TRUE(index.appendField(field).ok());
    return index;
}

// ID counter, NAME Text(20), AMOUNT Double with default 0, primary key on ID.
inline dao::TableDef simpleTable(const QString& name)
{
    // The three fields take positions 0 to 2 in this order, so a field added to the table later
    // comes at 3.
    dao::TableDef def(name);
    EXPECT_TRUE(def.appendField(counterField(QStringLiteral("ID"))).ok());
    EXPECT_TRUE(def.appendField(textField(QStringLiteral("NAME"), 20)).ok());
    EXPECT_TRUE(def.appendField(numberField(QStringLiteral("AMOUNT"), dao::DataType::Double)).ok());
    EXPECT_TRUE(def.appendIndex(primaryKey(QStringLiteral("ID"))).ok());
    return def;
}

// Uses a collection made for this call, so a test that holds another one refreshes it before
// looking there. A failed ASSERT ends this function and not the test that called it.
inline void appendTable(dao::Database& db, const dao::TableDef& def)
{
    dao::Result<dao::TableDefs> defs = db.tableDefs();
    ASSERT_TRUE(defs.ok());
    const dao::Status s = defs->append(def);
    ASSERT_TRUE(s.ok()) << s.error().description.toStdString();
}

// A file of two tables, Kept and Broken, of 300 rows and a few pages each, and ways to overwrite its pages as a disk
// fault would.
class TwoTableFileTest : public DaoTest
{
protected:
    // Has to match the page size of the files made here, because page offsets are worked out from
    // it.
    static constexpr int kPageSize = 4096;

    void makeKeptAndBroken(const QString& name)
    {
        dao::Database db = create(name);
        appendTable(db, simpleTable("Kept"));
        appendTable(db, simpleTable("Broken"));
        // One transaction for the 600 inserts avoids a commit, and the disk write that goes with
        // it, after each row.
        DAO_ASSERT_OK(db.beginTrans());
        // The inserts alternate between the tables, so both grow together and take their pages by
        // turns.
        for (int i = 0; i < 300; ++i) {
            DAO_ASSERT_OK(db.execute("INSERT INTO Kept (NAME) VALUES (?)", {QString("kept %1").arg(i)}));
            DAO_ASSERT_OK(db.execute("INSERT INTO Broken (NAME) VALUES (?)", {QString("broken %1").arg(i)}));
        }
        DAO_ASSERT_OK(db.commitTrans());
    }

    // The first page comes from SQLite's own schema table. Pages count from 1, which leaves 0 free
    // to report that the query failed.
    int rootPage(const QString& name, const QString& table)
    {
        dao::Database db = open(name);
        dao::Result<dao::Recordset> rs = db.openRecordset("SELECT rootpage FROM sqlite_schema WHERE name = ?",
                                                          dao::RecordsetType::Snapshot, {table});
        return rs.ok() ? rs->get("rootpage").toInt() : 0;
    }

    void overwrite(const QString& name, qint64 offset, const QByteArray& bytes)
    {
        QFile f(path(name));
        // ReadWrite keeps the existing content; WriteOnly by itself would cut the file to nothing
        // before the write.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(offset));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // The table's first page overwritten whole.
    void overwriteRootPage(const QString& name, const QString& table)
    {
        const int root = rootPage(name, table);
        // Page 1 holds the file header and the schema, so overwriting it would hit both tables at
        // once. The check also stops the 0 that rootPage gives on failure.
        ASSERT_GT(root, 1);
        // Page numbers start at 1, so page 5 begins at 4 * 4096 = 16384. The cast comes before the
        // multiplication, so a large offset is not computed as int.
        overwrite(name, qint64(root - 1) * kPageSize, QByteArray(kPageSize, '\xee'));
    }
};

// Adds a row through a recordset; returns the new row's counter.
inline int addRow(dao::Database& db, const QString& table, const QVariantMap& values)
{
    dao::Result<dao::Recordset> rs = db.openRecordset(table);
    EXPECT_TRUE(rs.ok());
    if (!rs.ok())
        return -1;
    EXPECT_TRUE(rs->addNew().ok());
    // A QVariantMap is walked in key order, so fields are set by name order and not in the order
    // the caller wrote them.
    for (auto it = values.begin(); it != values.end(); ++it) {
        const dao::Status s = rs->setValue(it.key(), it.value());
        EXPECT_TRUE(s.ok()) << it.key().toStdString() << ": " << (s.ok() ? "" : s.error().description.toStdString());
    }
    const dao::Status s = rs->update();
    EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error().description.toStdString());
    // After update() the recordset is not placed on the new row, so the bookmark leads there
    // before the ID is read. The -1 for failure cannot be taken for a counter, which starts at 1
    // in a new table.
    if (!s.ok() || !rs->setBookmark(rs->lastModified()).ok())
        return -1;
    return rs->get(QStringLiteral("ID")).toInt();
}

} // namespace daotest
