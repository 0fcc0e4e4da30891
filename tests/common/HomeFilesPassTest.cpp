/*
 * Tests the pass that turns full names of files in the home folder into names relative to it, in
 * the contacts database, the settings file and Wallpaper.txt. The fixture creates two databases, a
 * few small files in the home and one picture outside it. Each test stores names, runs
 * RewriteHomeFilesOnce and reads the values back. The HomeFilesRelative setting carries state
 * between runs: once it is TRUE a later run changes nothing, and it stays absent when a database
 * could not be read.
 */
#include "common/HomeFilesPass.h"

#include "DbFixture.h"
#include "common/SettingsFile.h"
#include "platform/HomeFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class HomeFilesPassTest : public commontest::DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        contacts = makeDatabase(data::DatabaseFile::Contacts);
        main = makeDatabase(data::DatabaseFile::Main);
        ASSERT_TRUE(QDir(home()).mkpath("ContactPictures"));
        // Only the existence of these files matters: a name from elsewhere is shortened when its
        // tail is found here. Lost.jpg is left out on purpose.
        for (const char* name : {"Kanga.jpg", "ContactPictures/Roo.jpg", "WISH.wav", "lake.png"})
            writeHomeFile(QString::fromLatin1(name), "x");
        ASSERT_TRUE(QDir(outside.path()).mkpath("Pictures"));
        own = outside.filePath("Pictures/Own.jpg");
        QFile file(own);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A failed assertion here leaves only this helper; the calling test goes on.
    void set(const QString& key, const QString& value)
    {
        ASSERT_TRUE(common::WriteIniSetting(data::appGlobals().IniPath, "Settings", key, value).ok());
    }
    QString setting(const QString& key)
    {
        // The fallback tells a key that is missing from one that is stored empty.
        return common::ReadIniSetting(data::appGlobals().IniPath, "Settings", key, "absent");
    }
    QString field(const QString& path, const QString& table, const QString& name, qint64 id)
    {
        // Table and column names cannot be bound as parameters, so they go into the text and only
        // the ID is bound.
        return scalar(path, QStringLiteral("SELECT [%1] FROM [%2] WHERE [ID]=?").arg(name, table), {id}).toString();
    }

    QTemporaryDir outside;
    QString own;
    QString contacts;
    QString main;
};

