#include "common/NameCase.h"

#include "DbFixture.h"
#include "common/CardBatch.h"
#include "common/CardSync.h"
#include "common/ContactCard.h"
#include "common/ContactNameKeys.h"
#include "common/DbValues.h"
#include "data/CardLinks.h"
#include "data/ContactOrderKeys.h"
#include "data/Globals.h"
#include "platform/dao/Engine.h"
#include "platform/pim/PimStore.h"
#include "platform/pim/ReplacedFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSaveFile>
#include <QScopeGuard>
#include <cstring>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

// A file system under SQLite that ends the process at the first write to one database file: a kill (or a power cut)
// at that moment of a commit. Used in a child process only.
namespace killing {

sqlite3_vfs* real = nullptr;
sqlite3_vfs shim;
sqlite3_io_methods methods;
std::string victim;       // the file name whose first write ends the process, if any
bool afterCommit = false; // else the end comes once the commit is made: the record of its files is deleted

struct File
{
    sqlite3_file base;
    sqlite3_file* real;
    bool victim;
};

sqlite3_file* inner(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f)->real;
}

int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    File* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->victim = name && (flags & SQLITE_OPEN_MAIN_DB) && std::string(name).ends_with(victim);
    const int rc = real->xOpen(real, name, file->real, flags, outFlags);
    file->base.pMethods = file->real->pMethods ? &methods : nullptr;
    return rc;
}

void install(const QString& fileName, bool whenCommitted)
{
    victim = fileName.toStdString();
    afterCommit = whenCommitted;
    real = sqlite3_vfs_find(nullptr);
    shim = *real;
    shim.iVersion = 1;
    shim.zName = "killing";
    shim.szOsFile = int(sizeof(File)) + real->szOsFile;
    shim.xOpen = open;
    shim.xDelete = [](sqlite3_vfs*, const char* name, int sync) {
        const int rc = real->xDelete(real, name, sync);
        // The record naming every file's journal goes when the commit is made in all of them.
        if (afterCommit && std::strstr(name, "-mj"))
            ::_exit(9);
        return rc;
    };
    methods = {};
    methods.iVersion = 1;
    methods.xClose = [](sqlite3_file* f) {
        const int rc = inner(f)->pMethods->xClose(inner(f));
        return rc;
    };
    methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
        return inner(f)->pMethods->xRead(inner(f), b, n, o);
    };
    methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        if (!afterCommit && reinterpret_cast<File*>(f)->victim)
            ::_exit(9);
        return inner(f)->pMethods->xWrite(inner(f), b, n, o);
    };
    methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return inner(f)->pMethods->xTruncate(inner(f), n); };
    methods.xSync = [](sqlite3_file* f, int flags) { return inner(f)->pMethods->xSync(inner(f), flags); };
    methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return inner(f)->pMethods->xFileSize(inner(f), n); };
    methods.xLock = [](sqlite3_file* f, int l) { return inner(f)->pMethods->xLock(inner(f), l); };
    methods.xUnlock = [](sqlite3_file* f, int l) { return inner(f)->pMethods->xUnlock(inner(f), l); };
    methods.xCheckReservedLock = [](sqlite3_file* f, int* r) {
        return inner(f)->pMethods->xCheckReservedLock(inner(f), r);
    };
    methods.xFileControl = [](sqlite3_file* f, int op, void* a) {
        return inner(f)->pMethods->xFileControl(inner(f), op, a);
    };
    methods.xSectorSize = [](sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); };
    methods.xDeviceCharacteristics = [](sqlite3_file* f) {
        return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
    };
    sqlite3_vfs_register(&shim, 1);
}

} // namespace killing

// Records what a run showed of its progress.
class ProgressLog final : public common::BusyProgress
{
public:
    void begin() override { log << "begin"; }
    void percent(int done) override { log << QString::number(done); }
    void end() override { log << "end"; }
    QStringList log;
};

class NameCaseTest : public commontest::DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        m_contacts = makeDatabase(data::DatabaseFile::Contacts);
        m_movies = makeDatabase(data::DatabaseFile::Movies);
        m_books = makeDatabase(data::DatabaseFile::Books);
        m_music = makeDatabase(data::DatabaseFile::Music);
        m_data = makeDatabase(data::DatabaseFile::Main);
    }
    common::NameCaseRequest request(bool upper) const
    {
        return {m_contacts, m_movies, m_books, m_music, m_data, upper, "P"};
    }
    qint64 contact(const QVariant& first, const QVariant& middle, const QVariant& last, const QVariant& company,
                   bool person)
    {
        return insert(m_contacts, "Contacts",
                      {{"FirstName", first},
                       {"MiddleName", middle},
                       {"LastName", last},
                       {"CompanyName", company},
                       {"Private", person}});
    }
    QVariantMap contactRow(qint64 id)
    {
        return rows(m_contacts, "SELECT * FROM [Contacts] WHERE [ID]=?", {id}).value(0);
    }
    QString sortName(qint64 id) { return contactRow(id).value("SORTNAME").toString(); }

    QString m_contacts, m_movies, m_books, m_music, m_data;
};

TEST_F(NameCaseTest, ContactSortAndFullNames)
{
    const qint64 both = contact("mary-ann", "JANE", "mcdonald", "ignored", true);
    const qint64 noFirst = contact("   ", QVariant(), "smith", QVariant(), true);
    const qint64 noLast = contact("kim", QVariant(), QVariant(), QVariant(), true);
    const qint64 business = contact("lee", QVariant(), "park", "acme hardware", false);
    const qint64 noCompany = contact("lee", QVariant(), "park", QVariant(), false);

    ASSERT_TRUE(common::ConvertNameCase(request(false)).ok());
    const QVariantMap row = contactRow(both);
    EXPECT_EQ(row.value("FIRSTNAME").toString(), "Mary-Ann");
    EXPECT_EQ(row.value("MIDDLENAME").toString(), "Jane");
    EXPECT_EQ(row.value("LASTNAME").toString(), "McDonald");
    EXPECT_EQ(row.value("SORTNAME").toString(), "McDonald, Mary-Ann");
    EXPECT_EQ(row.value("FULLNAME").toString(), "McDonald, Mary-Ann Jane"); // the middle name stays in the full name
    EXPECT_EQ(row.value("COMPANYNAME").toString(), "ignored");
    EXPECT_EQ(sortName(noFirst), "Smith");
    EXPECT_EQ(sortName(noLast), ", Kim");
    EXPECT_EQ(sortName(business), "Acme Hardware");
    EXPECT_EQ(contactRow(business).value("COMPANYNAME").toString(), "acme hardware");
    EXPECT_EQ(sortName(noCompany), "");
    // Fields that were Null are written back as empty texts.
    EXPECT_FALSE(contactRow(noLast).value("LASTNAME").isNull());
    EXPECT_EQ(contactRow(noLast).value("MIDDLENAME").toString(), "");

    ASSERT_TRUE(common::ConvertNameCase(request(true)).ok());
    EXPECT_EQ(sortName(both), "MCDONALD, Mary-Ann");
    EXPECT_EQ(contactRow(both).value("FULLNAME").toString(), "MCDONALD, Mary-Ann Jane");
    EXPECT_EQ(contactRow(both).value("FIRSTNAME").toString(), "Mary-Ann");
    EXPECT_EQ(sortName(business), "ACME HARDWARE");
}

