#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "startup/StandInRecords.h"
#include "support/TempHome.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A run on stand-ins of the vault and the journal (the family's files missing) keeps none of their values outside
// the stand-ins, which are sealed as the family's files are: no base copy, no note, no record named at the return.
namespace {

class StandInSecretsTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_saved = data::appGlobals();
        ASSERT_TRUE(m_family.isValid());
    }
    void TearDown() override
    {
        data::appGlobals() = m_saved;
        TempHomeTest::TearDown();
    }

    // The files under `folder` that hold `text`.
    static QStringList holding(const QString& folder, const QByteArray& text)
    {
        QStringList found;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text))
                found << f.fileName();
        }
        return found;
    }

    data::AppGlobals m_saved;
    QTemporaryDir m_family;
};

TEST_F(StandInSecretsTest, AStandInVaultOrJournalKeepsNoValueBesideIt)
{
    const QString key = data::connectText(QStringLiteral("vault-key"));
    data::AppGlobals& g = data::appGlobals();
    g.DatabasePassword = QStringLiteral("vault-key");
    // Made at run time, so no file of the build holds it.
    const QString marker = QStringLiteral("Zq%1StandIn").arg(4700 + 11);
    struct Book
    {
        data::DatabaseFile file;
        const char* table;
        const char* field;
    };
    const Book books[] = {{data::DatabaseFile::Passwords, "PASSWORDS", "ORGANISATION"},
                          {data::DatabaseFile::Journal, "Journal", "NOTES"}};
    QStringList standIns;
    for (const Book& b : books) {
        const QString name = QString::fromLatin1(data::fileSchema(b.file).defaultFileName);
        g.databasePath(b.file) = m_family.filePath(name);
        ASSERT_TRUE(testdb::makeDatabase(g.databasePath(b.file), b.file, key));
        standIns << homeFile(name);
        ASSERT_TRUE(QFile::copy(g.databasePath(b.file), standIns.back()));
    }
    startup::noteStandInBaseline(home(), standIns);
    for (int i = 0; i < 2; ++i)
        ASSERT_GT(testdb::insert(standIns.at(i), QString::fromLatin1(books[i].table),
                                 {{QString::fromLatin1(books[i].field), marker}}, key),
                  0);
    for (const startup::StandInRecord& r : startup::recordsWrittenOnStandIns(home(), standIns, g))
        EXPECT_FALSE(r.name.contains(marker)) << "named at the return: " << r.name.toStdString();
    EXPECT_EQ(holding(home(), marker.toUtf8()), QStringList());
    EXPECT_EQ(holding(m_family.path(), marker.toUtf8()), QStringList());
}

} // namespace
