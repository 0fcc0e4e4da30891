#pragma once

#include "books/RecordBookForm.h"

// The profile book: the record-book window with the notes template, the tree by surname initial or category and
// the picture sets of six pictures.
namespace books {

class frmProfile final : public RecordBookForm
{
    Q_OBJECT

public:
    explicit frmProfile(QWidget* parent = nullptr);
};

} // namespace books
