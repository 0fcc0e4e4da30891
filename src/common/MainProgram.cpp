/*
 * Resolves the path of one program file in a given folder, or in the application's own, and starts
 * it only when it is available there.
 */
#include "common/MainProgram.h"

#include "platform/Launcher.h"

#include <QCoreApplication>
#include <QDir>

namespace common {

namespace {

QString folderOf(const QString& executablesDir)
{
    // applicationDirPath needs a QCoreApplication, so one must exist before an empty folder is
    // passed.
    return executablesDir.isEmpty() ? QCoreApplication::applicationDirPath() : executablesDir;
}

} // namespace

QString mainProgramPath(const QString& executablesDir)
{
    return QDir(folderOf(executablesDir)).filePath(QStringLiteral("zeltoplan"));
}

bool mainProgramFound(const QString& executablesDir)
{
    return platform::isProgramAvailable(mainProgramPath(executablesDir));
}

bool startMainProgram(const QString& executablesDir)
{
    if (!mainProgramFound(executablesDir))
        return false;
    return platform::launcher().start(mainProgramPath(executablesDir), {}, folderOf(executablesDir));
}

} // namespace common
