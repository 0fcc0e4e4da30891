#include "common/NameCase.h"

#include "DbFixture.h"
#include "common/DbValues.h"
#include "platform/dao/Engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QScopeGuard>
#include <cstring>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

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
    EXPECT_EQ(row.value("SORTNAME").toString(), "McDonald, Mary-Ann"); // the middle name never enters
    EXPECT_EQ(row.value("FULLNAME").toString(), "McDonald, Mary-Ann");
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
    EXPECT_EQ(contactRow(both).value("FULLNAME").toString(), "MCDONALD, Mary-Ann");
    EXPECT_EQ(contactRow(both).value("FIRSTNAME").toString(), "Mary-Ann");
    EXPECT_EQ(sortName(business), "ACME HARDWARE");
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
    // Empty tables leave the bar alone.
    EXPECT_EQ(progress.log, QStringList({"begin", "33", "66", "100", "100", "end"}));
}

// A failure anywhere in the run, in the first file or the last, leaves every name of every file as it was.
TEST_F(NameCaseTest, AFailureAnywhereLeavesEveryNameAsItWas)
{
    const qint64 first = contact("ann", "", "early", "", true);
    // A last and a first name of 100 characters make a sort name too long for its 200.
    const qint64 tooLong = contact(QString(100, u'f'), "", QString(100, u'l'), "", true);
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
        ASSERT_TRUE(db->execute("DELETE FROM [Contacts] WHERE [ID]=?", {tooLong}));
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

} // namespace
