/*
 * Supplies the wording and file names of the transfer window as free functions that keep no state
 * apart from one fixed help table. transferCategories builds the list the user picks from, and the
 * text of the chosen entry comes back as the lookup key for categoryFiles, transferHelpText and
 * mailOutFileText. The result of mailOutFileText goes on into mailOutText, which makes a mail's
 * subject and body of it. Nothing here looks at the disk or a database.
 */
#include "exchange/TransferCategories.h"

#include <QMap>

namespace exchange {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Plain literals that live as long as the program, so the pointers need no owner. "export" is a
// C++ keyword and cannot name a field, hence the longer exportText.
struct HelpPair
{
    const char* import;
    const char* exportText;
};

// The table is built on the first call and then kept, so the reference and iterators into it stay
// valid. A category without an entry is no error: its help text has the general paragraphs alone.
const QMap<QString, HelpPair>& helpTexts()
{
    static const QMap<QString, HelpPair> texts{
        {QString::fromUtf16(category::kEvents),
         {"This option IMPORTS Events from the whichever chosen subject ?.TXT file (if resident) to the Zelto "
          "Reminder database. This action is usually performed following the receipt this file from someone.",
          "This option EXPORTS Events from the Zelto Reminder Events database to a text file named whatever subject "
          "chosen ?.TXT which can be transmitted to other Zelto Reminder users for importing."}},
        {QString::fromUtf16(category::kAppointments),
         {"This option IMPORTS Appointments from the APPOINTS.TXT file (if resident) to the Zelto Reminder "
          "database. This action is usually performed following the receipt this file from someone.",
          "This option EXPORTS Appointments from the Zelto Reminder Appointments database to a text file named "
          "APPOINTS.TXT which can be transmitted to other Zelto Reminder users for importing"}},
        {QString::fromUtf16(category::kContacts),
         {"This option IMPORTS Contacts from the CONTACTS.TXT file (if resident) into the Zelto Reminder Contacts "
          "database",
          "This option EXPORTS Contacts from the Zelto Reminder Contacts database to a text file(CONTACTS.TXT) for "
          "onforwarding to other Zelto Reminder users for importing."}},
        {QString::fromUtf16(category::kOutlookTasks),
         {"This option IMPORTS Tasks from OUTLOOK into the Zelto Reminder TODO database. No files are resident for "
          "this function.",
          ""}},
        {QString::fromUtf16(category::kOutlookContacts),
         {"This option IMPORTS OUTLOOK contacts into the Zelto Reminder Contacts database",
          "This option EXPORTS Zelto Reminder Contacts to OUTLOOK."}},
        {QString::fromUtf16(category::kRecipes),
         {"This option IMPORTS Recipes from the RECIPESA.TXT and RECIPESB.TXT files (if resident) to the Zelto "
          "Reminder database. This action is usually performed following the receipt of these files from someone.",
          "This option EXPORTS Recipes from the Zelto Reminder Recipes database to text files named RECIPESA.TXT "
          "and RECIPESB.TXT which can be transmitted to other Zelto Reminder users for importing"}},
        {QString::fromUtf16(category::kBooks),
         {"This option IMPORTS Books from the BOOKS.TXT file (if resident) to the Zelto Reminder database. This "
          "action is usually performed following the receipt this file from someone.",
          "This option EXPORTS Books from the Zelto Reminder Books database to a text file named BOOKS.TXT which "
          "can be transmitted to other Zelto Reminder users for importing."}},
        {QString::fromUtf16(category::kMovies),
         {"This option IMPORTS Movies from the MOVIES.TXT file (if resident) to the Zelto Reminder database. This "
          "action is usually performed following the receipt this file from someone.",
          "This option EXPORTS Movies from the Zelto Reminder Movies database to a text file named MOVIES.TXT "
          "which can be transmitted to other Zelto Reminder users for importing."}},
        {QString::fromUtf16(category::kMusic),
         {"This option IMPORTS Music from the MUSIC.TXT file (if resident) to the Zelto Reminder database. This "
          "action is usually performed following the receipt this file from someone.",
          "This option EXPORTS Music from the Zelto Reminder Music database to a text file named MUSIC.TXT which "
          "can be transmitted to other Zelto Reminder users for importing."}},
    };
    return texts;
}

} // namespace

// The calls to add fix the order, which is alphabetical. With the default switches and no mail
// client the list has seven entries; an address book folder makes it nine.
QStringList transferCategories(const TransferSwitches& switches, const QString& emailClient)
{
    QStringList list;
    const auto add = [&list](bool on, const char16_t* name) {
        if (on)
            list << QString::fromUtf16(name);
    };
    // The comparison minds letter case and the whole name, so a longer client name that begins the
    // same does not count. Either condition is enough, but neither helps while the contacts switch
    // is off.
    const bool outlook = switches.contacts && (emailClient == u"Outlook" || switches.addressBookFolder);
    add(switches.appointments, category::kAppointments);
    add(switches.books, category::kBooks);
    // Added without asking switches.contacts, which keeps the list from being empty; the window
    // selects entry 0 straight after filling it.
    add(true, category::kContacts);
    add(switches.events, category::kEvents);
    add(switches.movies, category::kMovies);
    add(switches.music, category::kMusic);
    add(outlook, category::kOutlookContacts);
    add(outlook, category::kOutlookTasks);
    add(switches.recipes, category::kRecipes);
    return list;
}

