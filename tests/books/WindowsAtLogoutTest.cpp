#include "accounts/frmEnterBill.h"
#include "accounts/frmNewContact.h"
#include "books/EveryFormHome.h"
#include "common/FormRegistry.h"
#include "common/KeptAtStop.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "diary/DiaryOpeners.h"
#include "diary/frmRecord.h"
#include "platform/TerminateWatch.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

// A window whose close asks whether to save what it holds (a new diary entry not saved yet, a new contact) keeps it
// at a logout, asking nothing, as far as each text fits; the next start is told what was cut.
namespace {

class WindowsAtLogoutTest : public EveryFormHomeTest
{
protected:
    // Runs `open` from the program's loop, which should show its window modally after filling it, and stops the
    // program as a logout does once the window waits; returns when the loop has ended.
    static void endedAtLogout(const std::function<void()>& open)
    {
        platform::TerminateWatch::setGraces(200, 600000);
        const platform::TerminateWatch watch;
        const common::FormRegistry loaded;
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [] { ::raise(SIGTERM); });
            open();
        });
        QApplication::exec();
    }
};

TEST_F(WindowsAtLogoutTest, AWindowThatAsksBeforeClosingKeepsWhatItHoldsAtALogout)
{
    const QString fits = QStringLiteral("Kept ") + QString(200, u'y');
    const QString tooLong = QStringLiteral("Kept ") + QString(300, u'y');
    struct Case
    {
        const char* window;
        std::function<void()> open;
        QString database;
        const char* table;
        const char* field;
        QString typed;
        bool cut; // the field is shorter than the text
    };
    const data::AppGlobals& g = data::appGlobals();
    const Case cases[] = {
        {"a new appointment in the diary editor",
         [&] {
             diary::frmRecord& editor = diary::prepareEditor(QStringLiteral("A"), diary::wholeTableQuery("A"), 0);
             editor.txtAppointment->setPlainText(fits);
             editor.exec();
         },
         g.DataPath, "APPOINTMENTS", "APPOINTMENT", fits, false},
        {"a new bill, its amount typed",
         [&] {
             accounts::frmEnterBill bill;
             bill.show();
             bill.cmdNew->click();
             bill.cboVendor->setEditText(QStringLiteral("Ferro Tiling"));
             bill.cboAccount->setEditText(QStringLiteral("Electricity"));
             bill.txtAmount->clear();
             QTest::keyClicks(bill.txtAmount, QStringLiteral("40"));
             // Still typing in the box when the logout comes.
             bill.TXT_Reference->setFocus();
             QTest::keyClicks(bill.TXT_Reference, QStringLiteral("Kept yy"));
             bill.exec();
         },
         g.AccountsDBPath, "Bill", "Reference", QStringLiteral("Kept yy"), false},
        {"a new contact typed in the accounts",
         [&] {
             accounts::frmNewContact contact;
             contact.chkPrivate->setChecked(true);
             contact.txtFirstName->setText(QStringLiteral("Ann"));
             contact.txtSurname->setText(tooLong);
             contact.exec();
         },
         g.ContactsDBPath, "CONTACTS", "LASTNAME", tooLong, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QFile::remove(common::keptAtStopPath());
        endedAtLogout(c.open);
        const QList<QVariantMap> kept =
            testdb::rows(c.database, QStringLiteral("SELECT [%1] FROM [%2] WHERE UPPER([%1]) LIKE 'KEPT Y%'")
                                         .arg(QLatin1String(c.field), QLatin1String(c.table)));
        ASSERT_EQ(kept.size(), 1) << "what the window held was lost";
        const QString stored = kept.first().value(QString::fromLatin1(c.field).toUpper()).toString();
        EXPECT_TRUE(stored.size() > 5 && c.typed.startsWith(stored, Qt::CaseInsensitive)) << stored.toStdString();
        EXPECT_EQ(stored.size() < c.typed.size(), c.cut) << stored.size();
        QFile note(common::keptAtStopPath());
        if (c.cut) {
            ASSERT_TRUE(note.open(QIODevice::ReadOnly)) << "the cut is not told";
            EXPECT_TRUE(note.readAll().contains(
                QStringLiteral("%1 cut to %2 characters").arg(QLatin1String(c.field)).arg(stored.size()).toUtf8()));
        }
    }
}

} // namespace
