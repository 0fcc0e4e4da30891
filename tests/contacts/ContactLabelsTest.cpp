/*
 * Runs the label list against a fresh contacts database and checks the sheet and envelope rules on
 * plain values. The fixture makes the database, the tests insert rows straight into it, and the
 * reader is then judged by the order, ticks and cleaned texts it returns. The last two tests touch
 * no file and so do without the fixture.
 */
#include "contacts/ContactLabels.h"

#include "dbsupport/DbFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

class ContactLabelsTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_path = homeFile("CONTACTS.MDB");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its database.
        ASSERT_TRUE(testdb::makeDatabase(m_path, data::DatabaseFile::Contacts));
    }
    QString m_path;
};

TEST_F(ContactLabelsTest, RowsAreTickedByTheirMailingAddressAndFilteredByCategory)
{
    // The rows go in out of order and come back by name: ADAMS, BAKER, O`HARA. The street also
    // loses its outer blanks, and the apostrophe in the name comes back as a backtick.
    testdb::insert(m_path, "Contacts",
                   {{"SORTNAME", "O'HARA, Tess"},
                    {"Category", "Family"},
                    {"Invisible", true},
                    {"MailingAddressStreet", " 1 Quay St "},
                    {"MailingAddressCity", "Port"}});
    testdb::insert(m_path, "Contacts", {{"SORTNAME", "ADAMS, Bo"}, {"Category", "Work"}});
    testdb::insert(m_path, "Contacts", {{"SORTNAME", "BAKER"}, {"Category", "Work"}, {"MailingAddressCountry", "NZ"}});

    const auto all = contacts::ReadLabelRows(m_path, "All");
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 3);
    EXPECT_EQ((*all)[0].name, "ADAMS, Bo");
    EXPECT_FALSE((*all)[0].ticked) << "no mailing address";
    EXPECT_TRUE((*all)[1].ticked) << "a country alone is an address";
    EXPECT_EQ((*all)[2].name, "O`HARA, Tess");
    EXPECT_EQ((*all)[2].street, "1 Quay St");
    EXPECT_TRUE((*all)[2].ticked) << "hidden contacts are listed too";

    const auto work = contacts::ReadLabelRows(m_path, "Work");
    ASSERT_TRUE(work);
    EXPECT_EQ(work->size(), 2);
    const auto quoted = contacts::ReadLabelRows(m_path, "Mum's");
    ASSERT_TRUE(quoted) << "a quote in a category is harmless";
    EXPECT_TRUE(quoted->isEmpty());
    const auto categories = contacts::LabelCategories(m_path);
    ASSERT_TRUE(categories);
    // "Work" stands on two rows but is listed once, and "All" comes first although no row carries
    // it.
    EXPECT_EQ(*categories, QStringList({"All", "Family", "Work"}));
}

TEST_F(ContactLabelsTest, NamesStandWhereTheTreeFilesThem)
{
    // By code point Š would sort after Z and put ŠKODA last. Here it files with S, after SKÁLA
    // because A comes before O. Both the unfiltered and the filtered list must keep this order.
    for (const char* name : {"ZEMAN, Jan", "ŠKODA, Petr", "SKÁLA, Eva", "MÜLLER, Anke", "NASH, Bo"})
        testdb::insert(m_path, "Contacts", {{"SORTNAME", name}, {"Category", "Work"}});

    for (const char* category : {"All", "Work"}) {
        const auto rows = contacts::ReadLabelRows(m_path, category);
        ASSERT_TRUE(rows);
        QStringList names;
        for (const contacts::LabelRow& row : *rows)
            names << row.name;
        EXPECT_EQ(names, QStringList({"MÜLLER, Anke", "NASH, Bo", "SKÁLA, Eva", "ŠKODA, Petr", "ZEMAN, Jan"}))
            << category;
    }
}

TEST(ContactLabelsRules, StartPlaceStaysOnTheSheet)
{
    // The places run from 1 to 14: "20" is pulled back to 14, while "0" and an empty box give 1.
    const std::pair<const char*, int> cases[] = {{"1", 1}, {"13", 13}, {"14", 14}, {"20", 14}, {"", 1}, {"0", 1}};
    for (const auto& [typed, place] : cases)
        EXPECT_EQ(contacts::labelStartPlace(QLatin1String(typed)), place) << typed;
}

TEST(ContactLabelsRules, EnvelopeAddressPutsThePoBoxOnItsOwnLine)
{
    // An empty box must leave no blank line, and the city and postcode share one line.
    contacts::EnvelopeBoxes b{"Tess O'Hara", "1 Quay St", "", "Port", "1234", "NZ"};
    EXPECT_EQ(contacts::envelopeAddress(b), "Tess O'Hara\r\n1 Quay St\r\nPort 1234\r\nNZ");
    b.poBox = "77";
    EXPECT_EQ(contacts::envelopeAddress(b), "Tess O'Hara\r\n1 Quay St\r\nPO BOX 77\r\nPort 1234\r\nNZ");
}

} // namespace
