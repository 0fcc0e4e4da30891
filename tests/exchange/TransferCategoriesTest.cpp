/*
 * Checks the functions that decide which categories the transfer window offers, which help text
 * belongs to them and how a mail-out message is worded. They are called directly with plain
 * values, so no window, database or home folder takes part. The category list is tested with a
 * table of switch settings and mail client names, where the whole list and its order must match.
 * Short texts are compared in full, long ones by their beginning, their end or the order of their
 * paragraphs.
 */
#include "exchange/TransferCategories.h"

#include <gtest/gtest.h>

namespace {

using exchange::Direction;
using exchange::TransferSwitches;

TEST(TransferCategoriesTest, TheListFollowsTheSwitchesAndTheMailClient)
{
    // A default TransferSwitches has the seven category switches on and addressBookFolder off. The
    // "other client" row relies on that: with the folder on, it would also get the two Outlook
    // entries.
    const TransferSwitches allOn;
    TransferSwitches allOff;
    allOff.appointments = allOff.books = allOff.contacts = allOff.events = false;
    allOff.movies = allOff.music = allOff.recipes = false;
    TransferSwitches noContacts = allOn;
    noContacts.contacts = false;
    TransferSwitches folder = allOn;
    folder.addressBookFolder = true;
    TransferSwitches folderNoContacts = folder;
    folderNoContacts.contacts = false;
    struct Case
    {
        const char* name;
        TransferSwitches switches;
        QString client;
        QStringList expected;
    };
    // The two Outlook entries need the contacts switch on and either a client named exactly
    // "Outlook" or an address book folder. "outlook" and "Outlook Express" do not count.
    // "Contacts" itself stays in the list even when its switch is off, so the list is never empty
    // here.
    const Case cases[] = {
        {"all on, store client",
         allOn,
         QStringLiteral("Outlook"),
         {"Appointments", "Books", "Contacts", "Events", "Movies", "Music", "Outlook - Contacts", "Outlook - Tasks",
          "Recipes"}},
        {"client in lower case",
         allOn,
         QStringLiteral("outlook"),
         {"Appointments", "Books", "Contacts", "Events", "Movies", "Music", "Recipes"}},
        {"other client",
         allOn,
         QStringLiteral("Outlook Express"),
         {"Appointments", "Books", "Contacts", "Events", "Movies", "Music", "Recipes"}},
        {"all off", allOff, QStringLiteral("Outlook"), {"Contacts"}},
        {"contacts off",
         noContacts,
         QStringLiteral("Outlook"),
         {"Appointments", "Books", "Contacts", "Events", "Movies", "Music", "Recipes"}},
        {"an address book folder, any client",
         folder,
         QStringLiteral("Thunderbird"),
         {"Appointments", "Books", "Contacts", "Events", "Movies", "Music", "Outlook - Contacts", "Outlook - Tasks",
          "Recipes"}},
        {"an address book folder, contacts off",
         folderNoContacts,
         QString(),
         {"Appointments", "Books", "Contacts", "Events", "Movies", "Music", "Recipes"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exchange::transferCategories(c.switches, c.client), c.expected) << c.name;
}

TEST(TransferCategoriesTest, HelpTextsCarryTheNotesWhereTheyBelong)
{
    // Line breaks in these texts are CR LF pairs, so two pairs make the empty line between
    // paragraphs.
    const QString crlf = QStringLiteral("\r\n");
    const QString appointments = exchange::transferHelpText(QStringLiteral("Appointments"), Direction::Import);
    EXPECT_TRUE(appointments.startsWith(QStringLiteral("This option IMPORTS Appointments from the APPOINTS.TXT")));
    EXPECT_FALSE(appointments.contains(QStringLiteral("PLEASE NOTE: If you have imported")));
    EXPECT_TRUE(appointments.endsWith(crlf + crlf +
                                      QStringLiteral("PLEASE NOTE: Any pictures associated with your exports will "
                                                     "need to be transmitted under separate cover")));
    // Both contact categories carry the extra note about earlier imports, in both directions.
    // Appointments, checked above, must not have it.
    for (const char* category : {"Contacts", "Outlook - Contacts"}) {
        for (const Direction d : {Direction::Export, Direction::Import}) {
            const QString text = exchange::transferHelpText(QString::fromLatin1(category), d);
            const qsizetype p2 = text.indexOf(QStringLiteral("IMPORT OR EXPORT BUTTON"));
            const qsizetype note = text.indexOf(QStringLiteral("PLEASE NOTE: If you have imported"));
            const qsizetype pictures = text.indexOf(QStringLiteral("PLEASE NOTE: Any pictures"));
            // indexOf gives -1 for a missing text, and -1 fails the comparison with the position
            // before it. One chain thus proves that the paragraphs are there and in order.
            EXPECT_TRUE(p2 > 0 && note > p2 && pictures > note) << category;
        }
    }
    // A text that is no category still gets the fixed paragraphs.
    EXPECT_TRUE(
        exchange::transferHelpText(QStringLiteral("typed"), Direction::Export)
            .startsWith(crlf + crlf + QStringLiteral("ALL IMPORTS AND EXPORTS ARE PREVIEW LISTED IN THE GRID")));
}

TEST(TransferCategoriesTest, MailOutNamesTheFilesOfTheCategory)
{
    EXPECT_EQ(exchange::mailOutFileText(QStringLiteral("Appointments"), {}), "APPOINTS.TXT");
    // The second argument is the subject. Events have no fixed file, so the subject gives the
    // name, here BIRTHDAY plus .TXT.
    EXPECT_EQ(exchange::mailOutFileText(QStringLiteral("Events"), QStringLiteral("BIRTHDAY")), "BIRTHDAY.TXT");
    // Tasks come from the address book and have no exchange file, so the text is empty.
    EXPECT_EQ(exchange::mailOutFileText(QStringLiteral("Outlook - Tasks"), {}), "");
    EXPECT_EQ(exchange::mailOutFileText(QStringLiteral("Recipes"), {}),
              "RECIPESA.TXT and RECIPESB.TXT\r\nand the Recipe Picture (if applicable)");
    const exchange::MailOutText mail =
        exchange::mailOutText(QStringLiteral("Books"), QStringLiteral("BOOKS.TXT"), QStringLiteral("/h/BOOKS.TXT"));
    EXPECT_EQ(mail.subject, "ZELTO REMINDER 2005 IMPORT FILE - Books (BOOKS.TXT)");
    EXPECT_TRUE(mail.body.startsWith(QStringLiteral("Save this file/s (/h/BOOKS.TXT) into the Zelto Reminder")));
    EXPECT_EQ(exchange::mailOutMessage(QStringLiteral("/h/")),
              "You will need to locate the file/s named\r\n/h/\r\n and then insert this file/s into the email "
              "before sending");
}

} // namespace
