/*
 * Checks the SQL functions that registerJetFunctions adds to a SQLite connection, by running
 * statements in an in-memory database and comparing results as text. The evaluate helper does the
 * work: it prepares one statement, binds its parameters, takes a single step and turns the first
 * column, a missing row or an error into a string. Each fixture test starts with a fresh
 * connection on which the functions have just been registered. Because one row is read, queries
 * over several rows gather them with group_concat.
 */
#include "platform/dao/JetFunctions.h"

#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

// Frees the connection when its Connection goes. SQLite will not close a connection that still has
// open statements, which is why evaluate finalizes its own on each return.
struct Closer
{
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

// SQLite can hand back a handle even when opening fails, and that handle must be closed too, so it
// is wrapped without a look at the result.
Connection openMemory()
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    return Connection(db);
}

// The result of one statement's first column: its text, "NULL", or "error: <message>".
std::string evaluate(sqlite3* db, const std::string& sql, const std::vector<std::string>& parameters = {})
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        return "error: " + std::string(sqlite3_errmsg(db));
    }
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        sqlite3_bind_text(raw, static_cast<int>(i) + 1, parameters[i].c_str(), -1, SQLITE_TRANSIENT);
    }
    const int step = sqlite3_step(raw);
    if (step == SQLITE_DONE) {
        return "no row";
    }
    if (step != SQLITE_ROW) {
        return "error: " + std::string(sqlite3_errmsg(db));
    }
    // Has to come before the text is read: for NULL the text pointer is null, and no std::string
    // can be made from it.
    if (sqlite3_column_type(raw, 0) == SQLITE_NULL) {
        return "NULL";
    }
    // Numbers arrive in SQLite's text form, which shows their type: VAL(7) is a real and reads
    // 7.0, YEAR is an integer and reads 2005.
    return reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
}

class JetFunctions : public ::testing::Test
{
protected:
    // Registration belongs to one connection, so it is repeated for each test; a failure here
    // keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(dao::registerJetFunctions(m_db.get())); }
    std::string eval(const std::string& expression) { return evaluate(m_db.get(), "SELECT " + expression); }
    sqlite3* db() { return m_db.get(); }

private:
    Connection m_db = openMemory();
};

