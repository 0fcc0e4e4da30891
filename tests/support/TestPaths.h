#pragma once

#include <QString>

// Where the tests find the project's files and the programs built with them. The folders are read when a test
// runs, from a note the build leaves beside the test programs, rather than compiled in: a path in the compiler's
// command line would keep the compiler cache from serving a clone in another folder.
namespace testsupport {

// `relative` below the project's source folder.
[[nodiscard]] QString sourcePath(const QString& relative);
// `relative` to the folder of the test programs (the programs the tests start are built there or above).
[[nodiscard]] QString builtPath(const QString& relative);

} // namespace testsupport
