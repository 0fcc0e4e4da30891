/*
 * Checks the HTML record pages at three levels: whole pages against stored fixtures, the splitting
 * of a box's text into lines, and the writing of a page to disk. Box texts go in through boxes(),
 * recordPageBytes() builds the page for the given book, and the result must equal the fixture byte
 * for byte, so a change of layout, escaping or encoding needs its fixture changed too. The music
 * page also reads its tracks from a database made in the temporary home. The writing tests look at
 * the file's content, the returned status and the permissions.
 */
#include "common/RecordPage.h"

#include "books/AllBooks.h"
#include "books/PageBoxes.h"
#include "dbsupport/DbFiles.h"
#include "support/TempHome.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QHash>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray fixture(const char* name)
{
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // A fixture that does not open is reported by name and comes back empty.
    QFile file(testsupport::sourcePath(QStringLiteral(ZELTO_TEST_DATA "/")) + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

using booktest::boxes;

class RecordPageTest : public testsupport::TempHomeTest
{
};

TEST_F(RecordPageTest, BookPageHasItsFixedLinesAndEscapedValues)
{
    const books::PageInputs in = boxes({{"txtTitle", "Tom & Jerry <2>"},
                                        {"cboCategory", "Fiction"},
                                        {"txtAuthor", "Jane Doe\r\nJohn O`Roe"},
                                        {"txtPublisher", "Acme\r\n"},
                                        {"txtComments", "Line one\r\n\r\nLine three"}});
    EXPECT_EQ(books::recordPageBytes(books::booksBook(), in), fixture("Book.HTML"));
}

TEST_F(RecordPageTest, MoviePageEncodesOtherCharactersAndQuotesThePictureLink)
{
    books::PageInputs in = boxes({{"txtTitle", QString::fromUtf8("Ζορμπάς ο Έλλην")},
                                  {"cboClassification", "  "},
                                  {"cboCategory", "Drama"},
                                  {"txtStarring", "Anthony Quinn\r\nAlan Bates\r\n"},
                                  {"txtDirector", "Michael Cacoyannis"}});
    in.picturePath = "/pics/My Pics/o'k.jpg";
    in.pictureWidth = 1500;
    in.pictureHeight = 1125; // 112.5 rounds to the even 112
    EXPECT_EQ(books::recordPageBytes(books::moviesBook(), in), fixture("Movie.HTML"));
}

TEST_F(RecordPageTest, MusicPageListsTheRecordsTracksFromItsTable)
{
    const QString path = homeFile("MUSIC.MDB");
    ASSERT_TRUE(testdb::makeDatabase(path, data::DatabaseFile::Music));
    // The row of record 8 sits between the two of record 7, so the comparison shows both the
    // filter by ID and the order of the tracks.
    testdb::insert(path, "Tracks", {{"ID", 7}, {"TRACK", "Come Together"}});
    testdb::insert(path, "Tracks", {{"ID", 8}, {"TRACK", "Not this one"}});
    testdb::insert(path, "Tracks", {{"ID", 7}, {"TRACK", "Something"}});
    books::PageInputs in = boxes({{"txtTitle", "Abbey Road"},
                                  {"txtArtist", "The Beatles"},
                                  {"txtDistributor", "EMI"},
                                  {"txtComments", "Great"}});
    in.recordId = 7;
    in.databasePath = path;
    dao::Status detail;
    EXPECT_EQ(books::recordPageBytes(books::musicBook(), in, &detail), fixture("Music.HTML"));
    EXPECT_TRUE(detail.ok());

    // An unreadable file leaves the track lines out and says why.
    in.databasePath = homeFile("missing.mdb");
    // The status passed in was ok after the call before, so a failure found in it now was set by
    // this call.
    const QByteArray without = books::recordPageBytes(books::musicBook(), in, &detail);
    EXPECT_FALSE(detail.ok());
    EXPECT_FALSE(without.contains("Come Together"));
    EXPECT_TRUE(without.contains("<b>TRACKS</b>"));
}

TEST(RecordPageLines, SplitAtEachCrLfWithoutAnEmptyLastLine)
{
    // A line break ends a line and does not start a new one: "a\r\n" is one line, a lone "\r\n" is
    // one empty line, and an empty text has none.
    const std::pair<QString, QStringList> cases[] = {
        {"", {}},       {"a", {"a"}}, {"a\r\nb", {"a", "b"}}, {"a\r\n", {"a"}}, {"a\r\n\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
    };
    for (const auto& [value, lines] : cases)
        EXPECT_EQ(books::pageLines(value), lines) << value.toStdString();
}

TEST_F(RecordPageTest, PageIsReplacedWholeOrLeftAsItWas)
{
    const QString page = homeFile("Book.HTML");
    ASSERT_TRUE(books::writeRecordPage(page, "first").ok());
    ASSERT_TRUE(books::writeRecordPage(page, "second").ok());
    EXPECT_EQ(readHomeFile("Book.HTML"), "second");

    const dao::Status failed = books::writeRecordPage(homeFile("no such folder/Book.HTML"), "x");
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().description.contains("Book.HTML"));
}

// The pages show what the owner-only databases hold: a family folder or a home others can read shows them nothing.
TEST_F(RecordPageTest, APageIsReadableByItsOwnerAlone)
{
    // With no umask the file's permission bits are those the writer asks for; a strict mask
    // inherited from the shell could hide a page created too open.
    const mode_t before = ::umask(0);
    for (const char* name : {"Book.HTML", "CONTACT.HTML", "MENU.HTML"}) {
        ASSERT_TRUE(books::writeRecordPage(homeFile(name), "private").ok()) << name;
        // Qt reports the current user's rights apart from the owner's, so both pairs are masked
        // off; a bit left over for group, others or execution fails.
        EXPECT_EQ(QFile::permissions(homeFile(name)) & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::Permissions())
            << name;
    }
    ::umask(before);
}

} // namespace
