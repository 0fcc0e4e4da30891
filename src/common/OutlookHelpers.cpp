/*
 * Reads and writes contacts and tasks in a folder store and asks now and then for a new contact
 * import. The functions keep no state between calls: each one that needs the store builds it from
 * the settings file and checks that it is set up before using it. Problems reach the user as a
 * dialog when a contact is shown, and as text in `error` for the task functions. Adding and
 * showing a task share one search, so both agree on which task is the same. A separate probe looks
 * for office programs.
 */
#include "common/OutlookHelpers.h"

#include "common/SettingsKeys.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "platform/VbRuntime.h"

#include <QDir>
#include <QFileInfo>
#include <array>

namespace common {

namespace {

using platform::pim::DefaultFolder;
using platform::pim::Importance;
using platform::pim::PimStore;
using platform::pim::StoredTask;

// The limit itself already asks: with a last import on 1 March, 30 March is 29 days on and stays
// quiet, 31 March is 30 days on and asks.
constexpr int kImportReminderDays = 30;

QString notSetUp()
{
    return QStringLiteral("No address book folder is set: choose one in Setup (Address Book Folder).");
}

// Why the store cannot be used: no folder set, or one that cannot be read.
QString unusable(const PimStore& store)
{
    if (store.root().isEmpty())
        return notSetUp();
    return QStringLiteral("The address book folder %1 cannot be read: choose another in Setup (Address Book Folder).")
        .arg(QDir::toNativeSeparators(store.root()));
}

// The first task of the store with the text (letter case ignored) and the importance.
std::optional<StoredTask> matchingTask(const PimStore& store, const QString& text, Importance importance)
{
    const QString wanted = text.toUpper();
    for (StoredTask& stored : store.listTasks()) {
        if (stored.task.summary.toUpper() == wanted && stored.task.importance == importance)
            return std::move(stored);
    }
    return std::nullopt;
}

// Callers may pass null when they do not want the reason.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

PimStore OutlookStore(const QString& iniPath)
{
    return PimStore(readStartSetting(iniPath, "PimStorePath"));
}

bool IsOutlookAvailable(const QString& iniPath)
{
    return OutlookStore(iniPath).isSetUp();
}

QString AddressBookProblem(const QString& iniPath)
{
    const PimStore store = OutlookStore(iniPath);
    return store.isSetUp() ? QString() : unusable(store);
}

Importance OutlookImportance(const QString& priority)
{
    // Only the first character counts: "2 - Normal" gives 2, while an empty text gives 0 and so
    // falls to low.
    switch (static_cast<int>(vb::Val(priority.left(1)))) {
    case 1:
        return Importance::High;
    case 2:
        return Importance::Normal;
    default:
        return Importance::Low;
    }
}

void ShowOutlookContact(const QString& iniPath, const QString& entryId, bool fallback)
{
    PimStore store = OutlookStore(iniPath);
    if (!store.isSetUp()) {
        dialogs::message(unusable(store));
        return;
    }
    if (const auto found = store.findContact(entryId)) {
        (void)platform::launcher().open(found->file);
        return;
    }
    // Without the fallback a contact that is not found ends here with no message.
    if (!fallback)
        return;
    // The contacts folder may not exist in the store; its root is opened then.
    const QString folder = store.folderPath(DefaultFolder::Contacts);
    (void)platform::launcher().open(QFileInfo(folder).isDir() ? folder : store.root());
}

bool AddOutlookTask(const QString& iniPath, const QString& text, const QString& priority, bool actioned, QString* error)
{
    PimStore store = OutlookStore(iniPath);
    if (!store.isSetUp()) {
        setError(error, unusable(store));
        return false;
    }
    const Importance importance = OutlookImportance(priority);
    // A task already there counts as success and is left as it stands; `actioned` takes no part in
    // the match.
    if (matchingTask(store, text, importance))
        return true;
    platform::pim::Task task;
    task.summary = text;
    task.importance = importance;
    task.inProgress = true;
    task.complete = actioned;
    // An empty result means the write failed; the reason is read from the same store object, since
    // a new one would not hold it.
    if (store.writeTask(task).isEmpty()) {
        setError(error, store.lastError());
        return false;
    }
    return true;
}

bool ShowOutlookTask(const QString& iniPath, const QString& text, const QString& priority, QString* error)
{
    const PimStore store = OutlookStore(iniPath);
    if (!store.isSetUp()) {
        setError(error, unusable(store));
        return false;
    }
    // No match is still a success: false is kept for a store that cannot be used.
    if (const auto found = matchingTask(store, text, OutlookImportance(priority)))
        (void)platform::launcher().open(found->file);
    return true;
}

bool PromptOutlookImport(const QString& iniPath, bool useOutlookMail, QDate today,
                         const std::function<void()>& openImport)
{
    if (!useOutlookMail)
        return false;
    const std::optional<QDateTime> last = vb::CDate(readStartSetting(iniPath, "LastOutlookImportDate"));
    const QDate lastDay = last ? last->date() : vb::kNoDateLow;
    if (lastDay.daysTo(today) < kImportReminderDays)
        return false;
    const QString text =
        QStringLiteral("Periodically, you should import your updated or new contacts of the address book folder! \r\n"
                       "Depending on the number of contacts in it, this may take a few minutes\r\n"
                       "Do you want to Update Now?");
    const dialogs::Answer answer =
        dialogs::unbiddenMessage(text, dialogs::Icon::Exclamation | dialogs::Buttons::YesNoCancel,
                                 QStringLiteral("Update Address Book Contacts"));
    // No and Cancel end alike, and nothing is written, so a later call can ask again.
    if (answer != dialogs::Answer::Yes)
        return false;
    if (openImport)
        openImport();
    return true;
}

bool IsOfficeAppInstalled(const QString& name, const std::function<bool(const QString&)>& programFound)
{
    struct OfficeProgram
    {
        const char16_t* name;
        std::array<const char*, 3> programs; // nullptr past the last
    };
    // The recipe export is an OpenDocument text, which LibreOffice's word processor opens.
    static constexpr OfficeProgram kPrograms[] = {
        {u"Access", {"lobase", nullptr, nullptr}},
        {u"Excel", {"localc", nullptr, nullptr}},
        {u"PowerPoint", {"limpress", nullptr, nullptr}},
        {u"Word", {"lowriter", "libreoffice", "soffice"}},
    };
    // An empty `programFound` cannot be called, so the platform's own look-up takes its place.
    const auto found = programFound ? programFound : [](const QString& p) { return platform::isProgramAvailable(p); };
    for (const OfficeProgram& office : kPrograms) {
        if (name != QStringView(office.name))
            continue;
        // One program found is enough: Word counts as installed with any of its three names, the
        // others have a single candidate.
        for (const char* program : office.programs) {
            if (program && found(QString::fromLatin1(program)))
                return true;
        }
        return false;
    }
    return false;
}

} // namespace common
