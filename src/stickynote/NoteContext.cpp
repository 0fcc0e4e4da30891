/*
 * Turns the program folder into the paths of settings files and databases. Database paths are not
 * stored but worked out from the organiser's settings on each call, and a configured path counts
 * only while it names an existing file.
 */
#include "stickynote/NoteContext.h"

#include "common/DatabasePathSetting.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace stickynote {

NoteContext NoteContext::forFolder(const QString& programFolder)
{
    NoteContext context;
    context.programFolder = programFolder;
    // file() builds on programFolder, which must therefore be set first.
    context.stickyIni = context.file(QStringLiteral("zeltostickynotes.ini"));
    context.reminderIni = context.file(QStringLiteral("zeltoreminder.ini"));
    return context;
}

QString NoteContext::file(const QString& name) const
{
    return QDir(programFolder).filePath(name);
}

QString NoteContext::databasePath(const char16_t* key) const
{
    const QString value = platform::IniFile(reminderIni).readString(u"Settings", key, u"").trimmed();
    const QString path = common::readDatabasePath(value, programFolder).path;
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

QString NoteContext::contactsDatabase() const
{
    return databasePath(u"ContactsDBPath");
}

QString NoteContext::mainDatabase() const
{
    const QString path = databasePath(u"DataPath");
    // The fallback path is returned without checking that the file exists.
    return path.isEmpty() ? file(QStringLiteral("ZELTO.MDB")) : path;
}

} // namespace stickynote
