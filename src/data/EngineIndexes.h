#pragma once

#include "data/SchemaTables.h"
#include "platform/dao/Database.h"

#include <span>
#include <string_view>

// Indexes that only the storage engine knows about. They speed up the diary's look-ups by date without being part
// of any table's definition: a TableDef never lists them, so the rebuild's comparison of definitions never sees
// them. The rebuild makes them again on every table it replaces; repair and compaction copy them with the file.
namespace data {

struct EngineIndexSpec
{
    std::string_view name; // unique in its file, and never of the form the table definitions' indexes take
    std::string_view table;
    std::string_view columns; // SQL column list
    std::string_view where;   // the rows a partial index holds; empty for every row
};

// The EVENTS rows that come back every year in some due list. A query that states this very text as one of its
// terms reads them through their own index, by the month and day of their date, instead of every older event.
// A trigger that only the engine knows about, as plain SQL (the text after "CREATE TRIGGER name", with %1 for the
// table's name), made with the indexes of its table.
struct EngineTriggerSpec
{
    std::string_view name;
    std::string_view table;
    std::string_view body;
};

inline constexpr std::string_view kYearlyEventsWhere =
    R"("SUBJECT" IN ('ANNIVERSARY','BIRTHDAY','ON THIS DAY','HOLIDAY') OR "Recurring"<>0)";
inline constexpr std::string_view kEventsMonthDay = R"(substr("DATE",6,5))";

[[nodiscard]] std::span<const EngineIndexSpec> engineIndexes(DatabaseFile file);

// Makes those that are missing, with the engine's triggers of their tables, and drops the indexes they replace.
// A table the file lacks is skipped: its index comes with the table's next rebuild.
[[nodiscard]] dao::Status CreateEngineIndexes(dao::Database& db, std::span<const EngineIndexSpec> indexes);
[[nodiscard]] dao::Status CreateEngineIndexes(dao::Database& db, DatabaseFile file);
// The same on the file at `path`, for a file made before they existed.
[[nodiscard]] dao::Status CreateEngineIndexes(const QString& path, DatabaseFile file);
// The triggers alone, of the tables that lack them: they read no row, where an index reads every row of its table.
[[nodiscard]] dao::Status CreateEngineTriggers(dao::Database& db, DatabaseFile file);
// Whether the file has the engine index of that name.
[[nodiscard]] bool hasEngineIndex(dao::Database& db, std::string_view name);

} // namespace data
