#include "data/ProgramAdditions.h"

#include "RebuildFixtures.h"
#include "data/CreateDatabase.h"
#include "data/DatabaseRegister.h"
#include "support/ScriptedDialogs.h"

#include <QDateTime>

namespace {

QString text(std::string_view view)
{
    return QString::fromLatin1(view.data(), qsizetype(view.size()));
}

// A value of the field's kind that no new row would hold by itself.
QVariant keptValue(const dao::Field& field, int row)
{
    switch (field.type()) {
    case dao::DataType::Text:
        return QStringLiteral("kept %1 Škoda").arg(row).left(field.size());
    case dao::DataType::Memo:
        return QStringLiteral("kept %1 山田 Даль 🎹").arg(row);
    case dao::DataType::Boolean:
        return true;
    case dao::DataType::Date:
        return QDateTime(QDate(2027, 1, 16 + row), QTime(0, 0));
    case dao::DataType::Double:
    case dao::DataType::Single:
    case dao::DataType::Currency:
        return 1350.5 + row;
    default:
        return 7 + row;
    }
}

using Snapshot = QList<QVariantList>;

// Every row of the table, the given columns in order.
Snapshot snapshot(dao::Database& db, const QString& table, const QStringList& columns)
{
    Snapshot out;
    const dao::Status read = db.forEachRow(
        QStringLiteral("SELECT [%1] FROM [%2] ORDER BY rowid").arg(columns.join(QStringLiteral("],[")), table), {},
        [&](const dao::RowView& row) {
            QVariantList values;
            for (int i = 0; i < columns.size(); ++i)
                values << row.value(i);
            out << values;
        });
    EXPECT_TRUE(read.ok()) << read.error().description.toStdString();
    return out;
}

class ProgramAdditionsTest : public rebuildtest::RebuildTest, public ::testing::WithParamInterface<std::size_t>
{
protected:
    const data::ProgramAddition& addition() const { return data::programAdditions()[GetParam()]; }

    bool rebuild(const data::DatabaseFileSpec& spec, const QString& path)
    {
        testsupport::SafeUser noQuestions;
        data::RebuildOptions options;
        options.testMode = [] { return false; };
        return data::CreateDatabase(spec, path, 290, options) == data::RebuildResult::Rebuilt;
    }

    // Whether the file holds the addition.
    static bool holds(dao::Database& db, const data::ProgramAddition& a)
    {
        const dao::Result<QStringList> fields = db.fieldNames(text(a.table));
        return fields && (a.isTable() || fields->contains(text(a.column), Qt::CaseInsensitive));
    }
};

} // namespace

// Each of the program's own tables and columns: a new file is made without it, its first use adds it, and a rebuild,
// whether it keeps the file's tables or rebuilds them from their definitions, keeps it with every value it held.
TEST_P(ProgramAdditionsTest, ARebuildKeepsItWithItsValues)
{
    const data::ProgramAddition& a = addition();
    const QString table = text(a.table);
    SCOPED_TRACE(table.toStdString() + " " + std::string(a.column));
    ASSERT_NE(a.make, nullptr);
    const data::DatabaseFileSpec spec = data::databaseFileSpec(a.file);
    for (const bool tablesChanged : {false, true}) {
        SCOPED_TRACE(tablesChanged ? "the file's tables rebuilt" : "the file's tables kept");
        const QString path = dbPath(spec.fileName);
        QFile::remove(path);
        ASSERT_TRUE(rebuild(spec, path));
        dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(path, false, false, spec.connect);
        ASSERT_TRUE(db.ok());
        EXPECT_FALSE(holds(*db, a)) << "a new file is made as its tables are defined";
        ASSERT_TRUE(a.make(*db).ok());
        ASSERT_TRUE(holds(*db, a));

        // Rows with a value in every field of the program's table, or in the program's column.
        const dao::Result<dao::TableDef> def = db->tableDef(table);
        ASSERT_TRUE(def.ok());
        QStringList columns;
        for (const dao::Field& field : def->fields()) {
            if (!field.isCounter() && (a.isTable() || field.name().compare(text(a.column), Qt::CaseInsensitive) == 0))
                columns << field.name();
        }
        ASSERT_FALSE(columns.isEmpty());
        for (int row = 0; row < 3; ++row) {
            QVariantList values;
            for (const QString& column : std::as_const(columns))
                values << keptValue(*def->findField(column), row);
            QStringList marks(columns.size(), QStringLiteral("?"));
            ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO [%1] ([%2]) VALUES (%3)")
                                        .arg(table, columns.join(QStringLiteral("],[")), marks.join(u',')),
                                    values)
                            .ok());
        }
        QStringList all;
        for (const dao::Field& field : def->fields())
            all << field.name();
        const Snapshot before = snapshot(*db, table, all);
        if (tablesChanged) {
            // As a file of an older build holds them: a column the definitions no longer have.
            for (const data::TableSpec& defined : spec.tables) {
                dao::TableDef made(text(defined.name));
                ASSERT_TRUE(made.appendField(dao::Field(QStringLiteral("OldBuildColumn"), dao::DataType::Long)).ok());
                ASSERT_TRUE(db->appendField(made.name(), made.fields().front()).ok());
            }
        }
        ASSERT_TRUE(db->close().ok());

        ASSERT_TRUE(rebuild(spec, path));
        db = dao::Engine::instance().openDatabase(path, false, false, spec.connect);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(holds(*db, a));
        EXPECT_EQ(snapshot(*db, table, all), before);
        if (tablesChanged && !a.isTable()) {
            EXPECT_FALSE(db->fieldNames(table).valueOr({}).contains(QStringLiteral("OldBuildColumn")))
                << "the table was rebuilt from its definition";
        }
        // Its first use after the rebuild finds it there and changes nothing.
        ASSERT_TRUE(a.make(*db).ok());
        EXPECT_EQ(snapshot(*db, table, all), before);
        ASSERT_TRUE(db->close().ok());
    }
}

INSTANTIATE_TEST_SUITE_P(Registry, ProgramAdditionsTest,
                         ::testing::Range<std::size_t>(0, data::programAdditions().size()), [](const auto& p) {
                             const data::ProgramAddition& a = data::programAdditions()[p.param];
                             return std::string(a.table) + (a.isTable() ? "" : "_" + std::string(a.column));
                         });

// A table the program keeps under a system name (MSys…) is never set aside, so every rebuild leaves it as it was: such
// a table needs no line in the list.
TEST_F(ProgramAdditionsTest, ATableUnderASystemNameIsLeftAsItWas)
{
    const data::DatabaseFileSpec spec = data::databaseFileSpec(data::DatabaseFile::Main);
    const QString path = dbPath(spec.fileName);
    ASSERT_TRUE(rebuild(spec, path));
    {
        dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(path);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(
            db->execute(QStringLiteral("CREATE TABLE MSysProgramNotes (run TEXT NOT NULL, row INTEGER) STRICT")).ok());
        ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO MSysProgramNotes VALUES ('a', 1), ('b', 2)")).ok());
        ASSERT_TRUE(db->close().ok());
    }
    ASSERT_TRUE(rebuild(spec, path));
    dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(path);
    ASSERT_TRUE(db.ok());
    EXPECT_EQ(snapshot(*db, QStringLiteral("MSysProgramNotes"), {QStringLiteral("run"), QStringLiteral("row")}),
              (Snapshot{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}}));
}
