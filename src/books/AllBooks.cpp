/*
 * Lists the seven record books, built once on first use, and finds a book by walking that list for
 * an exact, case-sensitive match of its code.
 */
#include "books/AllBooks.h"

#include "books/HealthDefs.h"

namespace books {

const QList<const BookDef*>& bookDefs()
{
    static const QList<const BookDef*> kBooks{&booksBook(),   &moviesBook(), &musicBook(), &recipesBook(),
                                              &profileBook(), &healthBook(), &sportBook()};
    return kBooks;
}

const BookDef* findBookDef(const QString& code)
{
    for (const BookDef* def : bookDefs()) {
        if (def->code == code)
            return def;
    }
    return nullptr;
}

} // namespace books
