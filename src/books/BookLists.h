#pragma once

#include "common/BookDef.h"
#include "platform/dao/Error.h"

#include <QString>
#include <QStringList>

// The drop-down lists of a book: the values its table already holds, so a value typed once is offered after the
// next save.
namespace books {

// The list's items: its fixed first items, then the distinct stored values in the order the engine returns them (a
// Null as the empty text; empty values left out where the list says so).
[[nodiscard]] dao::Result<QStringList> listItems(const QString& databasePath, const BookDef& def, const ListDef& list);

} // namespace books
