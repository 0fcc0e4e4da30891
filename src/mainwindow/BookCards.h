#pragma once

#include "data/Globals.h"
#include "platform/dao/Dao.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The short cards the details panel draws for a record-book row, as data: which file and table a book's record
// is read from, and the lines its card prints. A book added later adds a row to the table, not code.
namespace mainwindow {

// How one line of a card is placed and drawn, over the plain rule (red label ending its line, black value line).
enum BookLineOption : unsigned {
    KeepLine = 1U << 0,       // the label stays on its line, the value follows it
    AtLeftMargin = 1U << 1,   // CurrentX is set to 50 before the label
    RaiseLine = 1U << 2,      // the label sits 30 twips closer to the line above
    TitleValue = 1U << 3,     // the value in bold blue
    BreaksToBlanks = 1U << 4, // every CR and LF of the wrapped text becomes a blank, the result trimmed
    ColourSpelling = 1U << 5, // " COLOUR" becomes " COLOR" unless the short date format puts the day first
};

struct BookCardLine
{
    enum class Kind { Label, Value, Wrapped };
    Kind kind = Kind::Label;
    QString label;      // Label: the text printed
    QStringList fields; // Value: one blank before each field's text; Wrapped: the one field
    QString when;       // the field that must be filled (not empty) for the line to print; empty: always
    unsigned options = 0;
};

struct BookCard
{
    QString code;
    QString data::AppGlobals::*path = nullptr;
    QString table;
    QStringList fields;  // read by the card's query
    bool picture = true; // the record's FILENAME is shown as its picture
    bool howTo = false;  // the wider line widths of the how-to book
    QList<BookCardLine> lines;
};

// The card of a book code; nullptr for a code without one (the diary books and the contacts have their own).
[[nodiscard]] const BookCard* bookCard(const QString& code);
[[nodiscard]] const QList<BookCard>& bookCards();

// A record's fields by upper-case name.
using RecordFields = QHash<QString, QVariant>;

// The text of a field (Null as the empty text).
[[nodiscard]] QString fieldText(const RecordFields& record, const QString& name);

// Reads the one row of `table` with the ID, by a bound parameter; all fields when `fields` is empty. No value
// when no row has the ID (deleted meanwhile, or 0). Through `open` when given (a connection already open on the
// file), else through a connection kept open for these reads.
[[nodiscard]] dao::Result<std::optional<RecordFields>> readRecordById(const QString& path, const QString& table,
                                                                      const QStringList& fields, qint64 id,
                                                                      dao::Database* open = nullptr);

} // namespace mainwindow
