/*
 * Exercises the bulk jobs on the contacts book by running them on real databases in a temporary
 * home and reading the tables back. Each fixture test starts with an empty contacts file and an
 * empty main file; rows are inserted directly, a job is run, and the rows, counts, settings or
 * backups it leaves are compared. Several tests run a job twice, because a repeated run must
 * replace or continue earlier work and not pile up copies. Progress is checked as a sequence of
 * calls that has to close with an end, also when the job fails.
 */
#include "contacts/ContactMaintenance.h"

#include "common/SettingsFile.h"
#include "dbsupport/DbFiles.h"
#include "platform/dao/Engine.h"
#include "support/TempHome.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using contacts::BirthdayNameOrder;

// Records what a run shows of its progress.
class Progress final : public common::BusyProgress
{
public:
    void begin() override { log << "begin"; }
    void percent(int done) override { log << QString::number(done); }
    void end() override { log << "end"; }
    // Calls are kept in the order they arrive, so a test can compare the whole sequence and notice
    // a missing end or an extra percentage.
    QStringList log;
};

class ContactMaintenanceTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_contacts = homeFile("CONTACTS.MDB");
        m_data = homeFile("ZELTO.MDB");
        ASSERT_TRUE(testdb::makeDatabase(m_contacts, data::DatabaseFile::Contacts));
        ASSERT_TRUE(testdb::makeDatabase(m_data, data::DatabaseFile::Main));
    }
    // Adds the two flags when the test gives none: Private becomes true and Invisible false, so an
    // ordinary contact is a visible person. The search compares names exactly, so a test that
    // wants another value must spell the flag the same way, or the row would carry the field
    // twice. Returns the ID of the new row, which the tests use to follow it through a job.
    qint64 contact(testdb::Row row) const
    {
        for (const char* flag : {"Private", "Invisible"}) {
            const bool given = std::any_of(row.begin(), row.end(), [flag](const auto& f) { return f.first == flag; });
            if (!given)
                row.append(std::pair<QString, QVariant>(flag, QLatin1String(flag) == QLatin1String("Private")));
        }
        return testdb::insert(m_contacts, "Contacts", row);
    }
    // Puts each birthday event into one text, "name|contact ID|picture file|card", so that a whole
    // diary can be compared at once. An event that belongs to no contact shows 0 as its ID.
    // Sorting by ID gives the order of insertion, so an event that was deleted and written again
    // moves behind those that were left alone. Column names are looked up in capitals, however the
    // query spells them.
    QStringList birthdayEvents() const
    {
        QStringList out;
        for (const QVariantMap& r : testdb::rows(
                 m_data, "SELECT [EVENT],[ContactID],[FILENAME],[Card] FROM [EVENTS] WHERE [SUBJECT]='Birthday' "
                         "ORDER BY [ID]"))
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(r["EVENT"].toString(), r["CONTACTID"].toString(), r["FILENAME"].toString(),
                            r["CARD"].toBool() ? "card" : "");
        return out;
    }
    // A missing row gives an empty map, as value(0) returns a default on an empty list. A check on
    // a deleted contact therefore sees empty texts and does not crash.
    QVariantMap row(qint64 id) const
    {
        return testdb::rows(m_contacts, "SELECT * FROM [Contacts] WHERE [ID]=?", {id}).value(0);
    }

    QString m_contacts;
    QString m_data;
};

