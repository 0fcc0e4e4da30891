/*
 * Tests of how values change on their way into a table and back, by the type of the field. The
 * fixture makes a new database for each test with table V, which has a field for each type under
 * test. roundTrip sends a value through a recordset, while rawValue and plain SQL get at what is
 * stored and at the checks that hold without the recordset. Text is converted by the default
 * QLocale, which is shared by the whole process, so the tests that change it rely on TearDown to
 * set it back.
 */
#include "DaoFixture.h"

#include <QDateTime>
#include <QLocale>
#include <cfloat>

using namespace daotest;
using dao::DataType;

namespace {

class ValueConversion : public DaoTest
{
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        db = create("A.MDB");
        dao::TableDef def(QStringLiteral("V"));
        // ASSERT_TRUE leaves only this lambda, so after a refused field the set-up goes on with
        // the next one.
        const auto add = [&def](dao::Field f) { ASSERT_TRUE(def.appendField(std::move(f)).ok()); };
        add(counterField("ID"));
        add(dao::Field("Flag", DataType::Boolean));
        add(dao::Field("Small", DataType::Byte));
        add(dao::Field("Count", DataType::Integer));
        add(dao::Field("Total", DataType::Long));
        add(dao::Field("Price", DataType::Currency));
        add(dao::Field("Ratio", DataType::Single));
        add(dao::Field("Amount", DataType::Double));
        add(dao::Field("When", DataType::Date));
        add(textField("Name", 20));
        add(dao::Field("Code", DataType::Text, 5)); // refuses the zero-length text
        add(dao::Field("Notes", DataType::Memo));
        appendTable(db, def);
    }

    void TearDown() override
    {
        // Put back even after a failed test, or the next one would read "12.5" and "3/5/2004" by
        // German or British rules.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        DaoTest::TearDown();
    }

    // Writes one value into a new row and reads it back; the error number when the write or the update fails.
    std::pair<int, QVariant> roundTrip(const QString& field, const QVariant& value)
    {
        // A value can be refused in setValue or only in update, and either way its error number
        // comes back. The number -1 stands for a failure of the steps around the write, so that it
        // is not taken for a refusal.
        dao::Result<dao::Recordset> rs = db.openRecordset("V");
        if (!rs.ok() || !rs->addNew().ok())
            return {-1, {}};
        if (dao::Status s = rs->setValue(field, value); !s)
            return {s.number(), {}};
        if (dao::Status s = rs->update(); !s)
            return {s.number(), {}};
        // The new row is not taken to be the current one after update, so the read first moves to
        // it by its bookmark.
        if (!rs->setBookmark(rs->lastModified()).ok())
            return {-1, {}};
        return {0, rs->get(field)};
    }

    QVariant rawValue(const QString& sql)
    {
        dao::Result<dao::Recordset> rs = db.openRecordset(sql, dao::RecordsetType::Snapshot);
        // A failed query gives an empty QVariant, so callers compare with a real value to notice
        // it.
        return rs.ok() ? rs->value(0).valueOr({}) : QVariant();
    }

    dao::Database db;
};

