/*
 * Adds the sample rows to newly created contacts, garden and main databases and checks both their
 * content and the rules for adding them. The tests run AddSampleRows once or twice and change the
 * tables with SQL beforehand or in between, to show that existing rows block samples, that picture
 * sets depend on their owners and that a failing group leaves nothing behind. The last tests cover
 * the search for the logo and the picture files that the samples name.
 */
#include "data/SampleRows.h"

#include "SeedTestFiles.h"
#include "platform/AppHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

using data::DatabaseFile;

const QString kCrLf = "\r\n";

class SampleRowsTest : public seedtest::SeedTest
{
protected:
    void SetUp() override
    {
        SeedTest::SetUp();
        createFile(DatabaseFile::Contacts);
        createFile(DatabaseFile::Garden);
        createFile(DatabaseFile::Main);
    }

    data::SeedFailures addSamples(const QString& logo = "/pictures/logo.jpg")
    {
        return data::AddSampleRows(globals, home(), logo);
    }

    // Ordering by the first column puts the lowest ID first, which the fixed positions in the
    // tests rely on.
    QList<QVariantMap> rows(DatabaseFile file, const char* table) const
    {
        return rowsOf(file, QStringLiteral("SELECT * FROM [%1] ORDER BY 1").arg(table));
    }
    QString picture(const QString& name) const { return QDir(home()).filePath(name); }

    QList<int> ids(DatabaseFile file, const char* table, const char* field = "ID") const
    {
        QList<int> result;
        for (const QVariantMap& row :
             rowsOf(file, QStringLiteral("SELECT [%1] FROM [%2] ORDER BY 1").arg(field, table)))
            result << row.value(field).toInt();
        return result;
    }
};

