#pragma once

#include "data/FieldAdders.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace data {

// One field as its table's creator makes it: the adder fixes every property but the name and a Text size.
struct FieldSpec
{
    std::string_view name;
    FieldAdder adder;
    std::int16_t size = 0; // Text only

    [[nodiscard]] FieldProperties properties() const { return fieldProperties(adder, size); }
};

struct IndexFieldSpec
{
    std::string_view name;
    bool descending = false;
};

struct IndexSpec
{
    std::string_view name;
    bool primary;
    bool unique;
    bool required;
    bool ignoreNulls;
    std::span<const IndexFieldSpec> fields;
};

// One table of a file, fields in creation order. A creator that traps its errors lets a failing field be
// skipped in test mode; one that does not (trapsErrors false) always passes the failure to the rebuild.
struct TableSpec
{
    std::string_view name;
    std::span<const FieldSpec> fields;
    std::span<const IndexSpec> indexes;
    bool trapsErrors;
};

// The tables of one database file, in the order the file's rebuild asks for them. The version table that
// every file also holds is made by the rebuild itself, so it is not listed.
struct FileSchema
{
    std::string_view defaultFileName; // in the program folder when the path setting is empty
    std::string_view pathKey;         // key of section Settings that holds the file's full path
    std::span<const TableSpec> tables;
};

// The thirteen files, in the order start-up reads their path keys.
enum class DatabaseFile : std::uint8_t {
    Main, // ZELTO.MDB
    Contacts,
    Garden,
    Movies,
    Music,
    Books,
    Notes,
    HowTo,
    Recipe,
    Sports,
    Accounts,
    Passwords, // DATAP.MDB
    Journal,   // DATAJ.MDB
};

inline constexpr int DatabaseFileCount = 13;

[[nodiscard]] const FileSchema& fileSchema(DatabaseFile file);

// All thirteen, indexed by DatabaseFile.
[[nodiscard]] std::span<const FileSchema> allFileSchemas();

// Table names match without regard to case, as the stored names do everywhere else; nullptr when the file
// defines no such table.
[[nodiscard]] const TableSpec* findTable(const FileSchema& file, std::string_view tableName);

// Field lookup by name, case ignored; nullptr when the table has no such field.
[[nodiscard]] const FieldSpec* findField(const TableSpec& table, std::string_view fieldName);

} // namespace data
