#pragma once

#include "common/BookDef.h"

// The record books of the program, built on the record-book engine's BookDef.
namespace books {

// Every book of the program, in the order they were added.
[[nodiscard]] const QList<const BookDef*>& bookDefs();
// The book of a section code; nullptr for none.
[[nodiscard]] const BookDef* findBookDef(const QString& code);

// The three collection books.
[[nodiscard]] const BookDef& booksBook();
[[nodiscard]] const BookDef& moviesBook();
[[nodiscard]] const BookDef& musicBook();
// The recipe and profile books.
[[nodiscard]] const BookDef& recipesBook();
[[nodiscard]] const BookDef& profileBook();

} // namespace books