TEST_F(SampleRowsTest, NewFilesGetTheContactsTheRoseAndTheProfiles)
{
    // The call returns its failures as a list, so an empty list means that every group went
    // through.
    ASSERT_TRUE(addSamples().isEmpty());

    const QList<QVariantMap> contacts = rows(DatabaseFile::Contacts, "Contacts");
    ASSERT_EQ(contacts.size(), 2);
    const QVariantMap firm = contacts[0];
    const QVariantMap family = contacts[1];
    EXPECT_EQ(firm["ID"], 1);
    EXPECT_EQ(firm["Private"], false);
    EXPECT_EQ(firm["LastName"], "");
    // Comparing the name with its own upper-case form checks that it is all capitals without
    // repeating it here.
    EXPECT_EQ(firm["Fullname"].toString(), firm["Fullname"].toString().toUpper());
    EXPECT_EQ(firm["CompanyName"], firm["Fullname"]);
    EXPECT_EQ(firm["SORTNAME"], firm["Fullname"]);
    EXPECT_EQ(firm["Category"], "Boat Rides");
    EXPECT_EQ(firm["HomeFaxNumber"], firm["BusinessFaxNumber"]);
    EXPECT_EQ(firm["NOTES"], "For a days fun cruising down the river");
    EXPECT_EQ(firm["FILENAME"], QString("DefaultPicG.jpg"));
    EXPECT_EQ(firm["BusinessAddressPostalCode"].toString().size(), 4);
    EXPECT_EQ(firm["GovernmentIDNumber"].toString().size(), 9);

    EXPECT_EQ(family["ID"], 2);
    EXPECT_EQ(family["Private"], true);
    EXPECT_EQ(family["SORTNAME"], family["LastName"].toString() + ", " + family["FirstName"].toString());
    // Exactly two parts means two lines with one break between them; a break after the last line
    // would make a third part.
    EXPECT_EQ(family["Children"].toString().split(kCrLf).size(), 2);
    EXPECT_TRUE(family["Children"].toString().startsWith(family["DOBOTHERNAME4"].toString() + " "));
    EXPECT_EQ(family["HomeAddressStreet"], firm["BusinessAddressStreet"]);
    EXPECT_EQ(family["HomeAddressPostalCode"].toString().size(), 7);
    EXPECT_EQ(family["Language"], "FRENCH, ENGLISH");
    // Day first whatever the locale; the contact dates are texts.
    EXPECT_EQ(family["Birthday"], "01/10/1947");
    EXPECT_EQ(family["DOB2"], "01/12/1947");
    EXPECT_EQ(family["DOB3"], "01/12/1977");
    EXPECT_EQ(family["DOB4"], "11/11/1978");
    EXPECT_EQ(family["ANNIVERSARYDATE1"], "20/10/1976");
    EXPECT_EQ(family["ANNIVERSARYREASON1"], "Wedding");
    EXPECT_EQ(family["FILENAME"], QString("DefaultPicJ.jpg"));
    // An invalid QVariant stands for a null field, so this column must not have been filled at
    // all.
    EXPECT_FALSE(family["UsersName"].isValid());

    const QList<QVariantMap> contactSets = rows(DatabaseFile::Contacts, "ContactData");
    ASSERT_EQ(contactSets.size(), 1);
    // The picture set carries its owner's ID and not a number of its own, and only the family has
    // one.
    EXPECT_EQ(contactSets[0]["ID"], family["ID"]);
    EXPECT_EQ(contactSets[0]["USERNAME"], family["SORTNAME"]);
    for (int i = 1; i <= 6; ++i) {
        // The letter follows the number: i = 1 gives DefaultPicA.jpg and i = 6 gives
        // DefaultPicF.jpg.
        EXPECT_EQ(contactSets[0][QString("PICFILE%1").arg(i)],
                  QString(QString("DefaultPic%1.jpg").arg(QChar('A' + i - 1))));
        EXPECT_EQ(contactSets[0][QString("PICFILE%1CAPTION").arg(i)], QString("Example #%1").arg(i));
        EXPECT_EQ(contactSets[0][QString("PIC%1SORTNUM").arg(i)], double(i));
    }

    const QList<QVariantMap> garden = rows(DatabaseFile::Garden, "Garden");
    ASSERT_EQ(garden.size(), 1);
    EXPECT_TRUE(garden[0]["PlantName"].toString().contains('`'));
    EXPECT_EQ(garden[0]["SORTNAME"], garden[0]["PlantName"].toString().toUpper());
    EXPECT_EQ(garden[0]["BotanicalName"], "Cuisse de Nymphe");
    const QStringList roseNotes = garden[0]["Notes"].toString().split(kCrLf);
    ASSERT_EQ(roseNotes.size(), 7); // none after the last line
    EXPECT_EQ(roseNotes.first(), "Flowers: Double, Full, Medium, Quite Fragrant");
    EXPECT_EQ(roseNotes.last(), "Cultivation: Good for Hedging , Shade Tolerant , OK in Poor Soil , OK in Container , "
                                "Good for Cutting, Hardy");

    const QList<QVariantMap> profiles = rows(DatabaseFile::Main, "PROFILE");
    ASSERT_EQ(profiles.size(), 4);
    EXPECT_EQ(ids(DatabaseFile::Main, "PROFILE"), (QList<int>{1, 2, 3, 4}));
    const QStringList biography = profiles[0]["NOTES"].toString().split(kCrLf);
    ASSERT_EQ(biography.size(), 21); // twenty lines, each ended
    EXPECT_EQ(biography.last(), "");
    EXPECT_EQ(biography[7], "Some of his films include:-");
    // Parts 8 to 19 are the twelve films. All twelve must survive the filter, so each begins with
    // two dashes, a space and a visible character.
    EXPECT_EQ(biography.mid(8, 12).filter(QRegularExpression("^-- \\S")).size(), 12);
    EXPECT_EQ(profiles[0]["Category"], "Movie Stars");
    EXPECT_EQ(profiles[0]["FILENAME"], QString(profiles[0]["Surname"].toString().toLower() + ".jpg"));
    EXPECT_EQ(profiles[1]["Category"], "Houses");
    EXPECT_EQ(profiles[1]["OtherNames"], firm["BusinessAddressStreet"]);
    EXPECT_EQ(profiles[1]["NOTES"], "We rented this house in June 1987\r\nWe purchased it in January 1989\r\n"
                                    "Renovations:\r\nWe added a second story in February 1990\r\n");
    EXPECT_EQ(profiles[1]["FILENAME"], QString("DefaultPicC.jpg"));
    // This logo lies outside the program folder, so its full path is stored, while the other
    // pictures are stored by name.
    EXPECT_EQ(profiles[2]["FILENAME"], "/pictures/logo.jpg");
    EXPECT_FALSE(profiles[2]["NOTES"].isValid());
    EXPECT_EQ(profiles[3]["Surname"], family["DOBSURNAME"]);
    EXPECT_EQ(profiles[3]["FILENAME"], QString("DefaultPicJ.jpg"));

    const QList<QVariantMap> profileSets = rows(DatabaseFile::Main, "ProfileData");
    ASSERT_EQ(profileSets.size(), 1);
    // The set belongs to the fourth profile. Its user name is built as other names, then surname,
    // unlike the contact set, which uses the "last, first" sort name.
    EXPECT_EQ(profileSets[0]["ID"], 4);
    EXPECT_EQ(profileSets[0]["USERNAME"],
              profiles[3]["OtherNames"].toString() + " " + profiles[3]["Surname"].toString());
    EXPECT_EQ(profileSets[0]["PICFILE6"], QString("PROFILEPIC6.JPG"));
    EXPECT_EQ(profileSets[0]["PICFILE5CAPTION"], "EXAMPLE PIC #5");
    EXPECT_EQ(profileSets[0]["PICFILE6CAPTION"], "EXAMPLE PIC #10 click Pics to add more");
    EXPECT_EQ(profileSets[0]["PIC6SORTNUM"], 6.0);
}