TEST_F(ContactMaintenanceTest, BirthdaysBecomeEventsReplacingThoseOfTheSameName)
{
    // Four events that test the limits of the replacement. The first two name people who are
    // transferred below and must go; the holiday has the same text as one of them but another
    // subject, so it must stay. The last would match every row if its text were pasted into a
    // query as a condition, so names have to be handled as values.
    testdb::insert(m_data, "EVENTS", {{"SUBJECT", "Birthday"}, {"EVENT", "O'Brien, Tess"}});
    testdb::insert(m_data, "EVENTS", {{"SUBJECT", "Birthday"}, {"EVENT", "Kit Adams"}});
    testdb::insert(m_data, "EVENTS", {{"SUBJECT", "Holiday"}, {"EVENT", "Kit Adams"}});
    testdb::insert(m_data, "EVENTS", {{"SUBJECT", "Birthday"}, {"EVENT", "' OR ''='"}});
    const qint64 tess = contact({{"FirstName", "Tess"},
                                 {"LastName", "O'BRIEN"},
                                 {"FILENAME", "tess.jpg"},
                                 {"Birthday", "01/02/1990"},
                                 {"DOBOTHERNAME", "Tess"},
                                 {"DOBSURNAME", "O'Brien"},
                                 {"DOBCARD1", true},
                                 {"DOB3", "03/04/2010"},
                                 {"DOBOTHERNAME3", "Kit"},
                                 {"DOBSURNAME3", "Adams"},
                                 {"DOB4", "not a date"},
                                 {"DOBOTHERNAME4", "Lou"},
                                 {"DOBSURNAME4", "Adams"},
                                 {"DOB6", "05/06/2011"}}); // a date without names
    // Neither of these two contacts may reach the diary: the first is in the example category,
    // which is recognised in any letter case, and the second is hidden. Both have a proper date
    // and names, so nothing else could keep them out.
    contact({{"Category", "example"}, {"Birthday", "01/01/2000"}, {"DOBOTHERNAME", "Sam"}, {"DOBSURNAME", "Demo"}});
    contact({{"Invisible", true}, {"Birthday", "01/01/2000"}, {"DOBOTHERNAME", "Hid"}, {"DOBSURNAME", "Den"}});
    const qint64 later = contact({{"FirstName", "Al"},
                                  {"LastName", "BAKER"},
                                  {"Birthday", "07/08/1980"},
                                  {"DOBOTHERNAME", "KIT"},
                                  {"DOBSURNAME", "ADAMS"},
                                  {"DOB8", "09/09/2012"}}); // the same person in other letters: the last survives
    Progress progress;
    ASSERT_TRUE(contacts::TransferBirthdays(m_contacts, m_data, BirthdayNameOrder::LastNameFirst, &progress).ok());

    EXPECT_EQ(birthdayEvents(),
              QStringList({"' OR ''='|0||", QStringLiteral("O'Brien, Tess|%1|tess.jpg|card").arg(tess),
                           QStringLiteral("ADAMS, KIT|%1||").arg(later), QStringLiteral(", |%1||").arg(later)}))
        << "a quote in a name deletes nothing extra; a dated slot without names gives \", \", which each later "
           "slot without names replaces";
    EXPECT_EQ(testdb::rows(m_data, "SELECT * FROM [EVENTS] WHERE [SUBJECT]='Holiday'").size(), 1);
    // Percentages are whole numbers rounded down: with three steps, 1 * 100 / 3 gives 33 and 2 *
    // 100 / 3 gives 66. There are three steps for four contacts, so one that is left out does not
    // count as work.
    EXPECT_EQ(progress.log, QStringList({"begin", "33", "66", "100", "end"}));
    EXPECT_TRUE(QFile::exists(homeFile("ZELTO.BAK"))) << "the diary is copied before it changes";

    // Runs again on the diary the first run filled, this time without a progress object, which is
    // optional. "O'Brien, Tess" must turn into "Tess O'Brien" and not stand beside it, or
    // switching the name order would double the birthdays.
    ASSERT_TRUE(contacts::TransferBirthdays(m_contacts, m_data, BirthdayNameOrder::FirstNamesFirst).ok());
    EXPECT_EQ(birthdayEvents(), QStringList({"' OR ''='|0||", QStringLiteral("Tess O'Brien|%1|tess.jpg|card").arg(tess),
                                             QStringLiteral("KIT ADAMS|%1||").arg(later)}))
        << "the other name order replaces the events of the first";
}