// Dates count in days from 30 December 1899: 38051.5 is noon on 5 March 2004, and a time without a
// date lands on that first day. The year 10000 is out of range.
TEST_F(ValueConversion, WritesConvertByTheFieldsType)
{
    const QString twenty(20, QLatin1Char('x'));
    QString emoji;
    // Each of these is two UTF-16 units, so the text has 40 units but only the 20 characters the
    // field allows.
    for (int i = 0; i < 20; ++i)
        emoji += QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case
    {
        const char* field;
        QVariant in;
        int error;
        QVariant out;
    };
    // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Price keeps four decimals
    // by the same rule, so 1.00005 becomes 1.0 and 1.00015 becomes 1.0002. True is -1 in a number
    // field and "True" in a text. 2147483648 is one more than a signed 32-bit number holds, and
    // 1e39 is beyond a float. An empty value turns into false in Flag but stays empty in Notes.
    const Case cases[] = {
        {"Name", twenty, 0, twenty},
        {"Name", twenty + "x", dao::Err::FieldTooSmall, {}},
        {"Name", "", 0, QString("")},
        {"Name", emoji, 0, emoji}, // characters, not UTF-16 units, count
        {"Name", 12.5, 0, QString("12.5")},
        {"Name", true, 0, QString("True")},
        {"Code", "", dao::Err::ZeroLength, {}},
        {"Small", 300, dao::Err::ValueOutOfRange, {}},
        {"Small", -1, dao::Err::ValueOutOfRange, {}},
        {"Small", 2.5, 0, 2},
        {"Small", 3.5, 0, 4},
        {"Small", "12", 0, 12},
        {"Small", "abc", dao::Err::TypeMismatch, {}},
        {"Count", 40000, dao::Err::ValueOutOfRange, {}},
        {"Count", "1,234", 0, 1234},
        {"Count", "", dao::Err::TypeMismatch, {}},
        {"Total", qint64(2147483648LL), dao::Err::ValueOutOfRange, {}},
        {"Total", true, 0, -1},
        {"Price", 1.00005, 0, 1.0},
        {"Price", 1.00015, 0, 1.0002},
        {"Price", "2.5", 0, 2.5},
        {"Ratio", 1e39, dao::Err::ValueOutOfRange, {}},
        {"Ratio", 0.1, 0, QVariant(0.1f)},
        {"Amount", "12.5", 0, 12.5},
        {"Amount", "12.5 kg", dao::Err::TypeMismatch, {}},
        {"Flag", QVariant(), 0, false},
        {"Flag", "Yes", 0, true},
        {"Flag", 5, 0, true},
        {"Flag", 0, 0, false},
        {"Flag", "maybe", dao::Err::TypeMismatch, {}},
        {"When", QDate(2004, 3, 5), 0, QDateTime(QDate(2004, 3, 5), QTime(0, 0), Qt::UTC)},
        {"When", QTime(14, 30), 0, QDateTime(QDate(1899, 12, 30), QTime(14, 30), Qt::UTC)},
        {"When", "3/5/2004 14:30", 0, QDateTime(QDate(2004, 3, 5), QTime(14, 30), Qt::UTC)},
        {"When", 38051.5, 0, QDateTime(QDate(2004, 3, 5), QTime(12, 0), Qt::UTC)},
        {"When", "not a date", dao::Err::TypeMismatch, {}},
        {"When", QDateTime(QDate(10000, 1, 1), QTime(0, 0)), dao::Err::ValueOutOfRange, {}},
        {"Notes", QString(5000, QLatin1Char('m')), 0, QString(5000, QLatin1Char('m'))},
        {"Notes", QVariant(), 0, QVariant()},
    };
    for (const Case& c : cases) {
        const auto [error, out] = roundTrip(c.field, c.in);
        // Cut to 30 characters, so that the 5000-character note does not flood the output.
        EXPECT_EQ(error, c.error) << c.field << " <- " << c.in.toString().left(30).toStdString();
        if (error == 0 && c.error == 0) {
            EXPECT_EQ(out, c.out) << c.field << " <- " << c.in.toString().left(30).toStdString() << " gave "
                                  << out.toString().toStdString();
            // QVariant finds an int 2 equal to a double 2.0, so the type is compared on its own.
            EXPECT_EQ(out.metaType(), c.out.metaType()) << c.field;
        }
    }
}

// A name holding "%1" or "%2" reaches the engine's checks as it is written.
TEST_F(ValueConversion, NamesHoldingPercentSignsKeepTheirChecks)
{
    // QString::arg would take "%1" in a name for a place to fill, which would spoil a check or
    // message built that way.
    dao::TableDef def(QStringLiteral("P"));
    ASSERT_TRUE(def.appendField(textField("Size%2", 5)).ok());
    ASSERT_TRUE(def.appendField(dao::Field("Byte%1", DataType::Byte)).ok());
    appendTable(db, def);
    // Both values are at or under the limit: four characters of five, and 255 as the highest Byte.
    // The two statements below go past it with eight characters and with 256.
    DAO_ASSERT_OK(db.execute("INSERT INTO P (\"Size%2\", \"Byte%1\") VALUES ('fits', 255)"));
    dao::Status s = db.execute("INSERT INTO P (\"Size%2\") VALUES ('too long')");
    EXPECT_EQ(s.number(), dao::Err::FieldTooSmall);
    EXPECT_TRUE(!s.ok() && s.error().description.contains("Size%2"));
    s = db.execute("INSERT INTO P (\"Byte%1\") VALUES (256)");
    EXPECT_EQ(s.number(), dao::Err::ValueOutOfRange);
    EXPECT_TRUE(!s.ok() && s.error().description.contains("Byte%1"));
}

// A zero character ends a text for every reader of the file: such a text is refused whole, never kept cut.
TEST_F(ValueConversion, ATextHoldingAZeroCharacterIsRefused)
{
    const QString withZero = QStringLiteral("PIN 12") + QChar(0) + QStringLiteral("34 and the rest");
    for (const char* field : {"Name", "Notes"}) {
        const auto [error, out] = roundTrip(field, withZero);
        EXPECT_EQ(error, dao::Err::FieldTooSmall) << field << " gave " << out.toString().toStdString();
    }
    // V has no rows here, so the UPDATE would change nothing; it is refused for its parameter
    // alone.
    for (const char* sql : {"INSERT INTO V (Notes) VALUES (?)", "UPDATE V SET Notes = ?"}) {
        const dao::Status s = db.execute(sql, {withZero});
        EXPECT_EQ(s.number(), dao::Err::FieldTooSmall) << sql;
        EXPECT_TRUE(!s.ok() && s.error().description.contains("zero character")) << sql;
    }
    // Even a search for such a text is refused, rather than run with the part before the zero.
    auto rows = db.openRecordset("SELECT Notes FROM V WHERE Notes = ?", dao::RecordsetType::Snapshot, {withZero});
    EXPECT_EQ(rows.number(), dao::Err::FieldTooSmall);
    EXPECT_EQ(rawValue("SELECT COUNT(*) FROM V"), QVariant(0)) << "nothing stored, whole or cut";
}

