#pragma once

#include "platform/pim/Events.h"
#include "platform/pim/FileStamp.h"
#include "platform/pim/Tasks.h"
#include "platform/pim/VCard.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

// The local store of contacts and tasks: a folder of folders in the vdir layout that Linux address books,
// calendars and sync tools share. Each item is one file: a contact a .vcf file, a task or appointment an .ics
// file, named after its UID. The root's folders are the store's folders ("Contacts", "Tasks", "Calendar" are
// the default ones); a folder's own folders are read one level down.
namespace platform::pim {

enum class DefaultFolder { Contacts, Tasks, Calendar };

struct StoredContact
{
    QString file;
    QString entryId; // the card's UID, else the file's name without its ending
    VCard card;
};

struct StoredTask
{
    QString file;
    QString entryId;
    Task task;
};

struct StoredAppointment
{
    QString file;
    QString entryId;
    Appointment appointment;
};

} // namespace platform::pim

Q_DECLARE_TYPEINFO(platform::pim::StoredContact, Q_RELOCATABLE_TYPE);

namespace platform::pim {

// The contact cards the contacts exchange reads, and the files it could not read.
struct ContactWalk
{
    QList<StoredContact> contacts;
    qsizetype unreadable = 0; // files too large, or holding no card
};

// An item left waiting by a batch that never ended (the program was stopped): its hidden file, the item's file it
// was to become, and the mark of the batch that wrote it (empty for a batch that gave none).
struct WaitingItem
{
    QString hidden;
    QString file;
    QString mark;
};

// A batch's mark: 16 lower-case hex digits, carried in the names of its waiting files, so that whoever began the batch
// tells its own waiting files from another's in a folder that several address books share.
[[nodiscard]] bool isBatchMark(const QString& mark);
[[nodiscard]] QString newBatchMark();

// A card written by createContact, with what the contact book links it by.
struct CreatedContact
{
    QString file;
    QString entryId;    // the UID
    QString fileAs;     // X-FILE-AS
    QDateTime modified; // REV, UTC, whole seconds
};

// Where a batch's new cards wait: the contacts folder, made and found inside the root once, and the batch's mark.
struct NewContactPlace
{
    QString folder;
    QString mark;
};

// A card's waiting file, written on a run's own thread (PimStore::writeNewContact, writeAside) until the batch takes
// it (takeNewContact, keepAside). One dropped before that is removed: a run that stops writes no card it does not link.
class WaitingContact
{
public:
    WaitingContact() = default;
    WaitingContact(QString file, QString hidden, QString error);
    WaitingContact(WaitingContact&& other) noexcept;
    WaitingContact& operator=(WaitingContact&& other) noexcept;
    WaitingContact(const WaitingContact&) = delete;
    WaitingContact& operator=(const WaitingContact&) = delete;
    ~WaitingContact();

    [[nodiscard]] const QString& file() const { return m_file; }
    [[nodiscard]] const QString& error() const { return m_error; } // empty once written
    // The hidden file, now the caller's to keep or remove.
    [[nodiscard]] QString release() { return std::exchange(m_hidden, QString()); }

private:
    void remove();

    QString m_file;
    QString m_hidden;
    QString m_error;
};

// A card rewritten in its file: the file, the card as it now is, and its time of change (REV, UTC, whole seconds);
// `changed` false when nothing was to be changed and the file was left alone.
struct RewrittenContact
{
    QString file;
    VCard card;
    QDateTime modified;
    bool changed = true;
    QString replaced; // the digest of the file's bytes as they were (fileDigest)
    QByteArray bytes; // the file's new bytes (editContact); empty when unchanged
};

// The contact book keeps a card's UID to its first 100 characters and compares it without letter case.
inline constexpr qsizetype kLinkedIdLength = 100;

// Store files come from other programs and sync tools: a larger file is not read.
inline constexpr qint64 kMaxItemBytes = kMaxLineBytes;

class PimStore
{
public:
    explicit PimStore(QString root);

    [[nodiscard]] const QString& root() const { return m_root; }
    // The store is set up: its root is given and is a readable folder.
    [[nodiscard]] bool isSetUp() const;
    [[nodiscard]] QString folderPath(DefaultFolder folder) const;

