/*
 * Checks the rules behind a backup copy on real files in a temporary home: how the target is
 * named, which targets are refused, what the copy contains and who may read it. copyForBackup
 * returns nothing on success and a message for the user on failure, so the tests compare with
 * nullopt or look for words in the text. After a refusal they also read the files again, since the
 * point is that nothing was changed.
 */
#include "books/BackupRules.h"

#include "data/Globals.h"
#include "data/SchemaTables.h"
#include "support/PlantedFiles.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class BackupCopyTest : public testsupport::TempHomeTest
{
protected:
    // A failed open ends only this helper, not the test that called it; the failure is still
    // recorded.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        // The marker keeps a file that cannot be opened apart from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

// The folder may end in a slash or not, or be the root, which is nothing but a slash; only the
// last part of the source path is used.
TEST(BackupCopyTarget, OneSlashAndTheFileName)
{
    EXPECT_EQ(books::backupCopyTarget("/media/usb", "/home/sam/accounts.mdb"), "/media/usb/accounts.mdb");
    EXPECT_EQ(books::backupCopyTarget("/", "/home/sam/accounts.mdb"), "/accounts.mdb");
    EXPECT_EQ(books::backupCopyTarget("/media/usb/", "accounts.mdb"), "/media/usb/accounts.mdb");
}

TEST_F(BackupCopyTest, CopiesWholeAndReplacesAnOldCopy)
{
    const QString source = homeFile("data.mdb");
    ASSERT_TRUE(QDir(home()).mkpath("usb"));
    const QString target = homeFile("usb/data.mdb");
    write(source, QByteArray(3 << 20, 'n') + "end");
    write(target, "an old, longer or shorter copy");
    // An empty result means the copy was made, here over a file that was already at the target.
    EXPECT_EQ(books::copyForBackup(source, target), std::nullopt);
    EXPECT_EQ(read(target), read(source));
    EXPECT_EQ(QDir(homeFile("usb")).entryList(QDir::Files), QStringList{"data.mdb"}) << "no temporary left";
}

// A file counts as one of the program's databases by its name, whatever its case, or because the
// settings point to it. Such a copy gets mode 0600 even from a 0664 source; other files keep the
// mode of their source.
TEST_F(BackupCopyTest, TheCopyIsReadableByNoMoreThanTheFileAndADatabaseOfOursByItsOwnerAlone)
{
    const data::AppGlobals saved = data::appGlobals();
    // family.db is not a built-in name, so only this setting makes it one of the program's
    // databases in the table below.
    data::appGlobals().ContactsDBPath = homeFile("family.db");
    ASSERT_TRUE(QDir(home()).mkpath("usb"));
    struct Case
    {
        const char* name;
        mode_t source;
        mode_t copy;
    };
    const Case cases[] = {
        {"CONTACTS.MDB", 0600, 0600}, {"contacts.mdb", 0644, 0600}, {"DATAP.BAK", 0640, 0600},
        {"family.db", 0664, 0600},    {"letter.txt", 0640, 0640},   {"letter.odt", 0600, 0600},
        {"shared.txt", 0644, 0644},
    };
    for (const Case& c : cases) {
        const QString source = homeFile(c.name);
        const QString target = homeFile(QStringLiteral("usb/") + c.name);
        write(source, "rows");
        // The mode is set with chmod because the one given at creation is cut down by the
        // process's umask.
        ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), c.source), 0);
        // An old copy that anyone could read is replaced, not kept with its mode.
        write(target, "old copy");
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0666), 0);
        EXPECT_EQ(books::copyForBackup(source, target), std::nullopt) << c.name;
        struct stat info
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0) << c.name;
        // The mask drops the file type bits of st_mode and leaves the permissions with the set-id
        // and sticky bits.
        EXPECT_EQ(info.st_mode & 07777, c.copy) << c.name;
        EXPECT_EQ(read(target), "rows") << c.name;
    }
    data::appGlobals() = saved;
}

// Opening the target for writing would follow the link and overwrite the file it points to. The
// copy has to take the place of the link itself, which leaves elsewhere.txt alone and a plain file
// at the target.
TEST_F(BackupCopyTest, ALinkAtTheTargetIsReplacedNotWrittenThrough)
{
    const QString source = homeFile("DATAP.MDB");
    write(source, "secrets");
    ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0600), 0);
    const QString elsewhere = homeFile("elsewhere.txt");
    write(elsewhere, "someone's file");
    ASSERT_TRUE(QDir(home()).mkpath("usb"));
    ASSERT_EQ(
        ::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(homeFile("usb/DATAP.MDB")).constData()),
        0);
    EXPECT_EQ(books::copyForBackup(source, homeFile("usb/DATAP.MDB")), std::nullopt);
    EXPECT_EQ(read(elsewhere), "someone's file");
    EXPECT_FALSE(QFileInfo(homeFile("usb/DATAP.MDB")).isSymLink());
    EXPECT_EQ(read(homeFile("usb/DATAP.MDB")), "secrets");
}

// Three spellings lead to one file: its own path, a detour through "..", and a symbolic link.
// Emptying the target before reading the source would destroy the only copy, so the content is
// read again after each try.
TEST_F(BackupCopyTest, TheSameFileIsRefusedAndKept)
{
    const QString source = homeFile("data.mdb");
    write(source, "precious");
    ASSERT_TRUE(QDir(home()).mkpath("sub"));
    ASSERT_EQ(::symlink(QFile::encodeName(source).constData(), QFile::encodeName(homeFile("link.mdb")).constData()), 0);
    for (const QString& same : {source, homeFile("sub/../data.mdb"), homeFile("link.mdb")}) {
        EXPECT_EQ(books::copyForBackup(source, same), books::copiedToItselfMessage()) << same.toStdString();
        EXPECT_EQ(read(source), "precious");
    }
}

