#pragma once

#include "books/AllBooks.h"
#include "books/RecordBookForm.h"

// The three collection books: their tables are BookDefs; what each adds is the own-copy rule at Save.
namespace books {

class frmBooks final : public RecordBookForm
{
    Q_OBJECT

public:
    explicit frmBooks(QWidget* parent = nullptr) : RecordBookForm(booksBook(), parent) {}

protected:
    void beforeSave() override { applyOwnCopyRule(*this); }
};

class frmMovies final : public RecordBookForm
{
    Q_OBJECT

public:
    explicit frmMovies(QWidget* parent = nullptr) : RecordBookForm(moviesBook(), parent) {}

protected:
    void beforeSave() override { applyOwnCopyRule(*this); }
};

// The music book's tracks are its detail grid, tied to the record by its ID.
class frmMusic final : public RecordBookForm
{
    Q_OBJECT

public:
    explicit frmMusic(QWidget* parent = nullptr) : RecordBookForm(musicBook(), parent) {}

protected:
    void beforeSave() override { applyOwnCopyRule(*this); }
};

} // namespace books
