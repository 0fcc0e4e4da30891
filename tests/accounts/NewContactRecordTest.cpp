/*
 * Checks how a new contact's names are derived and how the contact is then stored. Helpers build a
 * private or a business entry; updateNames rewrites the entry's name fields in place, and
 * SaveNewContact reports whether a row was added, was already listed or lacked a name. The save
 * test counts on its order, because the later attempts are duplicates of the first row.
 */
#include "accounts/NewContactRecord.h"

#include "AccountsFixture.h"

#include <gtest/gtest.h>

namespace {

using accounts::NewContactEntry;
using accounts::NewContactSave;

class NewContactRecordTest : public accountstest::AccountsFixture
{
};

// Sets just the fields a user would type; the sort, file-as and full names are left for
// updateNames to fill.
NewContactEntry privateEntry(const char* first, const char* middle, const char* surname)
{
    NewContactEntry e;
    e.isPrivate = true;
    e.firstName = QString::fromLatin1(first);
    e.middleName = QString::fromLatin1(middle);
    e.surname = QString::fromLatin1(surname);
    return e;
}

// A business has no person's name, so the company name also goes into surname, the field from
// which the expected sort and full names are built. isPrivate keeps its default.
NewContactEntry businessEntry(const char* company)
{
    NewContactEntry e;
    e.companyName = QString::fromLatin1(company);
    e.surname = e.companyName;
    return e;
}

TEST_F(NewContactRecordTest, NamesAreBuiltInCapitalsOrProperCase)
{
    struct Case
    {
        NewContactEntry entry;
        bool upper;
        const char* lastName;
        const char* sortName;
        const char* fullName;
        const char* firstName;
        const char* middleName;
    };
    // In proper case the first name is capitalised only inside the built names, and the middle
    // name is left as typed: Lindqvist, Ivo jan. In capitals only the surname changes. An
    // apostrophe becomes a backquote in the sort name but stays in the last and full names. With
    // no first name, the comma is dropped as well.
    const Case cases[] = {
        {privateEntry("ivo", "jan", "lindqvist"), false, "Lindqvist", "Lindqvist, Ivo", "Lindqvist, Ivo jan", "ivo",
         "jan"},
        {privateEntry("ivo", "jan", "lindqvist"), true, "LINDQVIST", "LINDQVIST, ivo", "LINDQVIST, ivo jan", "ivo",
         "jan"},
        {businessEntry("kestrel glazing"), false, "Kestrel Glazing", "Kestrel Glazing", "Kestrel Glazing", "", ""},
        {businessEntry("kestrel glazing"), true, "KESTREL GLAZING", "KESTREL GLAZING", "KESTREL GLAZING", "", ""},
        {privateEntry("ivo", "", "o'dell"), false, "O'Dell", "O`Dell, Ivo", "O'Dell, Ivo", "ivo", ""},
        {privateEntry("", "", " lindqvist "), false, "Lindqvist", "Lindqvist", "Lindqvist", "", ""},
    };
    for (const Case& c : cases) {
        // updateNames changes its argument, so each case works on a copy of the constant table
        // entry.
        NewContactEntry e = c.entry;
        accounts::updateNames(e, c.upper);
        SCOPED_TRACE(c.sortName);
        EXPECT_EQ(e.surname, QString::fromLatin1(c.lastName));
        EXPECT_EQ(e.sortName, QString::fromLatin1(c.sortName));
        EXPECT_EQ(e.fileAs, e.sortName);
        EXPECT_EQ(e.fullName, QString::fromLatin1(c.fullName));
        EXPECT_EQ(e.firstName, QString::fromLatin1(c.firstName));
        EXPECT_EQ(e.middleName, QString::fromLatin1(c.middleName));
        // For a business the company name must follow the recased surname, or the two would differ
        // in the stored row.
        if (!e.isPrivate) {
            EXPECT_EQ(e.companyName, e.surname);
        }
    }
}

TEST_F(NewContactRecordTest, SaveAddsOneRowAndTitleAndGenderOnlyForAPrivateContact)
{
    NewContactEntry business = businessEntry("kestrel glazing");
    EXPECT_EQ(accounts::SaveNewContact(business, false).value(), NewContactSave::Added);
    EXPECT_EQ(accounts::SaveNewContact(business, false).value(), NewContactSave::AlreadyListed);
    // Another letter case, together with the capitals setting, still counts as the same contact,
    // so the duplicate check has to ignore case.
    NewContactEntry typedAgain = businessEntry("KESTREL GLAZING");
    EXPECT_EQ(accounts::SaveNewContact(typedAgain, true).value(), NewContactSave::AlreadyListed);

    NewContactEntry person = privateEntry("ivo", "", "o'dell");
    person.gender = QStringLiteral("Male");
    EXPECT_EQ(accounts::SaveNewContact(person, false).value(), NewContactSave::Added);
    // A surname of blanks only is refused even though a first name is given.
    NewContactEntry unnamed = privateEntry("ivo", "", "  ");
    EXPECT_EQ(accounts::SaveNewContact(unnamed, false).value(), NewContactSave::NoName);

    // Five saves were tried and two must have added a row. Ordering by ID puts the business first
    // and the person second, and the size check guards the indexing below.
    const QList<QVariantMap> saved = rows(m_contacts, QStringLiteral("SELECT * FROM [Contacts] ORDER BY [ID]"));
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[0].value("SORTNAME").toString(), QStringLiteral("Kestrel Glazing"));
    EXPECT_EQ(saved[0].value("COMPANYNAME").toString(), QStringLiteral("Kestrel Glazing"));
    EXPECT_FALSE(saved[0].value("PRIVATE").toBool());
    EXPECT_EQ(saved[0].value("TITLE").toString(), QString());
    EXPECT_EQ(saved[0].value("GENDER").toString(), QString());
    EXPECT_EQ(saved[1].value("SORTNAME").toString(), QStringLiteral("O`Dell, Ivo"));
    EXPECT_EQ(saved[1].value("FILEAS").toString(), QStringLiteral("O`Dell, Ivo"));
    EXPECT_EQ(saved[1].value("LASTNAME").toString(), QStringLiteral("O'Dell"));
    EXPECT_EQ(saved[1].value("FULLNAME").toString(), QStringLiteral("O'Dell, Ivo"));
    // The test sets a gender but no title, yet the private row carries one, while both columns of
    // the business row are empty.
    EXPECT_EQ(saved[1].value("TITLE").toString(), QStringLiteral("Mr."));
    EXPECT_EQ(saved[1].value("GENDER").toString(), QStringLiteral("Male"));
    EXPECT_TRUE(saved[1].value("PRIVATE").toBool());
}

} // namespace
