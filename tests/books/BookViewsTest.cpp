#include "books/AllBooks.h"
#include "mainwindow/SubjectViews.h"

#include <gtest/gtest.h>

namespace {

// The main window's grid and the book's window read the same file and table under the same code.
TEST(BookViews, EveryBookAgreesWithItsSubjectView)
{
    for (const books::BookDef* def : books::bookDefs()) {
        const mainwindow::SubjectView* view = mainwindow::subjectView(def->code);
        ASSERT_NE(view, nullptr) << def->code.toStdString();
        EXPECT_EQ(view->file, def->file) << def->code.toStdString();
        EXPECT_EQ(view->table.compare(def->table, Qt::CaseInsensitive), 0) << def->code.toStdString();
        EXPECT_EQ(view->code, def->code);
    }
}

} // namespace
