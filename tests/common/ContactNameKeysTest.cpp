/*
 * Checks how the name boxes of a contact become its sort name, file-as name and full name.
 * UpdateRecord takes a NameBoxes and returns a new one with the boxes tidied and the keys built,
 * and running it on its own result must change nothing. ownFullName decides whether an existing
 * full name is kept, and ImportedNames applies that decision on top of what UpdateRecord builds.
 * The keys come out at full length; cutKey shortens them as a separate step.
 */
#include "common/ContactNameKeys.h"

#include <gtest/gtest.h>

namespace {

using contacts::NameBoxes;
using contacts::UpdateRecord;

// One run of UpdateRecord: the boxes as typed, then the keys and boxes expected from it.
struct KeyCase
{
    const char* what;
    // True puts surname and company into capitals, false into proper case.
    bool upper;
    // True builds the keys from the person's names, false from the company alone.
    bool isPrivate;
    const char* company;
    const char* surname;
    const char* first;
    const char* middle;
    // Expected afterwards.
    const char* sortName;
    // Unlike the sort name, a person's full name includes the middle name and keeps an apostrophe,
    // which the sort name turns into a backquote.
    const char* fullName;
    // For a business this box takes over the company name.
    const char* surnameAfter;
    // A business loses its first and middle names when the surname box held some other name, such
    // as "whoever". They stay when that box was empty, as for "FIRM 0", or already holds the
    // company, as on the second run.
    const char* firstAfter;
    const char* middleAfter;
};

// For a person, the comma appears once there is a first name, even without a surname: "hollis"
// alone gives "HOLLIS", "Ada" alone gives ", Ada". A business without a company gets an empty sort
// name, but a single blank as full name and surname.
const KeyCase kCases[] = {
    {"private, blanks around surname", true, true, "", " hollis ", "Ada", "Wren", "HOLLIS, Ada", "HOLLIS, Ada Wren",
     "HOLLIS", "Ada", "Wren"},
    {"private, surname only", true, true, "", "hollis", "", "", "HOLLIS", "HOLLIS", "HOLLIS", "", ""},
    {"first name kept as typed", true, true, "", "fenwick-ray", "  Ada", "", "FENWICK-RAY,   Ada", "FENWICK-RAY,   Ada",
     "FENWICK-RAY", "  Ada", ""},
    {"proper case with Mc", false, true, "", "mcandrew", "ada", "", "McAndrew, Ada", "McAndrew, Ada", "McAndrew", "ada",
     ""},
    {"apostrophe only leaves the sort name", false, true, "", "o'hara", "tess", "jane", "O`Hara, Tess",
     "O'Hara, Tess jane", "O'Hara", "tess", "jane"},
    {"business, proper case", false, false, "harbour light tools", "whoever", "Ada", "Wren", "Harbour Light Tools",
     "Harbour Light Tools", "Harbour Light Tools", "", ""},
    {"business, capitals", true, false, "harbour light tools", "whoever", "", "", "HARBOUR LIGHT TOOLS",
     "HARBOUR LIGHT TOOLS", "HARBOUR LIGHT TOOLS", "", ""},
    // A business is keyed by its company alone, whatever person's name its boxes still hold.
    {"business with a person's name, capitals", true, false, "firm 0", "", "Name0", "Lyle", "FIRM 0", "FIRM 0",
     "FIRM 0", "Name0", "Lyle"},
    {"business typed in mixed case", false, false, "Müller GmbH", "", "", "", "Müller GmbH", "Müller GmbH",
     "Müller GmbH", "", ""},
    {"business without any name, capitals", true, false, "", "whoever", "Ada", "Wren", "", " ", " ", "", ""},
    {"business without any name, proper", false, false, "", "whoever", "Ada", "Wren", "", " ", " ", "", ""},
    {"private without surname", true, true, "", "", "Ada", "", ", Ada", ", Ada", "", "Ada", ""},
    // Capitals letter by letter: ß has none of its own and stays, so the name is never respelt.
    {"sharp s in capitals", true, true, "", "weiß", "Jörg", "", "WEIß, Jörg", "WEIß, Jörg", "WEIß", "Jörg", ""},
    {"sharp s of a business", true, false, "straße & söhne", "", "", "", "STRAßE & SÖHNE", "STRAßE & SÖHNE",
     "STRAßE & SÖHNE", "", ""},
};

// The texts hold letters outside ASCII, hence fromUtf8. Sort name, file-as and full name stay
// empty, so whatever they hold later was built by UpdateRecord.
NameBoxes boxesOf(const KeyCase& c)
{
    NameBoxes b;
    b.companyName = QString::fromUtf8(c.company);
    b.surname = QString::fromUtf8(c.surname);
    b.firstName = QString::fromUtf8(c.first);
    b.middleName = QString::fromUtf8(c.middle);
    b.isPrivate = c.isPrivate;
    return b;
}

TEST(ContactNameKeysTest, BuildsKeysAndBoxesAndIsStableOnASecondRun)
{
    for (const KeyCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const NameBoxes once = UpdateRecord(boxesOf(c), c.upper);
        EXPECT_EQ(once.sortName, QString::fromUtf8(c.sortName));
        EXPECT_EQ(once.fileAs, once.sortName);
        EXPECT_EQ(once.fullName, QString::fromUtf8(c.fullName));
        EXPECT_EQ(once.surname, QString::fromUtf8(c.surnameAfter));
        EXPECT_EQ(once.firstName, QString::fromUtf8(c.firstAfter));
        EXPECT_EQ(once.middleName, QString::fromUtf8(c.middleAfter));
        // Compares the whole record, so a box that gained a blank, lost a name or changed case on
        // the second run would show.
        EXPECT_EQ(UpdateRecord(once, c.upper), once);
    }
}

TEST(ContactNameKeysTest, CompanyOfAPrivateContactTakesTheCaseButNotTheSurname)
{
    // The blanks around the company are trimmed and its case is set, yet the sort name comes from
    // the surname alone.
    NameBoxes b;
    b.companyName = QStringLiteral(" harbour light ");
    b.surname = QStringLiteral("hollis");
    b.isPrivate = true;
    const NameBoxes out = UpdateRecord(b, false);
    EXPECT_EQ(out.companyName, QStringLiteral("Harbour Light"));
    EXPECT_EQ(out.sortName, QStringLiteral("Hollis"));
}

// A full name the names give, in either case, is rebuilt by every way in; one of the household's own form is kept
// while it still names the person by every word of the names.
TEST(ContactNameKeysTest, AFullNameOfTheHouseholdsOwnFormIsKept)
{
    // A full name as found, the names beside it, and whether it survives.
    struct Case
    {
        const char* full;
        bool isPrivate;
        const char* company;
        const char* first;
        const char* middle;
        const char* surname;
        bool kept;
    };
    // Extra words such as "Dr" are allowed, but each word of the names must occur, whatever its
    // case. A text equal to what the names would give is not an own form, so "FIRM 0" is rebuilt
    // while "FIRM 0, Name0" is kept.
    const Case cases[] = {
        {"MERRIDEW, Oswin Lyle", true, "", "Oswin", "Lyle", "Merridew", false}, // the names give it in capitals
        {"Merridew, Oswin Lyle", true, "", "Oswin", "Lyle", "MERRIDEW", false}, // and in proper case
        {"Oswin Lyle MERRIDEW", true, "", "Oswin", "Lyle", "MERRIDEW", true},   // the old phone list's form
        {"Dr Oswin Lyle Merridew", true, "", "Oswin", "Lyle", "Merridew", true},
        {"Oswin MERRIDEW", true, "", "Oswin", "Lyle", "MERRIDEW", false},      // the middle name is missing
        {"Oswin Lyle MERRIDEW", true, "", "Oscar", "Lyle", "MERRIDEW", false}, // renamed since
        {"O'Hara Tess", true, "", "Tess", "", "O`Hara", true},                 // the surname box's backquote
        {"", true, "", "Oswin", "", "Merridew", false},
        {"FIRM 0", false, "Firm 0", "Name0", "", "", false},
        {"FIRM 0, Name0", false, "Firm 0", "Name0", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.full);
        // Filled by position: the surname comes before the first name here, but after the middle
        // name in Case. The two empty braces skip the members ahead of the full name.
        const NameBoxes given{QString::fromUtf8(c.company),
                              QString::fromUtf8(c.surname),
                              QString::fromUtf8(c.first),
                              QString::fromUtf8(c.middle),
                              c.isPrivate,
                              {},
                              {},
                              QString::fromUtf8(c.full)};
        EXPECT_EQ(contacts::ownFullName(given), c.kept ? QString::fromUtf8(c.full) : QString());
        // A kept name ignores the capitals setting: "Dr Oswin Lyle Merridew" stays as it is in
        // both passes.
        for (const bool upper : {true, false}) {
            const NameBoxes imported = contacts::ImportedNames(given, upper);
            EXPECT_EQ(imported.fullName, c.kept ? QString::fromUtf8(c.full) : UpdateRecord(given, upper).fullName);
        }
    }
}

TEST(ContactNameKeysTest, KeysAreCutOnlyWhenWritten)
{
    NameBoxes b;
    b.surname = QString(100, u'k');
    b.firstName = QString(150, u'a');
    b.isPrivate = true;
    const NameBoxes out = UpdateRecord(b, true);
    // 100 + 2 for the comma and blank + 150 = 252, so nothing was cut while building. The next
    // check needs kMaxKeyLength to be no more than that.
    EXPECT_EQ(out.sortName.size(), 252);
    EXPECT_EQ(contacts::cutKey(out.sortName).size(), contacts::kMaxKeyLength);
    EXPECT_EQ(contacts::cutKey(QStringLiteral("short")), QStringLiteral("short"));
}

TEST(ContactNameKeysTest, AKeyCutAtItsWidthKeepsACharacterOutsideTheBasicPlaneWhole)
{
    const QString smile = QString::fromUtf8("😀");
    // The character takes two UTF-16 units and starts on the last one allowed. Cutting between
    // them would leave half a character, so the key may end up one unit longer than kMaxKeyLength.
    const QString straddling = QString(contacts::kMaxKeyLength - 1, u'k') + smile + QStringLiteral("tail");
    EXPECT_EQ(contacts::cutKey(straddling), QString(contacts::kMaxKeyLength - 1, u'k') + smile);
    // Here it starts just past the limit and is dropped whole.
    const QString past = QString(contacts::kMaxKeyLength, u'k') + smile;
    EXPECT_EQ(contacts::cutKey(past), QString(contacts::kMaxKeyLength, u'k'));
}

} // namespace