// Contacts whose own birthday was typed (or imported) without the names beside it: each is transferred under the
// contact's names, and what is not transferred is counted by its reason and said.
TEST_F(ContactMaintenanceTest, ABirthdayWithoutNamesIsTheContactsOwnAndWhatIsLeftOutIsSaid)
{
    // Five contacts with a date but empty name boxes beside it, born on 01/03/1970 to 05/03/1970.
    // Their events have to take first and last name from the contact itself, and the picture file
    // has to come along. The umlaut shows that the names survive the way from one database to the
    // other.
    QList<qint64> family;
    for (int i = 0; i < 5; ++i)
        family << contact({{"FirstName", QStringLiteral("Jörg %1").arg(i)},
                           {"LastName", "Dahl"},
                           {"FILENAME", QStringLiteral("j%1.jpg").arg(i)},
                           {"Birthday", QStringLiteral("0%1/03/1970").arg(i + 1)}});
    const qint64 mixed = contact({{"FirstName", "Ann"},
                                  {"LastName", "Lee"},
                                  {"Birthday", "12/12/1960"},
                                  {"DOB2", "01/01/2001"}, // a child's date without its names
                                  {"DOB3", "31/02/2002"}, // no such day
                                  {"DOBOTHERNAME3", "Bo"},
                                  {"DOBSURNAME3", "Lee"}});
    contact({{"FirstName", "Demo"}, {"LastName", "Person"}, {"Category", "Example"}, {"Birthday", "01/01/1999"}});
    contact({{"CompanyName", "Ferro Tiling"}, {"Birthday", "05/05/2005"}}); // no names at all

    for (const BirthdayNameOrder order : {BirthdayNameOrder::FirstNamesFirst, BirthdayNameOrder::LastNameFirst}) {
        // Declared inside the loop so that each name order is counted from zero. The second pass
        // works on the diary of the first and still expects the same numbers, so events that are
        // merely replaced count as transferred again.
        contacts::BirthdayTransferCount count;
        ASSERT_TRUE(contacts::TransferBirthdays(m_contacts, m_data, order, nullptr, &count).ok());
        const bool firstFirst = order == BirthdayNameOrder::FirstNamesFirst;
        QStringList expected;
        // The first arg() fills both places marked %1, in the name and in the picture file, and
        // the second fills %2 with the contact's ID. Swapping the two calls would put the ID into
        // the name.
        for (int i = 0; i < 5; ++i)
            expected << (firstFirst ? QStringLiteral("Jörg %1 Dahl|%2|j%1.jpg|")
                                    : QStringLiteral("Dahl, Jörg %1|%2|j%1.jpg|"))
                            .arg(i)
                            .arg(family[i]);
        expected << (firstFirst ? QStringLiteral("Ann Lee|%1||") : QStringLiteral("Lee, Ann|%1||")).arg(mixed);
        // With the surname first a dated slot without names gives the event ", ", which the next slot without
        // names replaces: the child's and the company's are counted as without a name either way.
        EXPECT_EQ(birthdayEvents(), expected);
        // The six are the five of the family and Ann's own. Without a name are Ann's DOB2 and the
        // company's date; 31/02/2002 is the one that is no date. Each date left out is counted
        // under one reason, so the four numbers add up to the ten dates entered.
        EXPECT_EQ(count.transferred, 6);
        EXPECT_EQ(count.withoutName, 2);
        EXPECT_EQ(count.notADate, 1);
        EXPECT_EQ(count.examples, 1);
        EXPECT_EQ(count.sameName, 0);
    }
    // Each reason gets its own phrase, with singular or plural chosen by its number. A reason with
    // a count of zero is not mentioned, which is why "same name" must be absent here, and a run
    // that left nothing out is told in a single sentence.
    const QString told = contacts::birthdayTransferText(
        {.transferred = 6, .withoutName = 2, .notADate = 1, .examples = 1, .sameName = 0});
    EXPECT_TRUE(told.startsWith(QStringLiteral("6 birthdays were transferred to the events."))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("2 birthdays of family members without a name")));
    EXPECT_TRUE(told.contains(QStringLiteral("1 birthday whose date is not a date of the calendar")));
    EXPECT_TRUE(told.contains(QStringLiteral("1 birthday of contacts in the category EXAMPLE")));
    EXPECT_FALSE(told.contains(QStringLiteral("same name")));
    EXPECT_EQ(contacts::birthdayTransferText({.transferred = 1}),
              QStringLiteral("1 birthday was transferred to the events."));
}

// A name changed after a transfer (a surname taken on marriage) leaves one event: the contact's earlier events go
// by the ID they carry. Events of other contacts and those without a contact stay.
TEST_F(ContactMaintenanceTest, ARenamedBirthdayReplacesTheContactsEarlierEvent)
{
    const qint64 anna = contact({{"FirstName", "Anna"},
                                 {"LastName", "O'BRIEN"},
                                 {"Birthday", "01/01/1990"},
                                 {"DOBOTHERNAME", "Anna"},
                                 {"DOBSURNAME", "O'Brien"}});
    const qint64 other = contact({{"Birthday", "02/02/1980"}, {"DOBOTHERNAME", "Ben"}, {"DOBSURNAME", "Cole"}});
    testdb::insert(m_data, "EVENTS", {{"SUBJECT", "Birthday"}, {"EVENT", "Dot Diary"}});
    // The first run gives both contacts an event, and the second then has to find Anna's by its
    // contact ID, since her new name no longer matches the old text. "Dot Diary" has no contact
    // and is not touched, so it keeps its place at the front, while the other two are written anew
    // behind it.
    ASSERT_TRUE(contacts::TransferBirthdays(m_contacts, m_data, BirthdayNameOrder::LastNameFirst).ok());

    auto db = dao::Engine::instance().openDatabase(m_contacts);
    ASSERT_TRUE(db);
    // The doubled quotes stand for one apostrophe inside an SQL text, so the stored surname is
    // O'BRIEN-SMITH. The names beside the birthday change too, because the event is named after
    // them when they are filled.
    ASSERT_TRUE(db->execute("UPDATE [Contacts] SET [LastName]='O''BRIEN-SMITH',[DOBSURNAME]='O''Brien-Smith' "
                            "WHERE [ID]=?",
                            {anna})
                    .ok());
    ASSERT_TRUE(contacts::TransferBirthdays(m_contacts, m_data, BirthdayNameOrder::LastNameFirst).ok());
    EXPECT_EQ(birthdayEvents(), QStringList({"Dot Diary|0||", QStringLiteral("O'Brien-Smith, Anna|%1||").arg(anna),
                                             QStringLiteral("Cole, Ben|%1||").arg(other)}))
        << "the old name's event is gone";
}

