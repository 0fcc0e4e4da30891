// Opens the bill entry window on the ACCOUNTS.MDB and CONTACTS.MDB of the app home (made empty when missing,
// with a Setup row of GST 10 %), for trying the accounts windows by hand. The argument "income" opens the income
// window, "admin" the accounts table editor, "invoice" the invoice window, each as the program opens them.
#include "accounts/frmEnterBill.h"
#include "common/FormRegistry.h"
#include "common/RecordForms.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "platform/AppHome.h"
#include "platform/ui/Dialogs.h"
#include "print/ui/frmPreview.h"

#include <QApplication>
#include <QDir>
#include <QFile>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationDisplayName(QStringLiteral("Zeltoplan"));
    dialogs::WidgetDialogs dialogs;
    common::FormRegistry forms;
    const QString home = qEnvironmentVariable("ZELTO_HOME", QDir::tempPath());
    data::AppGlobals& g = data::appGlobals();
    g.AccountsDBPath = QDir(home).filePath(QStringLiteral("ACCOUNTS.MDB"));
    g.ContactsDBPath = QDir(home).filePath(QStringLiteral("CONTACTS.MDB"));
    g.DateDisplay = QStringLiteral("dd/mm/yyyy");
    g.SectionCode = QStringLiteral("EX");
    g.ContactsUpperCase = false;
    if (!QFile::exists(g.AccountsDBPath)) {
        testdb::makeDatabase(g.AccountsDBPath, data::DatabaseFile::Accounts);
        testdb::insert(
            g.AccountsDBPath, QStringLiteral("Setup"),
            {{"TAXNAME1", QStringLiteral("GST")}, {"GSTDefault", 10.0}, {"TAXNAME2", QStringLiteral("PST")}});
    }
    if (!QFile::exists(g.ContactsDBPath))
        testdb::makeDatabase(g.ContactsDBPath, data::DatabaseFile::Contacts);
    printing::installPreviewWindow();
    accounts::registerRecordForms();
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("bills");
    const QString code = what == QLatin1String("income")    ? QStringLiteral("IN")
                         : what == QLatin1String("admin")   ? QString::fromUtf16(common::kAccountsTableEditor)
                         : what == QLatin1String("invoice") ? QString::fromUtf16(common::kInvoiceForm)
                                                            : QStringLiteral("EX");
    if (const common::RecordFormOpener* open = common::RecordForms::instance().registered(code))
        (void)(*open)(common::RecordFormContext{}, 0);
    return 0;
}