TEST_F(HomeFilesPassTest, FullNamesOfTheHomeBecomeRelativeOnceAndOthersStay)
{
    // Stands for the folder this home was copied from. It must not exist during the first run, so
    // that only the tail of its names can be matched.
    const QString gone = home() + "-original";
    // A second family home, still there: its files are its own, whatever its settings file says.
    QTemporaryDir other;
    ASSERT_TRUE(QFile(other.filePath("zeltoreminder.ini")).open(QIODevice::WriteOnly));
    // The same name exists in both homes, so matching by tail alone would move the contact's
    // picture to the wrong file.
    ASSERT_TRUE(QFile(other.filePath("Kanga.jpg")).open(QIODevice::WriteOnly));

    const qint64 inHome = insert(contacts, "Contacts", {{"LastName", "A"}, {"FILENAME", homeFile("Kanga.jpg")}});
    const qint64 copied = insert(contacts, "Contacts", {{"LastName", "B"}, {"FILENAME", gone + "/Kanga.jpg"}});
    const qint64 fromOther =
        insert(contacts, "Contacts", {{"LastName", "C"}, {"FILENAME", other.filePath("Kanga.jpg")}});
    const qint64 elsewhere = insert(contacts, "Contacts", {{"LastName", "D"}, {"FILENAME", own}});
    const qint64 lost = insert(contacts, "Contacts", {{"LastName", "E"}, {"FILENAME", gone + "/Lost.jpg"}});
    // One name has a subfolder in its tail, the other is already relative and must come through
    // unchanged.
    insert(contacts, "ContactData",
           {{"ID", inHome}, {"PICFILE1", gone + "/ContactPictures/Roo.jpg"}, {"PICFILE2", "Kanga.jpg"}});
    const qint64 backup = insert(main, "FILEBACKUP", {{"FILENAME", homeFile("Kanga.jpg")}});
    set("SoundFile", homeFile("WISH.wav"));
    set("JanPicFile", gone + "/Kanga.jpg");
    set("WallpaperCurrent", own);
    // One line each for a file in the home, one outside it and one in the gone folder; the quotes
    // and line ends must survive the rewriting.
    writeHomeFile("Wallpaper.txt",
                  ("\"" + homeFile("lake.png") + "\"\r\n\"" + own + "\"\r\n\"" + gone + "/lake.png\"\r\n").toUtf8());

    common::RewriteHomeFilesOnce(data::appGlobals(), home());
    EXPECT_EQ(field(contacts, "Contacts", "FILENAME", inHome), "Kanga.jpg");
    // A gone file whose tail is here came along with a copy: it keeps to this home's file for good.
    EXPECT_EQ(field(contacts, "Contacts", "FILENAME", copied), "Kanga.jpg");
    EXPECT_EQ(field(contacts, "Contacts", "FILENAME", fromOther), other.filePath("Kanga.jpg"))
        << "a file that is there is never pointed elsewhere";
    EXPECT_EQ(field(contacts, "Contacts", "FILENAME", elsewhere), own);
    EXPECT_EQ(field(contacts, "Contacts", "FILENAME", lost), gone + "/Lost.jpg") << "nothing here to name";
    EXPECT_EQ(field(contacts, "ContactData", "PICFILE1", inHome), "ContactPictures/Roo.jpg");
    EXPECT_EQ(field(contacts, "ContactData", "PICFILE2", inHome), "Kanga.jpg");
    EXPECT_EQ(field(main, "FILEBACKUP", "FILENAME", backup), homeFile("Kanga.jpg")) << "the user's file to back up";
    EXPECT_EQ(setting("SoundFile"), "WISH.wav");
    EXPECT_EQ(setting("JanPicFile"), "Kanga.jpg");
    EXPECT_EQ(setting("WallpaperCurrent"), own);
    EXPECT_EQ(setting("SetupPicture"), "absent") << "a key the file lacks is not written";
    EXPECT_EQ(readHomeFile("Wallpaper.txt"), ("\"lake.png\"\r\n\"" + own + "\"\r\n\"lake.png\"\r\n").toUtf8());
    EXPECT_EQ(setting("HomeFilesRelative"), "TRUE");

    // An old backup restored at the original's place later: the copy still shows its own files.
    ASSERT_TRUE(QDir().mkpath(gone + "/ContactPictures"));
    for (const char* name : {"Kanga.jpg", "ContactPictures/Roo.jpg"})
        ASSERT_TRUE(QFile(gone + "/" + name).open(QIODevice::WriteOnly));
    // With the original back on disk, a full name kept in the row would now open the original's
    // picture; the stored relative name resolves against this home.
    EXPECT_EQ(platform::homeFilePath(field(contacts, "Contacts", "FILENAME", copied), home()), homeFile("Kanga.jpg"));
    EXPECT_EQ(platform::homeFilePath(field(contacts, "ContactData", "PICFILE1", inHome), home()),
              homeFile("ContactPictures/Roo.jpg"));
    ASSERT_TRUE(QDir(gone).removeRecursively());

    // Recorded: the next start does not look again.
    set("SoundFile", homeFile("WISH.wav"));
    // The full name put back above would be shortened by a working pass, so its staying whole
    // shows that the recorded setting stopped the run.
    common::RewriteHomeFilesOnce(data::appGlobals(), home());
    EXPECT_EQ(setting("SoundFile"), homeFile("WISH.wav"));
}

TEST_F(HomeFilesPassTest, AFileThatCannotBeRewrittenLeavesThePassToRunAgain)
{
    insert(contacts, "Contacts", {{"LastName", "A"}, {"FILENAME", homeFile("Kanga.jpg")}});
    // A file at a database path that is none of ours is not read.
    writeHomeFile("GARDEN.MDB", QByteArray(4096, 'x'));
    // databasePath gives a reference, so this assignment points the Garden database at the
    // unreadable file.
    data::appGlobals().databasePath(data::DatabaseFile::Garden) = homeFile("GARDEN.MDB");
    common::RewriteHomeFilesOnce(data::appGlobals(), home());
    // Without the record the next start runs the pass again.
    EXPECT_EQ(setting("HomeFilesRelative"), "absent");
    EXPECT_EQ(scalar(contacts, "SELECT [FILENAME] FROM [Contacts]").toString(), "Kanga.jpg")
        << "the other files are rewritten all the same";
    EXPECT_EQ(readHomeFile("GARDEN.MDB"), QByteArray(4096, 'x'));
}

} // namespace