TEST_F(ContactMaintenanceTest, RepairRebuildsNamesAndClearsNoDateTexts)
{
    struct Case
    {
        bool upper;
        bool isPrivate;
        const char* company;
        const char* last;
        const char* first;
        const char* middle;
        const char* sort;
        const char* full;
        const char* lastAfter;
    };
    // With capitals on, "  o'hara " and "tess" become "O'HARA, tess": the surname is trimmed and
    // raised, and the first name stays as typed. With capitals off both get a leading capital,
    // "O'Hara, Tess". The sort name has a backtick where the full name keeps the apostrophe. A
    // person without a surname ends with a single blank as last name, and a middle name alone
    // shows in the full name but not in the sort name. A business takes its company name as last
    // name.
    const Case cases[] = {
        {true, true, "", "  o'hara ", "tess", "", "O`HARA, tess", "O'HARA, tess", "O'HARA"},
        {false, true, "", "o'hara", "tess", "", "O`Hara, Tess", "O'Hara, Tess", "O'Hara"},
        {true, true, "", "", "", "", "", " ", " "},
        {true, true, "", "", "", "Jo", "", " Jo", " "},
        {false, false, "harbour supplies", "", "Ann", "B", "Harbour Supplies", "Harbour Supplies", "Harbour Supplies"},
        // In capitals a business keeps its first name, but is keyed by its company alone, as every way keys it.
        {true, false, "harbour supplies", "", "Ann", "Bea", "HARBOUR SUPPLIES", "HARBOUR SUPPLIES", "HARBOUR SUPPLIES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.upper).arg(c.isPrivate).arg(c.last).toStdString());
        // The remaining fields are the same in each case. The category must lose its outer blanks
        // and have its apostrophe turned. Two of the dates are written as dd/mm/yyyy and count as
        // no date, so they are cleared; the third spells the month and is compared as text, so it
        // stays.
        const qint64 id = contact({{"Private", c.isPrivate},
                                   {"CompanyName", c.company},
                                   {"LastName", c.last},
                                   {"FirstName", c.first},
                                   {"MiddleName", c.middle},
                                   {"Category", " Mum's "},
                                   {"Birthday", "01/01/4501"},
                                   {"DOB2", "01/01/1900"},
                                   {"DOB3", "1 Jan 4501"}});
        // The repair goes over the whole book, including rows left by earlier cases, so the checks
        // below read just the row added in this pass.
        ASSERT_TRUE(contacts::RepairContacts(m_contacts, c.upper, "dd/mm/yyyy").ok());
        const QVariantMap r = row(id);
        EXPECT_EQ(r["SORTNAME"].toString(), QString::fromUtf8(c.sort));
        EXPECT_EQ(r["FILEAS"].toString(), QString::fromUtf8(c.sort));
        EXPECT_EQ(r["FULLNAME"].toString(), QString::fromUtf8(c.full));
        EXPECT_EQ(r["LASTNAME"].toString(), QString::fromUtf8(c.lastAfter));
        EXPECT_EQ(r["CATEGORY"].toString(), "Mum`s");
        EXPECT_EQ(r["BIRTHDAY"].toString(), "");
        EXPECT_EQ(r["DOB2"].toString(), "");
        EXPECT_EQ(r["DOB3"].toString(), "1 Jan 4501") << "another format is no no-date text";
    }
    const qint64 id = contact({{"Birthday", "01/01/4501"}});
    ASSERT_TRUE(contacts::RepairContacts(m_contacts, true, "d mmm yyyy").ok());
    EXPECT_EQ(row(id)["BIRTHDAY"].toString(), "01/01/4501") << "a display with month names leaves it";
    EXPECT_TRUE(QFile::exists(homeFile("CONTACTS.BAK")));
}

TEST_F(ContactMaintenanceTest, DuplicatesMergeIntoTheLinkedRowWithoutLosingAnything)
{
    // Builds a contact that carries an entry ID and a modification time, which marks it as linked.
    // They share the ID "E1" on purpose: ADAMS, the twins and ZED must not be merged for that, as
    // duplicates are found by their sort name. The extra fields arrive by value, so appending to
    // them changes nothing for the caller.
    const auto linked = [this](const char* sort, testdb::Row more = {}) {
        more.append(std::pair<QString, QVariant>("SORTNAME", sort));
        more.append(std::pair<QString, QVariant>("ENTRYID", "E1"));
        more.append(std::pair<QString, QVariant>("LASTMODIFICATIONTIME", "2024-01-01"));
        return contact(more);
    };
    const qint64 kept =
        linked("ADAMS, Bo", {{"NOTES", "from Outlook"}, {"Category", "Work"}, {"ANNIVERSARYDATE2", "01/01/2001"}});
    // An unlinked row whose sort name differs from the kept one just in letter case. It holds one
    // example of each merge rule: notes to be joined, an empty category that must not wipe "Work",
    // a "no date" that must not overwrite 01/01/2001, and values for fields the kept row has
    // empty.
    const qint64 old = contact({{"SORTNAME", "adams, bo"},
                                {"NOTES", "from the book"},
                                {"Category", ""},
                                {"DOBSURNAME", "Adams"},
                                {"ANNIVERSARYDATE2", "no date"},
                                {"ANNIVERSARYDATE3", "02/02/2002"},
                                {"DOB7", "03/03/2003"},
                                {"HomeTelephoneNumber", "555"}});
    const qint64 third = contact({{"SORTNAME", "ADAMS, Bo"}}); // a second duplicate waits for the next run
    testdb::insert(m_contacts, "ContactData", {{"ID", old}, {"USERNAME", "adams, bo"}});
    // Two linked rows with the same name: the one with the lower ID stays and the other goes. The
    // double quotes in the name would end a quoted text early if the name were pasted into a
    // search condition.
    const qint64 twinA = linked("TWIN \"Q\"");
    const qint64 twinB = linked("TWIN \"Q\"");
    const qint64 alone = linked("ZED", {{"NOTES", "n"}});

    Progress progress;
    ASSERT_TRUE(contacts::RemoveDuplicateContacts(m_contacts, &progress).ok());

    QList<qint64> left;
    for (const QVariantMap& r : testdb::rows(m_contacts, "SELECT [ID] FROM [Contacts] ORDER BY [ID]"))
        left << r["ID"].toLongLong();
    // Six rows went in and two are gone: the old row, merged into the linked one, and the second
    // twin. One run takes one duplicate for each linked row, so the third ADAMS is still there.
    EXPECT_EQ(left, QList<qint64>({kept, third, twinA, alone}));
    EXPECT_NE(twinB, twinA);
    const QVariantMap r = row(kept);
    EXPECT_EQ(r["NOTES"].toString(), "from Outlook\r\nfrom the book");
    EXPECT_EQ(r["CATEGORY"].toString(), "Work") << "an empty value takes nothing";
    EXPECT_EQ(r["DOBSURNAME"].toString(), "Adams");
    EXPECT_EQ(r["ANNIVERSARYDATE2"].toString(), "01/01/2001") << "no date replaces a date";
    EXPECT_EQ(r["ANNIVERSARYDATE3"].toString(), "02/02/2002");
    EXPECT_EQ(r["DOB7"].toString(), "03/03/2003");
    EXPECT_EQ(r["HOMETELEPHONENUMBER"].toString(), "555");
    EXPECT_EQ(r["SORTNAME"].toString(), "ADAMS, Bo");
    const QList<QVariantMap> sets = testdb::rows(m_contacts, "SELECT [ID] FROM [ContactData]");
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0]["ID"].toLongLong(), kept) << "the picture sets move to the kept row";
    EXPECT_EQ(progress.log.first(), "begin");
    EXPECT_EQ(progress.log.last(), "end");
    // Begin, end and one percentage for each of the four linked rows. The second twin is counted
    // as a step although it is deleted during the run.
    EXPECT_EQ(progress.log.size(), 6); // four linked rows

    ASSERT_TRUE(contacts::RemoveDuplicateContacts(m_contacts).ok());
    EXPECT_EQ(testdb::rows(m_contacts, "SELECT [ID] FROM [Contacts]").size(), 3) << "the next run takes the third";
}

