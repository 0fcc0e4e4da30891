#pragma once

#include "data/Globals.h"

#include <QString>

// Opening the diary editor on a row of a due list, or on a new row.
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

} // namespace diary
