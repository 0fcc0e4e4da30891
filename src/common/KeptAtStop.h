#pragma once

#include "platform/Prompter.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace dao {
class Recordset;
}

// A program being ended (a logout, a shutdown) cannot ask the user to mend what a window holds: a record is then
// kept as far as it can be, and a short note in the app home tells the next start what was kept and how. The note
// names the database file, the table, the record's ID and the fields: never a value, so nothing of a password
// file's rows is ever in it.
namespace common {

// The note's file in the app home.
[[nodiscard]] QString keptAtStopPath();

// Adds to the note that the record `key` of `table` in the database file `database` was kept, with `cut` (field
// names) each cut to its field's size, `left` (field names) left as they were stored, and, when `boxLeft`, a box's
// entry its field could not take left as stored. False when the note could not be written.
bool noteKeptAtStop(const QString& database, const QString& table, qint64 key, const QList<QPair<QString, int>>& cut,
                    const QStringList& left, bool boxLeft);

// The first `characters` characters of `text`, as the engine counts them (a surrogate pair is one).
[[nodiscard]] QString cutTo(const QString& text, int characters);

// Sets `field` of the row being edited to the text `value` cut to the field's size, for a text the field refused as
// too long; the size it was cut to, none when the field is no text field or the value no text.
[[nodiscard]] std::optional<int> setCutToField(dao::Recordset& rows, const QString& field, const QVariant& value);

// The lines of the note, and the note is gone; none when there is no note (or none of ours).
[[nodiscard]] QStringList takeKeptAtStop();

// Asks whether to save what a window holds before it closes; a program being ended asks nobody and keeps it (Yes),
// as it keeps every record a window holds.
[[nodiscard]] dialogs::Answer askToSave(const QString& question, dialogs::Style style, const QString& title = {});

// Tells the user, once, what the note holds; nothing without a note.
void TellKeptAtStop();

} // namespace common
