// A small program that opens one record book on the databases of the app home (ZELTO_HOME), for trying the
// window by hand after the program has made its files:
//   book_try K|V|U|W [record ID, 0 for a new record]
//   book_try ADMIN          the admin password's prompt
#include "accounts/AccountsPostings.h"
#include "books/AdminPasswordForms.h"
#include "books/BookForms.h"
#include "common/RecordForms.h"
#include "data/Globals.h"
#include "platform/AppHome.h"
#include "platform/ui/Dialogs.h"
#include "print/ui/frmPreview.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Zelto Reminder"));
    const dialogs::WidgetDialogs dialogsShown;
    const QString code = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("K");
    const qint64 id = argc > 2 ? QByteArray(argv[2]).toLongLong() : 0;

    data::AppGlobals& g = data::appGlobals();
    g.IniPath = platform::appHomeFile(QStringLiteral("zeltoreminder.ini"));
    for (int f = 0; f < data::DatabaseFileCount; ++f) {
        const auto file = data::DatabaseFile(f);
        const std::string_view name = data::fileSchema(file).defaultFileName;
        g.databasePath(file) = platform::appHomeFile(QString::fromLatin1(name.data(), qsizetype(name.size())));
    }
    g.DataPath = g.databasePath(data::DatabaseFile::Main);
    if (code == u"ADMIN") {
        std::printf("granted: %d\n", books::AskAdminPassword(nullptr) ? 1 : 0);
        return 0;
    }
    books::registerBookForms();
    accounts::registerPostings(); // the vehicle register posts its expenses
    // Printouts go to the preview window, as in the program.
    printing::installPreviewWindow();
    const common::RecordFormOpener* open = common::RecordForms::instance().registered(code);
    if (!open) {
        std::fprintf(stderr, "no book %s\n", argv[1]);
        return 2;
    }
    const qint64 last = (*open)(common::RecordFormContext{}, id);
    std::printf("last shown record: %lld\n", static_cast<long long>(last));
    return 0;
}
