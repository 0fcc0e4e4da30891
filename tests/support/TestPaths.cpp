/*
 * Resolves paths against two roots: the running program's folder, and the source folder named in a
 * note file there. Both need the application object to exist first.
 */
#include "support/TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace testsupport {

namespace {

QString sourceFolder()
{
    // Read once, on the first call; later calls reuse the text.
    static const QString folder = [] {
        QFile note(builtPath(QStringLiteral("zelto-source-dir")));
        if (!note.open(QIODevice::ReadOnly))
            qFatal("The source folder is not noted beside the test programs: %s", qPrintable(note.fileName()));
        return QString::fromUtf8(note.readAll()).trimmed();
    }();
    return folder;
}

} // namespace

QString sourcePath(const QString& relative)
{
    return QDir(sourceFolder()).filePath(relative);
}

QString builtPath(const QString& relative)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(relative);
}

} // namespace testsupport
