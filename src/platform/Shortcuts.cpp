#include "platform/Shortcuts.h"

#include "platform/AppHomeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

namespace {

// The escapes of a string value of a launcher file.
QString escapeValue(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// One argument of an Exec line: quoted, with the characters that are special inside quotes escaped, and "%"
// doubled so it is not read as a field code. The string escapes are applied on top by the caller.
QString quotedArgument(const QString& argument)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        out += c;
        if (c == u'%')
            out += u'%';
    }
    out += u'"';
    return out;
}

// The Exec line's value of a launcher file, as written; empty when it has none.
QString execLine(const QString& path)
{
    // A launcher's folder is the user's to write: a pipe or a device at its name is not read.
    const HomeFileRead file = readAppHomeFile(path, 64 * 1024);
    if (!file.ok())
        return {};
    for (const QByteArray& line : file.bytes.split('\n')) {
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5)).trimmed();
    }
    return {};
}

} // namespace

QString launcherId(const ShortcutProperties& properties)
{
    const QString program = QFileInfo(properties.target).fileName();
    return program.isEmpty() ? properties.name : program;
}

QString programComment(const QString& program)
{
    if (program == u"zeltoplan")
        return QStringLiteral("Diary with reminders, record books, household accounts and invoicing");
    if (program == u"zeltonote")
        return QStringLiteral("A note on the desktop with contact cards and the month's appointments");
    if (program == u"zeltoscene")
        return QStringLiteral("Choose the pictures the organiser rotates as the desktop wallpaper");
    return {};
}

ShortcutFolders ShortcutFolders::standard()
{
    ShortcutFolders folders;
    folders.desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    folders.applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    folders.autostart = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                            .filePath(QStringLiteral("autostart"));
    return folders;
}

QString Shortcuts::folderFor(std::int32_t destination) const
{
    switch (static_cast<LinkDestination>(destination)) {
    case LinkDestination::Desktop:
        return m_folders.desktop;
    case LinkDestination::Programs:
    case LinkDestination::StartMenu:
        return m_folders.applications;
    case LinkDestination::StartUp:
        return m_folders.autostart;
    }
    return {};
}

QString Shortcuts::shortcutPath(std::int32_t destination, const QString& name) const
{
    const QString folder = folderFor(destination);
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(name + QStringLiteral(".desktop"));
}

bool Shortcuts::CreateLink(std::int32_t destination, const ShortcutProperties& properties,
                           const QString& subFolder) const
{
    QString folder = folderFor(destination);
    const QString id = launcherId(properties);
    if (folder.isEmpty() || properties.name.isEmpty() || id.contains(u'/') || id.startsWith(u'.'))
        return false;
    if (!subFolder.isEmpty())
        folder = QDir(folder).filePath(subFolder);
    if (!QDir().mkpath(folder))
        return false;

    const QByteArray entry =
        desktopEntry(properties, static_cast<LinkDestination>(destination) == LinkDestination::StartUp);
    QSaveFile file(QDir(folder).filePath(id + QStringLiteral(".desktop")));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(entry);
    if (!file.commit())
        return false;
    // Earlier builds named the file after the shortcut's name; that file of ours goes, so the program does not
    // start twice at log-in. A launcher the user made under any other name is never touched.
    const QString former = QDir(folder).filePath(properties.name + QStringLiteral(".desktop"));
    if (former != file.fileName() && !properties.name.contains(u'/') && QFileInfo(former).isFile() &&
        execLine(former) == execLine(file.fileName()))
        QFile::remove(former);
    // Desktops run a launcher on the desktop only when it is executable.
    QFile::setPermissions(file.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                               QFileDevice::ExeOther);
    return true;
}

bool Shortcuts::bIsLink(std::int32_t destination, const QString& id) const
{
    const QString path = shortcutPath(destination, id);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool Shortcuts::DeleteLink(std::int32_t destination, const QString& id) const
{
    const QString path = shortcutPath(destination, id);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return true;
    return QFile::remove(path);
}

QByteArray desktopEntry(const ShortcutProperties& properties, bool autostart)
{
    // Version 1.0 has every key written here, and every validator and desktop knows it.
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Version=1.0\n");
    text += QStringLiteral("Name=%1\n").arg(escapeValue(properties.name));
    if (!properties.comment.isEmpty() && properties.comment != properties.name)
        text += QStringLiteral("Comment=%1\n").arg(escapeValue(properties.comment));
    text += QStringLiteral("Exec=%1\n").arg(escapeValue(quotedArgument(properties.target)));
    if (!properties.workingFolder.isEmpty())
        text += QStringLiteral("Path=%1\n").arg(escapeValue(properties.workingFolder));
    if (!properties.iconLocation.isEmpty())
        text += QStringLiteral("Icon=%1\n").arg(escapeValue(properties.iconLocation));
    text += QStringLiteral("Terminal=false\n");
    if (autostart)
        text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

} // namespace platform
