#pragma once

#include <QByteArray>

class QTextDocument;

// Reads the rich-text files that ship in the program folder (the product list of the about box) into a
// document: paragraphs, line breaks, tabs, bold, italic, underline, font sizes and text colours. Font tables,
// pictures, objects and other hidden groups are skipped; characters come as Windows-1252 escapes or Unicode
// escapes. Any bytes are safe to read: the nesting depth, the length of control words and the size of the input
// are bounded.
namespace mainwindow {

inline constexpr qsizetype kMaxRtfBytes = 4 * 1024 * 1024;

// Replaces the document's content. False, with the document left empty, when the bytes are no rich text (they
// do not begin with "{\rtf") or are larger than kMaxRtfBytes.
[[nodiscard]] bool readRtf(const QByteArray& bytes, QTextDocument& document);

} // namespace mainwindow
