/*
 * Sorts the errors met on a data file into damaged, linked or other, and tells the user of each
 * one once. The texts already shown are kept in a list shared by the whole program until
 * forgetToldFiles empties it. A linked file gets advice on naming its target; other errors go to
 * the installed teller, or to a plain message box when none is set.
 */
#include "common/UnreadableFile.h"

#include "data/Globals.h"
#include "data/SchemaTables.h"
#include "platform/Prompter.h"
#include "platform/dao/DaoTypes.h"
#include "platform/dao/Engine.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace common {

namespace {

UnreadableFileTeller& teller()
{
    static UnreadableFileTeller t;
    return t;
}

QStringList& told()
{
    static QStringList t;
    return t;
}

} // namespace

// A missing file counts as damaged only when a copy set aside from that path exists; without one
// it is simply missing.
bool fileDamaged(const QString& path, const dao::Error& error)
{
    return error.number == dao::Err::Corrupt ||
           (error.number == dao::Err::FileNotFound && !dao::Engine::newestSetAside(path).isEmpty());
}

bool fileLinked(const dao::Error& error)
{
    return error.number == dao::Err::LinkRefused;
}

QString linkedFileText(const QString& path, const dao::Error& error)
{
    const data::AppGlobals& g = data::appGlobals();
    const QFileInfo link(path);
    // The target is empty when the path is not a symbolic link, so the text then speaks of "the
    // file itself".
    const QString target = link.symLinkTarget();
    const QString itself = target.isEmpty() ? QStringLiteral("the file itself") : QDir::toNativeSeparators(target);
    QString how;
    if (path == g.DataPath || path == g.ContactsDBPath) {
        how = QStringLiteral("To use it, name %1 in Setup, on the page \"Databases and Files\", as the %2.")
                  .arg(itself,
                       path == g.DataPath ? QStringLiteral("General Database") : QStringLiteral("Contacts Database"));
    } else {
        // Other databases are named by their key in the settings file, found by matching the path;
        // no match leaves the key empty and gives the general wording.
        QString key;
        for (int i = 0; i < data::DatabaseFileCount; ++i) {
            const auto file = static_cast<data::DatabaseFile>(i);
            if (const std::string_view name = data::fileSchema(file).pathKey; g.databasePath(file) == path)
                key = QString::fromLatin1(name.data(), qsizetype(name.size()));
        }
        how = key.isEmpty()
                  ? QStringLiteral("To use it, name %1 in the settings, or move it back in place of the link.")
                        .arg(itself)
                  : QStringLiteral("To use it, close Zeltoplan and name %1 in the settings file %2: in the section "
                                   "[Settings], %3=%1. Or move the file back in place of the link.")
                        .arg(itself, QDir::toNativeSeparators(g.IniPath), key);
    }
    return error.description + QStringLiteral("\n\n") + how;
}

void setUnreadableFileTeller(UnreadableFileTeller t)
{
    teller() = std::move(t);
}

bool tellUnreadableFile(const QString& path, const dao::Error& error)
{
    // The error's words are part of the key, so a different error on the same path is still told.
    const QString key = path + u'\n' + error.description;
    if (told().contains(key))
        return false;
    // Noted before anything is shown, so a second call arriving while the message is open stays
    // quiet.
    told() << key;
    // Nothing to mend here: the user names the file itself.
    if (fileLinked(error)) {
        dialogs::message(linkedFileText(path, error), dialogs::Icon::Exclamation);
        return false;
    }
    if (const UnreadableFileTeller& t = teller()) {
        const bool mended = t(path, error);
        // A mended file is struck from the list, so the same error turning up later is told again.
        if (mended)
            told().removeAll(key);
        return mended;
    }
    dialogs::message(error.description, dialogs::Icon::Exclamation);
    return false;
}

void forgetToldFiles()
{
    told().clear();
}

} // namespace common