// The run keys each contact as the contacts window keys its names when they are typed: a full name of another form
// keeps its middle name, a business is its company, a word typed in mixed case keeps its letters, and a key longer
// than its field is cut as the window cuts it.
TEST_F(NameCaseTest, KeysEachContactAsTheWindowKeysItsNames)
{
    struct Name
    {
        const char* first;
        const char* middle;
        const char* last;
        const char* company;
        bool person;
        const char* storedFull;
    };
    const Name names[] = {
        {"Oswin", "Lyle", "MERRIDEW", "", true, "Oswin Lyle MERRIDEW"},
        {"Name0", "", "FIRM 0", "FIRM 0", false, "FIRM 0"},
        {"", "", "Müller GmbH", "Müller GmbH", false, "Müller GmbH"},
        {"ronald", "", "McDonald", "", true, "ronald McDonald"},
        {"o'neill", "", "o'hara", "", true, ""},
    };
    QList<qint64> ids;
    for (const Name& n : names) {
        ids << insert(m_contacts, "Contacts",
                      {{"FirstName", QString::fromUtf8(n.first)},
                       {"MiddleName", QString::fromUtf8(n.middle)},
                       {"LastName", QString::fromUtf8(n.last)},
                       {"CompanyName", QString::fromUtf8(n.company)},
                       {"Private", n.person},
                       {"Fullname", QString::fromUtf8(n.storedFull)}});
    }
    const qint64 tooLong = contact(QString(100, u'f'), QString(80, u'm'), QString(100, u'l'), "", true);
    for (const bool upper : {true, false}) {
        SCOPED_TRACE(upper ? "capitals" : "proper case");
        ASSERT_TRUE(common::ConvertNameCase(request(upper)).ok());
        for (const qint64 id : ids) {
            const QVariantMap row = contactRow(id);
            SCOPED_TRACE(row.value("LASTNAME").toString().toStdString());
            const contacts::NameBoxes typed = contacts::UpdateRecord({row.value("COMPANYNAME").toString(),
                                                                      row.value("LASTNAME").toString(),
                                                                      row.value("FIRSTNAME").toString(),
                                                                      row.value("MIDDLENAME").toString(),
                                                                      row.value("PRIVATE").toBool(),
                                                                      {},
                                                                      {},
                                                                      {}},
                                                                     upper);
            EXPECT_EQ(row.value("SORTNAME").toString(), typed.sortName);
            EXPECT_EQ(row.value("FILEAS").toString(), typed.fileAs);
            EXPECT_EQ(row.value("FULLNAME").toString(), typed.fullName);
        }
        EXPECT_EQ(contactRow(ids[0]).value("FULLNAME").toString(),
                  upper ? "MERRIDEW, Oswin Lyle" : "Merridew, Oswin Lyle");
        EXPECT_EQ(sortName(ids[1]), upper ? "FIRM 0" : "Firm 0");
        EXPECT_EQ(sortName(ids[2]), upper ? "MÜLLER GMBH" : "Müller GmbH");
        EXPECT_EQ(contactRow(tooLong).value("FULLNAME").toString().size(), 200);
    }
}

// The run writes each renamed contact's order key with its names: no list has to fill the keys of the whole book
// again, and the list's order follows the new names. A book from before the key is renamed all the same.
TEST_F(NameCaseTest, EachRenamedContactKeepsItsOrderKey)
{
    const qint64 plain = contact("jan", "", "novák", "", true);
    const qint64 business = contact("", "", "", "weiße rose gmbh", false);
    {
        // The book as the program keeps it: keys filled, and the triggers that clear a renamed contact's key.
        auto db = common::db::open(m_contacts);
        ASSERT_TRUE(db);
        ASSERT_TRUE(data::prepareContactOrder(*db));
    }
    for (const bool upper : {true, false}) {
        SCOPED_TRACE(upper ? "capitals" : "proper case");
        {
            // A key lost or left stale by another writer is not the key of the new name: the run writes it.
            auto db = common::db::open(m_contacts);
            ASSERT_TRUE(db);
            ASSERT_TRUE(db->execute("UPDATE [Contacts] SET [SORTKEY]=NULL WHERE [ID]=?", {plain}));
            ASSERT_TRUE(db->execute("UPDATE [Contacts] SET [SORTKEY]='stale' WHERE [ID]=?", {business}));
        }
        ASSERT_TRUE(common::ConvertNameCase(request(upper)).ok());
        for (const qint64 id : {plain, business}) {
            const QVariantMap row = contactRow(id);
            EXPECT_FALSE(row.value("SORTNAME").toString().isEmpty());
            EXPECT_EQ(row.value("SORTKEY").toString(), data::contactKeyFor(row.value("SORTNAME").toString()));
        }
        EXPECT_EQ(sortName(plain), upper ? "NOVÁK, Jan" : "Novák, Jan");
    }
    {
        // Another program's rename after the run is still caught by the book's triggers.
        auto db = common::db::open(m_contacts);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->execute("UPDATE [Contacts] SET [SORTNAME]='Other' WHERE [ID]=?", {plain}));
    }
    EXPECT_TRUE(contactRow(plain).value("SORTKEY").isNull());

    ASSERT_TRUE(testdb::dropContactOrderKey(m_contacts));
    ASSERT_TRUE(common::ConvertNameCase(request(true)).ok());
    EXPECT_EQ(sortName(plain), "NOVÁK, Jan");
}

TEST_F(NameCaseTest, TitlesItemsAndSubjectsButNotTheSubjectList)
{
    insert(m_movies, "MOVIES", {{"TITLE", "the big sleep"}});
    insert(m_books, "BOOKS", {{"TITLE", "o'brien's war"}});
    insert(m_music, "MUSIC", {{"TITLE", "blue moon"}});
    insert(m_music, "MUSIC", {{"TITLE", "weiße weihnacht 𐐨"}});
    insert(m_data, "INVENTORY", {{"ITEM", "lawn mower"}});
    insert(m_data, "EVENTS", {{"SUBJECT", "birthday"}});
    insert(m_data, "SUBJECTS", {{"SUBJECT", "birthday"}});

    ASSERT_TRUE(common::ConvertNameCase(request(true)).ok());
    EXPECT_EQ(scalar(m_movies, "SELECT [TITLE] FROM [MOVIES]").toString(), "THE BIG SLEEP");
    EXPECT_EQ(scalar(m_books, "SELECT [TITLE] FROM [BOOKS]").toString(), "O'BRIEN'S WAR");
    EXPECT_EQ(scalar(m_music, "SELECT [TITLE] FROM [MUSIC] ORDER BY [ID]").toString(), "BLUE MOON");
    // Letter by letter: ß keeps its place and the text its length; a letter beyond the first plane has its capital.
    EXPECT_EQ(scalar(m_music, "SELECT [TITLE] FROM [MUSIC] ORDER BY [ID] DESC").toString(), "WEIßE WEIHNACHT 𐐀");
    EXPECT_EQ(scalar(m_data, "SELECT [ITEM] FROM [INVENTORY]").toString(), "LAWN MOWER");
    EXPECT_EQ(scalar(m_data, "SELECT [SUBJECT] FROM [EVENTS]").toString(), "BIRTHDAY");
    EXPECT_EQ(scalar(m_data, "SELECT [SUBJECT] FROM [SUBJECTS]").toString(), "birthday");

    ASSERT_TRUE(common::ConvertNameCase(request(false)).ok());
    EXPECT_EQ(scalar(m_books, "SELECT [TITLE] FROM [BOOKS]").toString(), "O'Brien's War");
    EXPECT_EQ(scalar(m_data, "SELECT [SUBJECT] FROM [EVENTS]").toString(), "Birthday");
}

TEST_F(NameCaseTest, ProgressPerTableWithRows)
{
    for (int i = 0; i < 3; ++i)
        contact("a", "", "b", "", true);
    insert(m_music, "MUSIC", {{"TITLE", "one"}});
    ProgressLog progress;
    ASSERT_TRUE(common::ConvertNameCase(request(true), &progress).ok());
    // Each table reads its rows up to half and writes the changed ones on to the end; empty tables leave the bar alone.
    EXPECT_EQ(progress.log, QStringList({"begin", "16", "33", "50", "66", "83", "100", "50", "100", "end"}));
}

