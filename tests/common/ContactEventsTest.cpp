/*
 * Checks the birthday and anniversary rows that contacts put into the EVENTS table of a database.
 * The fixture works on a copy of an empty database, and its helpers either insert rows directly or
 * go through the contact functions; the tests then read the table back to see what was really
 * stored. Adding, checking and deleting share no row id: they find a row by its SUBJECT and its
 * name text, so they must agree on how a name is ordered, cased and shortened. The two tests at
 * the end need no database and cover date reading, stored date text and age.
 */
#include "common/ContactEvents.h"

#include "dbsupport/DbFiles.h"
#include "support/TempHome.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using contacts::AnniversaryRow;
using contacts::BirthdayExtras;
using contacts::BirthdayRow;
using contacts::MissingBox;

// Day comes first, so "03/04/1985" is 3 April throughout the database tests.
const QString kFormat = QStringLiteral("dd/mm/yyyy");
const QLocale kLocale(QLocale::English, QLocale::UnitedKingdom);

class ContactEventsTest : public testsupport::TempHomeTest
{
protected:
    // The base class is set up before homeFile is used. QFile::copy refuses to overwrite, so the
    // assertion also fails if a database is already at that path.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_path = homeFile("ZELTO.MDB");
        ASSERT_TRUE(QFile::copy(testdb::emptyMainDatabase(), m_path));
    }

    // "SUBJECT|EVENT" of every diary row, in the order written.
    QStringList events() const
    {
        // ID order makes the list follow the order of insertion, so it can be compared with a
        // literal list.
        QStringList out;
        for (const QVariantMap& r : testdb::rows(m_path, "SELECT [SUBJECT],[EVENT] FROM [EVENTS] ORDER BY [ID]"))
            out << r["SUBJECT"].toString() + u'|' + r["EVENT"].toString();
        return out;
    }
    // Inserts past the functions under test, so a test can choose letter case and name order
    // freely. The default id 99 differs from the 7 that addBirthday uses, which makes such a row
    // another contact's.
    void event(const QString& subject, const QString& text, int contactId = 99)
    {
        testdb::insert(m_path, "EVENTS",
                       {{"DATE", QDate(2000, 5, 1)}, {"SUBJECT", subject}, {"EVENT", text}, {"ContactID", contactId}});
    }
    // Returns true when a row was written and false when a matching one was already there. Use it
    // only with complete rows, because a refused row is an error here and fails the expectation.
    bool addBirthday(const BirthdayRow& row, const QString& format = {}, qint64 id = 7)
    {
        BirthdayExtras extras;
        extras.contactId = id;
        extras.birthdayFormat = format;
        auto added = contacts::AddBirthdayEvent(m_path, row, extras, kFormat, kLocale);
        EXPECT_TRUE(added.ok());
        return added.valueOr(false);
    }
    // Boxes a test does not pass are empty strings. The result has one tick for each row, at the
    // same index as the row.
    contacts::EventTicks ticks(const std::array<BirthdayRow, 6>& b, const std::array<AnniversaryRow, 6>& a = {})
    {
        auto t = contacts::CheckContactEvents(m_path, b, a, kFormat, kLocale);
        EXPECT_TRUE(t.ok());
        return t.valueOr({});
    }

    QString m_path;
};

TEST_F(ContactEventsTest, BothNameOrdersAreWrittenByTheFormatAndFoundByTheRecompute)
{
    const BirthdayRow lane{"kim ray", "lane", "03/04/1985"};
    // The format text counts in its exact case: "FIRSTNAME/S LASTNAME" puts the first name in
    // front, while "Firstname/s Lastname" still gives "Lane, Kim Ray".
    for (const auto& [format, expected] :
         {std::pair{"FIRSTNAME/S LASTNAME", "Kim Ray Lane"}, std::pair{"Lastname, Firstname/s", "Lane, Kim Ray"},
          std::pair{"Firstname/s Lastname", "Lane, Kim Ray"}}) {
        SCOPED_TRACE(format);
        // The row of the previous pass must go first, or the add would find it under the other
        // order and return false. On the first pass nothing matches, and that is still a success.
        ASSERT_TRUE(contacts::DeleteBirthdayEvents(m_path, lane).ok());
        EXPECT_FALSE(ticks({lane}).birthdays[0]);
        EXPECT_TRUE(addBirthday(lane, QString::fromLatin1(format)));
        EXPECT_EQ(events(), QStringList{QStringLiteral("Birthday|") + QString::fromLatin1(expected)});
        // Found whichever order it was written in, and in other letter case.
        EXPECT_TRUE(ticks({lane}).birthdays[0]);
        EXPECT_TRUE(ticks({BirthdayRow{"KIM RAY", "LANE", "3/4/1985"}}).birthdays[0]);
    }
    // Only the row of the last pass is left, so value(0) is that one.
    const QVariantMap row = testdb::rows(m_path, "SELECT * FROM [EVENTS]").value(0);
    EXPECT_EQ(row["DATE"].toDate(), QDate(1985, 4, 3));
}

