#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// The rich text of the organiser's text boxes and help files, to and from a document: paragraphs, line breaks,
// tabs, bold, italic, underline, strike-through, font names and sizes, text colours, Windows-1252 escapes and
// Unicode escapes. Font tables and colour tables are read; pictures, objects and other hidden groups are
// skipped. Any bytes are safe to read: nesting depth, control-word length, numbers and the input size are
// bounded, and a damaged file gives what could be read of it.
namespace rtf {

inline constexpr qsizetype kMaxRtfBytes = 8 * 1024 * 1024;

enum class ReadResult {
    Read,     // the whole file was read
    Damaged,  // read as far as it made sense: unbalanced braces, a cut-off escape, an oversized word or number
    NotRtf,   // the bytes do not begin with "{\rtf"; the document is left empty
    TooLarge, // more than kMaxRtfBytes; the document is left empty
};

// Whether the result put the file's text into the document.
[[nodiscard]] constexpr bool wasRead(ReadResult result)
{
    return result == ReadResult::Read || result == ReadResult::Damaged;
}

// Whether a text is rich text rather than plain text (it begins "{\rtf").
[[nodiscard]] bool isRtf(const QByteArray& bytes);
[[nodiscard]] bool isRtf(const QString& text);

// Replaces the document's content with the rich text.
[[nodiscard]] ReadResult readRtf(const QByteArray& bytes, QTextDocument& document);

// Reads a file of rich text into the document; TooLarge for a larger file, NotRtf for one that cannot be read.
[[nodiscard]] ReadResult readRtfFile(const QString& path, QTextDocument& document);

// The document as rich text: one font table and one colour table, then every run of text with its format.
[[nodiscard]] QByteArray writeRtf(const QTextDocument& document);

// A text box's content as a stored text: rich text when it begins "{\rtf", else plain text.
void setRichOrPlainText(QTextDocument& document, const QString& text);

} // namespace rtf
