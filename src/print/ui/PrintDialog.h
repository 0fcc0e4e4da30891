#pragma once

#include "print/PrintChoice.h"

#include <optional>

class QWidget;

namespace printing {

// The desktop's print dialog for one job: printer or PDF file (offered in the documents folder under the
// request's file name), copies and, for a job of known pages, the page range.
[[nodiscard]] std::optional<PrintChoice> askPrintDialog(const PrintRequest& request, QWidget* parent = nullptr);

// Makes askPrintDialog the program's way of asking where a print goes (`choosePrint`).
void installPrintDialog();

} // namespace printing