TEST_F(ContactEventsTest, AnExistingRowUnderEitherOrderOrFromAnotherContactIsNotDuplicated)
{
    // Stored surname first and in capitals, then added first name first by contact 7: the existing
    // row still counts.
    event("BIRTHDAY", "Lane, Kim", 12);
    EXPECT_FALSE(addBirthday({"Kim", "Lane", "01/02/1990"}, "FIRSTNAME/S LASTNAME"));
    event("Birthday", "Ann Lee", 12);
    EXPECT_FALSE(addBirthday({"ann", "lee", "01/02/1990"}));
    EXPECT_EQ(events().size(), 2);
    // The seeded rows are dated 1 May 2000 and these birthdays 1 February 1990, yet both are
    // ticked: the date takes no part in the match.
    const auto t = ticks({BirthdayRow{"Kim", "Lane", "01/02/1990"}, BirthdayRow{"Ann", "Lee", "01/02/1990"}});
    EXPECT_TRUE(t.birthdays[0]);
    EXPECT_TRUE(t.birthdays[1]);
}

TEST_F(ContactEventsTest, ClearingDeletesBothOrdersForEveryContactAndNothingElse)
{
    event("Birthday", "Lane, Kim", 1);
    event("Birthday", "Kim Lane", 2);
    event("BIRTHDAY", "kim lane", 3);
    event("Wedding", "Lane, Kim");
    event("Birthday", "Lane, Kimberley");
    // The date box is empty because a delete needs only the names. The rows of contacts 1, 2 and 3
    // all go, but "Lane, Kimberley" stays, since the name must match whole and not just at its
    // start.
    ASSERT_TRUE(contacts::DeleteBirthdayEvents(m_path, BirthdayRow{"kim", "LANE", ""}).ok());
    EXPECT_EQ(events(), (QStringList{"Wedding|Lane, Kim", "Birthday|Lane, Kimberley"}));
}

TEST_F(ContactEventsTest, APastedApostropheWidensNoDelete)
{
    event("Birthday", "O'Hara, Sam");
    event("Birthday", "Someone, Else");
    event("Wedding", "Lee");
    event("Wedding", "Other");
    // Read as part of the SQL condition, this text would be true for every row. Taken as a name it
    // equals none, so all four rows must remain.
    ASSERT_TRUE(contacts::DeleteBirthdayEvents(m_path, QStringLiteral("x' OR '1'='1")).ok());
    ASSERT_TRUE(contacts::DeleteAnniversaryEvents(m_path, AnniversaryRow{"Lee' OR 'a'='a", "wedding", ""}).ok());
    EXPECT_EQ(events().size(), 4);
    // An apostrophe that belongs to the name must still match, here in other letter case.
    ASSERT_TRUE(contacts::DeleteBirthdayEvents(m_path, BirthdayRow{"sam", "o'hara", ""}).ok());
    EXPECT_EQ(events(), (QStringList{"Birthday|Someone, Else", "Wedding|Lee", "Wedding|Other"}));
    EXPECT_TRUE(addBirthday({"Pat", "O'Neill", "01/01/1970"}));
    EXPECT_TRUE(ticks({BirthdayRow{"Pat", "O'Neill", "01/01/1970"}}).birthdays[0]);
}

