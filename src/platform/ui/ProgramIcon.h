#pragma once

#include <QIcon>
#include <QString>

namespace platform {

// The icon of one of the three programs ("zeltoplan", "zeltonote", "zeltoscene"): the desktop theme's, as an
// installed copy puts it there, else the copy built into the program, so a run from the build tree has it too.
[[nodiscard]] QIcon programIcon(const QString& program);

} // namespace platform
