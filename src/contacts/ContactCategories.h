#pragma once

#include "platform/dao/Error.h"

#include <QList>
#include <QString>
#include <functional>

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

// What the tidying of the contacts' categories did: the IDs of the contacts written, and how many it left because
// another program changed their Category or Categories after they were read.
struct CategoryTidy
{
    QList<qint64> tidied;
    int leftChanged = 0;
};
// Runs between the reading of the contacts and the writing of their tidied categories.
using TidyReadHook = std::function<void(dao::Database&)>;

// Tidies the contacts' categories (apostrophes to backquotes, trimmed): only a contact whose category changes is
// written, and its Categories takes a copy unless that list already names the category. Then lists the
// categories that some contact carries, those that differ in letter case only as one, in order, each with its
// stored choice; a category met for the first time gets a visible row. All in one transaction. A contact is
// written only where its Category and Categories still hold what was read.
[[nodiscard]] dao::Result<QList<CategoryChoice>>
LoadCategories(const QString& databasePath, CategoryTidy* tidiedContacts = nullptr, const TidyReadHook& afterRead = {});

// Stores each choice in its first Category row and on every contact of that category, in one transaction.
[[nodiscard]] dao::Status SaveCategoryVisibility(const QString& databasePath, const QList<CategoryChoice>& choices);

} // namespace contacts