    // The folders whose contacts are searched, in name order: every folder of the root except "Deleted Items"
    // (letter case ignored), each followed by its own folders. Deeper folders are not searched.
    [[nodiscard]] QStringList contactFolders() const;

    // Every contact card of those folders, in folder and file-name order; group cards are left out. A file
    // that cannot be read or holds no card is skipped. Lists anew on each call.
    [[nodiscard]] const QList<StoredContact>& listContacts();
    // The contact listed with this entry id (listing first when nothing was listed yet); the first one when
    // two files share it.
    [[nodiscard]] std::optional<StoredContact> contact(const QString& entryId);

    // The same without listing the whole store when the contact lies in a file named after its entry id, as
    // every card this store writes does; else as contact().
    [[nodiscard]] std::optional<StoredContact> findContact(const QString& entryId);

    // The card of the entry id (compared as the contact book keeps it, kLinkedIdLength characters without letter
    // case): in `file` while that file still holds it, else wherever another program moved or renamed it.
    [[nodiscard]] std::optional<StoredContact> locateContact(const QString& entryId, const QString& file);
    // The card of the entry id as `file` holds it, when that file lies inside the root (`canonicalRoot`, the root's
    // canonical path); `bytes` keeps the file's bytes as read, `cards` gets the number of cards the file holds.
    // Touches nothing shared: cards may be looked for on several threads at once.
    [[nodiscard]] static std::optional<StoredContact> contactInFile(const QString& entryId, const QString& file,
                                                                    QByteArray& bytes, const QString& canonicalRoot,
                                                                    qsizetype* cards = nullptr);
    // Rewrites the card of the entry id in its file, in place: `edit` is handed the card as the file holds it now
    // and gives the changes to make; every other line of the file stays byte for byte, REV takes `now`. The file is
    // replaced in one step, never a second file made; inside a batch the new card waits as the batch's items do. No
    // value on failure (lastError()).
    [[nodiscard]] std::optional<RewrittenContact>
    rewriteContact(const QString& file, const QString& entryId,
                   const std::function<QList<CardEdit>(const VCard&)>& edit,
                   const QDateTime& now = QDateTime::currentDateTimeUtc());
    // rewriteContact in two steps, for a run that reads and plans its cards on several threads and writes them on
    // one: the card of `file` as its `bytes` hold it, edited, with the file's new bytes, and nothing written (none,
    // with `error` set, when the bytes hold no such card); then those bytes put in the file, as rewriteContact does.
    [[nodiscard]] static std::optional<RewrittenContact>
    editContact(const QString& file, const QByteArray& bytes, const QString& entryId,
                const std::function<QList<CardEdit>(const VCard&)>& edit, const QDateTime& now, QString* error);
    [[nodiscard]] bool putEdited(const QString& file, const QByteArray& bytes);
    // putEdited inside a batch, for a run that writes its cards on several threads: writeAside() writes the waiting
    // file of one card on any thread, touching nothing of the store, when its folder is among `checkedFolders` (each
    // found inside the root by folderInside() before); its error() tells why it was not written. The batch's thread
    // then makes each waiting file the batch's with keepAside(), as putEdited would have, before prepareBatch() or
    // dropBatch(); one never kept is removed.
    [[nodiscard]] bool folderInside(const QString& folder) const;
    [[nodiscard]] WaitingContact writeAside(const QString& file, const QByteArray& bytes,
                                            const QSet<QString>& checkedFolders) const;
    void keepAside(WaitingContact& waiting);

    // The walk of the contacts exchange. The root is the store: its folders and their folders are read, deeper
    // ones not, nor the root's own files. A folder named exactly "Deleted Items" has its own cards passed over
    // and its folders read. Group cards are left out. Folders in name order, each followed by its own folders;
    // files in name order. A folder or file reached through a link that leads out of the root is not read.
    [[nodiscard]] ContactWalk walkContacts() const;
    // The files that walk reads, in its order, for a reader that reads them itself (readContactFile).
    [[nodiscard]] QStringList contactFiles() const;
    // The contacts of one file of the walk handed to `take`, group cards left out; false, with none handed, for
    // a file that cannot be read or holds no card. `bytes` is room for the file's bytes, kept from file to file;
    // `faulty`, when given, gets the number of cards left out for a card begun inside them (readVCards); `stamp` the
    // file's settledFileStamp as it was opened, before it was read.
    // Touches nothing shared: files may be read on several threads at once.
    static bool readContactFile(const QString& file, QByteArray& bytes,
                                const std::function<void(StoredContact&&)>& take, qsizetype* faulty = nullptr,
                                std::optional<FileStamp>* stamp = nullptr);