TEST_F(SampleRowsTest, SecondRunAddsNothing)
{
    ASSERT_TRUE(addSamples().isEmpty());
    ASSERT_TRUE(addSamples().isEmpty());
    // The tables hold rows after the first run, so the second must leave these counts as they
    // were.
    EXPECT_EQ(countOf(DatabaseFile::Contacts, "Contacts"), 2);
    EXPECT_EQ(countOf(DatabaseFile::Contacts, "ContactData"), 1);
    EXPECT_EQ(countOf(DatabaseFile::Garden, "Garden"), 1);
    EXPECT_EQ(countOf(DatabaseFile::Main, "PROFILE"), 4);
    EXPECT_EQ(countOf(DatabaseFile::Main, "ProfileData"), 1);
}

TEST_F(SampleRowsTest, PictureSetsFollowTheirOwnersRealIds)
{
    ASSERT_TRUE(addSamples().isEmpty());
    // The user removes the sample contacts but not their set, and every profile with its set.
    execute(DatabaseFile::Contacts, "DELETE FROM [Contacts]");
    execute(DatabaseFile::Main, "DELETE FROM [PROFILE]");
    execute(DatabaseFile::Main, "DELETE FROM [ProfileData]");

    ASSERT_TRUE(addSamples().isEmpty());

    // The counter goes on after a deletion, so the new contacts get 3 and 4. A set with a fixed
    // owner ID of 2 would then belong to nobody.
    EXPECT_EQ(ids(DatabaseFile::Contacts, "Contacts"), (QList<int>{3, 4}));
    // Set 2 is the one the user left behind, and 4 is the new one for the second of the new
    // contacts. A leftover contact set therefore does not prevent a new one.
    EXPECT_EQ(ids(DatabaseFile::Contacts, "ContactData"), (QList<int>{2, 4}));
    EXPECT_EQ(ids(DatabaseFile::Main, "PROFILE"), (QList<int>{5, 6, 7, 8}));
    // The four new profiles are 5 to 8, and the set goes with the last of them.
    EXPECT_EQ(ids(DatabaseFile::Main, "ProfileData"), QList<int>{8});
}

TEST_F(SampleRowsTest, SetsAreNotAddedWithoutTheirOwners)
{
    ASSERT_TRUE(addSamples().isEmpty());
    // A removed set stays removed, and is never hung on whichever row now holds its old ID.
    execute(DatabaseFile::Contacts, "DELETE FROM [ContactData]");
    // The profile set is left in place, so ProfileData is not empty when the four profiles are
    // added again.
    execute(DatabaseFile::Main, "DELETE FROM [PROFILE]");

    ASSERT_TRUE(addSamples().isEmpty());

    EXPECT_EQ(countOf(DatabaseFile::Contacts, "ContactData"), 0);
    EXPECT_EQ(countOf(DatabaseFile::Main, "PROFILE"), 4);
    EXPECT_EQ(ids(DatabaseFile::Main, "ProfileData"), QList<int>{4}); // the old set alone, no second one
}

