#pragma once

#include "platform/dao/Error.h"

#include <QList>
#include <QString>

// Which contact categories the contacts book shows: the choice lives in the Category table and is copied onto
// each contact's Invisible flag.
namespace contacts {

struct CategoryChoice
{
    QString category;
    bool visible = true;
    bool operator==(const CategoryChoice&) const = default;
};

// Tidies the contacts' categories (apostrophes to backquotes, trimmed): only a contact whose category changes is
// written, and its Categories takes a copy unless that list already names the category. Then lists the
// categories that some contact carries, those that differ in letter case only as one, in order, each with its
// stored choice; a category met for the first time gets a visible row. All in one transaction. `tidiedContacts`
// gets the IDs of the contacts whose category was tidied.
[[nodiscard]] dao::Result<QList<CategoryChoice>> LoadCategories(const QString& databasePath,
                                                                QList<qint64>* tidiedContacts = nullptr);

// Stores each choice in its first Category row and on every contact of that category, in one transaction.
[[nodiscard]] dao::Status SaveCategoryVisibility(const QString& databasePath, const QList<CategoryChoice>& choices);

} // namespace contacts
