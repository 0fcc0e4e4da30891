/*
 * Checks the address book options at two levels: the settings kept in an ini file, and the marks
 * kept on contacts in a database. Settings are loaded without a stored file, corrected value by
 * value, then saved and loaded again to show which corrections reach the file. The marking test
 * switches all marks on and then off, and reads the column after each step.
 */
#include "contacts/AddressBookOptions.h"

#include "dbsupport/DbFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

class AddressBookOptionsTest : public testsupport::TempHomeTest
{
};

TEST_F(AddressBookOptionsTest, SettingsDefaultAndAreStoredWithTheirCorrections)
{
    const QString ini = homeFile("zeltoreminder.ini");
    contacts::AddressBookSettings s = contacts::LoadAddressBookSettings(ini);
    EXPECT_EQ(s.font, "Arial");
    EXPECT_EQ(s.size, "10");
    EXPECT_EQ(s.linesPerPage, "50");
    EXPECT_EQ(s.topMargin, "5");
    // The colour is held as an index into headingColourNames, so the name is looked up before
    // comparing.
    EXPECT_EQ(contacts::headingColourNames().value(s.headingColour), "Light Yellow");
    EXPECT_EQ(s.headingFontColour, 0);

    // 8 is kept, while 12, 14, 0 and the non-number x all fall back to the default 10.
    const std::pair<const char*, const char*> sizes[] = {
        {"12", "10"}, {"14", "10"}, {"0", "10"}, {"x", "10"}, {"8", "8"}};
    for (const auto& [typed, stored] : sizes)
        EXPECT_EQ(contacts::storedFontSize(QLatin1String(typed)), QLatin1String(stored)) << typed;
    const std::pair<const char*, const char*> lines[] = {{"60", "50"}, {"0", "50"}, {"30", "30"}};
    for (const auto& [typed, stored] : lines)
        EXPECT_EQ(contacts::storedLinesPerPage(QLatin1String(typed)), QLatin1String(stored)) << typed;

    // A blank font, a size of 12 and 60 lines must come back as Arial, 10 and 50, while the margin
    // abc survives.
    s.font = " ";
    s.size = "12";
    s.linesPerPage = "60";
    s.topMargin = "abc";
    s.headingColour = 6;
    s.headingFontColour = 1;
    ASSERT_TRUE(contacts::SaveAddressBookSettings(ini, s));
    const contacts::AddressBookSettings back = contacts::LoadAddressBookSettings(ini);
    EXPECT_EQ(back.font, "Arial");
    EXPECT_EQ(back.size, "10");
    EXPECT_EQ(back.linesPerPage, "50");
    EXPECT_EQ(back.topMargin, "abc") << "a margin is stored as typed";
    EXPECT_EQ(back.headingColour, 6);
    EXPECT_EQ(back.headingFontColour, 1);
}

TEST_F(AddressBookOptionsTest, DarkBackgroundsProposeWhiteText)
{
    EXPECT_EQ(contacts::proposedHeadingFont("Yellow"), "White");
    EXPECT_EQ(contacts::proposedHeadingFont("White"), "Black");
    EXPECT_EQ(contacts::proposedHeadingFont("Light Blue"), "Black");
}

TEST_F(AddressBookOptionsTest, DeselectKeepsThePrintMarkedAndHiddenCategoriesAlone)
{
    const QString path = homeFile("CONTACTS.MDB");
    ASSERT_TRUE(testdb::makeDatabase(path, data::DatabaseFile::Contacts));
    const qint64 printed = testdb::insert(path, "Contacts", {{"SORTNAME", "A"}, {"PRINT", true}, {"Invisible", false}});
    const qint64 plain = testdb::insert(path, "Contacts", {{"SORTNAME", "B"}, {"PRINT", false}, {"Invisible", false}});
    // The hidden contact starts with its mark set, so a deselect that reached it would show as a
    // change.
    const qint64 hidden = testdb::insert(
        path, "Contacts", {{"SORTNAME", "C"}, {"PRINT", false}, {"Invisible", true}, {"PrintAddressBook", true}});
    // Reads the marks in ID order, which is insertion order here: printed, plain, hidden. The ID
    // comparisons at the end confirm that order.
    const auto marks = [&path] {
        QList<bool> out;
        for (const QVariantMap& r : testdb::rows(path, "SELECT [PrintAddressBook] FROM [Contacts] ORDER BY [ID]"))
            out << r["PRINTADDRESSBOOK"].toBool();
        return out;
    };
    ASSERT_TRUE(contacts::MarkContactsForAddressBook(path, true).ok());
    EXPECT_EQ(marks(), QList<bool>({true, true, true}));
    ASSERT_TRUE(contacts::MarkContactsForAddressBook(path, false).ok());
    // Just the plain contact loses its mark: the first is kept by PRINT, the third by Invisible.
    EXPECT_EQ(marks(), QList<bool>({true, false, true})) << "the hidden contact keeps its mark";
    EXPECT_LT(printed, plain);
    EXPECT_LT(plain, hidden);
}

} // namespace
