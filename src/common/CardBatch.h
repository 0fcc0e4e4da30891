#pragma once

#include "platform/SharedLock.h"
#include "platform/dao/Database.h"
#include "platform/pim/PimStore.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace common {

class WaitingCards;

// The cards of the linked contacts that a run changes in one transaction of its own (the Case run), written as one
// batch so that they change with the run's rows or not at all: each card waits hidden in the folder, unsynced one by
// one, while the run's transaction holds its contact's new link; prepare() puts them on the disk, the run commits,
// then putInPlace() shows them. A run that does not commit drops them; one a kill stopped in between leaves them to
// SettleWaitingCards.
class CardBatch
{
public:
    // What a card's file was when the batch read its folder. Another program's write of the card (a sync tool puts a
    // new file in its place, an editor writes it anew) changes it.
    struct FileStamp
    {
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        // Of the bytes, for a file written within a step of its clock, which may be written again with the same times.
        QString digest;
    };

    explicit CardBatch(const QString& storeRoot);
    CardBatch(const CardBatch&) = delete;
    CardBatch& operator=(const CardBatch&) = delete;
    ~CardBatch();

    [[nodiscard]] bool isSetUp() const { return m_setUp; }
    // Writes the cards of the linked contacts among `ids`, from their rows as `db` reads them in the run's transaction
    // (`table`, e.g. "[main].[Contacts]"), and stores each one's new link there. `step` is told after each card
    // (done, total); a false from it ends the writing as cancelled (kRunCancelled).
    // Each card takes what the book changed line by line, in its own file, against the state both last agreed on
    // (CardSync); a card another program changed since keeps its change and is left for the next sync, and one it
    // deleted is not written back (the import asks about its contact). A link from
    // before the book kept that state takes the card as it is, with the contact's key as it was before the run
    // (`sortNamesBefore`, by ID).
    // `rowValues` are values the run gives rows of `table` and has not written yet (by ID, each field with its
    // parameter): the cards are planned from the rows as they make them, and each row is written once, with its link
    // where its card is written, else alone. The caller keeps the book's triggers as those values need them.
    using RowValues = QList<std::pair<QString, QVariant>>;
    [[nodiscard]] dao::Status write(dao::Database& db, const QString& table, const QList<qint64>& ids,
                                    const std::function<bool(qsizetype, qsizetype)>& step,
                                    const QHash<qint64, QString>& sortNamesBefore = {},
                                    const QHash<qint64, RowValues>& rowValues = {});
    // The waiting cards on the disk: the run may commit.
    [[nodiscard]] dao::Status prepare();
    // After the commit: the cards in place, `step` told after each (done, total). A card another program wrote since
    // the batch read it is not replaced: that program's change stays, and the names reach the card at its next
    // rewrite or import. A card that cannot be put in place waits for SettleWaitingCards. What the user should be
    // told of either is given, empty when every card is in place.
    [[nodiscard]] QString putInPlace(dao::Database& db, const std::function<void(qsizetype, qsizetype)>& step = {});
    // Without a commit: the waiting cards go.
    void drop();

private:
    platform::pim::PimStore m_store;
    bool m_setUp = false;
    bool m_open = false;
    QDateTime m_now;
    QSet<QString> m_uids;
    QHash<QString, std::pair<QString, QDateTime>> m_written; // each card left waiting: its file -> UID, time
    qsizetype m_kept = 0;                                    // cards left as another program changed them
    qsizetype m_gone = 0;                                    // cards another program deleted, not written back
    QHash<QString, FileStamp> m_stamps;                      // the folders' files when the batch began
    std::unique_ptr<WaitingCards> m_hold;                    // while cards wait
};

// What a run holds while its cards wait in the address-book folder: the home's lock beside the contact book (another
// copy of the program on this home), the folder's lock in the address-book folder itself (a copy on another home, a
// second computer or account, pointed at the same folder), and the marks of this home's batches in that folder,
// listed beside the contact book so that a start tells its own waiting cards from another home's.
class WaitingCards
{
public:
    WaitingCards(const QString& storeRoot, const QString& book);
    WaitingCards(const WaitingCards&) = delete;
    WaitingCards& operator=(const WaitingCards&) = delete;
    // Unlists the marks of this folder whose cards no longer wait, while the locks are still held.
    ~WaitingCards();

    // The mark of a run's new batch, listed as this home's; empty for a hold that only settles.
    [[nodiscard]] const QString& mark() const { return m_mark; }
    // The marks this home listed for the folder, the new batch's among them.
    [[nodiscard]] const QSet<QString>& own() const { return m_own; }

private:
    friend std::unique_ptr<WaitingCards> holdWaitingCards(const QString& storeRoot, const QString& book,
                                                          std::chrono::milliseconds wait, bool newBatch,
                                                          QString* error);
    // Writes the home's list with this folder's marks as `marks`, the other folders' as they are.
    bool list(const QSet<QString>& marks, QString* error);

    platform::SharedLock m_home;
    platform::SharedLock m_folder;
    QString m_root;
    QString m_list;
    QString m_mark;
    QSet<QString> m_own;
};

// The lock beside the contact book: another copy of the program on the same home.
[[nodiscard]] QString waitingCardsLockPath();
// The lock in the address-book folder itself, which every home pointed at the folder takes. A dot file that is no
// card: address books and sync tools read only the folder's folders and their .vcf files.
[[nodiscard]] QString folderCardsLockPath(const QString& storeRoot);
// The list of this home's batch marks, beside the contact book `book`.
[[nodiscard]] QString ownBatchesPath(const QString& book);
// The folder beside the contact book `book` that holds the cards a run replaces until they are freed, off the
// user's path (platform::pim::ReplacedFilesHold). Never in the address-book folder, which other programs read.
[[nodiscard]] QString replacedCardsPath(const QString& book);
// Taken for a run that is about to leave cards waiting in `storeRoot` (`newBatch`, which lists a new mark), or for
// the settling of what runs left, waiting up to `wait` for another run. Empty with `error` set when another run
// keeps either lock, when the folder's lock cannot be made there (a read-only folder: no card is written) or when the
// new mark cannot be listed. A home that takes no lock file of its own runs without one, as the Case run does.
[[nodiscard]] std::unique_ptr<WaitingCards> holdWaitingCards(const QString& storeRoot, const QString& book,
                                                             std::chrono::milliseconds wait, bool newBatch,
                                                             QString* error);
// What a run stopped between its commit and putting its cards in place (or before its commit) left: each waiting card
// of this home's (a mark it listed) whose contact links it with the time the card carries is put in place; one whose
// contact links it with another time was never committed and goes. A waiting card no contact links is left to the
// export that wrote it. Another home's waiting cards are never touched: they are that home's to settle. A card of a
// batch that gave no mark (an older version's) is put in place as the links say and else left. While a run of
// another copy has cards waiting in the folder (either lock held), or the folder's lock cannot be made, nothing is
// settled. `only` limits it to the cards of these UIDs. Returns this home's cards it could not put in place.
// `placed`, when given, gets the number put in place. `dropTheRest` removes every card of this home's still waiting
// after that (an export's cards that no committed link names).
qsizetype SettleWaitingCards(const QString& storeRoot, dao::Database& contacts, const QSet<QString>& only = {},
                             const std::function<void(qsizetype, qsizetype)>& step = {}, qsizetype* placed = nullptr,
                             bool dropTheRest = false);

} // namespace common
