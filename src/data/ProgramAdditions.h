#pragma once

#include "data/SchemaTables.h"
#include "platform/dao/Database.h"

#include <span>
#include <string_view>
#include <vector>

// Tables and columns the program adds to a database file at their first use, beyond the tables the file's rebuild
// defines: a new file is made as the rebuild defines it and gains these once something of theirs is kept. A rebuild
// keeps each of them as the file holds it, with its values: a table of the program's own is set aside and put back,
// a column goes with its table whether the table is kept or rebuilt from its definition. Each is one line of the list
// in ProgramAdditions.cpp.
namespace data {

struct ProgramAddition
{
    DatabaseFile file;
    std::string_view table;
    std::string_view column; // empty: the whole table is the program's own
    // Makes it in a file that lacks it, as its first use does.
    dao::Status (*make)(dao::Database& db);

    [[nodiscard]] bool isTable() const { return column.empty(); }
};

[[nodiscard]] std::span<const ProgramAddition> programAdditions();
// Those of one file.
[[nodiscard]] std::vector<ProgramAddition> programAdditions(DatabaseFile file);

} // namespace data