// A failure anywhere in the run, in the first file or the last, leaves every name of every file as it was.
TEST_F(NameCaseTest, AFailureAnywhereLeavesEveryNameAsItWas)
{
    const qint64 first = contact("ann", "", "early", "", true);
    // A later contact's row is refused, as a file another program holds would refuse it: its new last name would
    // begin as another contact's does where an index allows one of each. (The run writes the contacts' names with
    // the connection's triggers off.)
    const qint64 refused = contact("bo", "", "late", "", true);
    const qint64 other = contact("Zed", "", "Lane", "", true);
    {
        auto db = common::db::open(m_contacts);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->execute(QStringLiteral("CREATE UNIQUE INDEX refuse ON Contacts(unicode(LastName)) "
                                               "WHERE ID IN (%1,%2)")
                                    .arg(refused)
                                    .arg(other)));
    }
    insert(m_movies, "MOVIES", {{"TITLE", "never reached"}});
    ProgressLog progress;
    EXPECT_FALSE(common::ConvertNameCase(request(false), &progress).ok());
    EXPECT_EQ(progress.log.last(), "end");
    EXPECT_EQ(sortName(first), "") << "nothing of the run is kept";
    EXPECT_EQ(contactRow(first).value("LASTNAME").toString(), "early");
    EXPECT_EQ(scalar(m_movies, "SELECT [TITLE] FROM [MOVIES]").toString(), "never reached");

    // The last table refuses a row, as a file another program holds would: the contacts converted before stay
    // as they were too.
    {
        auto db = common::db::open(m_contacts);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->execute("DROP INDEX refuse"));
    }
    insert(m_data, "EVENTS", {{"SUBJECT", "birthday"}});
    {
        auto db = common::db::open(m_data);
        ASSERT_TRUE(db);
        ASSERT_TRUE(
            db->execute("CREATE TRIGGER refuse BEFORE UPDATE ON EVENTS BEGIN SELECT RAISE(ABORT, 'held'); END"));
    }
    QList<qint64> changed{42};
    EXPECT_FALSE(common::ConvertNameCase(request(true), nullptr, &changed).ok());
    EXPECT_EQ(sortName(first), "");
    EXPECT_EQ(contactRow(first).value("LASTNAME").toString(), "early");
    EXPECT_EQ(scalar(m_movies, "SELECT [TITLE] FROM [MOVIES]").toString(), "never reached");
    EXPECT_EQ(scalar(m_data, "SELECT [SUBJECT] FROM [EVENTS]").toString(), "birthday");
    EXPECT_EQ(changed, QList<qint64>{42}) << "no contact is named as changed";

    EXPECT_FALSE(common::ConvertNameCase({homeFile("NONE.MDB"), m_movies, m_books, m_music, m_data, true, "P"}).ok());
}

// A book damaged inside behind a whole header, met by the run through the contact book's connection: the error names
// that book, not the contacts, and only that book is taken for damaged; nothing is changed.
TEST_F(NameCaseTest, ADamagedBookIsNamedNotTheContacts)
{
    const qint64 ann = contact("ann", "", "early", "", true);
    for (int i = 0; i < 50; ++i)
        insert(m_movies, "MOVIES", {{"TITLE", QString("film %1").arg(i)}});
    const int root = scalar(m_movies, "SELECT rootpage FROM sqlite_schema WHERE name='MOVIES'").toInt();
    ASSERT_GT(root, 1);
    {
        QFile file(m_movies);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.seek(qint64(root - 1) * 4096));
        ASSERT_EQ(file.write(QByteArray(4096, '\xee')), 4096);
    }
    const dao::Status run = common::ConvertNameCase(request(true));
    ASSERT_FALSE(run.ok());
    EXPECT_EQ(run.error().number, dao::Err::Corrupt);
    EXPECT_EQ(run.error().file, m_movies);
    EXPECT_TRUE(run.error().description.contains("'MOVIES.MDB' is damaged")) << run.error().description.toStdString();
    EXPECT_FALSE(run.error().description.contains("CONTACTS")) << run.error().description.toStdString();
    EXPECT_TRUE(dao::Engine::instance().knownDamaged(m_movies));
    EXPECT_FALSE(dao::Engine::instance().knownDamaged(m_contacts));
    EXPECT_EQ(contactRow(ann).value("LASTNAME").toString(), "early");
    EXPECT_EQ(sortName(ann), "");
}

// The commit of the second file fails (another program reads it, so it cannot be written, as a failing disk would
// refuse it): the first file, whose part of the commit went through, is left as it was too.
TEST_F(NameCaseTest, AFailedCommitOfTheSecondFileLeavesTheFirstAsItWas)
{
    const qint64 ann = contact("ann", "", "early", "", true);
    insert(m_movies, "MOVIES", {{"TITLE", "the big sleep"}});
    dao::Engine& engine = dao::Engine::instance();
    const int wait = engine.busyTimeout();
    engine.setBusyTimeout(0);
    const auto restore = qScopeGuard([&] { engine.setBusyTimeout(wait); });
    {
        auto reader = engine.openDatabase(m_movies, false, true);
        ASSERT_TRUE(reader);
        ASSERT_TRUE(reader->beginTrans());
        ASSERT_TRUE(reader->forEachRow("SELECT [TITLE] FROM [MOVIES]", {}, [](const dao::RowView&) {}));
        QList<qint64> changed{42};
        const dao::Status run = common::ConvertNameCase(request(true), nullptr, &changed);
        ASSERT_FALSE(run.ok());
        EXPECT_TRUE(run.error().description.startsWith("Another program is saving"))
            << run.error().description.toStdString();
        EXPECT_EQ(changed, QList<qint64>{42});
        ASSERT_TRUE(reader->rollback());
    }
    EXPECT_EQ(contactRow(ann).value("LASTNAME").toString(), "early");
    EXPECT_EQ(sortName(ann), "");
    EXPECT_EQ(scalar(m_movies, "SELECT [TITLE] FROM [MOVIES]").toString(), "the big sleep");
    // Once the reader is gone the run goes through.
    ASSERT_TRUE(common::ConvertNameCase(request(true)).ok());
    EXPECT_EQ(sortName(ann), "EARLY, Ann");
    EXPECT_EQ(scalar(m_movies, "SELECT [TITLE] FROM [MOVIES]").toString(), "THE BIG SLEEP");
}

// The program is killed while it commits: after the contact book is written and before the movies are, or just after
// the commit is made in every file. The next start finds every name of every file as it was or every name changed,
// and tells the user which, once; a new run then converts what is left.
TEST_F(NameCaseTest, AKillDuringTheCommitLeavesAllOrNothingAndTheNextStartSaysWhich)
{
    const qint64 ann = contact("ann", "", "early", "", true);
    insert(m_movies, "MOVIES", {{"TITLE", "the big sleep"}});
    insert(m_data, "EVENTS", {{"SUBJECT", "birthday"}});
    for (const bool committed : {false, true}) {
        SCOPED_TRACE(committed ? "killed once committed" : "killed part way");
        ASSERT_TRUE(common::ConvertNameCase(request(false)).ok());
        const QByteArray contactsBefore = readHomeFile(QFileInfo(m_contacts).fileName());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            killing::install(QFileInfo(m_movies).fileName(), committed);
            (void)common::ConvertNameCase(request(true));
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 9) << "the run was ended during its commit";
        EXPECT_NE(readHomeFile(QFileInfo(m_contacts).fileName()), contactsBefore)
            << "the contact book was written before the kill";

        const QString told = common::UnfinishedNameCaseRun(request(true));
        EXPECT_TRUE(told.contains(committed ? "was made in every book" : "was not made")) << told.toStdString();
        EXPECT_EQ(common::UnfinishedNameCaseRun(request(true)), "") << "told once";
        EXPECT_EQ(contactRow(ann).value("LASTNAME").toString(), committed ? "EARLY" : "Early");
        EXPECT_EQ(sortName(ann), committed ? "EARLY, Ann" : "Early, Ann");
        EXPECT_EQ(scalar(m_movies, "SELECT [TITLE] FROM [MOVIES]").toString(),
                  committed ? "THE BIG SLEEP" : "The Big Sleep");
        EXPECT_EQ(scalar(m_data, "SELECT [SUBJECT] FROM [EVENTS]").toString(), committed ? "BIRTHDAY" : "Birthday");
        ASSERT_TRUE(common::ConvertNameCase(request(true)).ok());
        EXPECT_EQ(sortName(ann), "EARLY, Ann");
        EXPECT_EQ(scalar(m_movies, "SELECT [TITLE] FROM [MOVIES]").toString(), "THE BIG SLEEP");
        EXPECT_EQ(scalar(m_data, "SELECT [SUBJECT] FROM [EVENTS]").toString(), "BIRTHDAY");
    }
}

