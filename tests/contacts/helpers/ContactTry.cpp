// A small program that opens the contacts window on CONTACTS.MDB of the app home (ZELTO_HOME), made empty when
// there is none, for trying the window by hand:
//   contact_try [contact ID, 0 for a new contact]
#include "contacts/ContactForms.h"
#include "data/Globals.h"
#include "data/SchemaTables.h"
#include "data/TableCreator.h"
#include "platform/AppHome.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Zelto Reminder"));
    const dialogs::WidgetDialogs dialogsShown;
    const qint64 id = argc > 1 ? QByteArray(argv[1]).toLongLong() : -1;

    data::AppGlobals& g = data::appGlobals();
    g.IniPath = platform::appHomeFile(QStringLiteral("zeltoreminder.ini"));
    g.ContactsDBPath = platform::appHomeFile(QStringLiteral("CONTACTS.MDB"));
    if (!QFileInfo::exists(g.ContactsDBPath)) {
        auto db = dao::Engine::instance().createDatabase(g.ContactsDBPath);
        if (!db) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(g.ContactsDBPath));
            return 2;
        }
        auto defs = db->tableDefs();
        for (const data::TableSpec& spec : data::fileSchema(data::DatabaseFile::Contacts).tables) {
            auto def = data::createTableDef(spec, [] { return false; });
            if (!def || !defs->append(*def))
                return 2;
        }
    }
    const qint64 last = id < 0 ? contacts::openContact({}, 1) : contacts::openContact({}, id);
    std::printf("last shown contact: %lld\n", static_cast<long long>(last));
    return 0;
}
