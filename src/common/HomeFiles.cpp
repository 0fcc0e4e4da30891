/*
 * Turns full paths of files in the app home into names relative to it for storing, and stored
 * names back into full paths for use. Storing and the inside test share relativeInside and
 * leadsOut. Reading back also searches the home for a file whose full name points to a place where
 * it no longer lies.
 */
#include "common/HomeFiles.h"

#include "platform/AppHome.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace common {

namespace {

// The folder's canonical form where it exists, so that a link or "a/../b" names the same folder.
QString canonicalFolder(const QString& folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// The name of `path` relative to `home`, or "" when it lies outside.
QString relativeInside(const QString& path, const QString& home)
{
    const QFileInfo file(path);
    const QString root = canonicalFolder(home);
    const QString folder = canonicalFolder(file.absolutePath());
    // The added slash keeps a sibling such as /h/app2 from passing as inside /h/app.
    if (folder != root && !folder.startsWith(root + u'/'))
        return {};
    return QDir(root).relativeFilePath(folder + u'/' + file.fileName());
}

bool leadsOut(const QString& relative)
{
    // Cleaning comes first because ".." may hide in the middle: "a/../b" becomes "b" and stays
    // inside, "a/../../b" becomes "../b" and leads out.
    const QString clean = QDir::cleanPath(relative);
    return clean == u".." || clean.startsWith(QLatin1String("../"));
}

} // namespace

QString storedHomeFile(const QString& path, const QString& home)
{
    if (path.trimmed().isEmpty() || QDir::isRelativePath(path) || home.isEmpty())
        return path;
    const QString relative = relativeInside(path, home);
    return relative.isEmpty() || leadsOut(relative) ? path : relative;
}

QString storedHomeFile(const QString& path)
{
    return storedHomeFile(path, platform::appHome());
}

QString homeFilePath(const QString& value, const QString& home)
{
    if (value.trimmed().isEmpty())
        return value;
    // A relative value need not exist to be resolved, but one that climbs out of the home gives an
    // empty string.
    if (QDir::isRelativePath(value))
        return leadsOut(value) ? QString() : QDir::cleanPath(QDir(home).filePath(value));
    if (QFileInfo::exists(value))
        return value;
    // The longest tail that names a file here: the old home's own subfolders are kept in the copy.
    const QStringList parts = QDir::cleanPath(value).split(u'/', Qt::SkipEmptyParts);
    const QDir root(home);
    // With home /h, the value /old/Pics/a.png is tried as /h/old/Pics/a.png, /h/Pics/a.png, then
    // /h/a.png, so a file in its subfolder wins over a namesake at the top.
    for (qsizetype first = 0; first < parts.size(); ++first) {
        const QString candidate = root.filePath(parts.mid(first).join(u'/'));
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return value;
}

QString homeFilePath(const QString& value)
{
    return homeFilePath(value, platform::appHome());
}

bool isInsideHome(const QString& path, const QString& home)
{
    if (path.trimmed().isEmpty() || QDir::isRelativePath(path))
        return false;
    // Only full paths get this far: a relative name answers false above, even if it is the stored
    // form of a home file.
    const QString relative = relativeInside(path, home);
    return !relative.isEmpty() && !leadsOut(relative);
}

bool isHomeFileField(QStringView field)
{
    // Anchored at both ends, with at least one digit required: "PicFile3" matches, "PICFILE" and
    // "PICFILE3X" do not.
    static const QRegularExpression named(QStringLiteral("^(FILENAME|SOUNDFILENAME|PICFILE\\d+)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return named.match(field).hasMatch();
}

} // namespace common