// A run under way in another program is not taken for one a kill ended, and a second run is refused meanwhile.
TEST_F(NameCaseTest, ARunUnderWayElsewhereIsNeitherReportedNorRunTwice)
{
    const qint64 ann = contact("ann", "", "early", "", true);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    int release[2];
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The other program holds the run's lock as a run does, and keeps a record of it.
        QLockFile lock(QFileInfo(m_contacts).dir().filePath("NAMECASE.RUN.lock"));
        lock.setStaleLockTime(0);
        QFile record(QFileInfo(m_contacts).dir().filePath("NAMECASE.RUN"));
        const bool held = lock.tryLock(0) && record.open(QIODevice::WriteOnly) && record.write("{}") == 2;
        record.close();
        const char ok = held ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        char go = 0;
        (void)!::read(release[0], &go, 1);
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    EXPECT_EQ(common::UnfinishedNameCaseRun(request(true)), "");
    const dao::Status second = common::ConvertNameCase(request(true));
    EXPECT_FALSE(second.ok());
    EXPECT_TRUE(second.error().description.contains("Another program")) << second.error().description.toStdString();
    EXPECT_EQ(sortName(ann), "");
    (void)!::write(release[1], "x", 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
}

// A record of a run is trusted only as the user's own: one planted by another user, even one that reads as a run
// whose change was made, is not told as the program's words and is left where it is; and a pipe or a link planted
// at the run's lock holds no start.
TEST_F(NameCaseTest, ARecordOrLockPlantedByOthersIsNotTakenForARun)
{
    const qint64 ann = contact("ann", "", "early", "", true);
    const QString folder = QFileInfo(m_contacts).dir().path();
    const QString record = QDir(folder).filePath("NAMECASE.RUN");
    const QByteArray claim = QStringLiteral("{\"file\":\"%1\",\"table\":\"CONTACTS\",\"key\":\"[ID]\",\"row\":\"%2\","
                                            "\"field\":\"LastName\",\"before\":\"x\",\"after\":\"%3\"}")
                                 .arg(m_contacts)
                                 .arg(ann)
                                 .arg(contactRow(ann).value("LASTNAME").toString())
                                 .toUtf8();
    const auto writeRecord = [&](mode_t mode) {
        QFile file(record);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(claim);
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(record).constData(), mode), 0);
    };
    // Anyone may change it: not the user's own words.
    writeRecord(0666);
    QString told = common::UnfinishedNameCaseRun(request(true));
    EXPECT_FALSE(told.contains("was made in every book")) << told.toStdString();
    EXPECT_TRUE(told.contains("was not read")) << told.toStdString();
    EXPECT_TRUE(QFile::exists(record)) << "left where it is";
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(record).constData(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(record).constData(), 0600), 0);
        told = common::UnfinishedNameCaseRun(request(true));
        EXPECT_TRUE(told.contains("belongs to another user")) << told.toStdString();
        EXPECT_TRUE(QFile::exists(record));
        QFile::remove(record);
    }
    // The user's own, owner-only: read as the record it is.
    writeRecord(0600);
    EXPECT_TRUE(common::UnfinishedNameCaseRun(request(true)).contains("was made in every book"));
    EXPECT_FALSE(QFile::exists(record));

    for (const char* target : {"fifo", "/dev/zero"}) {
        writeRecord(0600);
        const QByteArray lock = QFile::encodeName(record + ".lock");
        ASSERT_EQ(std::strcmp(target, "fifo") == 0 ? ::mkfifo(lock.constData(), 0600)
                                                   : ::symlink(target, lock.constData()),
                  0);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(common::UnfinishedNameCaseRun(request(true)), "") << target;
        EXPECT_TRUE(common::ConvertNameCase(request(true)).ok()) << "a run goes on without its record";
        EXPECT_LT(clock.elapsed(), 5000) << target;
        ::unlink(lock.constData());
        QFile::remove(record);
    }
}

} // namespace

