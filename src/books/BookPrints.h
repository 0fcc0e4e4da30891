#pragma once

#include <QString>
#include <QStringList>

namespace printing {
struct ReportEnv;
}

// The prints of the shown entry of the notes book, the journal and the how-to book, drawn through the report-page
// kit into the preview. Both take the texts as the window shows them, saved or not.
namespace books {

struct NotesEntryPrint
{
    bool journal = false;
    QString caption; // the window's caption
    QString date;
    QString name; // notes only
    QString text; // the plain text; line breaks as "\n" or CR LF
};

// One landscape job: DATE, NAME, NOTE (notes) or DATE, NOTE (journal) with their column rules. An entry longer than
// the page continues on further pages. A journal entry's job stays in memory and is never mailed.
void PrintNotesEntry(const printing::ReportEnv& env, const NotesEntryPrint& entry);

struct HowToPrint
{
    QString subject;
    QString howTo;
    QString solution;
};

// The framed how-to page; the solution's paragraphs run together into one block wrapped at 80 characters.
void PrintHowTo(const printing::ReportEnv& env, const HowToPrint& entry);

// The pieces a wrapped cell prints, one per line: breaks at CR LF and at the last blank of a piece, a word longer
// than the width cut at the width, blank pieces left out. Linear in the text's length.
[[nodiscard]] QStringList wrappedPieces(const QString& text, int width);

} // namespace books
