#pragma once

#include "platform/dao/Error.h"

#include <QList>
#include <QString>

namespace dao {
class Database;
}

// Which contact categories the contacts book shows: the choice lives in the Category table and is copied onto
// each contact's Invisible flag.
namespace contacts {

struct CategoryChoice
{
    QString category;
    bool visible = true;
    bool operator==(const CategoryChoice&) const = default;
};

// Lists the categories that some contact carries, those that differ in letter case only as one, in order, each with
// its stored choice; a category met for the first time gets a visible row. The contacts are only read: their
// categories are lists shared with their cards, and the statements take the texts as bound values, so no text needs
// tidying for them.
[[nodiscard]] dao::Result<QList<CategoryChoice>> LoadCategories(const QString& databasePath);

// Stores each choice in its first Category row and on every contact of that category, in one transaction.
[[nodiscard]] dao::Status SaveCategoryVisibility(const QString& databasePath, const QList<CategoryChoice>& choices);

} // namespace contacts