namespace {

// The Case run with the address-book folder set: each linked contact whose names change has its card rewritten with
// them, in one step with the books.
class NameCaseCardsTest : public NameCaseTest
{
protected:
    void SetUp() override
    {
        NameCaseTest::SetUp();
        m_shortDateFormat = std::exchange(data::appGlobals().ShortDateFormat, QStringLiteral("dd/mm/yyyy"));
        m_store = homeFile("store");
        ASSERT_TRUE(QDir().mkpath(m_store));
    }
    void TearDown() override
    {
        data::appGlobals().ShortDateFormat = m_shortDateFormat;
        NameCaseTest::TearDown();
    }
    common::NameCaseRequest withCards(bool upper) const
    {
        common::NameCaseRequest r = request(upper);
        r.cardsFolder = m_store;
        return r;
    }
    // A linked contact: its card as another address book wrote it, and the link to it.
    qint64 linkedContact(const char* first, const char* last)
    {
        platform::pim::VCard card;
        card.set(platform::pim::Property::fromComponents("N", {last, first, "", "", ""}));
        card.set(platform::pim::Property::fromText("FN", QStringLiteral("%1 %2").arg(first, last)));
        platform::pim::PimStore store(m_store);
        const auto created = store.createContact(card, QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC));
        EXPECT_TRUE(created.has_value()) << store.lastError().toStdString();
        const qint64 id = contact(first, "", last, "", true);
        auto db = common::db::open(m_contacts);
        EXPECT_TRUE(db &&
                    db->execute("UPDATE [Contacts] SET [ENTRYID]=?,[LastModificationTime]=?,[SORTNAME]=? "
                                "WHERE [ID]=?",
                                {created->entryId, platform::pim::modificationText(created->modified, "dd/mm/yyyy"),
                                 QStringLiteral("%1, %2").arg(last, first), id}));
        m_cards.insert(id, created->file);
        return id;
    }
    QByteArray cardBytes(qint64 id) const
    {
        QFile f(m_cards.value(id));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    platform::pim::VCard card(qint64 id) const { return platform::pim::readVCards(cardBytes(id)).value(0); }
    // The cards' files in the folder.
    QStringList cardFiles() const { return QDir(QDir(m_store).filePath("Contacts")).entryList({"*.vcf"}, QDir::Files); }
    // Whatever the holds beside the book keep.
    QStringList heldCards() const
    {
        QStringList held;
        QDirIterator it(common::replacedCardsPath(m_contacts), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            held << it.next();
        return held;
    }
    QStringList waiting() const
    {
        return QDir(QDir(m_store).filePath("Contacts")).entryList({".*"}, QDir::Files | QDir::Hidden);
    }
    // Each linked card carries its contact's sort name and the time its link holds, so the import finds nothing new.
    void expectCardsFollowTheBook(const QList<qint64>& ids)
    {
        for (const qint64 id : ids) {
            const QVariantMap row = contactRow(id);
            const platform::pim::VCard c = card(id);
            EXPECT_EQ(c.text("X-FILE-AS"), row.value("SORTNAME").toString());
            const auto rev = platform::pim::readCardTime(c.text("REV"));
            ASSERT_TRUE(rev.has_value());
            EXPECT_EQ(platform::pim::modificationText(*rev, "dd/mm/yyyy"),
                      row.value("LASTMODIFICATIONTIME").toString());
        }
    }

    // The book refuses to store a new link of the contact `id` (a check of the links' table, which holds whether or
    // not the run's triggers are on), or with 0 stores every link again.
    void refuseLinkOf(qint64 id)
    {
        auto db = common::db::open(m_contacts);
        ASSERT_TRUE(db);
        QString made;
        ASSERT_TRUE(db->forEachRow("SELECT [sql] FROM sqlite_schema WHERE [name]='CardLinks'", {},
                                   [&made](const dao::RowView& row) { made = row.text(0); }));
        if (m_linksMade.isEmpty())
            m_linksMade = made;
        QString sql = m_linksMade;
        const qsizetype end = sql.lastIndexOf(u')');
        ASSERT_GT(end, 0) << sql.toStdString();
        if (id != 0) {
            // Its link as it is stays; a new one is refused.
            QString base;
            ASSERT_TRUE(db->forEachRow("SELECT [BASE] FROM [CardLinks] WHERE [ID]=?", {id},
                                       [&base](const dao::RowView& row) { base = row.text(0); }));
            sql.insert(end, QStringLiteral(", CHECK([ID]<>%1 OR [BASE]='%2')").arg(id).arg(base.replace(u'\'', "''")));
        }
        for (const QString& step : {QStringLiteral("ALTER TABLE [CardLinks] RENAME TO [CardLinksWere]"), sql,
                                    QStringLiteral("INSERT INTO [CardLinks] SELECT * FROM [CardLinksWere]"),
                                    QStringLiteral("DROP TABLE [CardLinksWere]")})
            ASSERT_TRUE(db->execute(step)) << step.toStdString();
    }

    QString m_store;
    QHash<qint64, QString> m_cards;
    QString m_shortDateFormat;
    QString m_linksMade; // the links' table as the book made it
};

// A progress that asks to cancel once the run has written `cards` cards.
class CancelAfterCards final : public common::BusyProgress
{
public:
    explicit CancelAfterCards(int cards) : m_cards(cards) {}
    void begin() override {}
    void percent(int) override
    {
        if (m_inCards)
            ++m_seen;
    }
    void end() override {}
    void stage(const QString& what) override { m_inCards = what.contains("cards"); }
    bool cancelled() const override { return m_inCards && m_seen >= m_cards; }

private:
    int m_cards;
    int m_seen = 0;
    bool m_inCards = false;
};

TEST_F(NameCaseCardsTest, TheLinkedCardsChangeWithTheNamesAndCancelLeavesBothAsTheyWere)
{
    const qint64 ann = linkedContact("ann", "early");
    const qint64 bo = linkedContact("bo", "late");
    const qint64 same = linkedContact("Cy", "KEPT");
    ASSERT_TRUE(common::ConvertNameCase(withCards(true)).ok()); // KEPT, Cy is in capitals already... but for its key
    const QByteArray keptCard = cardBytes(same);
    expectCardsFollowTheBook({ann, bo});
    EXPECT_EQ(sortName(ann), "EARLY, Ann");
    EXPECT_TRUE(waiting().isEmpty()) << waiting().join(u' ').toStdString();

    // Cancelled while the cards are written: no name and no card changed, nothing waits.
    const QVariantMap annBefore = contactRow(ann);
    const QByteArray annCard = cardBytes(ann);
    const QByteArray boCard = cardBytes(bo);
    CancelAfterCards cancel(1);
    const dao::Status run = common::ConvertNameCase(withCards(false), &cancel);
    ASSERT_FALSE(run.ok());
    EXPECT_EQ(run.error().number, common::kRunCancelled);
    EXPECT_EQ(contactRow(ann), annBefore);
    EXPECT_EQ(cardBytes(ann), annCard);
    EXPECT_EQ(cardBytes(bo), boCard);
    EXPECT_TRUE(waiting().isEmpty()) << waiting().join(u' ').toStdString();

    ASSERT_TRUE(common::ConvertNameCase(withCards(false)).ok());
    expectCardsFollowTheBook({ann, bo, same});
    EXPECT_EQ(sortName(ann), "Early, Ann");
    EXPECT_NE(cardBytes(same), keptCard) << "its key changed case";
}

// The cards a run replaces are held beside the book and freed after it, never in the address-book folder; where no
// hold can be made there (a file of another kind at its name) the cards go in place as before and that file stays.
TEST_F(NameCaseCardsTest, TheReplacedCardsAreFreedAfterTheRunAndARefusedHoldChangesNothing)
{
    const qint64 ann = linkedContact("ann", "early");
    const qint64 bo = linkedContact("bo", "late");
    const QString held = common::replacedCardsPath(m_contacts);
    ASSERT_EQ(QFileInfo(held).absolutePath(), QFileInfo(m_contacts).absolutePath());
    for (const bool planted : {true, false}) {
        SCOPED_TRACE(planted ? "a file at the hold's name" : "a hold");
        if (planted) {
            QFile f(held);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("mine") == 4);
        }
        ASSERT_TRUE(common::ConvertNameCase(withCards(planted)).ok());
        expectCardsFollowTheBook({ann, bo});
        EXPECT_EQ(sortName(ann), planted ? "EARLY, Ann" : "Early, Ann");
        EXPECT_EQ(cardFiles().size(), 2);
        EXPECT_TRUE(waiting().isEmpty()) << waiting().join(u' ').toStdString();
        platform::pim::waitForReplacedFilesEmptied();
        if (planted) {
            QFile f(held);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "mine");
            f.close();
            ASSERT_TRUE(QFile::remove(held));
        } else {
            EXPECT_TRUE(QFileInfo(held).isDir());
            EXPECT_TRUE(heldCards().isEmpty()) << heldCards().join(u' ').toStdString();
        }
    }
}

// A card another program deleted is not written back by the run (a sync tool would bring it to every device again):
// its contact's names change, its link stays for the import to ask about, and the user is told.
TEST_F(NameCaseCardsTest, ACardDeletedElsewhereIsNotWrittenBack)
{
    const qint64 ann = linkedContact("ann", "early");
    const qint64 bo = linkedContact("bo", "late");
    const QString entryBefore = contactRow(bo).value("ENTRYID").toString();
    ASSERT_TRUE(QFile::remove(m_cards.value(bo)));
    QString notice;
    ASSERT_TRUE(common::ConvertNameCase(withCards(true), nullptr, nullptr, &notice).ok());
    EXPECT_EQ(sortName(bo), "LATE, Bo");
    EXPECT_EQ(contactRow(bo).value("ENTRYID").toString(), entryBefore) << "the link is left for the import";
    const QStringList files = QDir(QDir(m_store).filePath("Contacts")).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(files.size(), 1) << files.join(u' ').toStdString();
    expectCardsFollowTheBook({ann});
    EXPECT_TRUE(notice.contains("1 cards were deleted in the address book folder")) << notice.toStdString();
}