TEST_F(JetFunctions, ExpressionTable)
{
    struct Case
    {
        const char* expression;
        const char* expected;
    };
    // A text that is no valid date gives NULL, an argument of the wrong kind an error. DATESERIAL
    // carries over: month 13, day 0 of 2005 is the day before 1 January 2006, so 2005-12-31.
    // DATEADD clips instead: a month after 31 January is 28 February. DATEDIFF counts boundaries
    // crossed, so 23:00 to 01:00 is one day. WEEKDAY numbers from Sunday unless told otherwise:
    // Sunday 2005-01-02 is 1, but 7 when the week starts on day 2, Monday.
    const Case cases[] = {
        {"VAL('12.5 kg')", "12.5"},
        {"VAL('abc')", "0.0"},
        {"VAL(' 1 2')", "12.0"},
        {"VAL('&H1F')", "31.0"},
        {"VAL(7)", "7.0"},
        {"VAL(NULL)", "NULL"},
        {"YEAR('2005-03-12 10:20:30')", "2005"},
        {"MONTH('2005-03-12 10:20:30')", "3"},
        {"DAY('2005-03-12 10:20:30')", "12"},
        {"HOUR('2005-03-12 10:20:30')", "10"},
        {"MINUTE('2005-03-12 10:20:30')", "20"},
        {"SECOND('2005-03-12 10:20:30')", "30"},
        {"DAY('2005-03-12')", "12"},
        {"HOUR('1899-12-30 14:45:00')", "14"},
        {"DAY(NULL)", "NULL"},
        {"DAY('12/03/2005')", "NULL"},
        {"DAY('2005-02-30')", "NULL"},
        {"MONTH('2005-13-01')", "NULL"},
        {"YEAR('0099-01-01')", "NULL"},
        {"DAY('2005-03-12 24:00:00')", "NULL"},
        {"MONTH('2005-03-12 10:20')", "NULL"},
        {"WEEKDAY('2005-01-02 00:00:00')", "1"},
        {"WEEKDAY('2005-01-01')", "7"},
        {"WEEKDAY('2005-01-02', 2)", "7"},
        {"WEEKDAY('2005-01-02', 9)", "error: Invalid procedure call or argument"},
        {"DATESERIAL(2005, 3, 12)", "2005-03-12 00:00:00"},
        {"DATESERIAL(2005, 2, 29)", "2005-03-01 00:00:00"},
        {"DATESERIAL(2005, 13, 0)", "2005-12-31 00:00:00"},
        {"DATESERIAL(5, 1, 1)", "2005-01-01 00:00:00"},
        {"DATESERIAL(2005.0, '3', 2.5)", "2005-03-02 00:00:00"},
        {"DATESERIAL(2005, MONTH('1996-02-29 00:00:00'), DAY('1996-02-29 00:00:00'))", "2005-03-01 00:00:00"},
        {"DATESERIAL(NULL, 1, 1)", "NULL"},
        {"DATESERIAL(10000, 1, 1)", "NULL"},
        {"DATESERIAL(9999, 12, 31)", "9999-12-31 00:00:00"},
        {"DATESERIAL(2004, 2, 29)", "2004-02-29 00:00:00"},
        {"DATESERIAL(2005, 3, 12.5)", "2005-03-12 00:00:00"},
        {"DATESERIAL(4294967296, 1, 1)", "error: Data type mismatch in criteria expression."},
        {"DATESERIAL('x', 1, 1)", "error: Data type mismatch in criteria expression."},
        {"DATEADD('m', 1, '2005-01-31 08:00:00')", "2005-02-28 08:00:00"},
        {"DATEADD('d', -1, '2005-03-01')", "2005-02-28 00:00:00"},
        {"DATEADD('yyyy', 1, '2004-02-29')", "2005-02-28 00:00:00"},
        {"DATEADD('m', 1, NULL)", "NULL"},
        {"DATEADD('yyyy', 1e300, '2004-02-29')", "NULL"},
        {"DATEADD('fortnight', 1, '2005-01-01')", "error: Invalid procedure call or argument"},
        {"DATEDIFF('d', '2005-01-01 23:00:00', '2005-01-02 01:00:00')", "1"},
        {"DATEDIFF('m', '2005-01-31', '2004-12-01')", "-1"},
        {"DATEDIFF('ww', '2005-01-02', '2005-01-03', 2)", "1"},
        {"DATEDIFF('d', NULL, '2005-01-01')", "NULL"},
        {"DATEDIFF('x', '2005-01-01', '2005-01-01')", "error: Invalid procedure call or argument"},
        {"JETLIKE('Smith', 's*')", "1"},
        {"JETLIKE('Smith', '*x*')", "0"},
        {"JETLIKE('Flat 12', 'flat ##')", "1"},
        {"JETLIKE('B', '[a-c]')", "1"},
        {"JETLIKE('100%', '*%')", "1"},
        {"JETLIKE('a_c', 'a_c')", "1"},
        {"JETLIKE('abc', 'a_c')", "0"},
        {"JETLIKE(NULL, '*')", "NULL"},
        {"JETLIKE('a', NULL)", "NULL"},
        {"JETLIKE('a', '[a')", "error: Invalid pattern string"},
        {"UCASE('élan vital')", "ÉLAN VITAL"},
        {"LCASE('ÉLAN')", "élan"},
        {"UCASE(NULL)", "NULL"},
        {"FOLD('MÜLLER') = FOLD('müller')", "1"},
        {"instr(FOLD('ŠKODA Octavia'), FOLD('škoda')) > 0", "1"},
        {"FOLD('山田')", "山田"},
        {"FOLD(NULL)", "NULL"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
    }
}

TEST_F(JetFunctions, QueriesUseThemWithBoundDates)
{
    ASSERT_EQ(evaluate(db(), "CREATE TABLE EVENTS (ID INTEGER PRIMARY KEY, DATE TEXT, SUBJECT TEXT COLLATE NOCASE, "
                             "SORTNUM TEXT) STRICT"),
              "no row");
    ASSERT_EQ(evaluate(db(), "INSERT INTO EVENTS (DATE, SUBJECT, SORTNUM) VALUES "
                             "('1996-02-29 00:00:00', 'ANNIVERSARY', '10'), "
                             "('1990-03-12 00:00:00', 'Birthday', '9'), "
                             "('1990-03-20 00:00:00', 'Dentist', '9.5 a'), "
                             "('2005-04-02 00:00:00', 'ANNIVERSARY', NULL)"),
              "no row");

    // The anniversaries that fall in March 2005: a 29 February lands on 1 March.
    const std::string march = "SELECT group_concat(SUBJECT || '@' || DAY(DATE), ',') FROM (SELECT * FROM EVENTS "
                              "WHERE DATE < ?1 AND DATESERIAL(2005, MONTH(DATE), DAY(DATE)) BETWEEN ?1 AND ?2 "
                              "AND SUBJECT IN ('ANNIVERSARY', 'BIRTHDAY') ORDER BY DAY(DATESERIAL(2005, MONTH(DATE), "
                              "DAY(DATE))))";
    // Row 1 moves to 2005-03-01 and is in range, though DAY(DATE) still prints 29. Row 2 matches
    // 'BIRTHDAY' because the column's NOCASE collation applies to IN. Dentist has the wrong
    // subject, and the April row is not before ?1.
    EXPECT_EQ(evaluate(db(), march, {"2005-03-01 00:00:00", "2005-03-31 00:00:00"}), "ANNIVERSARY@29,Birthday@12");

    // Sorting by the leading number of a text: 9, 9.5, 10, with NULL first.
    EXPECT_EQ(evaluate(db(), "SELECT group_concat(ID, ',') FROM (SELECT ID FROM EVENTS ORDER BY VAL(SORTNUM))"),
              "4,2,3,1");

    // A user's search pattern as a bound parameter.
    EXPECT_EQ(evaluate(db(), "SELECT group_concat(SUBJECT, ',') FROM EVENTS WHERE JETLIKE(SUBJECT, ?)", {"*i[rs]*"}),
              "Birthday,Dentist");
}

// TIMEORDER stands in for the SQL expression the appointment lists were sorted by: for every kind of stored value
// it gives the same value of the same type.
TEST_F(JetFunctions, TimeOrderEqualsTheExpressionItReplaces)
{
    ASSERT_EQ(evaluate(db(), "CREATE TABLE T (V)"), "no row");
    ASSERT_EQ(evaluate(db(),
                       "INSERT INTO T VALUES (NULL), (''), ('   '), ('All Day'), ('08:00 AM'), ('08:00 am'), "
                       "('8:5 PM'), ('12:00 AM'), ('12:30 pm'), ('12:30'), ('00:15'), ('14:30'), ('14:30 am'), "
                       "('23:59 PM'), ('  09:45 pm  '), ('9:45pm'), ('9:45 P M'), (':30'), ('1:'), ('1::2'), "
                       "('7: 15'), ('7:-15'), ('7:+15'), ('7:1e5'), ('7:15.9 pm'), ('x7:15'), ('-7:15'), "
                       "(' 7:15'), ('\t7:15'), ('7:15 ÄM'), ('7:15 pM'), ('7:15 Pm '), ('99999999999999999999:00'), "
                       "('1:9223372036854775807'), ('13:99999999999999999999 pm'), ('1:-9223372036854775808'), "
                       "('007:007'), ('山田 9:00'), ('9:00 山田'), ('９:００'), (12), (12.5), (-3), "
                       "(x'373a3135'), (CAST('7:15 p' || char(0) || 'x' AS TEXT)), "
                       "(CAST('7:15 pm' || char(0) || 'x' AS TEXT))"),
              "no row");
    const std::string t = "LOWER(TRIM(IFNULL(V,'')))";
    // Minutes since midnight, or -1 without a leading digit and a colon after it. '8:5 PM' gives
    // (8 + 12) * 60 + 5 = 1205; '14:30 am' gives (14 % 12) * 60 + 30 = 150; '12:30' with no suffix
    // counts as afternoon, 750.
    const std::string expression = "(CASE WHEN INSTR(" + t + ",':')>1 AND " + t + " GLOB '[0-9]*' THEN (CAST(" + t +
                                   " AS INTEGER)%12 + CASE WHEN " + t + " LIKE '%pm' OR (" + t +
                                   " NOT LIKE '%am' AND CAST(" + t + " AS INTEGER)>=12) THEN 12 ELSE 0 END)*60 + " +
                                   "CAST(SUBSTR(" + t + ",INSTR(" + t + ",':')+1) AS INTEGER) ELSE -1 END)";
    // The next check passes when no row differs, which an empty table would do too, so the number
    // of rows is fixed first.
    EXPECT_EQ(evaluate(db(), "SELECT count(*) FROM T"), "46");
    // IS NOT compares NULL like any value, and typeof tells 480 from 480.0. A failure lists the
    // stored values that differ.
    EXPECT_EQ(evaluate(db(), "SELECT ifnull(group_concat(quote(V), ' | '), 'none') FROM T WHERE TIMEORDER(V) IS NOT " +
                                 expression + " OR typeof(TIMEORDER(V)) <> typeof(" + expression + ")"),
              "none");
    // The values themselves, so that the comparison above is not one of two equal mistakes.
    EXPECT_EQ(evaluate(db(), "SELECT group_concat(TIMEORDER(V), ',') FROM T WHERE rowid <= 14"),
              "-1,-1,-1,-1,480,480,1205,0,750,750,15,870,150,1439");
}

TEST_F(JetFunctions, DeterministicFunctionsServeInIndexes)
{
    ASSERT_EQ(evaluate(db(), "CREATE TABLE T (DATE TEXT, NUM TEXT)"), "no row");
    // SQLite accepts a function in an index only if it was registered as deterministic; otherwise
    // this statement fails and returns an error text.
    EXPECT_EQ(evaluate(db(), "CREATE INDEX byMonth ON T (MONTH(DATE), VAL(NUM), UCASE(NUM))"), "no row");
}

TEST(JetFunctionsRegistration, RefusesNoConnection)
{
    // No fixture here, as its SetUp needs a successful registration; a null connection is answered
    // with false.
    EXPECT_FALSE(dao::registerJetFunctions(nullptr));
}

} // namespace
