#pragma once

#include <QString>
#include <QStringList>

// What the transfer window offers: its categories by the feature switches and the mail client, the exchange
// file each one looks for, and the help and mail-out texts of its Info and Email buttons.
namespace exchange {

namespace category {
inline constexpr char16_t kAppointments[] = u"Appointments";
inline constexpr char16_t kBooks[] = u"Books";
inline constexpr char16_t kContacts[] = u"Contacts";
inline constexpr char16_t kEvents[] = u"Events";
inline constexpr char16_t kMovies[] = u"Movies";
inline constexpr char16_t kMusic[] = u"Music";
inline constexpr char16_t kOutlookContacts[] = u"Outlook - Contacts";
inline constexpr char16_t kOutlookTasks[] = u"Outlook - Tasks";
inline constexpr char16_t kRecipes[] = u"Recipes";
} // namespace category

// The feature switches the list depends on.
struct TransferSwitches
{
    bool appointments = true;
    bool books = true;
    bool contacts = true;
    bool events = true;
    bool movies = true;
    bool music = true;
    bool recipes = true;
    bool addressBookFolder = false; // an address book folder is set and can be read
};

// The entries in their order. "Contacts" is always there; the two address-book entries need the switch
// Contacts and either an address book folder or the mail client "Outlook" exactly.
[[nodiscard]] QStringList transferCategories(const TransferSwitches& switches, const QString& emailClient);

// The exchange files whose presence enables the run button; empty for a category with none ("Events" is
// decided by its subjects).
[[nodiscard]] QStringList categoryFiles(const QString& category);

enum class Direction { Export, Import };

// The Info button's text for the category and direction, paragraphs joined by CR LF.
[[nodiscard]] QString transferHelpText(const QString& category, Direction direction);

// The file text of the Email button's message: the file(s) the category's export writes.
[[nodiscard]] QString mailOutFileText(const QString& category, const QString& subject);

// The mail's subject and body for sending the category's file(s); `path` is the folder and file text.
struct MailOutText
{
    QString subject;
    QString body;
};
[[nodiscard]] MailOutText mailOutText(const QString& category, const QString& fileText, const QString& path);

// A count with its noun, "1 book" or "2,000 books", and the verb that follows it.
[[nodiscard]] QString counted(qsizetype n, const QString& one, const QString& many);
[[nodiscard]] QString isAre(qsizetype n);

// The message shown before the mail program opens.
[[nodiscard]] QString mailOutMessage(const QString& path);

} // namespace exchange
