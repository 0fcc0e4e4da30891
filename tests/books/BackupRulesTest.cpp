#include "books/BackupRules.h"

#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class BackupCopyTest : public testsupport::TempHomeTest
{
protected:
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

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
    EXPECT_EQ(books::copyForBackup(source, target), std::nullopt);
    EXPECT_EQ(read(target), read(source));
    EXPECT_EQ(QDir(homeFile("usb")).entryList(QDir::Files), QStringList{"data.mdb"}) << "no temporary left";
}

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

TEST(BackupRun, ConfirmationNamesTheProgramAndAMissingOneDoesNotStart)
{
    EXPECT_TRUE(books::runConfirmation("/usr/bin/backup tool").contains("/usr/bin/backup tool"));
    EXPECT_FALSE(books::detachedStarter()("/no/such/program"));
}

} // namespace
