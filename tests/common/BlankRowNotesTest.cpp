/*
 * Checks how rows inserted blank are noted on disk and how a later start deletes the ones nobody
 * has touched. Most tests insert a row, record it through BlankRowNotes, destroy that object so
 * its note file is left behind, change something, then call SweepBlankRows on the same home. They
 * judge the outcome by the rows left, the sweep's counts and the note files that remain. The row
 * has to exist before it is noted, because the note carries a digest of it. The note folder and
 * the database paths in appGlobals are the state that ties a note to its sweep.
 */
#include "common/BlankRowNotes.h"

#include "DbFixture.h"
#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "data/UnlockCatchUp.h"
#include "platform/dao/SecureFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using data::DatabaseFile;

// The helpers read and write the note folder directly instead of asking BlankRowNotes, so the
// tests check what is really on disk and can plant files that the class itself would not produce.
class BlankRowNotesTest : public commontest::DbFixture
{
protected:
    // The folder name ends in the effective user id, for example .blank-rows-1000 for user 1000.
    // It has to match the folder that BlankRowNotes uses, or noteFiles() finds nothing.
    QString notesFolder() const { return homeFile(QStringLiteral(".blank-rows-%1").arg(::geteuid())); }
    QStringList noteFiles() const
    {
        // Hidden is needed for drafts, whose names start with a dot; without it a leftover draft
        // would go unnoticed. System also lists links whose target is gone.
        return QDir(notesFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    // The id is bound, but the table name goes into the SQL as it is. The result can exceed 1 for
    // a detail table such as ProfileData, where several rows share one ID.
    int count(const QString& path, const QString& table, qint64 id)
    {
        return scalar(path, QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [ID]=?").arg(table), {id}).toInt();
    }
    // Notes the row as a process would, then ends that process: its note is left unlocked for the next start.
    void noteAndDie(const common::BlankRow& row, const QString& connect = {})
    {
        // Leaving this function destroys the object, which stands for the end of the process.
        // Nothing is dropped first, so the note file outlives it.
        common::BlankRowNotes process(home());
        auto db = dao::Engine::instance().openDatabase(row.path, {.connect = connect});
        ASSERT_TRUE(db.ok());
        // A positive result is the handle that drop() takes later. An ASSERT in a helper ends the
        // helper, not the calling test, though the failure is still recorded.
        ASSERT_GT(process.note(0, *db, row), 0);
        ASSERT_FALSE(process.fileName().isEmpty());
    }
    // The only note file's content, as JSON.
    QJsonObject onlyNote()
    {
        const QStringList files = noteFiles();
        // With no file or several, the result is an empty object, so a caller's check on the
        // number of rows fails instead of reading an arbitrary note.
        if (files.size() != 1)
            return {};
        QFile file(QDir(notesFolder()).filePath(files.first()));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    void writeNote(const QString& name, const QByteArray& bytes,
                   QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner)
    {
        // A test may plant a file before any note was written, so the folder may not exist yet.
        // The chmod that follows sets the mode regardless of the umask.
        QDir().mkpath(notesFolder());
        ::chmod(QFile::encodeName(notesFolder()).constData(), 0700);
        QFile file(QDir(notesFolder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // Set after the file is created, because creation applies the umask. This gives exactly
        // the requested mode, which the test of a note open to others depends on.
        file.setPermissions(mode);
    }
};

struct SweepCase
{
    const char* name;
    // Between the kill and the next start: what happens to the noted row (`id`) in its file.
    std::function<void(const QString& path, qint64 id)> meanwhile;
    // Whether the row must be absent after the sweep, not whether the sweep removed it: a row that
    // was already gone also counts as true.
    bool deleted;
};

// All cases share one database, with fresh rows for each, so a key from an earlier case cannot
// affect a later one.
TEST_F(BlankRowNotesTest, AStartDeletesANotedRowOnlyWhileItIsExactlyAsNewWroteIt)
{
    const SweepCase cases[] = {
        {"left as New wrote it", [](const QString&, qint64) {}, true},
        {"a title typed in since",
         [](const QString& path, qint64 id) {
             auto db = dao::Engine::instance().openDatabase(path);
             ASSERT_TRUE(db->execute("UPDATE [BOOKS] SET [TITLE]='Dune' WHERE [ID]=?", {id}).ok());
         },
         false},
        {"a box ticked by another program",
         [](const QString& path, qint64 id) {
             auto db = dao::Engine::instance().openDatabase(path);
             // The text columns stay as they were, so a sweep that compared just those would
             // wrongly delete the row.
             ASSERT_TRUE(db->execute("UPDATE [BOOKS] SET [HAVECOPY]=-1 WHERE [ID]=?", {id}).ok());
         },
         false},
        {"the key now holds a later record",
         [](const QString& path, qint64 id) {
             auto db = dao::Engine::instance().openDatabase(path);
             // The new record takes over the old key and repeats the other default values,
             // differing in the title alone. A matching key is therefore no proof that it is the
             // same row.
             ASSERT_TRUE(db->execute("DELETE FROM [BOOKS] WHERE [ID]=?", {id}).ok());
             ASSERT_TRUE(db->execute("INSERT INTO [BOOKS] ([ID],[TITLE],[COMMENTS],[USERNAME],[HAVECOPY]) "
                                     "VALUES (?,'Persuasion','Type here','Ann',0)",
                                     {id})
                             .ok());
         },
         false},
        {"gone already",
         [](const QString& path, qint64 id) {
             auto db = dao::Engine::instance().openDatabase(path);
             ASSERT_TRUE(db->execute("DELETE FROM [BOOKS] WHERE [ID]=?", {id}).ok());
         },
         true},
    };
    const QString books = makeDatabase(DatabaseFile::Books);
    // Blank does not mean empty: the values New fills in, such as the comment text and the user
    // name, are part of the untouched state.
    const commontest::Row blank{{"TITLE", ""}, {"COMMENTS", "Type here"}, {"USERNAME", "Ann"}, {"HAVECOPY", false}};
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 kept = insert(books, "BOOKS", {{"TITLE", "Emma"}});
        // A blank row that no note names (New's write, then a kill before the note) is never guessed at.
        const qint64 unnoted = insert(books, "BOOKS", blank);
        const qint64 id = insert(books, "BOOKS", blank);
        noteAndDie({books, "BOOKS", "ID", id, {}});
        c.meanwhile(books, id);
        // Taken after the change, since a case may have removed the row itself. For "gone already"
        // it is 0, so the sweep must report 0 deletions; for the untouched row it is 1 and the
        // report must be 1.
        const int before = count(books, "BOOKS", id);

        const common::BlankRowSweep swept = common::SweepBlankRows(home());

        EXPECT_EQ(count(books, "BOOKS", id), c.deleted ? 0 : before);
        EXPECT_EQ(swept.deleted, c.deleted && before == 1 ? 1 : 0);
        EXPECT_EQ(count(books, "BOOKS", kept), 1);
        EXPECT_EQ(count(books, "BOOKS", unnoted), 1);
        EXPECT_TRUE(noteFiles().isEmpty()) << "the note goes once its row is settled";
    }
}

// A file of the app home is noted by its name in the home, so a copied or moved home sweeps its own file.
TEST_F(BlankRowNotesTest, AFileOfTheHomeIsNotedByItsNameInIt)
{
    const QString books = makeDatabase(DatabaseFile::Books);
    const qint64 id = insert(books, "BOOKS", {{"TITLE", ""}});
    noteAndDie({books, "BOOKS", "ID", id, {}});
    const QJsonArray rows = onlyNote().value("rows").toArray();
    ASSERT_EQ(rows.size(), 1);
    // A full path here would point a copied home back at the original's file.
    EXPECT_EQ(rows.first().toObject().value("path").toString(), QFileInfo(books).fileName());
    EXPECT_EQ(common::SweepBlankRows(home()).deleted, 1);
    EXPECT_EQ(count(books, "BOOKS", id), 0);
}

TEST_F(BlankRowNotesTest, TheRecordsDetailRowsGoWithItAndAnyChangeToThemKeepsBoth)
{
    const QString main = makeDatabase(DatabaseFile::Main);
    struct Case
    {
        const char* name;
        std::function<void(qint64 id)> meanwhile;
        bool deleted;
    };
    const Case cases[] = {
        {"the set New made, untouched", [](qint64) {}, true},
        {"a caption typed into the set",
         [&](qint64 id) {
             auto db = dao::Engine::instance().openDatabase(main);
             ASSERT_TRUE(db->execute("UPDATE [ProfileData] SET [USERNAME]='Beach' WHERE [ID]=?", {id}).ok());
         },
         false},
        {"a second set added",
         [&](qint64 id) {
             // The added set is as blank as the first, so comparing contents alone is not enough:
             // the number of detail rows has to count as well.
             insert(main, "ProfileData", {{"ID", id}, {"USERNAME", ""}});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Another record with an equally blank set shows that the deletion of detail rows is
        // limited to the noted ID.
        const qint64 other = insert(main, "PROFILE", {{"Surname", "Lee"}});
        insert(main, "ProfileData", {{"ID", other}, {"USERNAME", ""}});
        const qint64 id = insert(main, "PROFILE", {{"Surname", ""}, {"UsersName", "Ann"}});
        insert(main, "ProfileData", {{"ID", id}, {"USERNAME", ""}});
        // Noted after the detail row is inserted, so that the set belongs to the recorded state.
        // Noting earlier would make New's own set look like a later change.
        noteAndDie({main, "PROFILE", "ID", id, "L"});
        c.meanwhile(id);
        // 1 for the untouched and captioned cases, 2 once a second set is added. When the record
        // is kept, all of its sets must be kept too.
        const int sets = count(main, "ProfileData", id);

        (void)common::SweepBlankRows(home());

        EXPECT_EQ(count(main, "PROFILE", id), c.deleted ? 0 : 1);
        EXPECT_EQ(count(main, "ProfileData", id), c.deleted ? 0 : sets);
        EXPECT_EQ(count(main, "PROFILE", other), 1);
        EXPECT_EQ(count(main, "ProfileData", other), 1);
    }
}

TEST_F(BlankRowNotesTest, ABlankContactGoesButOneLinkedToAnAddressBookCardStays)
{
    const QString contacts = makeDatabase(DatabaseFile::Contacts);
    const commontest::Row blank{{"LastName", ""}, {"FirstName", ""}, {"Fullname", ""}, {"Private", true}};
    const qint64 plain = insert(contacts, "CONTACTS", blank);
    // Both contacts are identical when noted, so the link written below is the one thing that can
    // separate their fates.
    const qint64 exported = insert(contacts, "CONTACTS", blank);
    noteAndDie({contacts, "CONTACTS", "ID", plain, "P"});
    noteAndDie({contacts, "CONTACTS", "ID", exported, "P"});
    // An export wrote the blank contact out as a card and linked it: deleting it would leave the card alone in
    // the folder, to come back as a new contact at the next import.
    auto db = dao::Engine::instance().openDatabase(contacts);
    ASSERT_TRUE(db->execute("UPDATE [CONTACTS] SET [ENTRYID]='card-1' WHERE [ID]=?", {exported}).ok());

    const common::BlankRowSweep swept = common::SweepBlankRows(home());

    // The two notes lie in separate files, so these counts are totals over the whole sweep.
    EXPECT_EQ(swept.deleted, 1);
    EXPECT_EQ(swept.kept, 1);
    EXPECT_EQ(count(contacts, "CONTACTS", plain), 0);
    EXPECT_EQ(count(contacts, "CONTACTS", exported), 1);
}

TEST_F(BlankRowNotesTest, ARunningProcesssNoteIsLeftUntilItEnds)
{
    const QString books = makeDatabase(DatabaseFile::Books);
    const qint64 id = insert(books, "BOOKS", {{"TITLE", ""}});
    // Held by pointer so that the test can choose when the process ends, between two sweeps.
    auto process = std::make_unique<common::BlankRowNotes>(home());
    auto db = dao::Engine::instance().openDatabase(books);
    ASSERT_GT(process->note(0, *db, {books, "BOOKS", "ID", id, {}}), 0);

    // A second copy of the program on the same folder starts while the first still shows the blank row.
    EXPECT_EQ(common::SweepBlankRows(home()).deleted, 0);
    EXPECT_EQ(count(books, "BOOKS", id), 1);
    EXPECT_EQ(noteFiles().size(), 1);

    // Destroying the object releases its hold on the note while the file stays, so the next sweep
    // may act on it.
    process.reset();
    EXPECT_EQ(common::SweepBlankRows(home()).deleted, 1);
    EXPECT_EQ(count(books, "BOOKS", id), 0);
}

TEST_F(BlankRowNotesTest, TheNoteFollowsWhatTheProcessShowsAndGoesWithItsLastRow)
{
    const QString books = makeDatabase(DatabaseFile::Books);
    const qint64 first = insert(books, "BOOKS", {{"TITLE", ""}});
    const qint64 second = insert(books, "BOOKS", {{"TITLE", ""}});
    common::BlankRowNotes process(home());
    auto db = dao::Engine::instance().openDatabase(books);
    const int a = process.note(0, *db, {books, "BOOKS", "ID", first, {}});
    // Both rows go into the one file of this process, which is why onlyNote() still finds a single
    // file.
    const int b = process.note(0, *db, {books, "BOOKS", "ID", second, {}});
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    const QString file = process.fileName();
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("note-%1-").arg(::getpid())));
    // Qt reports the owner and the current user separately, and here they are the same, so both
    // pairs appear. Exact equality also rules out any access for group or others.
    EXPECT_EQ(QFile::permissions(file), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(onlyNote().value("rows").toArray().size(), 2);
    // A note keeps no value of the row in the clear, only its digest.
    EXPECT_FALSE(QJsonDocument(onlyNote()).toJson().contains("Type here"));

    process.drop(a);
    EXPECT_EQ(onlyNote().value("rows").toArray().size(), 1);
    // The key is stored as text, not as a JSON number, so it is compared with the string form of
    // the id.
    EXPECT_EQ(onlyNote().value("rows").toArray().first().toObject().value("key").toString(), QString::number(second));
    process.drop(b);
    EXPECT_TRUE(noteFiles().isEmpty());
    EXPECT_TRUE(process.fileName().isEmpty());
}

TEST_F(BlankRowNotesTest, ANoteNamingAnotherFileThanTheSettingsNameActsOnNeither)
{
    const QString books = makeDatabase(DatabaseFile::Books);
    const qint64 id = insert(books, "BOOKS", {{"TITLE", ""}});
    noteAndDie({books, "BOOKS", "ID", id, {}});
    // The same file, blank row and all, outside the data folder: the note is changed to name it.
    QTemporaryDir elsewhere;
    const QString outside = QDir(elsewhere.path()).filePath("BOOKS.MDB");
    ASSERT_TRUE(QFile::copy(books, outside));
    QJsonObject note = onlyNote();
    QJsonArray rows = note.value("rows").toArray();
    QJsonObject row = rows.first().toObject();
    row.insert("path", outside);
    // Qt's JSON values are copies, so the changed row has to be put back into the array, and the
    // array into the note, for the edit to reach the file.
    rows[0] = row;
    note.insert("rows", rows);
    const QString name = noteFiles().first();
    QFile::remove(QDir(notesFolder()).filePath(name));
    writeNote(name, QJsonDocument(note).toJson());

    const common::BlankRowSweep swept = common::SweepBlankRows(home());

    EXPECT_EQ(swept.deleted, 0);
    // The copied row still matches the recorded digest, so the path is the one reason left for
    // sparing it.
    EXPECT_EQ(count(outside, "BOOKS", id), 1);
    EXPECT_EQ(count(books, "BOOKS", id), 1);
    EXPECT_TRUE(noteFiles().isEmpty()) << "an existing file that is not the book's is no row to wait for";
}

TEST_F(BlankRowNotesTest, DamagedForeignAndLinkedNotesNeverDeleteAnything)
{
    const QString books = makeDatabase(DatabaseFile::Books);
    const qint64 id = insert(books, "BOOKS", {{"TITLE", ""}});
    noteAndDie({books, "BOOKS", "ID", id, {}});
    const QString good = QDir(notesFolder()).filePath(noteFiles().first());
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray valid = goodFile.readAll();
    goodFile.close();
    QJsonObject note = QJsonDocument::fromJson(valid).object();
    // Builds each variant from a copy and leaves the parsed note unchanged, so every planted file
    // differs from the valid one in a single field.
    const auto withRow = [&note](const char* field, const QJsonValue& value) {
        QJsonArray rows = note.value("rows").toArray();
        QJsonObject row = rows.first().toObject();
        row.insert(field, value);
        rows[0] = row;
        QJsonObject changed = note;
        changed.insert("rows", rows);
        return QJsonDocument(changed).toJson();
    };
    // The real note moves out of the folder: a link to it must not be followed.
    QTemporaryDir elsewhere;
    const QString moved = QDir(elsewhere.path()).filePath("note");
    // With the valid note out of the folder, any deletion could come only from one of the planted
    // files.
    ASSERT_TRUE(QFile::rename(good, moved));
    ASSERT_TRUE(QFile::link(moved, QDir(notesFolder()).filePath("note-1-linked")));
    writeNote("note-2-damage", valid.left(valid.size() / 2));
    writeNote("note-3-othkey", withRow("table", "CONTACTS"));
    // Placed between brackets, this text would turn the condition into [ID]=ID OR [ID]=?, which
    // matches every row that has an ID.
    writeNote("note-4-sqlkey", withRow("keyField", "ID]=ID OR [ID"));
    writeNote("note-5-digest", withRow("digest", QString(64, u'0')));
    writeNote("note-6-oftype", withRow("file", "ZELTO.MDB"));
    // The content is the valid note unchanged, so the read permission for others is all that can
    // stop the sweep from acting on it.
    writeNote("note-7-opened", valid, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);

    const common::BlankRowSweep swept = common::SweepBlankRows(home());

    EXPECT_EQ(swept.deleted, 0);
    EXPECT_EQ(count(books, "BOOKS", id), 1);
    // Clearing away the link must not remove the file it points to.
    EXPECT_TRUE(QFileInfo::exists(moved));
    EXPECT_TRUE(noteFiles().contains("note-7-opened")) << "a file open to others is not ours to judge";
}

TEST_F(BlankRowNotesTest, ARowOfAFileMissingThisRunWaitsForItsReturn)
{
    const QString books = makeDatabase(DatabaseFile::Books);
    const qint64 id = insert(books, "BOOKS", {{"TITLE", ""}});
    noteAndDie({books, "BOOKS", "ID", id, {}});
    const QString away = books + ".away";
    ASSERT_TRUE(QFile::rename(books, away));
    // The start stands in another file for the missing one, this run only.
    data::appGlobals().databasePath(DatabaseFile::Books) = homeFile("STANDIN.MDB");
    // The replacement has the same tables but lacks the row. Looking there alone would make the
    // row seem gone and the note finished.
    ASSERT_TRUE(testdb::makeDatabase(homeFile("STANDIN.MDB"), DatabaseFile::Books));

    EXPECT_EQ(common::SweepBlankRows(home()).waiting, 1);
    EXPECT_EQ(noteFiles().size(), 1);

    ASSERT_TRUE(QFile::rename(away, books));
    // Both the file and the setting are restored before the next sweep, because the noted path
    // must again be the one the settings name.
    data::appGlobals().databasePath(DatabaseFile::Books) = books;
    EXPECT_EQ(common::SweepBlankRows(home()).deleted, 1);
    EXPECT_EQ(count(books, "BOOKS", id), 0);
    EXPECT_TRUE(noteFiles().isEmpty());
}

TEST_F(BlankRowNotesTest, ARowOfAPasswordFileLockedAtStartGoesOnceTheAdminPasswordUnlocksIt)
{
    dao::securefile::useFastKeyDerivationForTests();
    data::AppGlobals& g = data::appGlobals();
    // Set before the file is made, so that the file is protected with this password. Changing the
    // global later is what makes it unopenable at the start.
    g.DatabasePassword = "admin password";
    const QString vault = homeFile("DATAP.MDB");
    const QString connect = data::databaseFileSpec(DatabaseFile::Passwords).connect;
    ASSERT_TRUE(testdb::makeDatabase(vault, DatabaseFile::Passwords, connect));
    g.databasePath(DatabaseFile::Passwords) = vault;
    const qint64 id = testdb::insert(vault, "PASSWORDS", {{"ORGANISATION", ""}}, connect);
    noteAndDie({vault, "PASSWORDS", "ID", id, {}}, connect);

    // At the start the files open with the general key until the admin password is typed.
    g.DatabasePassword = "general key";
    const common::BlankRowSweep atStart = common::SweepBlankRows(home());
    // A file that cannot be opened says nothing about its row, so the row counts as waiting and
    // the note stays.
    EXPECT_EQ(atStart.waiting, 1);
    EXPECT_EQ(atStart.deleted, 0);
    EXPECT_EQ(noteFiles().size(), 1);

    g.DatabasePassword = "admin password";
    // The test does not call SweepBlankRows again: the catch-up itself has to settle the waiting
    // row.
    data::runUnlockCatchUp();
    // The connect string is needed to open this file, and count() has no parameter for it.
    EXPECT_TRUE(testdb::rows(vault, "SELECT [ID] FROM [PASSWORDS]", {}, connect).isEmpty());
    EXPECT_TRUE(noteFiles().isEmpty());
}

TEST_F(BlankRowNotesTest, AKillDuringANotesWriteLeavesADraftThatTheNextStartRemoves)
{
    writeNote(".draft-Ab12Cd", "{\"kind\":");
    writeNote("unrelated.txt", "kept");
    (void)common::SweepBlankRows(home());
    // One comparison covers both rules: the draft is removed, and a file whose name is not a
    // note's is left alone.
    EXPECT_EQ(noteFiles(), QStringList{"unrelated.txt"});
}

} // namespace
