#pragma once

// Registers the openers of the record-book windows with the record-book browser's registry: books (K), movies (V)
// and music (U). Each opener loads the window, stands it on the chosen record or adds a blank one, shows it modally
// and hands back the ID of the record it showed last.
#include <QtGlobal>

namespace common {
struct RecordFormContext;
}

namespace books {

class RecordBookForm;

void registerBookForms();

// Lays a loaded book window over the opener, stands it on record `id` (a blank new record for 0), shows it modally
// and returns the ID of the record it showed last.
qint64 showBookForm(RecordBookForm& form, const common::RecordFormContext& context, qint64 id);

} // namespace books
