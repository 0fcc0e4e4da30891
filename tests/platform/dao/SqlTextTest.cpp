/*
 * Tests of the helpers that judge SQL by its text alone, with no database open. Each table of
 * cases goes row by row through one helper, and a failing row prints its SQL. Semicolons and
 * keywords inside quotes, brackets or comments are skipped when counting statements or judging a
 * select, but the schema check also takes a bracketed word. The last test keeps one StatementKinds
 * object through all its rounds, so that repeated questions meet answers given before.
 */
#include "platform/dao/SqlText.h"

#include <gtest/gtest.h>

namespace {

using namespace dao::detail;

TEST(SqlText, TableNamesAndStatements)
{
    EXPECT_EQ(tableNameOf("Contacts"), QStringLiteral("Contacts"));
    EXPECT_EQ(tableNameOf(" [Database Info] "), QStringLiteral("Database Info"));
    // Inside double quotes a doubled quote stands for one, so "a""b" names the table a"b.
    EXPECT_EQ(tableNameOf("\"a\"\"b\""), QStringLiteral("a\"b"));
    // A whole statement, or two names with a semicolon between them, yields no name at all.
    EXPECT_FALSE(tableNameOf("select * from [Contacts]"));
    EXPECT_FALSE(tableNameOf("WITH x AS (SELECT 1) SELECT * FROM x"));
    EXPECT_FALSE(tableNameOf("[a];[b]"));

    struct Case
    {
        const char* sql;
        bool several;
    };
    // A semicolon counts only when another statement follows it; trailing blanks and comments are
    // no statement.
    const Case cases[] = {
        {"SELECT 1", false},
        {"SELECT 1;", false},
        {"SELECT 1; -- done", false},
        {"SELECT 'a;b' FROM T", false},
        {"SELECT [x;y] FROM T;  ", false},
        {"SELECT \"x;y\" FROM T /* ; */", false},
        {"DELETE FROM T; DELETE FROM U", true},
        {"SELECT 1;SELECT 2", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hasSeveralStatements(c.sql), c.several) << c.sql;
}

TEST(SqlText, RowPreservingSelects)
{
    struct Case
    {
        const char* sql;
        bool preserving;
    };
    // Grouping inside a subquery leaves the outer rows alone; DISTINCT, GROUP BY, UNION or a join
    // in the select itself does not.
    const Case cases[] = {
        {"SELECT * FROM T", true},
        {"  select NAME from T where NAME = 'GROUP BY' order by NAME", true},
        {"SELECT * FROM T WHERE ID IN (SELECT ID FROM U GROUP BY ID)", true},
        {"SELECT [Group] FROM T", true},
        {"SELECT DISTINCT NAME FROM T", false},
        {"SELECT NAME FROM T GROUP BY NAME", false},
        {"SELECT A FROM T UNION SELECT B FROM U", false},
        {"SELECT T.A FROM T JOIN U ON U.ID = T.ID", false},
        {"WITH x AS (SELECT 1) SELECT * FROM x", false},
        {"PRAGMA table_info(T)", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isRowPreservingSelect(c.sql), c.preserving) << c.sql;
    // SQL wants ALL directly after SELECT, so the row id column goes behind it.
    EXPECT_EQ(withRowId("SELECT ALL * FROM T"), QStringLiteral("SELECT ALL rowid AS __dao_rowid, * FROM T"));
}

TEST(SqlText, SchemaStatements)
{
    struct Case
    {
        const char* sql;
        bool schema;
    };
    // Words match whole and in any letter case: Alter in a second statement counts, Dropped and
    // X_DROP do not.
    const Case cases[] = {
        {"CREATE TABLE T (A INTEGER)", true},
        {"  drop index X", true},
        {"SELECT 1; Alter TABLE T ADD COLUMN B TEXT", true},
        {"INSERT INTO [CONTACTS] ([CreationTime],[Dropped],[ALTERNATE]) VALUES (?,?,?)", false},
        {"UPDATE T SET [X_DROP]=1, [CREATE2]=2", false},
        {"DELETE FROM [DROP]", true}, // a word alone counts wherever it stands
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSchemaStatement(c.sql), c.schema) << c.sql;
}

// The kinds are kept per text: a text asked again, or after many others pushed it out, reads as it did the
// first time, and texts alike but for a word keep their own kinds.
TEST(SqlText, StatementKindsKeptPerText)
{
    StatementKinds kinds;
    const QString insert = QStringLiteral("INSERT INTO T ([A]) VALUES (?)");
    // This text begins with the whole of the one above, so an answer looked up by a shared
    // beginning would be the wrong one.
    const QString drop = QStringLiteral("INSERT INTO T ([A]) VALUES (?); DROP TABLE U");
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 300; ++i) {
            const QString other = QStringLiteral("UPDATE T SET A=%1").arg(i);
            EXPECT_FALSE(kinds.of(other).schema) << qPrintable(other);
            const StatementKind a = kinds.of(insert);
            EXPECT_FALSE(a.several);
            EXPECT_FALSE(a.schema);
            const StatementKind b = kinds.of(drop);
            EXPECT_TRUE(b.several);
            EXPECT_TRUE(b.schema);
        }
    }
}

} // namespace
