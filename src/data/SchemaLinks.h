#pragma once

#include "data/SchemaTables.h"

#include <span>
#include <string_view>

// The fields of the thirteen files that hold the key of another row: a detail row's record, a contact, an invoice.
// Whatever moves rows from one file into another with new keys renumbers these fields with them.
namespace data {

struct FieldLink
{
    DatabaseFile file;
    std::string_view table;
    std::string_view field;
    DatabaseFile targetFile;
    std::string_view targetTable;
    std::string_view targetField; // the target's counter, or a number of its own (an invoice's number)
    bool owned;                   // the row belongs to the target (a detail row): it does not stand alone
    bool asText = false;          // the key is held as text
};

[[nodiscard]] std::span<const FieldLink> fieldLinks();

// The fields the program fills itself (an order key, the address-book card a contact is linked to and when): a copy of
// a row that differs from another only there holds the same record, and bringing rows across never writes them.
struct DerivedField
{
    DatabaseFile file;
    std::string_view table;
    std::string_view field;
};

[[nodiscard]] std::span<const DerivedField> derivedFields();

// A link the user makes by an import or an export (a contact and its address-book card), held in derived fields: no
// change a merge compares, yet the copy of a record that holds it brings it to the other copy where that one has
// none, with the stamp that goes with it; and two copies linked to the same card are one record.
struct UserLink
{
    DatabaseFile file;
    std::string_view table;
    std::string_view field;
    std::string_view stamp;
};

[[nodiscard]] std::span<const UserLink> userLinks();

} // namespace data
