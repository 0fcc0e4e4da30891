#include "books/ProtectedBooks.h"

#include "common/UnreadableFile.h"
#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "platform/Prompter.h"
#include "platform/dao/Engine.h"

#include <QFileInfo>

namespace books {

bool protectedFileOpens(data::DatabaseFile file, const QString& what)
{
    const QString path = data::appGlobals().databasePath(file);
    if (!QFileInfo(path).isFile()) {
        // One the start set aside as damaged is not merely missing: the user is told where it is kept.
        if (const QString aside = dao::Engine::newestSetAside(path); !aside.isEmpty())
            dialogs::message(QStringLiteral("The %1 file was damaged and set aside as %2.").arg(what, aside),
                             dialogs::Icon::Exclamation);
        else
            dialogs::message(QStringLiteral("The %1 file is missing:\n").arg(what) + path, dialogs::Icon::Exclamation);
        return false;
    }
    // Opened once first, so a wrong key or a damaged file is told plainly instead of showing an empty book.
    auto probe = dao::Engine::instance().openDatabase(path, {.connect = data::databaseFileSpec(file).connect});
    if (!probe && common::fileLinked(probe.error())) {
        dialogs::message(common::linkedFileText(path, probe.error()), dialogs::Icon::Exclamation);
        return false;
    }
    if (!probe) {
        dialogs::message(QStringLiteral("The %1 file could not be opened:\n").arg(what) + probe.error().description,
                         dialogs::Icon::Exclamation);
        return false;
    }
    return true;
}

} // namespace books
