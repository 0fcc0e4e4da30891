#pragma once

#include "DbFixture.h"
#include "common/RecordTree.h"
#include "data/Globals.h"

namespace commontest {

// A BOOKS.MDB of the program's schema, with books added by title, author and category, for the record-tree tests.
class BooksTreeFixture : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        m_books = makeDatabase(data::DatabaseFile::Books);
    }
    qint64 book(const QVariant& title, const QVariant& author, const QVariant& category)
    {
        return insert(m_books, "BOOKS", {{"TITLE", title}, {"AUTHOR", author}, {"CATEGORY", category}});
    }
    common::RecordTreeRequest request(common::TreeGrouping grouping, const QString& field, bool upper = false) const
    {
        return {m_books, "BOOKS", field, grouping, "K", upper};
    }

    QString m_books;
};

} // namespace commontest
