#include "accounts/frmEnterBill.h"
#include "books/BookForms.h"
#include "books/EveryFormHome.h"
#include "common/BlankRowNotes.h"
#include "common/FormRegistry.h"
#include "common/RecordForms.h"
#include "contacts/ContactForms.h"
#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "diary/DiaryOpeners.h"
#include "platform/Prompter.h"
#include "support/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>

// Every window of the record-form registry whose New writes a row at once notes that row for the next start's
// sweep, so a program killed with the new row on screen leaves nothing of it. The windows are found by pressing
// New in each and watching every table of every file, so a window added later is covered without a change here.
namespace {

// The rows of every table of every file of the app home, by "file/table".
QMap<QString, int> rowCounts()
{
    QMap<QString, int> counts;
    for (int f = 0; f < data::DatabaseFileCount; ++f) {
        const auto file = static_cast<data::DatabaseFile>(f);
        const data::DatabaseFileSpec spec = data::databaseFileSpec(file);
        const QString path = data::appGlobals().databasePath(file);
        for (const data::TableSpec& table : spec.tables) {
            const QString name = QString::fromUtf8(table.name.data(), qsizetype(table.name.size()));
            const QList<QVariantMap> n =
                testdb::rows(path, QStringLiteral("SELECT COUNT(*) AS [N] FROM [%1]").arg(name), {}, spec.connect);
            counts.insert(spec.fileName + u'/' + name, n.value(0).value(QStringLiteral("N")).toInt());
        }
    }
    return counts;
}

// The tables that hold more rows in `now` than in `before`, with both counts.
QString grown(const QMap<QString, int>& before, const QMap<QString, int>& now)
{
    QStringList out;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (it.value() > before.value(it.key()))
            out << QStringLiteral("%1 %2 -> %3").arg(it.key()).arg(before.value(it.key())).arg(it.value());
    }
    return out.join(QStringLiteral(", "));
}

// A kill leaves the running process's notes held by no one, as a process that ended.
void leaveNotesAsKilled()
{
    const QString live = common::BlankRowNotes::forThisProcess().fileName();
    ASSERT_FALSE(live.isEmpty()) << "the row New wrote is noted";
    const QString dead = QFileInfo(live).dir().filePath(QStringLiteral("note-999999-Killed"));
    QFile::remove(dead);
    ASSERT_TRUE(QFile::copy(live, dead));
    ASSERT_TRUE(QFile::setPermissions(dead, QFile::ReadOwner | QFile::WriteOwner));
}

class NewRowNotesTest : public EveryFormHomeTest
{
};

TEST_F(NewRowNotesTest, EveryWindowWhoseNewWritesARowLeavesNothingOfItAfterAKill)
{
    registerEveryForm();
    const common::FormRegistry loaded;
    testsupport::SafeUser user;
    QStringList writers;
    for (const QString& code : common::RecordForms::instance().formCodes()) {
        SCOPED_TRACE(code.toStdString());
        common::RecordFormContext context;
        context.showModal = [&](QDialog& form) {
            auto* newButton = form.findChild<QAbstractButton*>(QStringLiteral("cmdNew"));
            if (!newButton || !newButton->isEnabled())
                return;
            const QMap<QString, int> before = rowCounts();
            newButton->click();
            if (grown(before, rowCounts()).isEmpty())
                return; // New wrote nothing, or in place of the blank row a former New left
            writers << code;
            leaveNotesAsKilled();
            // The sweep may take the blank rows the windows before left noted too; none of New's may stay.
            EXPECT_GE(common::SweepBlankRows(home()).deleted, 1);
            const QString left = grown(before, rowCounts());
            EXPECT_TRUE(left.isEmpty()) << "a row of New outlived the kill: " << left.toStdString();
        };
        (void)(*common::RecordForms::instance().registered(code))(context, 0);
    }
    // The windows known to write a row at once were found so.
    for (const char* code : {"EX", "IN", "Invoice", "M"})
        EXPECT_TRUE(writers.contains(QLatin1String(code))) << code << " not among " << writers.join(u' ').toStdString();
}

} // namespace