TEST_F(SampleRowsTest, TableWithAnyRowGetsNoSamples)
{
    // One row of the user's own is enough to keep the sample plant out.
    execute(DatabaseFile::Garden, "INSERT INTO [Garden] ([PlantName]) VALUES ('Mint')");
    ASSERT_TRUE(addSamples().isEmpty());
    EXPECT_EQ(countOf(DatabaseFile::Garden, "Garden"), 1);
}

TEST_F(SampleRowsTest, GroupThatDoesNotFitIsLeftOutWholeAndTheOthersAreAdded)
{
    // A logo outside the program folder keeps its full path, here longer than the field.
    const QString deepLogo = "/" + QString(250, u'x') + "/logo.jpg";
    // The path has 1 + 250 + 9 = 260 characters, and storing it must fail with FieldTooSmall.
    const data::SeedFailures failures = data::AddSampleRows(globals, home(), deepLogo);

    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].path, pathOf(DatabaseFile::Main));
    EXPECT_EQ(failures[0].error.number, dao::Err::FieldTooSmall);
    // The logo belongs to the third profile, yet the two before it must be gone as well: the group
    // is undone as a whole, and its picture set is not added either.
    EXPECT_EQ(countOf(DatabaseFile::Main, "PROFILE"), 0);
    EXPECT_EQ(countOf(DatabaseFile::Main, "ProfileData"), 0);
    EXPECT_EQ(countOf(DatabaseFile::Contacts, "Contacts"), 2) << "the pictures of the program folder fit by name";
    EXPECT_EQ(countOf(DatabaseFile::Garden, "Garden"), 1);
}

TEST_F(SampleRowsTest, LogoIsFoundInAnyLetterCase)
{
    EXPECT_EQ(data::FindLogoPicture(home()), "");
    writeHomeFile("VARNIK2.JPG", "jpeg");
    EXPECT_EQ(data::FindLogoPicture(home()), picture("VARNIK2.JPG"));
    writeHomeFile("varnik2.jpg", "jpeg");
    // With both spellings present, the lower-case name is the one returned.
    EXPECT_EQ(data::FindLogoPicture(home()), picture("varnik2.jpg"));
    writeHomeFile("sub/varnik2.jpg", "jpeg");
    QFile::remove(picture("VARNIK2.JPG"));
    QFile::remove(picture("varnik2.jpg"));
    EXPECT_EQ(data::FindLogoPicture(home()), ""); // only the program folder itself counts
}

TEST_F(SampleRowsTest, EverySamplePictureIsShipped)
{
    ASSERT_TRUE(addSamples("").isEmpty());
    QStringList named;
    for (const QVariantMap& row : rows(DatabaseFile::Contacts, "Contacts") + rows(DatabaseFile::Main, "PROFILE"))
        named << row["FILENAME"].toString();
    // Each set names six pictures, so both tables are searched through PICFILE1 to PICFILE6.
    for (const QVariantMap& row : rows(DatabaseFile::Contacts, "ContactData") + rows(DatabaseFile::Main, "ProfileData"))
        for (int i = 1; i <= 6; ++i)
            named << row[QString("PICFILE%1").arg(i)].toString();
    named.removeAll("");
    // The logo is listed by the name that FindLogoPicture looks for, so it is checked along with
    // the pictures named in the rows.
    named << "varnik2.jpg";
    const QDir shipped(platform::shippedResourcesDir());
    // Only the last part of each path is looked up in the shipped folder, and isFile also rejects
    // a directory of that name. The path in the message tells which picture is absent.
    for (const QString& path : named)
        EXPECT_TRUE(QFileInfo(shipped.filePath(QFileInfo(path).fileName())).isFile()) << path.toStdString();
}

} // namespace