    // Writes a new card into the default contacts folder (writeContact); no value on failure (lastError()).
    [[nodiscard]] std::optional<CreatedContact> createContact(VCard& card,
                                                              const QDateTime& now = QDateTime::currentDateTimeUtc());
    // createContact within a batch, for a run that makes and writes its cards on other threads and links them on
    // one. newContactPlace() makes and checks the contacts folder once for the batch (no value on failure, see
    // lastError()). Then, touching nothing shared: newContactBytes gives the card a UID where it has none and the
    // REV of `now` and makes its bytes; writeNewContact writes them into a waiting file of that place. Last,
    // takeNewContact, with the same `now`, makes that file one of the batch's items, as createContact would have
    // written it (no value where it could not be written, see lastError()).
    [[nodiscard]] std::optional<NewContactPlace> newContactPlace();
    [[nodiscard]] static QByteArray newContactBytes(VCard& card, const QDateTime& now);
    [[nodiscard]] static WaitingContact writeNewContact(const VCard& card, const QByteArray& bytes,
                                                        const NewContactPlace& place);
    [[nodiscard]] std::optional<CreatedContact> takeNewContact(const VCard& card, WaitingContact& written,
                                                               const QDateTime& now);
    // Deletes an item file of the store; false for a file outside the root or one that cannot be removed.
    bool removeItem(const QString& file);
    // Deletes a contact's card as address books and sync tools expect it: its file goes, and the folder is synced.
    // Only a plain file (no link) in a folder inside the root that holds this card and no other is deleted; false
    // otherwise, or when it cannot be removed (see lastError()), and the file is left as it is.
    [[nodiscard]] bool removeContact(const StoredContact& contact);

    // The appointments of the default calendar folder, in file-name order.
    [[nodiscard]] QList<StoredAppointment> listAppointments() const;
    // Writes the appointment into the default calendar folder; a new UID when it has none.
    [[nodiscard]] QString writeAppointment(Appointment& appointment,
                                           const QDateTime& now = QDateTime::currentDateTimeUtc());

    // The tasks of the default tasks folder, in file-name order; `unreadable` gets the number of files that were
    // too large or held no calendar.
    [[nodiscard]] QList<StoredTask> listTasks(qsizetype* unreadable = nullptr) const;

    // Writes the card into the folder (the default contacts folder when empty), made when missing. A card
    // without UID gets a new one; REV becomes `now`. Returns the file written; empty on failure (see
    // lastError()). The file replaces an older one of the same UID in one step.
    [[nodiscard]] QString writeContact(VCard& card, const QString& folder = {},
                                       const QDateTime& now = QDateTime::currentDateTimeUtc());
    // The same for a task, into the default tasks folder.
    [[nodiscard]] QString writeTask(Task& task, const QDateTime& now = QDateTime::currentDateTimeUtc());

    [[nodiscard]] const QString& lastError() const { return m_lastError; }

    // Between these two, written items wait in hidden files of their folders and are not synced one by one:
    // endBatch() syncs them all at once, puts them in place and syncs their folders. Meant for new items: an item
    // is kept only once endBatch() returned true; on false (see lastError()) none of the batch's items is. An
    // export of 20,000 cards so waits for the disk once, not 20,000 times.
    // endBatch() is prepareBatch(), which syncs the waiting files, then puts them in place. A caller that records
    // the items elsewhere (the contact book's links) does so between the two, so that a stop at any point leaves
    // either waiting files without records or records whose files wait (leftWaiting) or are in place.
    // The batch's waiting files carry `mark` (isBatchMark) in their names: "." + the item's name + "." + mark +
    // ".part".
    void beginBatch(const QString& mark = {});
    [[nodiscard]] bool prepareBatch();
    [[nodiscard]] bool endBatch();
    // Removes the batch's waiting files; none of its items is kept.
    void dropBatch();

