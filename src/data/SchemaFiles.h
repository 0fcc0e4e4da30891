#pragma once

#include "data/SchemaTables.h"

#include <span>

// Each database file's tables, defined beside the others of its kind; SchemaTables.cpp gathers them.
namespace data::schema {

std::span<const TableSpec> mainTables();
std::span<const TableSpec> contactsTables();
std::span<const TableSpec> accountsTables();
std::span<const TableSpec> moviesTables();
std::span<const TableSpec> musicTables();
std::span<const TableSpec> booksTables();
std::span<const TableSpec> notesTables();
std::span<const TableSpec> journalTables();
std::span<const TableSpec> passwordsTables();
std::span<const TableSpec> recipeTables();
std::span<const TableSpec> gardenTables();
std::span<const TableSpec> howToTables();
std::span<const TableSpec> sportsTables();

} // namespace data::schema