TEST_F(ContactMaintenanceTest, CategoryDeleteTakesExactlyThatCategoryWithItsPictureSets)
{
    // "Mum" is a beginning of "Mum's Club", so a loose match, or a text cut at the apostrophe,
    // would delete the wrong contact. The third contact has an empty category, which must not be
    // offered for deletion and must survive the delete.
    const qint64 quoted = contact({{"Category", "Mum's Club"}});
    const qint64 other = contact({{"Category", "Mum"}});
    contact({{"Category", ""}});
    testdb::insert(m_contacts, "ContactData", {{"ID", quoted}});
    testdb::insert(m_contacts, "ContactData", {{"ID", other}});
    const auto categories = contacts::ContactCategoriesInUse(m_contacts);
    ASSERT_TRUE(categories);
    // Compared as sets, so the test does not depend on the order in which the categories are
    // returned.
    EXPECT_EQ(QSet<QString>(categories->begin(), categories->end()), QSet<QString>({"Mum's Club", "Mum"}));

    ASSERT_TRUE(contacts::DeleteContactCategory(m_contacts, "Mum's Club").ok());
    const QList<QVariantMap> left = testdb::rows(m_contacts, "SELECT [ID] FROM [Contacts] ORDER BY [ID]");
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0]["ID"].toLongLong(), other);
    // The picture sets hang on the contact's ID. The one of the deleted contact has to go with it,
    // and the one of "Mum" has to stay.
    const QList<QVariantMap> sets = testdb::rows(m_contacts, "SELECT [ID] FROM [ContactData]");
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0]["ID"].toLongLong(), other);
    EXPECT_TRUE(contacts::DeleteContactCategory(m_contacts, "Mum's Club").ok()) << "a second time deletes nothing";
    EXPECT_EQ(testdb::rows(m_contacts, "SELECT [ID] FROM [Contacts]").size(), 2);
}