// A linked contact's names and order key are written with its card's link; whatever becomes of its card (written,
// moved by another program, deleted, holding another program's change, sharing a file with another card) they are
// written all the same, as for the same names unlinked, and the key is the one its new name gives.
TEST_F(NameCaseCardsTest, EveryLinkedContactTakesItsNamesWhateverBecomesOfItsCard)
{
    // Letters beyond ASCII, whose case the book's own comparison of names does not ignore.
    const qint64 written = linkedContact("jan", "novák");
    const qint64 moved = linkedContact("bo", "late");
    const qint64 gone = linkedContact("cy", "šťastný");
    const qint64 changed = linkedContact("di", "phone");
    const qint64 sharing = linkedContact("ed", "shared");
    const qint64 alsoSharing = linkedContact("flo", "shared");
    const QString contactsFolder = QDir(m_store).filePath("Contacts");
    // Moved into a file of another name; deleted; given a mobile by a phone since the two last agreed; two in a file.
    const QString movedTo = QDir(contactsFolder).filePath("renamed-by-a-tool.vcf");
    ASSERT_TRUE(QFile::rename(m_cards.value(moved), movedTo));
    m_cards.insert(moved, movedTo);
    ASSERT_TRUE(QFile::remove(m_cards.value(gone)));
    {
        const QByteArray phone = cardBytes(changed)
                                     .replace("END:VCARD", "TEL;TYPE=CELL:+420 601 000 021\r\nEND:VCARD")
                                     .replace("REV:", "X-WAS-REV:")
                                     .replace("END:VCARD", "REV:20300101T101010Z\r\nEND:VCARD");
        QFile f(m_cards.value(changed));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(phone) == phone.size());
    }
    {
        const QString both = QDir(contactsFolder).filePath("both.vcf");
        QFile f(both);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cardBytes(sharing) + cardBytes(alsoSharing));
        ASSERT_TRUE(QFile::remove(m_cards.value(sharing)) && QFile::remove(m_cards.value(alsoSharing)));
    }
    const QList<qint64> linked = {written, moved, gone, changed, sharing, alsoSharing};
    // The same names unlinked, which the run writes without a card.
    QHash<qint64, qint64> twins;
    for (const qint64 id : linked) {
        const QVariantMap row = contactRow(id);
        twins.insert(id, contact(row.value("FIRSTNAME"), "", row.value("LASTNAME"), "", true));
    }
    {
        auto db = common::db::open(m_contacts);
        ASSERT_TRUE(db);
        ASSERT_TRUE(data::prepareContactOrder(*db));
    }
    for (const bool upper : {true, false}) {
        SCOPED_TRACE(upper ? "capitals" : "proper case");
        QString notice;
        ASSERT_TRUE(common::ConvertNameCase(withCards(upper), nullptr, nullptr, &notice).ok());
        EXPECT_TRUE(notice.contains("1 cards were deleted")) << notice.toStdString();
        EXPECT_TRUE(notice.contains("2 cards hold changes of another program")) << notice.toStdString();
        for (const qint64 id : linked) {
            const QVariantMap row = contactRow(id);
            const QVariantMap twin = contactRow(twins.value(id));
            SCOPED_TRACE(twin.value("SORTNAME").toString().toStdString());
            for (const char* field : {"FIRSTNAME", "MIDDLENAME", "LASTNAME", "SORTNAME", "FULLNAME", "FILEAS"})
                EXPECT_EQ(row.value(field).toString(), twin.value(field).toString()) << field;
            EXPECT_EQ(row.value("SORTKEY").toString(), data::contactKeyFor(row.value("SORTNAME").toString()));
            EXPECT_FALSE(row.value("SORTKEY").isNull());
        }
        EXPECT_EQ(sortName(written), upper ? "NOVÁK, Jan" : "Novák, Jan");
        expectCardsFollowTheBook({written, moved});
        EXPECT_FALSE(QFile::exists(m_cards.value(gone)));
        EXPECT_TRUE(waiting().isEmpty()) << waiting().join(u' ').toStdString();
    }
}

// The program is killed at any point of a run with cards: after each card written, once all wait, part way through
// the commit, once committed, and after each card put in place. At the next start every name and every card is as it
// was, or every one changed; nothing waits in the folder, and each card's time is its link's.
TEST_F(NameCaseCardsTest, AKillAtAnyPointLeavesNamesAndCardsAllChangedOrAllAsTheyWere)
{
    constexpr int kCards = 5;
    QList<qint64> ids;
    for (int i = 0; i < kCards; ++i)
        ids << linkedContact(qPrintable(QStringLiteral("given%1").arg(i)),
                             qPrintable(QStringLiteral("family%1").arg(i)));
    insert(m_movies, "MOVIES", {{"TITLE", "the big sleep"}});
    struct Point
    {
        const char* what;
        const char* stage; // the step, by the start of its words, after whose `count`th card the kill comes
        int count;
        int commit;        // 0 no kill in the commit, 1 part way through it, 2 once it is made
        bool cardsWaiting; // at the stage where the cards wait, the commit still to come
        bool committed;    // at the stage where the commit is made, the cards still waiting
        bool made;
        bool held = false; // each card it replaces held beside the book, none replaced yet
    };
    QList<Point> points;
    for (int k = 1; k <= kCards; ++k)
        points.append({"after a card is written", "Writing", k, 0, false, false, false});
    points.append({"once all wait", nullptr, 0, 0, true, false, false});
    points.append({"part way through the commit", nullptr, 0, 1, false, false, false});
    points.append({"once the commit is made", nullptr, 0, 2, false, false, true});
    points.append({"once committed", nullptr, 0, 0, false, true, true});
    points.append({"between the cards' holds and their renames", nullptr, 0, 0, false, true, true, true});
    for (int k = 1; k <= kCards; ++k)
        points.append({"after a card is put in place", "Putting", k, 0, false, false, true});
    for (const Point& point : std::as_const(points)) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(point.what)).arg(point.count).toStdString());
        ASSERT_TRUE(common::ConvertNameCase(withCards(false)).ok());
        QHash<qint64, QByteArray> before;
        for (const qint64 id : ids)
            before.insert(id, cardBytes(id));
        platform::pim::waitForReplacedFilesEmptied(); // no thread of the run's in the middle of a step at the fork
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (point.commit > 0)
                killing::install(QFileInfo(m_movies).fileName(), point.commit == 2);
            struct Killer final : common::BusyProgress
            {
                const Point* point = nullptr;
                bool inStage = false;
                int seen = 0;
                void begin() override {}
                void end() override {}
                void stage(const QString& what) override
                {
                    inStage = point->stage && what.startsWith(QLatin1String(point->stage));
                    seen = 0;
                }
                void percent(int) override
                {
                    if (inStage && ++seen == point->count)
                        ::_exit(9);
                }
            } killer;
            killer.point = &point;
            (void)common::ConvertNameCase(
                withCards(true), &killer, nullptr, nullptr, [&point](common::NameCaseStage stage) {
                    if ((point.cardsWaiting && stage == common::NameCaseStage::CardsWritten) ||
                        (point.committed && stage == common::NameCaseStage::Committed))
                        ::_exit(9);
                });
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 9) << "the run was ended part way";
        if (point.held) {
            platform::pim::ReplacedFilesHold hold(common::replacedCardsPath(m_contacts));
            for (const qint64 id : ids)
                ASSERT_TRUE(hold.keep(m_cards.value(id)));
        }

        const QString told = common::UnfinishedNameCaseRun(withCards(true));
        EXPECT_TRUE(told.contains(point.made ? "was made in every book" : "was not made")) << told.toStdString();
        EXPECT_TRUE(waiting().isEmpty()) << waiting().join(u' ').toStdString();
        EXPECT_EQ(sortName(ids[0]), point.made ? "FAMILY0, Given0" : "Family0, Given0");
        for (const qint64 id : ids) {
            if (point.made)
                EXPECT_NE(cardBytes(id), before.value(id));
            else
                EXPECT_EQ(cardBytes(id), before.value(id));
        }
        expectCardsFollowTheBook(ids);
        // What the stop left held goes from the start, and only that: every card stays in the folder.
        platform::pim::waitForReplacedFilesEmptied();
        EXPECT_TRUE(heldCards().isEmpty()) << heldCards().join(u' ').toStdString();
        EXPECT_EQ(cardFiles().size(), kCards);
    }
}

} // namespace

