#pragma once

#include "platform/Prompter.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>

namespace dao {
class Recordset;
}

// A program being ended (a logout, a shutdown) cannot ask the user to mend what a window holds: a record is then
// kept as far as it can be, and a short note in the app home tells the next start what was kept and how. The note
// names each record as its window does and the boxes by their labels; where a record could not be saved without a
// question, it holds what the window held, a value the window hides sealed as the vault is.
namespace common {

// A record as the user knows it: the caption of the window it is open in and, where the window shows one, the
// record's own name (a contact's name, a diary entry's date and text). The file, table and ID name it where no
// window does.
struct KeptRecord
{
    QString database;
    QString table;
    qint64 key = 0;
    QString window{};
    QString name{};
};

// Every kind of line the note holds, one writer each below; each names its record through keptRecordName.
enum class KeptLine { Kept, Unsaved, SavedAlone };
inline constexpr std::array kKeptLines{KeptLine::Kept, KeptLine::Unsaved, KeptLine::SavedAlone};

// How every line of the note names its record. A record of an encrypted book (the vault, the journal) is named by
// its window and its number only: its name is a value of the file.
[[nodiscard]] QString keptRecordName(const KeptRecord& record);

// The note's file in the app home.
[[nodiscard]] QString keptAtStopPath();

// A value a window held: its label, the value, and whether the window hides it (sealed in the note).
struct KeptValue
{
    QString label;
    QVariant value;
    bool secret = false;
};

// Adds to the note that `record` was kept, with `cut` (boxes) each cut to its field's size, and the fields or boxes
// of `left` left as they were stored, each with what was typed into it. False when the note could not be written.
bool noteKeptAtStop(const KeptRecord& record, const QList<QPair<QString, int>>& cut, const QList<KeptValue>& left);

// Adds to the note that `record` was not saved (`why`), with what its window held. False when the note could not be
// written.
bool noteUnsavedAtStop(const KeptRecord& record, const QString& why, const QList<KeptValue>& values);

// Adds to the note that `record`, an entry of a repeating series, was saved alone: the other entries of its series
// were left as they were, and what `held` names (its date or repeat rule as the window held them, which would change
// the series) was left as stored. False when the note could not be written.
bool noteSavedAloneAtStop(const KeptRecord& record, const QList<KeptValue>& held);

// Sets `field` of the row being edited to the text `value` cut to the field's size, for a text the field refused as
// too long; the size it was cut to, none when the field is no text field or the value no text.
[[nodiscard]] std::optional<int> setCutToField(dao::Recordset& rows, const QString& field, const QVariant& value);

// The lines of the note, and the note is gone; none when there is no note (or none of ours).
[[nodiscard]] QStringList takeKeptAtStop();

// Asks whether to save what a window holds before it closes; a program being ended asks nobody and keeps it (Yes),
// as it keeps every record a window holds.
[[nodiscard]] dialogs::Answer askToSave(const QString& question, dialogs::Style style, const QString& title = {});

// Tells the user, once, what the note holds; nothing without a note. A note that holds values is kept, under a name
// of its own in the app home that the message gives, and what it sealed is shown in clear only when the user asks.
void TellKeptAtStop();

} // namespace common