// Gives bare names; the form looks for them in its own folder. Events and the two address-book
// categories match no branch and get the empty list.
QStringList categoryFiles(const QString& category)
{
    if (category == category::kAppointments)
        return {QStringLiteral("APPOINTS.TXT")};
    if (category == category::kContacts)
        return {QStringLiteral("CONTACTS.TXT")};
    if (category == category::kBooks)
        return {QStringLiteral("BOOKS.TXT")};
    if (category == category::kMovies)
        return {QStringLiteral("MOVIES.TXT")};
    if (category == category::kMusic)
        return {QStringLiteral("MUSIC.TXT")};
    // The one category with two files. The form enables its button if either is found, while its
    // hint about a missing file looks at the first name only.
    if (category == category::kRecipes)
        return {QStringLiteral("RECIPESA.TXT"), QStringLiteral("RECIPESB.TXT")};
    return {};
}

QString transferHelpText(const QString& category, Direction direction)
{
    QString text;
    const auto found = helpTexts().constFind(category);
    // An entry may hold an empty literal, as the tasks category does for export. The text then
    // starts with the blank lines of the next paragraph, as it does for an unknown category.
    if (found != helpTexts().constEnd())
        text = QString::fromLatin1(direction == Direction::Import ? found->import : found->exportText);
    text += kCrLf + kCrLf + QStringLiteral("ALL IMPORTS AND EXPORTS ARE PREVIEW LISTED IN THE GRID") + kCrLf +
            QStringLiteral("YOU CAN SELECT BY CHECKING YOUR IMPORT OR EXPORT OPTIONS. THE EXPORT OR IMPORT IS "
                           "PERFORMED BY CLICKING THE APPROPRIATE IMPORT OR EXPORT BUTTON");
    // Looking for the word inside the name covers both "Contacts" and "Outlook - Contacts" with
    // one test.
    if (category.toUpper().contains(u"CONTACTS")) {
        text += kCrLf + kCrLf +
                QStringLiteral("PLEASE NOTE: If you have imported your Contacts from the address book folder and they "
                               "keep re-occuring to be imported then you should go into your address book and rename "
                               "the contact to coincide with the ") +
                QStringLiteral("name in Zelto Reminder eg One contact is listed as ") + QStringLiteral("Bill Smith") +
                QStringLiteral(" and the other contact is listed as ") + QStringLiteral("William Smith") + kCrLf;
    }
    text += kCrLf + kCrLf +
            QStringLiteral(
                "PLEASE NOTE: Any pictures associated with your exports will need to be transmitted under separate "
                "cover");
    return text;
}

// Wording for people to read, not a list of paths: the recipes text joins two names and a remark.
// Code that opens files uses categoryFiles instead.
QString mailOutFileText(const QString& category, const QString& subject)
{
    if (category == category::kEvents)
        return subject + QStringLiteral(".TXT");
    if (category == category::kRecipes)
        return QStringLiteral("RECIPESA.TXT and RECIPESB.TXT") + kCrLf +
               QStringLiteral("and the Recipe Picture (if applicable)");
    const QStringList files = categoryFiles(category);
    return files.isEmpty() ? QString() : files.constFirst();
}

// One arg call with both values replaces the markers in a single pass, so a per-cent sign and
// digit inside a file name stay as typed. For books the subject ends in "- Books (BOOKS.TXT)".
MailOutText mailOutText(const QString& category, const QString& fileText, const QString& path)
{
    // The subject as every earlier mail-out wrote it: recipients may sort their mail by it.
    return {QStringLiteral("ZELTO REMINDER 2005 IMPORT FILE - %1 (%2)").arg(category, fileText),
            QStringLiteral("Save this file/s (%1) into the Zelto Reminder default Folder for Importing. Then go into "
                           "Zelto Reminder to the File Menu to Export/Import. Select the Category and Click the "
                           "Import Button")
                .arg(path)};
}

QString mailOutMessage(const QString& path)
{
    return QStringLiteral("You will need to locate the file/s named") + kCrLf + path + kCrLf +
           QStringLiteral(" and then insert this file/s into the email before sending");
}

// The L in the marker asks for the locale's digit grouping. Only 1 takes the singular, so 0 gives
// "0 books". The number goes in first because its digits cannot hold a marker that the second arg
// would fill by mistake.
QString counted(qsizetype n, const QString& one, const QString& many)
{
    return QStringLiteral("%L1 %2").arg(n).arg(n == 1 ? one : many);
}

QString isAre(qsizetype n)
{
    return n == 1 ? QStringLiteral("is") : QStringLiteral("are");
}

} // namespace exchange