namespace {

// A card a sync tool named and filled with lines of its own, in a folder of its own: the run rewrites it in its file,
// its name lines alone, and keeps the state both now agree on with the link. Killed once committed, with the card
// written anew by that tool before the next start: the waiting card is not put over it, and the link's agreed state
// is the one before the run, so the tool's change and the new names each reach the other side at the next sync.
TEST_F(NameCaseCardsTest, ACardOfAnotherToolIsRewrittenInItsOwnFileAndAStopNeverUndoesItsLaterChange)
{
    const QString folder = QDir(m_store).filePath("family");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath("6f1c0d2e-aaaa-4bbb-8ccc-9ddd0eee1fff.vcf");
    const QByteArray theirs = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:4f2a91c0@example.com\r\nN:novak;eva;;;\r\n"
                              "FN:eva novak\r\nEMAIL;TYPE=home:eva@example.cz\r\nTEL;TYPE=cell:+420 600 1\r\n"
                              "CATEGORIES:Rodina,Přátelé\r\nX-SOCIALPROFILE;TYPE=twitter:@eva\r\n"
                              "REV:20200102T030405Z\r\nEND:VCARD\r\n";
    const auto writeTheirs = [&](const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    ASSERT_NO_FATAL_FAILURE(writeTheirs(theirs));
    const qint64 id = contact("eva", "", "novak", "", true);
    {
        auto db = common::db::open(m_contacts);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->execute("UPDATE [Contacts] SET [ENTRYID]=?,[LastModificationTime]=?,[SORTNAME]=? WHERE [ID]=?",
                                {"4f2a91c0@example.com", "02/01/2020 03:04:05", "novak, eva", id}));
    }
    m_cards.insert(id, file);
    const auto filesOfTheCard = [&] {
        QStringList out;
        for (const QString& dir : {QDir(m_store).filePath("Contacts"), folder}) {
            for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden)) {
                QFile f(QDir(dir).filePath(name));
                if (f.open(QIODevice::ReadOnly) && f.readAll().contains("4f2a91c0@example.com"))
                    out << name;
            }
        }
        return out;
    };

    ASSERT_TRUE(common::ConvertNameCase(withCards(false)).ok());
    EXPECT_EQ(filesOfTheCard(), QStringList{QFileInfo(file).fileName()});
    const QString text = QString::fromUtf8(cardBytes(id));
    // Its surname differs in letter case alone: the card keeps its own spelling.
    EXPECT_TRUE(text.contains("N:novak;Eva;;;")) << text.toStdString();
    for (const char* kept : {"EMAIL;TYPE=home:eva@example.cz\r\n", "TEL;TYPE=cell:+420 600 1\r\n",
                             "CATEGORIES:Rodina,Přátelé\r\n", "X-SOCIALPROFILE;TYPE=twitter:@eva\r\n"})
        EXPECT_EQ(text.count(QString::fromUtf8(kept)), 1) << kept << "\n" << text.toStdString();
    expectCardsFollowTheBook({id});

    // Killed once committed; the tool then writes the card anew (a new number) before the next start.
    const QByteArray placed = cardBytes(id);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        (void)common::ConvertNameCase(withCards(true), nullptr, nullptr, nullptr, [](common::NameCaseStage stage) {
            if (stage == common::NameCaseStage::Committed)
                ::_exit(9);
        });
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 9);
    const QByteArray changed = QByteArray(placed)
                                   .replace("TEL;TYPE=cell:+420 600 1", "TEL;TYPE=cell:+420 777 2")
                                   .replace("REV:", "X-OLD-REV:");
    ASSERT_NO_FATAL_FAILURE(writeTheirs(changed + QByteArray()));
    (void)common::UnfinishedNameCaseRun(withCards(true));
    EXPECT_EQ(cardBytes(id), changed) << "the tool's card stays";
    EXPECT_EQ(filesOfTheCard(), QStringList{QFileInfo(file).fileName()});
    EXPECT_EQ(sortName(id), "NOVAK, Eva");
    // The agreed state is the one before the stopped run: the tool's number is the card's change, the names the
    // book's.
    auto db = common::db::open(m_contacts);
    ASSERT_TRUE(db);
    const auto link = data::readCardLink(*db, id);
    ASSERT_TRUE(link && *link);
    const auto agreed = common::settledBase((*link)->base, contacts::readCard(card(id)).terms);
    ASSERT_TRUE(agreed);
    EXPECT_EQ(agreed->value("MOBILETELEPHONENUMBER").toString(), "+420 600 1");
    EXPECT_EQ(agreed->value("FIRSTNAME").toString(), "Eva");
}

// A sync tool writes a card anew while the run goes on, before or after its commit: amid many cards put in place, the
// run does not write its own card over it. That card keeps the other program's change, the others take the names, the
// replaced cards are freed, and the user is told.
TEST_F(NameCaseCardsTest, ACardWrittenAnewWhileManyArePutInPlaceKeepsTheOtherProgramsChange)
{
    QList<qint64> ids;
    for (int i = 0; i < 60; ++i)
        ids << linkedContact("ann", qPrintable(QStringLiteral("family%1").arg(i)));
    const std::pair<common::NameCaseStage, qsizetype> writes[] = {{common::NameCaseStage::CardsWritten, 37},
                                                                  {common::NameCaseStage::Committed, 12}};
    for (const auto& [when, at] : writes) {
        const qint64 theirs = ids.at(at);
        const bool upper = when == common::NameCaseStage::CardsWritten;
        SCOPED_TRACE(upper ? "before the commit" : "after the commit");
        // As a sync tool writes: a new file renamed over the card.
        const QByteArray changed =
            QByteArray(cardBytes(theirs))
                .replace("REV:", "NOTE:from the phone " + QByteArray::number(upper) + "\r\nREV:");
        ASSERT_NE(changed, cardBytes(theirs));
        QString notice;
        ASSERT_TRUE(
            common::ConvertNameCase(withCards(upper), nullptr, nullptr, &notice, [&](common::NameCaseStage stage) {
                if (stage != when)
                    return;
                QSaveFile f(m_cards.value(theirs));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(changed);
                ASSERT_TRUE(f.commit());
            }).ok());
        EXPECT_EQ(cardBytes(theirs), changed);
        for (qsizetype i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(sortName(ids[i]), QStringLiteral("%1, Ann").arg(upper ? QStringLiteral("FAMILY%1").arg(i)
                                                                            : QStringLiteral("Family%1").arg(i)));
            if (ids[i] != theirs && ids[i] != ids.at(37)) {
                EXPECT_EQ(card(ids[i]).text("X-FILE-AS"), sortName(ids[i]));
            }
        }
        EXPECT_TRUE(notice.contains("1 cards were changed by another program meanwhile")) << notice.toStdString();
        EXPECT_EQ(cardFiles().size(), ids.size());
        EXPECT_TRUE(waiting().isEmpty()) << waiting().join(u' ').toStdString();
        platform::pim::waitForReplacedFilesEmptied();
        EXPECT_TRUE(heldCards().isEmpty()) << heldCards().join(u' ').toStdString();
    }
}

