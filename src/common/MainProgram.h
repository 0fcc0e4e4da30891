#pragma once

#include <QString>

// Zeltonote and Zeltoscene start the organiser only from the folder of their own executables; the app home is
// never searched, so nothing planted there runs.
namespace common {

// The organiser's program file beside the running executable (or in `executablesDir` when given).
[[nodiscard]] QString mainProgramPath(const QString& executablesDir = {});
// Whether that file is there and can run.
[[nodiscard]] bool mainProgramFound(const QString& executablesDir = {});
// Starts it on its own; false (and nothing started) when it is not there.
bool startMainProgram(const QString& executablesDir = {});

} // namespace common
