#pragma once

#include "platform/dao/Error.h"

#include <QString>

// The list of event subjects and the shopping list of ZELTO.MDB. Texts are compared as the database compares
// them (letter case ignored) and always passed as parameters, so an apostrophe is an ordinary character.
namespace common {

// Whether some subject of the list has its exchange file "<subject>.TXT" waiting in the program folder.
[[nodiscard]] dao::Result<bool> SubjectFileExists(const QString& dataPath, const QString& programFolder);
[[nodiscard]] dao::Result<bool> SubjectFileExists();

// Drops the empty subjects of the list and adds each event subject that the list lacks (letter case ignored),
// as the event writes it. A subject too long for the list's field is left out; the others are still added.
[[nodiscard]] dao::Status RebuildSubjectList(const QString& dataPath);
[[nodiscard]] dao::Status RebuildSubjectList();

// Whether the item is on the shopping list; when it is, the user is told "This item has been entered already !".
[[nodiscard]] dao::Result<bool> ShoppingItemExists(const QString& dataPath, const QString& item);
[[nodiscard]] dao::Result<bool> ShoppingItemExists(const QString& item);
// Whether the item is on the list, leaving out the row `exceptId` itself, so a row stored again under its own name
// passes; nobody is told (the grid says kShoppingItemEntered with the text kept in its cell).
[[nodiscard]] dao::Result<bool> ShoppingItemTaken(const QString& dataPath, const QString& item, qint64 exceptId);
inline const QString kShoppingItemEntered = QStringLiteral("This item has been entered already !");

// Asks whether to put the item on the shopping list; on Yes it is picked (an item already on the list) or
// added with the number 1. An empty item asks nothing.
[[nodiscard]] dao::Status OfferShoppingItem(const QString& dataPath, const QString& item);
[[nodiscard]] dao::Status OfferShoppingItem(const QString& item);
// The same with the caller's own question (the recipe book asks about an ingredient).
[[nodiscard]] dao::Status OfferShoppingItem(const QString& dataPath, const QString& item, const QString& question);

} // namespace common