TEST_F(ValueConversion, TextReadsByTheCurrentLocale)
{
    // Changed after the database was opened: the locale counts at the time of each conversion.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(roundTrip("Amount", "12,5").second, QVariant(12.5));
    EXPECT_EQ(roundTrip("Name", 12.5).second, QVariant(QString("12,5")));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // The day comes first here, so this is 5 March; by the American rules of the other tests it
    // would be 3 May.
    EXPECT_EQ(roundTrip("When", "05/03/2004").second, QVariant(QDateTime(QDate(2004, 3, 5), QTime(0, 0), Qt::UTC)));
}

TEST_F(ValueConversion, StoredFormsAndRawSqlChecks)
{
    // The time is given without a zone, and its clock reading is stored as it stands, with no
    // shift to UTC.
    ASSERT_EQ(roundTrip("When", QDateTime(QDate(2004, 3, 5), QTime(9, 7, 3))).first, 0);
    ASSERT_EQ(roundTrip("Flag", true).first, 0);
    // Expressions read as stored.
    EXPECT_EQ(rawValue("SELECT \"When\" || '' FROM V WHERE \"When\" IS NOT NULL"), QVariant("2004-03-05 09:07:03"));
    // True is stored as -1, which is why the plain 1 for Flag is refused below.
    EXPECT_EQ(rawValue("SELECT Flag + 0 FROM V WHERE Flag <> 0"), QVariant(-1));

    // The same rules hold for SQL written by hand, through the table's named checks.
    struct Case
    {
        const char* sql;
        int error;
    };
    const Case cases[] = {
        {"INSERT INTO V (Name) VALUES ('123456789012345678901')", dao::Err::FieldTooSmall},
        {"INSERT INTO V (Code) VALUES ('')", dao::Err::ZeroLength},
        {"INSERT INTO V (Small) VALUES (300)", dao::Err::ValueOutOfRange},
        {"INSERT INTO V (Flag) VALUES (1)", dao::Err::ValueOutOfRange},
        {"INSERT INTO V (Total) VALUES ('abc')", dao::Err::TypeMismatch},
        {"INSERT INTO V (\"When\") VALUES ('5 March 2004')", dao::Err::TypeMismatch},
        {"INSERT INTO V (Flag) VALUES (NULL)", 0},
    };
    for (const Case& c : cases) {
        const dao::Status s = db.execute(c.sql);
        EXPECT_EQ(s.number(), c.error) << c.sql;
        if (!s.ok()) { // the description names the field
            // Every statement here starts with "INSERT INTO V (", 15 characters long. Three
            // characters from offset 16 give "ame" for Name, and "Whe" for the quoted "When",
            // whose quote takes the place before. A new case must keep that beginning.
            EXPECT_TRUE(s.error().description.contains(QString::fromLatin1(c.sql).mid(16, 3), Qt::CaseInsensitive))
                << s.error().description.toStdString();
        }
    }
    // The NULL was accepted above, yet no row holds one: Flag turns it into a value.
    EXPECT_EQ(rawValue("SELECT COUNT(*) FROM V WHERE Flag IS NULL"), QVariant(0));
}

TEST_F(ValueConversion, UniqueTextIgnoresLetterCase)
{
    dao::TableDef def = simpleTable("SUBJECTS");
    dao::Index idx(QStringLiteral("SUBJECT"));
    idx.setUnique(true);
    ASSERT_TRUE(idx.appendField("NAME").ok());
    ASSERT_TRUE(def.appendIndex(idx).ok());
    appendTable(db, def);
    EXPECT_GT(addRow(db, "SUBJECTS", {{"NAME", "Birthday"}}), 0);
    dao::Result<dao::Recordset> rs = db.openRecordset("SUBJECTS");
    DAO_ASSERT_OK(rs);
    DAO_ASSERT_OK(rs->addNew());
    DAO_ASSERT_OK(rs->setValue("NAME", "BIRTHDAY"));
    // The clash shows only when the row is saved; setValue accepts the text.
    DAO_EXPECT_ERROR(rs->update(), dao::Err::DuplicateKey);
    // Comparisons and sorting ignore case as well.
    EXPECT_EQ(rawValue("SELECT COUNT(*) FROM SUBJECTS WHERE NAME = 'birthday'"), QVariant(1));
}

} // namespace