TEST_F(ContactMaintenanceTest, AdminSettingsDefaultsAndStoredForms)
{
    const QString ini = homeFile("zeltoreminder.ini");
    contacts::AdminSettings s = contacts::LoadAdminSettings(ini);
    EXPECT_TRUE(s.upperCase) << "a missing key counts as on";
    EXPECT_EQ(s.birthdayFormat, "FIRSTNAME/S LASTNAME");
    EXPECT_TRUE(s.phoneConversion);
    ASSERT_TRUE(contacts::SaveAdminSettings(ini, false, "  LASTNAME, FIRSTNAME/S "));
    // The two keys are added to the end of the saved file without a section header, so they belong
    // to the section the save wrote last. The birthday format was saved with outer blanks and is
    // expected back without them.
    writeHomeFile("zeltoreminder.ini",
                  readHomeFile("zeltoreminder.ini") + "PhoneContactsDone=false\r\nAutoDatabaseTuneDate=01/02/2003\r\n");
    s = contacts::LoadAdminSettings(ini);
    EXPECT_FALSE(s.upperCase);
    EXPECT_EQ(s.birthdayFormat, "LASTNAME, FIRSTNAME/S");
    EXPECT_FALSE(s.phoneConversion) << "\"false\" hides the conversion";
    EXPECT_EQ(s.tuneDate, "01/02/2003");
}

TEST_F(ContactMaintenanceTest, AFailedRunIsReportedAndEndsItsProgress)
{
    contact({{"LastName", "adams"}, {"Birthday", "01/01/2000"}, {"DOBOTHERNAME", "Bo"}, {"DOBSURNAME", "Adams"}});
    // A contacts file stands where the diary should be: it has no EVENTS table.
    const QString wrong = homeFile("OTHER.MDB");
    ASSERT_TRUE(testdb::makeDatabase(wrong, data::DatabaseFile::Contacts));
    Progress progress;
    // The transfer can read the contacts but has nowhere to write. It must report the failure and
    // still call end, or a busy display would stay open; no percentage appears, because no contact
    // was finished.
    EXPECT_FALSE(contacts::TransferBirthdays(m_contacts, wrong, BirthdayNameOrder::LastNameFirst, &progress).ok());
    EXPECT_EQ(progress.log, QStringList({"begin", "end"}));
    EXPECT_FALSE(contacts::RepairContacts(homeFile("MISSING.MDB"), true, "dd/mm/yyyy").ok());
    EXPECT_FALSE(contacts::RemoveDuplicateContacts(homeFile("MISSING.MDB")).ok());
}

// The old phone list and its picture sets, as a main file of an earlier version holds them.
void addOldTables(const QString& path, bool withPhone, bool withPictures)
{
    // ASSERT inside a helper leaves just the helper, so the calling test carries on after a
    // failure here. The two switches let a test leave out either table.
    auto db = dao::Engine::instance().openDatabase(path);
    ASSERT_TRUE(db);
    auto defs = db->tableDefs();
    ASSERT_TRUE(defs);
    if (withPhone) {
        dao::TableDef phone("PHONE");
        ASSERT_TRUE(phone.appendField(phone.createField("Private", dao::DataType::Boolean)).ok());
        for (const char* f : {"SURNAME", "OTHERNAMES", "NAMES", "ENTRYID", "Email", "PH-WORK", "Other_City", "DOB",
                              "ANNIVERSARYDATE1", "Category"}) {
            // The text fields must accept an empty text, because the tests store entries with an
            // empty OTHERNAMES. The setting is made before the field is appended, so that it is
            // part of the table's definition.
            dao::Field field = phone.createField(f, dao::DataType::Text, 255);
            field.setAllowZeroLength(true);
            ASSERT_TRUE(phone.appendField(field).ok());
        }
        ASSERT_TRUE(phone.appendField(phone.createField("CHRISTMASCARD", dao::DataType::Boolean)).ok());
        ASSERT_TRUE(phone.appendField(phone.createField("NOTES", dao::DataType::Memo)).ok());
        ASSERT_TRUE(defs->append(phone).ok());
    }
    if (withPictures) {
        dao::TableDef sets("CONTACTDATA");
        for (const char* f : {"PASSWORD", "USERNAME", "PICFILE1", "PICFILE1CAPTION"})
            ASSERT_TRUE(sets.appendField(sets.createField(f, dao::DataType::Text, 255)).ok());
        ASSERT_TRUE(defs->append(sets).ok());
    }
}

