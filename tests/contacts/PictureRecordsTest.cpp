/*
 * Creates book records from a folder of pictures and compares the titles and paths stored in the
 * database. The fixture makes the BOOKS database and the picture folder, and records() reads the
 * table back in ID order with paths relative to the home. The same folder is then run again to
 * show that nothing is added twice.
 */
#include "contacts/PictureRecords.h"

#include "dbsupport/DbFiles.h"
#include "support/TempHome.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class PictureRecordsTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_books = homeFile("BOOKS.MDB");
        ASSERT_TRUE(testdb::makeDatabase(m_books, data::DatabaseFile::Books));
        ASSERT_TRUE(QDir(home()).mkdir("BookPictures"));
    }
    QStringList records() const
    {
        QStringList out;
        for (const QVariantMap& r : testdb::rows(m_books, "SELECT [TITLE],[FILENAME] FROM [BOOKS] ORDER BY [ID]"))
            out << r["TITLE"].toString() + u'|' + QDir(home()).relativeFilePath(r["FILENAME"].toString());
        return out;
    }
    QString m_books;
};

TEST_F(PictureRecordsTest, EveryUnnamedPictureBecomesOneRecord)
{
    // Six files give four records, as known.jpg is already stored and .hidden.jpg is skipped. A
    // title ends at the first dot, so Two.Dots.png becomes Two, and an apostrophe is stored as a
    // backtick in title and path.
    for (const char* name : {"Sea Wolf.jpg", "Two.Dots.png", "NoDot", "O'Neil.jpg", ".hidden.jpg", "known.jpg"})
        writeHomeFile(QStringLiteral("BookPictures/") + name, "x");
    testdb::insert(m_books, "BOOKS",
                   {{"TITLE", "Known"}, {"FILENAME", QDir(home()).filePath("BOOKPICTURES/KNOWN.JPG")}});
    const contacts::PictureFeature feature{QDir(home()).filePath("BookPictures"), m_books, "BOOKS", "TITLE"};

    const auto added = contacts::CreateRecordsFromPictures(feature);
    ASSERT_TRUE(added);
    EXPECT_EQ(*added, 4);
    EXPECT_EQ(records(),
              QStringList({"Known|BOOKPICTURES/KNOWN.JPG", "NoDot|BookPictures/NoDot", "O`Neil|BookPictures/O`Neil.jpg",
                           "Sea Wolf|BookPictures/Sea Wolf.jpg", "Two|BookPictures/Two.Dots.png"}))
        << "a path in another case is known; no dot titles by the whole name; dot-files are skipped";
    const auto again = contacts::CreateRecordsFromPictures(feature);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, 0) << "a second run adds nothing";

    EXPECT_FALSE(contacts::pictureFeature("Stamps", home()).has_value());
    // A missing folder gives no result at all, unlike a run that finds nothing new, which gives 0.
    EXPECT_FALSE(contacts::CreateRecordsFromPictures({home() + "/Missing", m_books, "BOOKS", "TITLE"}));
}

} // namespace
