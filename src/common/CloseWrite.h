#pragma once

#include <QString>

// A record window that writes its record as it closes (Escape, the close box, a menu's Close): when the write is
// refused (a box longer than its field, a value the field cannot take) the window does not close and lose the
// edits behind the user's back; it asks.
namespace common {

class DataControl;
class FieldBinder;

// The question a refused write on closing asks; `why` is what the refusal said (may be empty).
[[nodiscard]] QString closeAnywayQuestion(const QString& why);

// Writes the shown record's pending edits. When that is refused the user is asked "Close anyway? Your changes to
// this record will be lost.": Yes forgets the edits and shows the stored record in the bound boxes (so the close
// writes nothing of them) and gives true; No keeps every edit and gives false, and the window stays. True at once
// when there is no record.
[[nodiscard]] bool writeBeforeClose(DataControl& data, FieldBinder& binder);

// Asks the question alone, for a window that wrote (and was refused) by its own steps; true on Yes.
[[nodiscard]] bool closeAnyway(const QString& why);

} // namespace common