// Many linked contacts, their cards planned on several cores at once, some cards gone: each card takes its own
// contact's names, never another's, and every contact's names change.
TEST_F(NameCaseCardsTest, EachOfManyCardsTakesItsOwnContactsNames)
{
    QList<qint64> ids;
    QList<qint64> kept;
    qsizetype gone = 0;
    for (int i = 0; i < 150; ++i) {
        const QByteArray last = "family" + QByteArray::number(i);
        ids << linkedContact("ann", last.constData());
        if (i % 7 == 3) {
            ASSERT_TRUE(QFile::remove(m_cards.value(ids.last())));
            ++gone;
        } else {
            kept << ids.last();
        }
    }
    QString notice;
    ASSERT_TRUE(common::ConvertNameCase(withCards(true), nullptr, nullptr, &notice).ok());
    for (qsizetype i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(sortName(ids[i]), QStringLiteral("FAMILY%1, Ann").arg(i));
        if (kept.contains(ids[i]))
            EXPECT_TRUE(card(ids[i]).text("N").startsWith(QStringLiteral("family%1;Ann;").arg(i), Qt::CaseInsensitive))
                << card(ids[i]).text("N").toStdString();
        else
            EXPECT_FALSE(QFile::exists(m_cards.value(ids[i])));
    }
    expectCardsFollowTheBook(kept);
    EXPECT_TRUE(notice.contains(QStringLiteral("%1 cards were deleted").arg(gone))) << notice.toStdString();
    EXPECT_TRUE(waiting().isEmpty()) << waiting().join(u' ').toStdString();
}

// Many cards, planned and written on several cores well ahead of the book's rows and links: a stop part way (a Cancel,
// or a link the book refuses, in a full share of links or in the last one) undoes the whole run. No name, card or link
// changes and no card of the plans made ahead is left waiting, and the next run writes every card.
TEST_F(NameCaseCardsTest, AStopWhileManyCardsArePlannedAheadLeavesEveryCardAsItWas)
{
    constexpr int kContacts = 200;
    QList<qint64> ids;
    for (int i = 0; i < kContacts; ++i)
        ids << linkedContact("ann", qPrintable(QStringLiteral("family%1").arg(i)));
    ASSERT_TRUE(common::ConvertNameCase(withCards(true)).ok());
    struct Stop
    {
        const char* what;
        int cancelAfter;     // cards written before the Cancel; 0 for none
        qsizetype refusedAt; // the contact whose link the book refuses; -1 for none
    };
    const Stop stops[] = {
        {"a Cancel at the first card", 1, -1},
        {"a Cancel part way", 120, -1},
        {"a link refused in a full share", 0, 5},
        {"a link refused in the last share", 0, kContacts - 3},
    };
    const auto links = [this] {
        QStringList rows;
        auto db = common::db::open(m_contacts);
        EXPECT_TRUE(db);
        EXPECT_TRUE(db->forEachRow(
            "SELECT [ID],[CARDFILE],[BASE] FROM [CardLinks] ORDER BY [ID]", {},
            [&rows](const dao::RowView& row) { rows << row.text(0) + u'|' + row.text(1) + u'|' + row.text(2); }));
        return rows;
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.what);
        QHash<qint64, QVariantMap> rows;
        QHash<qint64, QByteArray> cards;
        for (const qint64 id : ids) {
            rows.insert(id, contactRow(id));
            cards.insert(id, cardBytes(id));
        }
        const QStringList linksBefore = links();
        ASSERT_EQ(linksBefore.size(), kContacts);
        if (stop.refusedAt >= 0) {
            ASSERT_NO_FATAL_FAILURE(refuseLinkOf(ids.at(stop.refusedAt)));
        }
        CancelAfterCards cancel(stop.cancelAfter > 0 ? stop.cancelAfter : kContacts * 10);
        EXPECT_FALSE(common::ConvertNameCase(withCards(false), &cancel).ok());
        for (const qint64 id : ids) {
            EXPECT_EQ(contactRow(id), rows.value(id)) << id;
            EXPECT_EQ(cardBytes(id), cards.value(id)) << id;
        }
        EXPECT_EQ(links(), linksBefore);
        EXPECT_TRUE(waiting().isEmpty()) << waiting().join(u' ').toStdString();
        if (stop.refusedAt >= 0) {
            ASSERT_NO_FATAL_FAILURE(refuseLinkOf(0));
        }
    }
    ASSERT_TRUE(common::ConvertNameCase(withCards(false)).ok());
    EXPECT_EQ(sortName(ids.last()), QStringLiteral("Family%1, Ann").arg(kContacts - 1));
    expectCardsFollowTheBook(ids);
    EXPECT_TRUE(waiting().isEmpty()) << waiting().join(u' ').toStdString();
}

// Two linked contacts whose cards another program keeps in one file: both cards are planned from the same bytes, so
// the run writes the file once, with the first card's names; the second keeps its own lines until the next export,
// and neither change is undone.
TEST_F(NameCaseCardsTest, TwoCardsInOneFileLoseNeitherCard)
{
    const qint64 ann = linkedContact("ann", "early");
    const qint64 bo = linkedContact("bo", "late");
    const QByteArray boCard = cardBytes(bo);
    const QString shared = QDir(QDir(m_store).filePath("Contacts")).filePath("family.vcf");
    {
        QFile both(shared);
        ASSERT_TRUE(both.open(QIODevice::WriteOnly));
        both.write(cardBytes(ann) + boCard);
    }
    ASSERT_TRUE(QFile::remove(m_cards.value(ann)));
    ASSERT_TRUE(QFile::remove(m_cards.value(bo)));
    QString notice;
    ASSERT_TRUE(common::ConvertNameCase(withCards(true), nullptr, nullptr, &notice).ok());
    EXPECT_EQ(sortName(ann), "EARLY, Ann");
    EXPECT_EQ(sortName(bo), "LATE, Bo");
    QFile read(shared);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QList<platform::pim::VCard> cards = platform::pim::readVCards(read.readAll());
    ASSERT_EQ(cards.size(), 2);
    const bool annFirst = cards[0].text("N").startsWith("EARLY") || cards[0].text("N").startsWith("early");
    const platform::pim::VCard& annNow = cards[annFirst ? 0 : 1];
    const platform::pim::VCard& boNow = cards[annFirst ? 1 : 0];
    EXPECT_EQ(annNow.text("X-FILE-AS"), "EARLY, Ann");
    EXPECT_EQ(boNow.text("N"), platform::pim::readVCards(boCard).value(0).text("N")) << "as it was, whole";
    EXPECT_TRUE(notice.contains("keep them")) << notice.toStdString();
    EXPECT_TRUE(waiting().isEmpty()) << waiting().join(u' ').toStdString();
}

TEST_F(NameCaseCardsTest, ACardAnotherProgramWritesMeanwhileKeepsItsChange)
{
    const qint64 ann = linkedContact("ann", "early");
    const qint64 bo = linkedContact("bo", "late");
    const QString theirs = QString::fromLatin1(cardBytes(bo)).replace("FN:bo late", "FN:Bo Late (phone)");
    QString notice;
    ASSERT_TRUE(common::ConvertNameCase(withCards(true), nullptr, nullptr, &notice, [&](common::NameCaseStage stage) {
                    if (stage != common::NameCaseStage::CardsWritten)
                        return;
                    // Written beside and renamed over, as vdirsyncer writes.
                    QFile beside(m_cards.value(bo) + ".tmp");
                    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
                    beside.write(theirs.toUtf8());
                    beside.close();
                    ASSERT_TRUE(::rename(qPrintable(beside.fileName()), qPrintable(m_cards.value(bo))) == 0);
                }).ok());
    EXPECT_EQ(QString::fromUtf8(cardBytes(bo)), theirs);
    EXPECT_EQ(card(ann).text("X-FILE-AS"), "EARLY, Ann");
    EXPECT_TRUE(notice.contains("changed by another program")) << notice.toStdString();
    EXPECT_TRUE(waiting().isEmpty()) << waiting().join(u' ').toStdString();
}

} // namespace
