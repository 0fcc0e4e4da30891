#pragma once

#include "platform/dao/Error.h"

#include <QString>
#include <QStringList>

// The subjects offered in the events grid's EVENT column.
namespace mainwindow {

// The distinct subjects of ZELTO.MDB's events other than the fixed ones, then ANNIVERSARY, BIRTHDAY, FOOTBALL,
// ON THIS DAY and WEDDING, sorted without regard to letter case. A stored subject that is also a fixed one but
// not excluded from the query (WEDDING) appears twice, as the list always has.
[[nodiscard]] dao::Result<QStringList> GetSubjectList(const QString& dataPath);

// The fixed subjects alone: what the list offers when the database cannot be read.
[[nodiscard]] QStringList fixedEventSubjects();

} // namespace mainwindow
