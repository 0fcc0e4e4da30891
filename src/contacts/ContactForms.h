#pragma once

#include "common/RecordForms.h"

// The contacts window's openers: the one the record forms registry holds for the contact codes, and the one the
// accounts windows use, which shows hidden contacts too. Each loads the window, stands it on the contact (ID 0
// adds a blank one), pauses the opener's timers while it is shown and hands back the ID of the contact shown last.
namespace contacts {

qint64 openContact(const common::RecordFormContext& context, qint64 id);
qint64 openContactIncludingHidden(const common::RecordFormContext& context, qint64 id);

// Files the contacts window with the registry under "P" (the codes P, C, D, T and X).
void registerContactForms();

} // namespace contacts
