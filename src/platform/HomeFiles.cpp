/*
 * Turns full paths into names relative to a home folder for storing, and stored names back into
 * full paths. Storing compares the canonical forms of both folders, while reading joins a relative
 * name to the home as given and searches the home for a full path whose file is gone. Overloads
 * without a home ask appHome() at each call.
 */
#include "platform/HomeFiles.h"

#include "platform/AppHome.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

// The name of `path` relative to `home`, or "" when it lies outside.
QString relativeInside(const QString& path, const QString& home)
{
    const QFileInfo file(path);
    const QString root = canonicalFolder(home);
    const QString folder = canonicalFolder(file.absolutePath());
    // The added slash keeps "/data/home2" from passing as a folder inside "/data/home".
    if (folder != root && !folder.startsWith(root + u'/'))
        return {};
    return QDir(root).relativeFilePath(folder + u'/' + file.fileName());
}

bool leadsOut(const QString& relative)
{
    // Cleaned first, so that "a/../../b" shows as "../b" and leads out, while "a/../b" is just
    // "b".
    const QString clean = QDir::cleanPath(relative);
    return clean == u".." || clean.startsWith(QLatin1String("../"));
}

} // namespace

QString canonicalFolder(const QString& folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    // The canonical path is empty for a folder that does not exist; the cleaned absolute path
    // stands in, with links unresolved.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString storedHomeFile(const QString& path, const QString& home)
{
    // Blanks around a name are no part of it: the readers trim them.
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty() || QDir::isRelativePath(trimmed) || home.isEmpty())
        return path;
    const QString relative = relativeInside(trimmed, home);
    return relative.isEmpty() || leadsOut(relative) ? path : relative;
}

QString storedHomeFile(const QString& path)
{
    return storedHomeFile(path, appHome());
}

QString storedHomeFile(const QString& shown, const QString& stored, const QString& home)
{
    const QString trimmed = stored.trimmed();
    // If the user picked another file, the shown name no longer matches and is stored afresh.
    if (!trimmed.isEmpty() && !QDir::isRelativePath(trimmed) && !QFileInfo::exists(trimmed) &&
        homeFilePath(stored, home) == shown)
        return stored;
    return storedHomeFile(shown, home);
}

QString homeFilePath(const QString& value, const QString& home)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return value;
    if (QDir::isRelativePath(trimmed))
        return leadsOut(trimmed) ? QString() : QDir::cleanPath(QDir(home).filePath(trimmed));
    if (QFileInfo::exists(trimmed))
        return value;
    // The longest tail that names a file here: the old home's own subfolders are kept in the copy.
    const QStringList parts = QDir::cleanPath(trimmed).split(u'/', Qt::SkipEmptyParts);
    const QDir root(home);
    // For "/old/pics/a.png" this tries "old/pics/a.png", "pics/a.png" and "a.png" under the home,
    // and the first regular file wins.
    for (qsizetype first = 0; first < parts.size(); ++first) {
        const QString candidate = root.filePath(parts.mid(first).join(u'/'));
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return value;
}

QString homeFilePath(const QString& value)
{
    return homeFilePath(value, appHome());
}

bool isInsideHome(const QString& path, const QString& home)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty() || QDir::isRelativePath(trimmed))
        return false;
    const QString relative = relativeInside(trimmed, home);
    return !relative.isEmpty() && !leadsOut(relative);
}

} // namespace platform