TEST_F(ContactMaintenanceTest, OldPhoneListBecomesContactsOnce)
{
    addOldTables(m_data, true, true);
    const QString ini = homeFile("zeltoreminder.ini");
    // The contact the book already holds. Its entry ID and its sort name equal those of the first
    // old entry except for letter case, so that entry must be recognised and not added a second
    // time.
    const qint64 held = contact({{"ENTRYID", "e-1"}, {"LastName", "larkin"}, {"SORTNAME", "Larkin, ANN MARIE"}});
    testdb::insert(m_data, "PHONE",
                   {{"Private", true},
                    {"SURNAME", "Larkin"},
                    {"OTHERNAMES", "Ann Marie"},
                    {"ENTRYID", "E-1"},
                    {"Email", "ann@example.org"}}); // the book holds her: skipped, still counted
    testdb::insert(m_data, "PHONE",
                   {{"Private", false},
                    {"SURNAME", "Harbour Tiles"},
                    {"OTHERNAMES", ""},
                    {"PH-WORK", "02 5550 1234"},
                    {"Other_City", "Wollongong"},
                    {"Category", "Trades"},
                    {"CHRISTMASCARD", true},
                    {"NOTES", "Blue tiles, 2019"}});
    // The apostrophes in the entry ID would change a search condition if they were pasted into it,
    // and could make the entry look as if the book held it. The entry has to be added with that ID
    // unchanged. The overlong address must cost the entry just that field and not stop the run.
    testdb::insert(m_data, "PHONE",
                   {{"Private", true},
                    {"SURNAME", "O'Dwyer"},
                    {"OTHERNAMES", "Pat"},
                    {"ENTRYID", "x' OR ''='"},
                    {"DOB", "03/04/1950"},
                    {"ANNIVERSARYDATE1", "05/06/1975"},
                    {"Email", QString(80, u'a')}}); // longer than the field: left out
    testdb::insert(m_data, "PHONE", {{"Private", true}, {"SURNAME", "Larkin"}});
    testdb::insert(m_data, "PHONE", {{"SURNAME", "Nobody Said"}}); // no flag: no other names, so a business
    // Two old picture sets meet one that the book already has. The first differs from it in letter
    // case alone, in both password and user name, so it is not copied; Pat's is new. That gives
    // one copied set and two in the book afterwards.
    testdb::insert(m_data, "CONTACTDATA", {{"PASSWORD", "pw"}, {"USERNAME", "LARKIN, Ann Marie"}});
    testdb::insert(m_data, "CONTACTDATA",
                   {{"PASSWORD", "pw"},
                    {"USERNAME", "O'DWYER, Pat"},
                    {"PICFILE1", "/pics/pat.jpg"},
                    {"PICFILE1CAPTION", "Pat at the beach"}});
    testdb::insert(m_contacts, "ContactData", {{"ID", held}, {"PASSWORD", "PW"}, {"USERNAME", "larkin, ann marie"}});

    Progress progress;
    const auto done = contacts::ConvertOldPhoneList(m_contacts, m_data, ini, &progress);
    ASSERT_TRUE(done) << done.error().description.toStdString();
    EXPECT_EQ(done->entries, 5);
    EXPECT_EQ(done->added, 4);
    EXPECT_EQ(done->pictureSets, 1);
    // Each of the five old entries moves the display by 20, including the one that is skipped, so
    // the run reaches 100 whatever the book already holds.
    EXPECT_EQ(progress.log, QStringList({"begin", "20", "40", "60", "80", "100", "end"}));

    QStringList names;
    for (const QVariantMap& r : testdb::rows(m_data, "SELECT [NAMES] FROM [PHONE]"))
        names << r["NAMES"].toString();
    // The conversion also fills NAMES in the old list, for skipped entries too. Private entries
    // get surname, comma and other names, so an empty other name leaves "LARKIN, "; business
    // entries get the name alone. The apostrophe becomes a blank here, whereas the new contact
    // keeps it in its sort name.
    EXPECT_EQ(names, QStringList({"LARKIN, Ann Marie", "HARBOUR TILES", "O DWYER, Pat", "LARKIN, ", "NOBODY SAID"}));

    const QList<QVariantMap> added =
        testdb::rows(m_contacts, "SELECT * FROM [Contacts] WHERE [ID]<>? ORDER BY [ID]", {held});
    ASSERT_EQ(added.size(), 4);
    const auto fields = [](const QVariantMap& r) {
        return QStringList({r["LASTNAME"].toString(), r["FIRSTNAME"].toString(), r["SORTNAME"].toString(),
                            r["FULLNAME"].toString(), r["PRIVATE"].toBool() ? "private" : "business"});
    };
    // The full name is first name, blank and last name, so an entry without a first name starts
    // with a blank. The sort name leaves out the comma when there is nothing to follow it.
    EXPECT_EQ(fields(added[0]), QStringList({"Harbour Tiles", "", "HARBOUR TILES", " Harbour Tiles", "business"}));
    EXPECT_EQ(fields(added[1]), QStringList({"O'Dwyer", "Pat", "O'DWYER, Pat", "Pat O'Dwyer", "private"}));
    EXPECT_EQ(fields(added[2]), QStringList({"Larkin", "", "LARKIN", " Larkin", "private"}));
    EXPECT_EQ(added[0]["BUSINESSTELEPHONENUMBER"], "02 5550 1234");
    EXPECT_EQ(added[0]["MAILINGADDRESSCITY"], "Wollongong");
    EXPECT_EQ(added[0]["CATEGORY"], "Trades");
    EXPECT_TRUE(added[0]["CHRISTMASCARD"].toBool());
    EXPECT_EQ(added[0]["NOTES"], "Blue tiles, 2019");
    EXPECT_EQ(added[1]["BIRTHDAY"], "03/04/1950");
    EXPECT_EQ(added[1]["ANNIVERSARYDATE1"], "05/06/1975");
    EXPECT_EQ(added[1]["ENTRYID"], "x' OR ''='");
    EXPECT_EQ(added[1]["EMAIL1ADDRESS"].toString(), "") << "a value too long for its field is left out";
    EXPECT_EQ(row(held)["EMAIL1ADDRESS"].toString(), "") << "an entry the book holds changes nothing";

    const QList<QVariantMap> sets = testdb::rows(m_contacts, "SELECT * FROM [ContactData] ORDER BY [IDNUM]");
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets[1]["USERNAME"], "O'DWYER, Pat");
    EXPECT_EQ(sets[1]["PICFILE1"], "/pics/pat.jpg");
    EXPECT_EQ(sets[1]["PICFILE1CAPTION"], "Pat at the beach");

    // The default is "true", so reading "false" proves that the run wrote the key. That value is
    // what hides the conversion in the settings afterwards.
    EXPECT_EQ(common::ReadIniSetting(ini, "Settings", "PhoneContactsDone", "true"), "false");
    EXPECT_TRUE(QFile::exists(homeFile("CONTACTS.BAK")));
    EXPECT_TRUE(QFile::exists(homeFile("ZELTO.BAK")));
    EXPECT_EQ(testdb::rows(m_data, "SELECT * FROM [PHONE]").size(), 5) << "the old list stays";
}

