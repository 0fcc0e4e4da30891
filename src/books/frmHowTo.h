#pragma once

#include "books/RecordBookForm.h"

namespace printing {
struct ReportEnv;
}

// The how-to book: a question, its subject and its solution per row, grouped by subject; Print puts the shown
// entry on one framed page in the preview. View has no action here.
namespace books {

class frmHowTo final : public RecordBookForm
{
    Q_OBJECT

public:
    explicit frmHowTo(QWidget* parent = nullptr);

    // Save, Delete and Print only while the book has rows.
    void AllowInput() override;
    // The shown entry, saved or not.
    void PrintHowTo(const printing::ReportEnv& env);
};

} // namespace books
