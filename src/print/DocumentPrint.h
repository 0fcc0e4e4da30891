#pragma once

#include <memory>

class QPrinter;
class QTextDocument;

namespace printing {

// A copy of a text document for a printer or a PDF file, which drop the colour glyphs that font fallback finds: each
// pictograph its font lacks (emoji) stands as a picture drawn as the screen draws it, at a printer's resolution;
// every other letter stays text that a reader can search and copy.
[[nodiscard]] std::unique_ptr<QTextDocument> documentForPrinting(const QTextDocument& document);

// Prints the document so, as the print engine places its texts.
void printDocument(const QTextDocument& document, QPrinter& printer);

} // namespace printing