TEST_F(ContactMaintenanceTest, OldPhoneListConversionStopsWhenAnOldTableIsMissing)
{
    const QString ini = homeFile("zeltoreminder.ini");
    struct Case
    {
        bool phone;
        bool pictures;
        const char* named;
    };
    // In the second case the phone list exists and holds an entry, and just the picture table is
    // missing. No contact may be left behind even then, or a later run would start from a
    // half-filled book. Both passes use the same contacts file and settings, so a trace of the
    // first failure would also show in the second.
    for (const Case c : {Case{false, true, "PHONE"}, Case{true, false, "CONTACTDATA"}}) {
        SCOPED_TRACE(c.named);
        const QString old = homeFile(QStringLiteral("OLD%1.MDB").arg(c.named));
        ASSERT_TRUE(testdb::makeDatabase(old, data::DatabaseFile::Main));
        addOldTables(old, c.phone, c.pictures);
        if (c.phone)
            testdb::insert(old, "PHONE", {{"Private", true}, {"SURNAME", "Larkin"}});
        Progress progress;
        const auto done = contacts::ConvertOldPhoneList(m_contacts, old, ini, &progress);
        ASSERT_FALSE(done);
        EXPECT_TRUE(done.error().description.contains(QLatin1String(c.named)));
        EXPECT_EQ(progress.log, QStringList({"begin", "end"}));
        EXPECT_TRUE(testdb::rows(m_contacts, "SELECT * FROM [Contacts]").isEmpty());
        EXPECT_EQ(common::ReadIniSetting(ini, "Settings", "PhoneContactsDone", "true"), "true")
            << "only a completed run hides the conversion";
    }
}

TEST_F(ContactMaintenanceTest, AnEmptyOldPhoneListStillCopiesPictureSetsAndEnds)
{
    addOldTables(m_data, true, true);
    // No contact is called KIM, and the set is copied all the same: picture sets do not depend on
    // an entry in the phone list. With no entries there is nothing to take a percentage of, so
    // begin is followed directly by end.
    testdb::insert(m_data, "CONTACTDATA", {{"PASSWORD", "pw"}, {"USERNAME", "KIM"}});
    Progress progress;
    const auto done = contacts::ConvertOldPhoneList(m_contacts, m_data, homeFile("zeltoreminder.ini"), &progress);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->added, 0);
    EXPECT_EQ(done->pictureSets, 1);
    EXPECT_EQ(progress.log, QStringList({"begin", "end"})) << "no rows, no fill percentage";
}

} // namespace
