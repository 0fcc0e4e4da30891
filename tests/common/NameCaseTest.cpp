#include "common/NameCase.h"

#include "DbFixture.h"
#include "common/DbValues.h"

#include <gtest/gtest.h>

namespace {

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

} // namespace
