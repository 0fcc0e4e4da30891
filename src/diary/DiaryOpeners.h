#pragma once

#include "common/RecordForms.h"
#include "data/Globals.h"

#include <QString>

// Opening the diary editor on a row of a due list, or on a new row; opening the messages window.
namespace diary {

class frmRecord;

// The whole table of the mode ("A", "B", "E"), the editor's source for a new row.
[[nodiscard]] data::SqlQuery wholeTableQuery(const QString& mode);

// Sets SectionCode and EditMode, loads the editor afresh, points its navigator at `periodQuery` and moves to the
// row `id`; for id 0 the navigator takes the whole table and a new row dated today is added. The editor is not
// shown.
frmRecord& prepareEditor(const QString& mode, const data::SqlQuery& periodQuery, qint64 id);

// prepareEditor, then the editor modally; returns when it has closed (and unloaded), with the ID of the row it
// showed last (CurrentRecordID).
qint64 runEditor(const QString& mode, const data::SqlQuery& periodQuery, qint64 id);

// The messages window as the record-book browser opens it: EditMode "M", loaded afresh over the context's
// window, on a new message (id 0) or on the message `id`, shown modally and unloaded when it has closed.
// Returns the ID of the message shown last, 0 when none.
qint64 openMessageWindow(const common::RecordFormContext& context, qint64 id);

// Files the diary's record forms (the messages window, "M") with the browser's registry.
void registerRecordForms();

} // namespace diary
