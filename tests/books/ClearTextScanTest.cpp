#include "books/frmNotes.h"
#include "books/frmPasswords.h"
#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "platform/dao/SecureFile.h"
#include "print/reports/ReportRunTest.h"
#include "support/TempHome.h"

#include <QDateTime>
#include <QDirIterator>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

class ClearTextScanTest : public testreports::ReportRunTest<testsupport::TempHomeTest>
{
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        m_saved = data::appGlobals();
        data::AppGlobals& g = data::appGlobals();
        g.UserName = "Ann";
        g.DatabasePassword = "vault-key";
        g.IniPath = homeFile("zeltoreminder.ini");
        g.DataPDBPath = homeFile("DATAP.MDB");
        g.DataJDBPath = homeFile("DATAJ.MDB");
        ASSERT_TRUE(testdb::makeDatabase(g.DataPDBPath, data::DatabaseFile::Passwords, data::connectText("vault-key")));
        ASSERT_TRUE(testdb::makeDatabase(g.DataJDBPath, data::DatabaseFile::Journal, data::connectText("vault-key")));
    }
    void TearDown() override
    {
        data::appGlobals() = m_saved;
        ReportRunTest::TearDown();
    }
    data::AppGlobals m_saved;
};

// Every file under the folder (or, for the shared temporary folder, those written since `since`) that holds one of
// the texts.
QStringList filesHolding(const QString& folder, const QList<QByteArray>& texts, const QDateTime& since = {})
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    since.isValid() ? QDirIterator::NoIteratorFlags : QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (since.isValid() && info.lastModified() < since)
            continue;
        QFile f(info.filePath());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        for (const QByteArray& text : texts)
            if (bytes.contains(text) || bytes.contains(QString::fromUtf8(text).toUtf8().toUpper()))
                found << info.filePath();
    }
    return found;
}

TEST_F(ClearTextScanTest, NoFileHoldsAVaultPasswordOrJournalTextInClear)
{
    const QDateTime start = QDateTime::currentDateTime().addSecs(-2);
    // Put together at run time: the compiler's own temporary files (a build beside the run) never hold them.
    const QByteArray password = QByteArray("Fixture-Pw-") + QByteArray::number(4711);
    const QByteArray entry = QByteArray("fixture-journal-") + QByteArray("entry");
    const QList<QByteArray> secrets{password, entry};
    {
        books::frmPasswords vault;
        vault.AddNewRecord();
        QTest::keyClicks(vault.control("txtOrganisation"), "Bank");
        QTest::keyClicks(vault.control("txtPassword"), QString::fromLatin1(password));
        ASSERT_TRUE(vault.Save());
        vault.control<QLineEdit>("txtPassword")->setText(QString::fromLatin1(password) + " edited");
        ASSERT_TRUE(vault.Save());
        vault.close();
    }
    {
        books::frmNotes journal(true);
        journal.AddNewRecord();
        journal.control<QTextEdit>("txtNotes")->setHtml("<b>" + QString::fromLatin1(entry) + "</b> of a day");
        ASSERT_TRUE(journal.Save());
        journal.PrintEntry(env);
        journal.close();
    }
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_TRUE(jobs.last().script.contains(entry)) << "printed from memory";
    EXPECT_EQ(filesHolding(home(), secrets), QStringList());
    EXPECT_EQ(filesHolding(QDir::tempPath(), secrets, start), QStringList());
}

} // namespace