TEST_F(ContactEventsTest, AnniversariesKeepTheReasonAsTypedAndAChangedReasonShowsClear)
{
    // The boxes are name, reason and date. The reason becomes SUBJECT unchanged, while the name is
    // put into proper case, "Jo And Sam".
    const AnniversaryRow wedding{"jo and sam", "Wedding", "12/06/2010"};
    // 70000 is above 65535, so an id squeezed into 16 bits would come back changed.
    auto added = contacts::AddAnniversaryEvent(m_path, wedding, 70000, kFormat, kLocale);
    ASSERT_TRUE(added.ok());
    EXPECT_TRUE(*added);
    // The fallback is true so that a failed call fails the expectation instead of passing as
    // "already there".
    EXPECT_FALSE(contacts::AddAnniversaryEvent(m_path, wedding, 1, kFormat, kLocale).valueOr(true));
    EXPECT_EQ(events(), QStringList{"Wedding|Jo And Sam"});
    EXPECT_EQ(testdb::rows(m_path, "SELECT [ContactID] FROM [EVENTS]").value(0)["CONTACTID"].toLongLong(), 70000);

    std::array<AnniversaryRow, 6> rows{};
    rows[2] = wedding;
    EXPECT_TRUE(ticks({}, rows).anniversaries[2]);
    rows[2].reason = QStringLiteral("Engagement");
    EXPECT_FALSE(ticks({}, rows).anniversaries[2]);
    rows[2].reason = QStringLiteral("WEDDING");
    rows[2].name = QStringLiteral("   ");
    EXPECT_FALSE(ticks({}, rows).anniversaries[2]);

    ASSERT_TRUE(contacts::DeleteAnniversaryEvents(m_path, wedding).ok());
    EXPECT_TRUE(events().isEmpty());
}

TEST_F(ContactEventsTest, IncompleteRowsAreRefusedInOrderAndWriteNothing)
{
    struct Case
    {
        BirthdayRow row;
        MissingBox missing;
    };
    // Each refused row lacks just one box. 31/02/2003 has the right shape but is no calendar date,
    // so it counts as a missing date, like an empty or unreadable one.
    const Case cases[] = {
        {{"Kim", "Lane", "31/02/2003"}, MissingBox::Date},
        {{"Kim", "Lane", ""}, MissingBox::Date},
        {{"Kim", "Lane", "soon"}, MissingBox::Date},
        {{"Kim", "", "01/02/2003"}, MissingBox::Surname},
        {{"", "Lane", "01/02/2003"}, MissingBox::OtherName},
        {{" ", " ", "01/02/2003"}, MissingBox::None}, // blanks are names here; only empty boxes are missing
        {{"Kim", "Lane", "01/01/1900"}, MissingBox::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.date.toStdString() + "/" + c.row.surname.toStdString());
        EXPECT_EQ(contacts::missingBirthdayBox(c.row, kFormat, kLocale), c.missing);
        // Complete rows are only classified, not added, so the table must still be empty after the
        // loop.
        if (c.missing != MissingBox::None) {
            EXPECT_FALSE(contacts::AddBirthdayEvent(m_path, c.row, {}, kFormat, kLocale).ok());
            EXPECT_FALSE(ticks({c.row}).birthdays[0]);
        }
    }
    EXPECT_TRUE(events().isEmpty());
    // Anniversaries differ from birthdays: blanks alone count as missing. MissingBox::Surname
    // stands for the reason box here and OtherName for the name box.
    EXPECT_EQ(contacts::missingAnniversaryBox({"Lee", " ", "01/02/2003"}, kFormat, kLocale), MissingBox::Surname);
    EXPECT_EQ(contacts::missingAnniversaryBox({" ", "Wedding", "01/02/2003"}, kFormat, kLocale), MissingBox::OtherName);
    EXPECT_FALSE(contacts::AddAnniversaryEvent(m_path, {" ", "Wedding", "01/02/2003"}, 1, kFormat, kLocale).ok());
    EXPECT_TRUE(events().isEmpty());
}

