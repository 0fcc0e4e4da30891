#include "startup/StartupPaths.h"

#include "StartupFixture.h"
#include "data/ContentStamp.h"
#include "data/Globals.h"
#include "platform/HomeFiles.h"
#include "platform/IniFile.h"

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
        // A missing file is stood in for this run only: the key keeps naming it.
        {"ContactsDBPath", gone, homeFile("CONTACTS.MDB"), gone, true},
        {"GardenDBPath", QStringLiteral("   "), homeFile("GARDEN.MDB"), QStringLiteral("GARDEN.MDB"), false},
        {"MovieDBPath", startuptest::kMissing, homeFile("MOVIES.MDB"), QStringLiteral("MOVIES.MDB"), false},
        {"MusicDBPath", home(), homeFile("MUSIC.MDB"), home(), true}, // a folder is no file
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
    // The thirteen paths and the folder the settings file belongs to.
    EXPECT_EQ(iniKeys("Settings").size(), 14);

    const QString notice = startup::missingDatabaseNotice(outcome.replaced);
    EXPECT_TRUE(notice.contains(gone)) << notice.toStdString();
    EXPECT_TRUE(notice.contains(homeFile("CONTACTS.MDB")));
}

// A second app home whose settings name a family's files, started while the family's folder is still being made
// by another start (or is on a drive not mounted): its own files stand in for this run, and the settings keep
// naming the family's files, whatever the user does at the notice, until the user agrees in words.
TEST_F(StartupPaths, AFamilysMissingFilesAreStoodInForOnlyUntilTheyAreBack)
{
    QTemporaryDir familyDir;
    const QDir family(familyDir.path());
    const QStringList keys = {"DataPath", "ContactsDBPath", "MovieDBPath"};
    const QStringList names = {"ZELTO.MDB", "CONTACTS.MDB", "MOVIES.MDB"};
    for (int i = 0; i < keys.size(); ++i)
        setIni(keys[i], family.filePath(names[i]));

    for (int start = 1; start <= 2; ++start) {
        data::AppGlobals globals;
        const startup::DatabasePathsOutcome outcome = startup::ResolveDatabasePaths(iniPath(), home(), globals);
        ASSERT_EQ(outcome.replaced.size(), keys.size()) << "said again at start " << start;
        EXPECT_EQ(globals.DataPath, homeFile("ZELTO.MDB"));
        EXPECT_EQ(globals.MovieDBPath, homeFile("MOVIES.MDB"));
        for (int i = 0; i < keys.size(); ++i)
            EXPECT_EQ(ini(keys[i]), family.filePath(names[i])) << keys[i].toStdString();
        // What this run makes in its place.
        for (const QString& name : names)
            writeHomeFile(name, "stand-in");
    }

    // The family's files are there now, beside the family's own settings file: they are used, not the stand-ins.
    writeFile(family.filePath(QStringLiteral("zeltoreminder.ini")), "[Settings]\r\n");
    for (const QString& name : names)
        writeFile(family.filePath(name), "the family's");
    data::AppGlobals back;
    const startup::DatabasePathsOutcome outcome = startup::ResolveDatabasePaths(iniPath(), home(), back);
    EXPECT_TRUE(outcome.replaced.isEmpty());
    EXPECT_TRUE(outcome.otherHome.isEmpty());
    EXPECT_EQ(back.DataPath, family.filePath("ZELTO.MDB"));
    EXPECT_EQ(back.ContactsDBPath, family.filePath("CONTACTS.MDB"));
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(ini(keys[i]), family.filePath(names[i])) << keys[i].toStdString();
}

// The family folder is another program's home (it holds its settings file). When the family's files are back, this
// home's own files of the same names are those that stood in for them, not a copied folder's: the settings keep to
// the family's files, with the list of stand-ins gone as well.
TEST_F(StartupPaths, StandInsAreNeverTakenForACopiedFolder)
{
    QTemporaryDir familyDir;
    const QDir family(familyDir.path());
    const QStringList names = {"ZELTO.MDB", "CONTACTS.MDB", "DATAP.MDB"};
    const QStringList keys = {"DataPath", "ContactsDBPath", "DataPDBPath"};
    const data::DatabaseFile files[] = {data::DatabaseFile::Main, data::DatabaseFile::Contacts,
                                        data::DatabaseFile::Passwords};
    for (int i = 0; i < keys.size(); ++i)
        setIni(keys[i], family.filePath(names[i]));
    {
        data::AppGlobals away;
        ASSERT_EQ(startup::ResolveDatabasePaths(iniPath(), home(), away).replaced.size(), keys.size());
    }
    for (const QString& name : names)
        writeHomeFile(name, "stand-in");
    for (const bool listKept : {true, false}) {
        if (!listKept)
            QFile::remove(homeFile(".standin-files"));
        writeFile(family.filePath(QStringLiteral("zeltoreminder.ini")), "[Settings]\r\n");
        for (const QString& name : names)
            writeFile(family.filePath(name), "the family's");
        data::AppGlobals back;
        const startup::DatabasePathsOutcome outcome = startup::ResolveDatabasePaths(iniPath(), home(), back);
        EXPECT_TRUE(outcome.otherHome.isEmpty()) << listKept;
        EXPECT_TRUE(outcome.replaced.isEmpty()) << listKept;
        for (int i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(back.databasePath(files[i]), family.filePath(names[i])) << keys[i].toStdString() << listKept;
            EXPECT_EQ(ini(keys[i]), family.filePath(names[i])) << keys[i].toStdString();
        }
    }
}

