#include "startup/StartupPaths.h"

#include "StartupFixture.h"
#include "data/Globals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class StartupPaths : public startuptest::StartupFixture
{
protected:
    static void writeFile(const QString& path, const QByteArray& bytes = "x")
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(StartupPaths, EachKindOfConfiguredPath)
{
    const QString elsewhere = writeHomeFile(QStringLiteral("other/MY ZELTO.MDB"), "x");
    const QString gone = homeFile(QStringLiteral("unmounted/CONTACTS.MDB"));
    QTemporaryDir share;
    const QString shared = QDir(share.path()).filePath(QStringLiteral("NOTES.MDB"));
    writeFile(shared);
    const QString below = writeHomeFile(QStringLiteral("sub/HOWTO2.MDB"), "x");
    const struct
    {
        const char* key;
        QString configured; // kMissing: no key at all
        QString used;
        QString stored; // the key afterwards
        bool reported;
    } cases[] = {
        // Files of the program folder are written relative to it.
        {"DataPath", elsewhere, elsewhere, QStringLiteral("other/MY ZELTO.MDB"), false},
        {"ContactsDBPath", gone, homeFile("CONTACTS.MDB"), QStringLiteral("CONTACTS.MDB"), true},
        {"GardenDBPath", QStringLiteral("   "), homeFile("GARDEN.MDB"), QStringLiteral("GARDEN.MDB"), false},
        {"MovieDBPath", startuptest::kMissing, homeFile("MOVIES.MDB"), QStringLiteral("MOVIES.MDB"), false},
        {"MusicDBPath", home(), homeFile("MUSIC.MDB"), QStringLiteral("MUSIC.MDB"), true}, // a folder is no file
        // Named by a first start that ended before it made the file: the same file, not a replacement.
        {"BooksDBPath", homeFile("BOOKS.MDB"), homeFile("BOOKS.MDB"), QStringLiteral("BOOKS.MDB"), false},
        // A file elsewhere keeps its full path; a relative one is read in the program folder.
        {"NotesDBPath", shared, shared, shared, false},
        {"HowToDBPath", QStringLiteral("sub/HOWTO2.MDB"), below, QStringLiteral("sub/HOWTO2.MDB"), false},
    };
    for (const auto& c : cases) {
        if (c.configured != startuptest::kMissing)
            setIni(QString::fromLatin1(c.key), c.configured);
    }

    data::AppGlobals globals;
    const startup::DatabasePathsOutcome outcome = startup::ResolveDatabasePaths(iniPath(), home(), globals);

    EXPECT_TRUE(outcome.unwritten.isEmpty());
    EXPECT_TRUE(outcome.otherHome.isEmpty());
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const auto& c = cases[i];
        const QString key = QString::fromLatin1(c.key);
        const bool reported = std::any_of(outcome.replaced.begin(), outcome.replaced.end(),
                                          [&](const startup::ReplacedPath& r) { return r.key == key; });
        EXPECT_EQ(reported, c.reported) << c.key;
        EXPECT_EQ(ini(key), c.stored) << c.key;
        EXPECT_EQ(globals.databasePath(static_cast<data::DatabaseFile>(i)), c.used) << c.key;
    }
    EXPECT_EQ(globals.DataJDBPath, homeFile("DATAJ.MDB"));
    EXPECT_EQ(iniKeys("Settings").size(), 13);

    const QString notice = startup::missingDatabaseNotice(outcome.replaced);
    EXPECT_TRUE(notice.contains(gone)) << notice.toStdString();
    EXPECT_TRUE(notice.contains(homeFile("CONTACTS.MDB")));
}

// A data folder copied elsewhere (a restored backup, a copy on a stick) whose settings file, written by an
// older version, names the original folder's files by their full paths.
TEST_F(StartupPaths, ACopiedDataFolderUsesItsOwnFilesAndSaysSoOnce)
{
    QTemporaryDir originalDir;
    const QDir original(originalDir.path());
    writeFile(original.filePath(QStringLiteral("zeltoreminder.ini")), "[Settings]\r\n");
    for (const char* name : {"ZELTO.MDB", "CONTACTS.MDB", "NOTES.MDB"})
        writeFile(original.filePath(QString::fromLatin1(name)), "the original's");
    // A shared family folder of databases only: not another program folder.
    QTemporaryDir shareDir;
    const QString shared = QDir(shareDir.path()).filePath(QStringLiteral("GARDEN.MDB"));
    writeFile(shared, "the family's");
    // The copy: its own ZELTO.MDB, NOTES.MDB and GARDEN.MDB, but no CONTACTS.MDB.
    for (const char* name : {"ZELTO.MDB", "NOTES.MDB", "GARDEN.MDB"})
        writeHomeFile(QString::fromLatin1(name), "the copy's");
    setIni("DataPath", original.filePath("ZELTO.MDB"));
    setIni("ContactsDBPath", original.filePath("CONTACTS.MDB"));
    setIni("NotesDBPath", original.filePath("NOTES.MDB"));
    setIni("GardenDBPath", shared);

    data::AppGlobals globals;
    const startup::DatabasePathsOutcome first = startup::ResolveDatabasePaths(iniPath(), home(), globals);
    EXPECT_EQ(globals.DataPath, homeFile("ZELTO.MDB"));
    EXPECT_EQ(globals.NotesDBPath, homeFile("NOTES.MDB"));
    EXPECT_EQ(globals.ContactsDBPath, original.filePath("CONTACTS.MDB")); // the copy has none of its own
    EXPECT_EQ(globals.GardenDBPath, shared);
    EXPECT_EQ(ini("DataPath"), "ZELTO.MDB");
    EXPECT_EQ(ini("NotesDBPath"), "NOTES.MDB");
    EXPECT_EQ(ini("ContactsDBPath"), original.filePath("CONTACTS.MDB"));
    EXPECT_EQ(ini("GardenDBPath"), shared);
    ASSERT_EQ(first.otherHome.size(), 2);
    EXPECT_EQ(first.otherHome.at(0).key, "DataPath");
    EXPECT_EQ(first.otherHome.at(1).key, "NotesDBPath");
    EXPECT_TRUE(first.replaced.isEmpty());
    const QString notice = startup::otherHomeNotice(first.otherHome, home());
    EXPECT_TRUE(notice.contains(original.filePath("ZELTO.MDB"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(homeFile("NOTES.MDB"))) << notice.toStdString();

    // Told once: the next start finds the copy's own paths.
    data::AppGlobals again;
    EXPECT_TRUE(startup::ResolveDatabasePaths(iniPath(), home(), again).otherHome.isEmpty());
    EXPECT_EQ(again.DataPath, homeFile("ZELTO.MDB"));

    // A settings file written now moves with its folder: a copy of this one reads the copy's files at once.
    QTemporaryDir secondDir;
    const QDir second(secondDir.path());
    for (const char* name : {"zeltoreminder.ini", "ZELTO.MDB", "NOTES.MDB"})
        ASSERT_TRUE(QFile::copy(homeFile(QString::fromLatin1(name)), second.filePath(QString::fromLatin1(name))));
    data::AppGlobals copied;
    const startup::DatabasePathsOutcome third =
        startup::ResolveDatabasePaths(second.filePath("zeltoreminder.ini"), second.path(), copied);
    EXPECT_TRUE(third.otherHome.isEmpty());
    EXPECT_EQ(copied.DataPath, second.filePath("ZELTO.MDB"));
    EXPECT_EQ(copied.NotesDBPath, second.filePath("NOTES.MDB"));
}

} // namespace