TEST_F(ContactEventsTest, OldNoDateTextsCountAsDatesAndTheWholeIdIsKept)
{
    BirthdayExtras extras;
    extras.contactId = 70000;
    extras.email = true;
    extras.emailAddress = QStringLiteral("kim@example.org");
    // 10 + 100 + 4 = 114 characters. A path that does not fit is dropped entirely, because a
    // shortened one would name another file.
    extras.pictureFile = QStringLiteral("/home/kim/") + QString(100, u'p') + QStringLiteral(".jpg");
    ASSERT_TRUE(contacts::AddBirthdayEvent(m_path, {"Kim", "Lane", "01/01/1900"}, extras, kFormat, kLocale).ok());
    const QVariantMap row = testdb::rows(m_path, "SELECT * FROM [EVENTS]").value(0);
    EXPECT_EQ(row["DATE"].toDate(), QDate(1900, 1, 1));
    // The contact's id goes into both EMAILID and CONTACTID.
    EXPECT_EQ(row["EMAILID"].toLongLong(), 70000);
    EXPECT_EQ(row["CONTACTID"].toLongLong(), 70000);
    EXPECT_TRUE(row["EMAIL"].toBool());
    EXPECT_EQ(row["EMAILADDRESS"].toString(), QStringLiteral("kim@example.org"));
    EXPECT_EQ(row["FILENAME"].toString(), QString()); // too long to keep whole
}

TEST_F(ContactEventsTest, LongNamesAreCutAsTheFieldsKeepThemAndStillFound)
{
    // Joined, the two names exceed 400 characters, and 250 of them are stored.
    const BirthdayRow longName{QString(200, u'a'), QString(200, u'b'), "01/02/2003"};
    EXPECT_TRUE(addBirthday(longName));
    EXPECT_EQ(events().value(0).size(), QStringLiteral("Birthday|").size() + 250);
    // The new name has to be shortened before it is compared; at full length it would never equal
    // the stored 250 characters and a second row would be written.
    EXPECT_FALSE(addBirthday(longName));
    EXPECT_TRUE(ticks({longName}).birthdays[0]);
    const AnniversaryRow longReason{"Lee", QString(40, u'r'), "01/02/2003"};
    ASSERT_TRUE(contacts::AddAnniversaryEvent(m_path, longReason, 1, kFormat, kLocale).ok());
    std::array<AnniversaryRow, 6> rows{longReason};
    EXPECT_TRUE(ticks({}, rows).anniversaries[0]);
    // The delete gets the full 40-character reason and must still reach the row that the add
    // stored; the birthday row is the one left.
    ASSERT_TRUE(contacts::DeleteAnniversaryEvents(m_path, longReason).ok());
    EXPECT_EQ(events().size(), 1);
}

TEST(ContactDatesTest, DatesAreReadInTheDisplayFormatAndStoredToFit)
{
    EXPECT_EQ(contacts::readContactDate("03/04/1985", "dd/mm/yyyy", kLocale), QDate(1985, 4, 3));
    EXPECT_EQ(contacts::readContactDate("04/03/1985", "mm/dd/yyyy", kLocale), QDate(1985, 4, 3));
    // A month written by name is read even though the display format is numeric.
    EXPECT_EQ(contacts::readContactDate("3 Apr 1985", "dd/mm/yyyy", kLocale), QDate(1985, 4, 3));
    for (const char* none : {"", "  ", "31/02/2003", "a word"})
        EXPECT_FALSE(contacts::readContactDate(none, "dd/mm/yyyy", kLocale)) << none;
    // The second argument is the wanted format and the third the fallback. "03 Apr 1985" fits, but
    // "Wednesday, 3 April 1985" has 23 characters and is too long, so the date is written as
    // dd/mm/yyyy.
    EXPECT_EQ(contacts::storedContactDate(QDate(1985, 4, 3), "dd mmm yyyy", "dd/mm/yyyy", kLocale), "03 Apr 1985");
    EXPECT_EQ(contacts::storedContactDate(QDate(1985, 4, 3), "dddd, d mmmm yyyy", "dd/mm/yyyy", kLocale), "03/04/1985");
}

TEST(ContactDatesTest, AgeCountsWholeCalendarYears)
{
    const QDate today(2026, 6, 15);
    // The birthday itself completes the year: 2026 - 1985 = 41. Born one day later in June, the
    // person is still 40. The text starts with a blank.
    EXPECT_EQ(contacts::starSignAndAge(QDate(1985, 6, 15), today), " Gemini - Age 41");
    EXPECT_EQ(contacts::starSignAndAge(QDate(1985, 6, 16), today), " Gemini - Age 40");
    EXPECT_EQ(contacts::starSignAndAge(QDate(1900, 1, 1), today), " Capricorn - Age 126");
}

} // namespace