    // The waiting files of the folder that no batch of this store holds: what a stopped batch left. `look`, when
    // given, gets the folders read, each by its path in the root and the modification time it had just before it
    // was read; empty when a folder's time is too recent to tell a later change (or cannot be looked at).
    [[nodiscard]] QList<WaitingItem> leftWaiting(DefaultFolder folder, QString* look = nullptr) const;
    // Whether every folder of a `look` still has its time: no name was added to, removed from or renamed in any of
    // them since, so leftWaiting would find the same names. A file written in place moves no folder's time, and
    // changes no name either.
    [[nodiscard]] bool lookHolds(const QString& look) const;
    // Puts left items in place, each unless a file is already at its name, then syncs their folders once; returns
    // those it could not put in place, which still wait.
    [[nodiscard]] QList<WaitingItem> putInPlace(const QList<WaitingItem>& items);

private:
    QString writeItem(const QString& folder, const QString& uid, const QString& suffix, const QByteArray& bytes);
    // Puts the bytes at the path in one step, through a new private file renamed over it.
    QString replaceFile(const QString& path, const QByteArray& bytes);
    // The file is a plain file (no link) inside the root; else false, with lastError() set. `folderChecked`: its
    // folder was found inside the root earlier in the batch.
    bool isPlainFileInside(const QString& file, bool folderChecked = false);
    // Makes the folder when missing; false (see lastError()) when it cannot be made or leads out of the root.
    bool checkFolder(const QString& folder);
    QString writeWaiting(const QString& path, const QByteArray& bytes);
    void dropWaiting();

    QString m_root;
    QList<StoredContact> m_contacts;
    QHash<QString, qsizetype> m_byEntryId;
    bool m_listed = false;
    QString m_lastError;
    bool m_batch = false;
    bool m_prepared = false;           // the batch's waiting files are synced
    QHash<QString, QString> m_waiting; // the item's file -> its hidden file, while a batch is open
    QSet<QString> m_batchFolders;      // the folders made and found inside the root in this batch
    mutable std::optional<QStringList> m_batchContactFolders; // contactFolders() as this batch first listed them
    QDateTime m_revTime;                                      // the time of the last card written and its REV text
    QString m_revText;
    QString m_mark; // of the batch's waiting files
};

// The folder the settings dialog proposes for the store: "zeltoplan-pim" in the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share), where address books and sync tools keep their vdir folders.
[[nodiscard]] QString defaultStoreFolder();

// What a card file holds, as a digest of its bytes: another program's write of the card changes it. Empty for no file.
[[nodiscard]] QString fileDigest(const QString& file);

// A new item's UID: a random UUID without braces.
[[nodiscard]] QString newUid();

// A card's time text in UTC, whole seconds: ISO 8601 basic or extended ("20261213T184500Z",
// "2026-12-13T18:45:00Z", "20090808T1430-0500", a date alone); a time without zone is local time.
[[nodiscard]] std::optional<QDateTime> readCardTime(const QString& text);
// When the contact last changed: its REV, else its file's modification time; UTC, whole seconds.
[[nodiscard]] QDateTime contactModified(const StoredContact& contact);

// The text vb::Format gives for the short date format ("dd/mm/yyyy" when empty), followed by " hh:nn:ss" when
// `withTime`.
[[nodiscard]] QString shortDateText(const QDateTime& shown, const QString& shortDateFormat, bool withTime);
// The one text of a modification time that the contact book stores and compares: the local time in the short
// date format ("dd/mm/yyyy" or "mm/dd/yyyy"), a blank and a 24-hour "hh:nn:ss"; at most 22 characters.
[[nodiscard]] QString modificationText(const QDateTime& when, const QString& shortDateFormat);
// Reads such a text back (also an older text the general date reader takes); none for a text that is no time.
[[nodiscard]] std::optional<QDateTime> readModificationText(const QString& text, const QString& shortDateFormat);

} // namespace platform::pim