// Every database in use, named directly, through a link, through "..", by a hard link or by its journal: the
// copy is refused in words and the live file keeps its newer rows.
TEST_F(BackupCopyTest, NoCopyIsPutOverADatabaseInUse)
{
    const data::AppGlobals saved = data::appGlobals();
    ASSERT_TRUE(QDir(home()).mkpath("family"));
    ASSERT_TRUE(QDir(home()).mkpath("bak"));
    ASSERT_TRUE(QDir(home()).mkpath("sub"));
    // One linked folder serves all the databases, since they are all created below family.
    ASSERT_EQ(
        ::symlink(QFile::encodeName(homeFile("family")).constData(), QFile::encodeName(homeFile("linked")).constData()),
        0);
    for (int i = 0; i < data::DatabaseFileCount; ++i) {
        const auto file = static_cast<data::DatabaseFile>(i);
        const data::FileSchema& schema = data::fileSchema(file);
        const QString name =
            QString::fromLatin1(schema.defaultFileName.data(), qsizetype(schema.defaultFileName.size()));
        const QString live = homeFile("family/" + name);
        write(live, "today's rows");
        // This is what makes the file a database in use; the entries of earlier passes stay
        // registered as well.
        data::appGlobals().databasePath(file) = live;
        const QString old = homeFile("bak/" + name);
        write(old, "last month's rows");
        const QString hard = homeFile("sub/hard-" + name);
        // A hard link has a path of its own and nothing to resolve, so it can only be recognised
        // by comparing the files themselves.
        ASSERT_EQ(::link(QFile::encodeName(live).constData(), QFile::encodeName(hard).constData()), 0);
        for (const QString& target :
             {live, homeFile("linked/" + name), homeFile("sub/../family/" + name), hard, live + "-journal"}) {
            const std::optional<QString> refused = books::copyForBackup(old, target);
            ASSERT_TRUE(refused.has_value()) << target.toStdString();
            EXPECT_TRUE(refused->contains("in use")) << refused->toStdString();
            // The check on its own must give the same words as the copy, so a caller may ask
            // before it starts.
            EXPECT_EQ(books::liveDatabaseRefusal(target), refused) << target.toStdString();
            EXPECT_EQ(read(live), "today's rows") << target.toStdString();
        }
        // The journal did not exist beforehand, so a refused copy must not have created one.
        EXPECT_FALSE(QFile::exists(live + "-journal"));
        // The other way round is the backup itself.
        EXPECT_EQ(books::copyForBackup(live, old), std::nullopt) << name.toStdString();
        EXPECT_EQ(read(old), "today's rows");
    }
    data::appGlobals() = saved;
}

// Covers a missing source, a missing target folder and a folder without write permission. A source
// that cannot be read must not leave an empty target behind either.
TEST_F(BackupCopyTest, FailuresAreReported)
{
    const QString source = homeFile("data.mdb");
    write(source, "precious");
    EXPECT_NE(books::copyForBackup(homeFile("missing.mdb"), homeFile("copy.mdb")), std::nullopt);
    EXPECT_FALSE(QFile::exists(homeFile("copy.mdb")));
    EXPECT_NE(books::copyForBackup(source, homeFile("no/such/folder/data.mdb")), std::nullopt);
    if (::geteuid() != 0) { // root writes anywhere
        ASSERT_TRUE(QDir(home()).mkpath("locked"));
        QFile::setPermissions(homeFile("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_NE(books::copyForBackup(source, homeFile("locked/data.mdb")), std::nullopt);
        QFile::setPermissions(homeFile("locked"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    EXPECT_EQ(read(source), "precious");
}

TEST_F(BackupCopyTest, APipeOrALinkNamedAsTheSourceIsRefusedInWordsNotWaitedOn)
{
    // Each kind is planted under the same name and removed at the end of the pass, so the next one
    // finds the place free. Opening a pipe for reading would wait until somebody writes to it, so
    // it has to be recognised without such a wait.
    for (const testsupport::Planted kind : testsupport::allPlanted()) {
        const QString source = homeFile("register-entry");
        testsupport::plant(source, kind, "elsewhere");
        const std::optional<QString> refused = books::copyForBackup(source, homeFile("copy.mdb"));
        ASSERT_TRUE(refused.has_value()) << testsupport::plantedName(kind);
        EXPECT_TRUE(refused->contains("link") || refused->contains("not a regular file") ||
                    refused->contains("directory"))
            << refused->toStdString();
        EXPECT_FALSE(QFile::exists(homeFile("copy.mdb"))) << testsupport::plantedName(kind);
        testsupport::removePlanted(source);
    }
}

// The space in the path shows that the question gives it whole, and a program that does not exist
// makes the starter return false.
TEST(BackupRun, ConfirmationNamesTheProgramAndAMissingOneDoesNotStart)
{
    EXPECT_TRUE(books::runConfirmation("/usr/bin/backup tool").contains("/usr/bin/backup tool"));
    EXPECT_FALSE(books::detachedStarter()("/no/such/program"));
}

} // namespace
