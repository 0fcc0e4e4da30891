#pragma once

#include <QString>

class QTextDocument;

// The note's text and the saved card, rich text in files of the program folder (Sticky.txt, StickyCard.txt).
namespace stickynote {

// Creates an empty file when none is there, then reads it into the document. A file that is plain text (not
// rich text) is shown as it stands rather than lost; rich text too large to read is first copied to
// "<file>.unread", since the next save replaces the file.
void loadRichFile(const QString& path, QTextDocument& document);
// Replaces the file in one rename with the document as rich text; false when it could not be written, the
// old file then being whole.
bool saveRichFile(const QString& path, const QTextDocument& document);

} // namespace stickynote
