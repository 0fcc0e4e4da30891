/*
 * Checks how a contact becomes an entry on a wallet card. informationRows turns contact fields
 * into labelled rows, CardEntries::add puts a name and such rows into one of twenty places, and
 * cardEntryText writes an entry out as text. Most tests build their input by hand; the last one
 * reads names and rows from a contacts database in a temporary home.
 */
#include "contacts/WalletCard.h"

#include "dbsupport/DbFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace contacts {
// GoogleTest finds this by argument-dependent lookup, so it must stand in the namespace of
// InfoRow. Failed comparisons then show rows as label=data.
void PrintTo(const InfoRow& r, std::ostream* os)
{
    *os << r.category.toStdString() << "=" << r.data.toStdString();
}
} // namespace contacts

namespace {

using contacts::CardEntries;
using contacts::InfoRow;

QStringList labels(const QList<InfoRow>& rows)
{
    QStringList out;
    for (const InfoRow& r : rows)
        out << r.category;
    return out;
}

QString dataOf(const QList<InfoRow>& rows, const char* label)
{
    for (const InfoRow& r : rows) {
        if (r.category == QLatin1String(label))
            return r.data;
    }
    // The marker tells a missing row from one with empty data.
    return QStringLiteral("<none>");
}

TEST(WalletCardTest, InformationRowsFollowTheirConditions)
{
    const QVariantMap full{{"HOMEADDRESSSTREET", "1 Hill St"},
                           {"HOMEADDRESSCITY", "Perth"},
                           {"HOMEADDRESSSTATE", "WA"},
                           {"HOMEADDRESSPOSTALCODE", "6000"},
                           {"HOMEADDRESSCOUNTRY", "Australia"},
                           {"BIRTHDAY", "03/04/1985"},
                           {"HOMETELEPHONENUMBER", "111"},
                           {"HOME2TELEPHONENUMBER", "222"},
                           {"OTHERTELEPHONENUMBER", "999"},
                           {"BUSINESSTELEPHONENUMBER", "333"},
                           {"BUSINESS2TELEPHONENUMBER", "  "},
                           {"HOMEFAXNUMBER", "h-fax"},
                           {"BUSINESSFAXNUMBER", "b-fax"},
                           {"PRIVATE", true},
                           {"MOBILETELEPHONENUMBER", "0400"},
                           {"EMAIL1ADDRESS", "a@x"},
                           {"EMAIL3ADDRESS", "c@x"}};
    const QList<InfoRow> rows = contacts::informationRows(full);
    EXPECT_EQ(labels(rows), (QStringList{"STREET", "CITY", "STATE/PROVINCE", "ZIPCODE", "COUNTRY", "BIRTHDATE", "HOME",
                                         "WORK", "FAX", "MOBILE", "EMAIL - 1", "EMAIL - 3"}));
    // The other number 999 is joined to both the home and the work numbers. The blank second
    // business number is left out with no stray OR.
    EXPECT_EQ(dataOf(rows, "HOME"), "111 OR 222 OR 999");
    EXPECT_EQ(dataOf(rows, "WORK"), "333 OR 999");
    EXPECT_EQ(dataOf(rows, "FAX"), "h-fax");

    QVariantMap business = full;
    business["PRIVATE"] = false;
    EXPECT_EQ(dataOf(contacts::informationRows(business), "FAX"), "b-fax");
    business["BUSINESSFAXNUMBER"] = QVariant();
    EXPECT_EQ(dataOf(contacts::informationRows(business), "FAX"), "<none>"); // not the home fax instead

    // Without a first home number, the second one and the other number give no row, neither HOME
    // nor WORK.
    const QVariantMap noHome{{"HOME2TELEPHONENUMBER", "222"}, {"OTHERTELEPHONENUMBER", "999"}};
    EXPECT_TRUE(contacts::informationRows(noHome).isEmpty());
}

TEST(WalletCardTest, NoDateBirthdaysGiveNoRow)
{
    // 1/1/4501 counts the same as 01/01/4501, while 02/01/1900 gives a row although it shares its
    // year with a skipped date. Text that is no date, such as soon, still gives a row.
    for (const auto& [stored, shown] :
         {std::pair{"01/01/1900", false}, std::pair{"01/01/4501", false}, std::pair{"", false},
          std::pair{"1/1/4501", false}, std::pair{"02/01/1900", true}, std::pair{"soon", true}}) {
        const QList<InfoRow> rows = contacts::informationRows({{"BIRTHDAY", stored}});
        EXPECT_EQ(labels(rows).contains("BIRTHDATE"), shown) << stored;
    }
}

TEST(WalletCardTest, TwentyEntriesNoDuplicatesAndRemovalKeepsTheOrder)
{
    CardEntries card;
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(card.add(QStringLiteral("NAME %1").arg(i), {{"CITY", QString::number(i)}}),
                  CardEntries::Added::Added);
    EXPECT_EQ(card.add("OTHER", {}), CardEntries::Added::Full);
    // This frees a place, so the next two adds are refused for their names and not as Full.
    // Entries 5 to 19 move up by one: place 4 now holds city 5 and place 18 city 19.
    card.remove(4);
    EXPECT_EQ(card.count(), 19);
    EXPECT_EQ(card.add("name 7", {}), CardEntries::Added::Duplicate);
    EXPECT_EQ(card.add("", {}), CardEntries::Added::NoName);
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(card.at(i).City, QString::number(i < 4 ? i : i + 1));
    EXPECT_TRUE(card.slots()[19].Name.isEmpty());
    EXPECT_EQ(card.add("OTHER", {}), CardEntries::Added::Added);
    EXPECT_EQ(card.at(19).Name, "OTHER");
}

TEST(WalletCardTest, TickedRowsFillTheirFieldsAndTheDetailsText)
{
    CardEntries card;
    ASSERT_EQ(card.add("LEE, Ann", {{"CITY", "Perth"},
                                    {"ZIPCODE", "6000"},
                                    {"BIRTHDATE", "03/04/1985"},
                                    {"STATE/PROVINCE", "WA"},
                                    {"city", "Fremantle"}, // a later row of the label wins, any case
                                    {"NOTES", "ignored"}}),
              CardEntries::Added::Added);
    // The lines do not follow the order of the rows added, the missing street leaves no blank
    // line, and NOTES fills no field.
    EXPECT_EQ(contacts::cardEntryText(card.at(0)), "LEE, Ann\r\nFremantle\r\nWA\r\n6000\r\n03/04/1985\r\n");
}

// GoogleTest does not let TEST and TEST_F share a suite name, so the database test needs its own.
class WalletCardDbTest : public testsupport::TempHomeTest
{
};

TEST_F(WalletCardDbTest, ANameWithAnApostropheListsTheRowsOfEveryContactOfThatName)
{
    const QString path = homeFile("CONTACTS.MDB");
    ASSERT_TRUE(testdb::makeDatabase(path, data::DatabaseFile::Contacts));
    testdb::insert(path, "Contacts", {{"SORTNAME", "O'BRIEN, Pat"}, {"HomeAddressCity", "Cork"}, {"Invisible", false}});
    testdb::insert(path, "Contacts",
                   {{"SORTNAME", "O'BRIEN, Pat"}, {"MobileTelephoneNumber", "0400"}, {"Invisible", false}});
    testdb::insert(path, "Contacts", {{"SORTNAME", "HIDDEN"}, {"Invisible", true}});
    testdb::insert(path, "Contacts", {{"SORTNAME", ""}, {"Invisible", false}});
    // Both contacts of the same name are listed, while the invisible one and the nameless one are
    // left out.
    EXPECT_EQ(contacts::ReadCardContactNames(path).valueOr({}), (QStringList{"O'BRIEN, Pat", "O'BRIEN, Pat"}));
    EXPECT_EQ(contacts::ReadInformationRows(path, "O'BRIEN, Pat").valueOr({}),
              (QList<InfoRow>{{"CITY", "Cork"}, {"MOBILE", "0400"}}));
    // The fallback holds a row, so a failed read fails this check too. Pasted unescaped into a
    // quoted condition, the name would match every contact; taken as a plain value it matches
    // none.
    EXPECT_TRUE(contacts::ReadInformationRows(path, "x' OR '1'='1").valueOr({{"x", "x"}}).isEmpty());
}

} // namespace
