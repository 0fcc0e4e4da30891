#pragma once

#include "platform/dao/Database.h"
#include "platform/pim/PimStore.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace common {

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
        bool operator==(const FileStamp&) const = default;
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
    // (CardSync); a card another program changed since keeps its change and is left for the next sync. A link from
    // before the book kept that state takes the card as it is, with the contact's key as it was before the run
    // (`sortNamesBefore`, by ID).
    [[nodiscard]] dao::Status write(dao::Database& db, const QString& table, const QList<qint64>& ids,
                                    const std::function<bool(qsizetype, qsizetype)>& step,
                                    const QHash<qint64, QString>& sortNamesBefore = {});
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
    qsizetype m_kept = 0;               // cards left as another program changed them
    QHash<QString, FileStamp> m_stamps; // the folders' files when the batch began
};

// What a run stopped between its commit and putting its cards in place (or before its commit) left: each waiting card
// whose contact links it with the time the card carries is put in place; one whose contact links it with another time
// was never committed and goes. A waiting card no contact links is left to the export that wrote it. `only` limits
// it to the cards of these UIDs. Returns the cards it could not put in place.
// `placed`, when given, gets the number put in place.
qsizetype SettleWaitingCards(const QString& storeRoot, dao::Database& contacts, const QSet<QString>& only = {},
                             const std::function<void(qsizetype, qsizetype)>& step = {}, qsizetype* placed = nullptr);

} // namespace common