// At the start that finds the family's files again, the stand-ins are named for the user, who is reminded at each
// start until saying no more.
TEST_F(StartupPaths, TheStandInsAreToldAtTheReturnUntilTheUserHasHeardEnough)
{
    QTemporaryDir familyDir;
    const QDir family(familyDir.path());
    setIni("DataPath", family.filePath("ZELTO.MDB"));
    setIni("DataJDBPath", family.filePath("DATAJ.MDB"));
    {
        data::AppGlobals away;
        const startup::DatabasePathsOutcome outcome = startup::ResolveDatabasePaths(iniPath(), home(), away);
        EXPECT_EQ(outcome.replaced.size(), 2);
        EXPECT_TRUE(outcome.standInsBack.isEmpty()) << "not back yet";
    }
    writeHomeFile("ZELTO.MDB", "an appointment typed meanwhile");
    writeHomeFile("DATAJ.MDB", "a journal entry typed meanwhile");
    writeFile(family.filePath("ZELTO.MDB"), "the family's");
    writeFile(family.filePath("DATAJ.MDB"), "the family's");
    for (int start = 1; start <= 2; ++start) {
        data::AppGlobals back;
        const startup::DatabasePathsOutcome outcome = startup::ResolveDatabasePaths(iniPath(), home(), back);
        EXPECT_EQ(outcome.standInsBack, (QStringList{homeFile("DATAJ.MDB"), homeFile("ZELTO.MDB")})) << start;
        EXPECT_EQ(back.DataPath, family.filePath("ZELTO.MDB"));
    }
    // The stand-in vault and journal were said to be sealed with the general key before anything was saved.
    const QString sealed =
        startup::missingDatabaseNotice({{"DataJDBPath", family.filePath("DATAJ.MDB"), homeFile("DATAJ.MDB")}});
    EXPECT_TRUE(sealed.contains("not with the family's admin password")) << sealed.toStdString();
    EXPECT_FALSE(startup::missingDatabaseNotice({{"DataPath", family.filePath("ZELTO.MDB"), homeFile("ZELTO.MDB")}})
                     .contains("admin password"));
    const QString notice = startup::standInsBackNotice({homeFile("DATAJ.MDB"), homeFile("ZELTO.MDB")}, home());
    EXPECT_TRUE(notice.contains(homeFile("ZELTO.MDB")) && notice.contains(homeFile("DATAJ.MDB")))
        << notice.toStdString();
    startup::forgetStandIns(home());
    data::AppGlobals later;
    EXPECT_TRUE(startup::ResolveDatabasePaths(iniPath(), home(), later).standInsBack.isEmpty());
    EXPECT_EQ(later.DataPath, family.filePath("ZELTO.MDB")) << "still the family's, with the list gone";
}

// The user's Yes keeps the files used in place of the missing ones.
TEST_F(StartupPaths, AgreedInWordsTheStandInsAreNamedFromNowOn)
{
    QTemporaryDir familyDir;
    const QString gone = QDir(familyDir.path()).filePath(QStringLiteral("NOTES.MDB"));
    setIni("NotesDBPath", gone);
    data::AppGlobals globals;
    const startup::DatabasePathsOutcome outcome = startup::ResolveDatabasePaths(iniPath(), home(), globals);
    ASSERT_EQ(outcome.replaced.size(), 1);
    const QString notice = startup::missingDatabaseNotice(outcome.replaced);
    EXPECT_TRUE(notice.contains(gone) && notice.contains(homeFile("NOTES.MDB"))) << notice.toStdString();
    EXPECT_EQ(ini("NotesDBPath"), gone);
    EXPECT_TRUE(startup::keepReplacedPaths(iniPath(), outcome.replaced, home()).isEmpty());
    EXPECT_EQ(ini("NotesDBPath"), "NOTES.MDB");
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

// A home copied whole, every path its own: the start changes nothing of its settings before its window (a family's
// start after a restore or a copy waits for no write of them) and records the folder in its one write after it. A
// start that must write a path records the folder in that same write.
TEST_F(StartupPaths, AHomeCopiedWholeRecordsItsFolderInTheWriteAfterTheWindow)
{
    data::AppGlobals first;
    (void)startup::ResolveDatabasePaths(iniPath(), home(), first);
    EXPECT_EQ(ini("HomeFolder"), platform::canonicalFolder(home())) << "written with the paths";

    QTemporaryDir copyDir;
    const QString copiedIni = QDir(copyDir.path()).filePath(QStringLiteral("zeltoreminder.ini"));
    ASSERT_TRUE(QFile::copy(iniPath(), copiedIni));
    const auto settingsOfCopy = [&copiedIni] {
        QFile file(copiedIni);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = settingsOfCopy();
    data::AppGlobals copied;
    const startup::DatabasePathsOutcome outcome = startup::ResolveDatabasePaths(copiedIni, copyDir.path(), copied);
    EXPECT_TRUE(outcome.otherHome.isEmpty());
    EXPECT_TRUE(outcome.replaced.isEmpty());
    EXPECT_EQ(copied.DataPath, QDir(copyDir.path()).filePath(QStringLiteral("ZELTO.MDB")));
    EXPECT_EQ(settingsOfCopy(), before) << "nothing written before the window";

    data::keepCheckedFiles();
    EXPECT_EQ(platform::IniFile(copiedIni).readString(u"Settings", u"HomeFolder", {}),
              platform::canonicalFolder(copyDir.path()));
    EXPECT_EQ(platform::IniFile(copiedIni).readString(u"Settings", u"DataPath", {}), QStringLiteral("ZELTO.MDB"));
    // The next start on the copy finds its settings its own and writes nothing.
    const QByteArray recorded = settingsOfCopy();
    data::AppGlobals again;
    (void)startup::ResolveDatabasePaths(copiedIni, copyDir.path(), again);
    data::keepCheckedFiles();
    EXPECT_EQ(settingsOfCopy(), recorded);
}

} // namespace
