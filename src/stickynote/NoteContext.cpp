#include "stickynote/NoteContext.h"

#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace stickynote {

NoteContext NoteContext::forFolder(const QString& programFolder)
{
    NoteContext context;
    context.programFolder = programFolder;
    context.stickyIni = context.file(QStringLiteral("zeltostickynotes.ini"));
    context.reminderIni = context.file(QStringLiteral("zeltoreminder.ini"));
    return context;
}

QString NoteContext::file(const QString& name) const
{
    return QDir(programFolder).filePath(name);
}

QString NoteContext::contactsDatabase() const
{
    const QString path = platform::IniFile(reminderIni).readString(u"Settings", u"ContactsDBPath", u"").trimmed();
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

QString NoteContext::mainDatabase() const
{
    const QString path = platform::IniFile(reminderIni).readString(u"Settings", u"DataPath", u"").trimmed();
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : file(QStringLiteral("ZELTO.MDB"));
}

} // namespace stickynote
