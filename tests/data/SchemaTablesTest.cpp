/*
 * Checks the schema definitions as data, without opening a database. One test renders the whole
 * schema to text through renderSchema and compares it line by line with a stored golden listing;
 * the others check field counts, the rules a definition has to meet, lookup by name and the order
 * of the files. They reach the definitions through data::allFileSchemas and data::fileSchema and
 * share no state, so they can run in any order. A deliberate change to the schema needs the golden
 * listing brought into line, and the count table too when a table or field is added or removed.
 */
#include "data/SchemaTables.h"

#include "GoldenListing.h"

#include <QFile>
#include <QSet>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

using data::DatabaseFile;
using data::FieldAdder;

// A string view need not end in a zero byte, so its length is passed along with the pointer.
QString latin1(std::string_view s)
{
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

// Renders the definitions through the adders' properties, in the golden listing's format.
QStringList renderSchema()
{
    // The lines follow the order of the definitions: a file, then its tables, with the fields of a
    // table before its indexes. The comparison goes by position, so this order is part of what is
    // tested.
    QStringList lines;
    for (const data::FileSchema& file : data::allFileSchemas()) {
        const QString f = latin1(file.defaultFileName);
        lines << QStringList{f, "file", latin1(file.pathKey)}.join(" | ");
        for (const data::TableSpec& table : file.tables) {
            const QString t = latin1(table.name);
            lines << QStringList{f, t, "table", table.trapsErrors ? "traps errors" : "raises errors"}.join(" | ");
            // Numbering restarts for each table and is raised before use, so the first field is 1.
            // Two fields that swap places therefore show up as differences even if nothing else
            // about them changed.
            int ordinal = 0;
            for (const data::FieldSpec& field : table.fields) {
                // Taking the derived properties instead of the raw adder and size puts the mapping
                // from adder to type, size and attributes under test as well.
                const data::FieldProperties p = field.properties();
                lines << golden::render(golden::FieldLine{f, t, ++ordinal, latin1(field.name), p.type, p.size,
                                                          p.allowZeroLength, p.required, latin1(p.defaultValue),
                                                          p.attributes});
            }
            for (const data::IndexSpec& index : table.indexes) {
                // Fields stay in index order, each with its direction, so an index on ID alone
                // gives the single entry "ID ascending".
                QStringList fields;
                for (const data::IndexFieldSpec& field : index.fields)
                    fields << latin1(field.name) + (field.descending ? " descending" : " ascending");
                lines << golden::render(golden::IndexLine{f, t, latin1(index.name), index.primary, index.unique,
                                                          index.required, index.ignoreNulls, fields});
            }
        }
    }
    return lines;
}

TEST(SchemaTables, MatchesGoldenListing)
{
    // Stopping here on an empty listing gives one clear message instead of a report that the whole
    // schema is surplus.
    const std::vector<golden::Line> golden = golden::read();
    ASSERT_FALSE(golden.empty()) << "golden listing missing or empty";
    const QStringList rendered = renderSchema();

    // Report the first few differences with the golden file's line numbers, so a slip is found at once.
    QStringList differences;
    // Only positions that both listings have can be compared; a difference in length is left to
    // the size check at the end. The cast is needed because Qt sizes are signed and std::min wants
    // both arguments of one type.
    const std::size_t common = std::min(golden.size(), std::size_t(rendered.size()));
    // One inserted or lost line shifts all that follow it, so the report stops at five
    // differences; the first is usually the one that matters.
    for (std::size_t i = 0; i < common && differences.size() < 5; ++i) {
        // Both texts go into the message through a single arg call, which replaces the two markers
        // in one pass. A percent sign with a digit in the expected text is thus not taken for a
        // marker.
        if (golden[i].text != rendered[qsizetype(i)])
            differences << QString("golden line %1:\n  expected: %2\n  actual:   %3")
                               .arg(golden[i].lineNumber)
                               .arg(golden[i].text, rendered[qsizetype(i)]);
    }
    EXPECT_TRUE(differences.isEmpty()) << differences.join("\n").toStdString();
    // Catches lines missing or added at the end, which the loop cannot see. With 10 golden and 12
    // rendered lines, common is 10 and the message shows the rendered line at index 10, the first
    // one without a partner.
    EXPECT_EQ(golden.size(), std::size_t(rendered.size()))
        << "first line beyond the shorter listing: "
        << (golden.size() > common ? golden[common].text : rendered.value(qsizetype(common))).toStdString();
}

// Pins the number of fields of each table independently of the golden listing, so a field lost
// from both the definitions and the listing is still noticed.
TEST(SchemaTables, FieldCountsPerTable)
{
    struct Count
    {
        DatabaseFile file;
        const char* table;
        std::size_t fields;
    };
    // A table name is only unique within its file: Setup appears under Main with 6 fields and
    // under Accounts with 28, which is why each row names the file too.
    const Count counts[] = {
        {DatabaseFile::Main, "APPOINTMENTS", 15},
        {DatabaseFile::Main, "BILLS", 18},
        {DatabaseFile::Main, "EVENTS", 21},
        {DatabaseFile::Main, "SUBJECTS", 2},
        {DatabaseFile::Main, "Setup", 6},
        {DatabaseFile::Main, "MESSAGES", 9},
        {DatabaseFile::Main, "INVENTORY", 29},
        {DatabaseFile::Main, "Users", 3},
        {DatabaseFile::Main, "FILEBACKUP", 10},
        {DatabaseFile::Main, "SHOPPING", 10},
        {DatabaseFile::Main, "TODO", 7},
        {DatabaseFile::Main, "PROFILE", 11},
        {DatabaseFile::Main, "ProfileData", 21},
        {DatabaseFile::Contacts, "Contacts", 192},
        {DatabaseFile::Contacts, "ContactData", 22},
        {DatabaseFile::Contacts, "Category", 2},
        {DatabaseFile::Garden, "Garden", 10},
        {DatabaseFile::Garden, "GardenData", 21},
        {DatabaseFile::Movies, "MOVIES", 20},
        {DatabaseFile::Music, "MUSIC", 17},
        {DatabaseFile::Music, "Tracks", 2},
        {DatabaseFile::Books, "BOOKS", 15},
        {DatabaseFile::Notes, "Notes", 7},
        {DatabaseFile::HowTo, "HowTo", 7},
        {DatabaseFile::HowTo, "GeneralHealth", 55},
        {DatabaseFile::HowTo, "Health", 6},
        {DatabaseFile::HowTo, "HealthData", 7},
        {DatabaseFile::HowTo, "HealthVisits", 7},
        {DatabaseFile::HowTo, "MotorVehicle", 33},
        {DatabaseFile::HowTo, "VehicleServiceData", 13},
        {DatabaseFile::HowTo, "VehicleLogData", 9},
        {DatabaseFile::HowTo, "VehiclePictures", 21},
        {DatabaseFile::Recipe, "Recipe", 13},
        {DatabaseFile::Recipe, "Ingredients", 5},
        {DatabaseFile::Sports, "General", 9},
        {DatabaseFile::Sports, "Personal", 34},
        {DatabaseFile::Sports, "Golf", 12},
        {DatabaseFile::Accounts, "Accounts", 3},
        {DatabaseFile::Accounts, "Bill", 28},
        {DatabaseFile::Accounts, "Setup", 28},
        {DatabaseFile::Accounts, "Payments", 11},
        {DatabaseFile::Accounts, "tblInvoiceDetails", 49},
        {DatabaseFile::Accounts, "tblInvoiceTransactions", 28},
        {DatabaseFile::Accounts, "Income", 47},
        {DatabaseFile::Accounts, "Receipts", 9},
        {DatabaseFile::Passwords, "PASSWORDS", 9},
        {DatabaseFile::Journal, "Journal", 7},
    };
    std::size_t tables = 0;
    for (const data::FileSchema& file : data::allFileSchemas())
        tables += file.tables.size();
    // The rows name 47 different tables and each is looked up below, so equal totals mean that no
    // table of the schema is left out. A new table fails here until it gets a row.
    EXPECT_EQ(tables, std::size(counts)) << "every table is listed once below";

    for (const Count& c : counts) {
        const data::TableSpec* table = data::findTable(data::fileSchema(c.file), c.table);
        // The pointer is used in the next lines, so a missing table has to end the test.
        ASSERT_NE(table, nullptr) << c.table;
        // The lookup ignores letter case, so finding the table does not prove its spelling; this
        // comparison does.
        EXPECT_EQ(table->name, c.table) << "spelled as the creator writes it";
        EXPECT_EQ(table->fields.size(), c.fields) << c.table;
    }
}

// What the engine would refuse when the definitions are appended, or what would make the rebuild see a
// change where there is none.
TEST(SchemaTables, DefinitionsAreAcceptableToTheEngine)
{
    for (const data::FileSchema& file : data::allFileSchemas()) {
        // Names are compared in upper case, so "Setup" and "SETUP" in one file count as
        // duplicates. The set is new for each file, which lets two files use the same table name.
        QSet<QString> tableNames;
        for (const data::TableSpec& table : file.tables) {
            const QString where = latin1(file.defaultFileName) + " " + latin1(table.name);
            EXPECT_FALSE(table.fields.empty()) << where.toStdString();
            // The check has to come before the insert, or each name would be found as its own
            // duplicate.
            EXPECT_FALSE(tableNames.contains(latin1(table.name).toUpper()))
                << "duplicate table " << where.toStdString();
            tableNames.insert(latin1(table.name).toUpper());

            QSet<QString> fieldNames;
            int counters = 0;
            for (const data::FieldSpec& field : table.fields) {
                const std::string name = (where + "." + latin1(field.name)).toStdString();
                EXPECT_FALSE(fieldNames.contains(latin1(field.name).toUpper())) << "duplicate field " << name;
                fieldNames.insert(latin1(field.name).toUpper());
                // A Text field needs a size from 1 to 255. For the other adders the size must stay
                // 0, so that a number written there by mistake is not silently passed over.
                if (field.adder == FieldAdder::AddTextField)
                    EXPECT_TRUE(field.size >= 1 && field.size <= 255) << "Text size " << field.size << " of " << name;
                else
                    EXPECT_EQ(field.size, 0) << "a size on a field that takes none: " << name;
                // The comparison adds 1 for a counter field and 0 for any other.
                counters += field.adder == FieldAdder::AddCounterField;
            }
            EXPECT_LE(counters, 1) << "a table has at most one counter: " << where.toStdString();

            // Index names need to be unique only within their table, so names such as a primary
            // key's can recur from table to table.
            QSet<QString> indexNames;
            for (const data::IndexSpec& index : table.indexes) {
                EXPECT_FALSE(indexNames.contains(latin1(index.name).toUpper())) << where.toStdString();
                indexNames.insert(latin1(index.name).toUpper());
                EXPECT_FALSE(index.fields.empty()) << where.toStdString();
                // The field is sought in the table that owns the index, so an index cannot lean on
                // a field of another table.
                for (const data::IndexFieldSpec& field : index.fields)
                    EXPECT_NE(data::findField(table, field.name), nullptr)
                        << "index " << index.name << " on missing field " << field.name << " in "
                        << where.toStdString();
            }
        }
    }
}

TEST(SchemaTables, LookupIgnoresCaseAndStaysInItsFile)
{
    const data::FileSchema& contacts = data::fileSchema(DatabaseFile::Contacts);
    const data::TableSpec* contactData = data::findTable(contacts, "CONTACTDATA");
    ASSERT_NE(contactData, nullptr);
    EXPECT_EQ(contactData->name, "ContactData");
    // A name one letter short must not match, which rules out a lookup that compares only the
    // beginning.
    EXPECT_EQ(data::findTable(contacts, "ContactDat"), nullptr);
    EXPECT_EQ(data::findTable(contacts, "PROFILE"), nullptr) << "a table of another file";

    // Field lookup ignores case as table lookup does; the adder check shows that the field found
    // is the counter.
    const data::FieldSpec* counter = data::findField(*contactData, "idnum");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->adder, FieldAdder::AddCounterField);
    EXPECT_EQ(data::findField(*contactData, "PICFILE7"), nullptr);

    // Both files hold a Setup table; each lookup finds its own.
    const data::TableSpec* mainSetup = data::findTable(data::fileSchema(DatabaseFile::Main), "SETUP");
    const data::TableSpec* accountsSetup = data::findTable(data::fileSchema(DatabaseFile::Accounts), "setup");
    ASSERT_TRUE(mainSetup && accountsSetup);
    EXPECT_NE(data::findField(*mainSetup, "MailServer"), nullptr);
    // Together with the line above, this tells the two Setup tables apart by a field that only one
    // of them has.
    EXPECT_EQ(data::findField(*mainSetup, "TradingName"), nullptr);
    EXPECT_NE(data::findField(*accountsSetup, "TradingName"), nullptr);

    const data::TableSpec* bill = data::findTable(data::fileSchema(DatabaseFile::Accounts), "BILL");
    ASSERT_NE(bill, nullptr);
    // A hyphen in a field name has to survive the lookup unchanged.
    EXPECT_NE(data::findField(*bill, "AP-ACCOUNT"), nullptr);
}

TEST(SchemaTables, FilesAreIndexedByTheirEnumerator)
{
    // Comparing addresses shows that both functions give access to the same objects, and that an
    // enumerator's value is its position in the list.
    const auto files = data::allFileSchemas();
    ASSERT_EQ(files.size(), std::size_t(data::DatabaseFileCount));
    for (int i = 0; i < data::DatabaseFileCount; ++i)
        EXPECT_EQ(&data::fileSchema(DatabaseFile(i)), &files[std::size_t(i)]);
    // The loop would still pass if the list and the enumerators disagreed about which file is
    // which; these two names tie positions to contents.
    EXPECT_EQ(data::fileSchema(DatabaseFile::Passwords).defaultFileName, "DATAP.MDB");
    EXPECT_EQ(data::fileSchema(DatabaseFile::Journal).defaultFileName, "DATAJ.MDB");
}

} // namespace
