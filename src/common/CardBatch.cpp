#include "common/CardBatch.h"

#include "common/BusyProgress.h"
#include "common/CardSync.h"
#include "common/ContactCard.h"
#include "common/DbValues.h"
#include "common/OrderedWork.h"
#include "common/StoredRowsById.h"
#include "data/CardLinks.h"
#include "data/Globals.h"
#include "data/basDatabase.h"
#include "platform/AppHomeFile.h"
#include "platform/FileClock.h"
#include "platform/PrivateFile.h"
#include "platform/pim/ContentLines.h"
#include "platform/pim/ReplacedFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>

namespace common {

namespace {

// The book compares entry ids as Jet does: their first 100 characters, ASCII letters without case.
QString linkKey(const QString& entryId)
{
    QString key = entryId.left(100);
    for (QChar& c : key)
        c = QChar(platform::pim::asciiLower(c));
    return key;
}

// Whether the file is no longer as `was` found it: there when it was not, gone, other times, size or inode, or for a
// file then within a step of its clock, other bytes.
bool changedSince(const CardBatch::FileStamp* was, const QString& file)
{
    struct stat st;
    if (::lstat(QFile::encodeName(file).constData(), &st) != 0)
        return was != nullptr;
    if (!was)
        return true;
    if (static_cast<quint64>(st.st_ino) != was->inode || static_cast<qint64>(st.st_size) != was->size ||
        static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec != was->modifiedNs)
        return true;
    return !was->digest.isEmpty() && platform::pim::fileDigest(file) != was->digest;
}

// SettleWaitingCards for the cards of the batches marked `own`; a card whose file `keep` says another program wrote
// meanwhile is not replaced: its waiting card goes and is counted in `keptOthers`.
qsizetype settle(const QString& storeRoot, dao::Database& contacts, const QSet<QString>& own, const QSet<QString>& only,
                 const std::function<void(qsizetype, qsizetype)>& step,
                 const std::function<bool(const QString&)>& writtenMeanwhile, qsizetype* keptOthers,
                 qsizetype* placed = nullptr, const QHash<QString, std::pair<QString, QDateTime>>* known = nullptr,
                 platform::pim::ReplacedFilesHold* replaced = nullptr);

// The home's list of its batches: a line for each, its mark, a tab and the folder's path. A few lines at most.
constexpr qint64 kOwnBatchesBytes = 256 * 1024;

QString folderKey(const QString& storeRoot)
{
    const QFileInfo root(storeRoot);
    const QString canonical = root.canonicalFilePath();
    return canonical.isEmpty() ? root.absoluteFilePath() : canonical;
}

// Every line of the home's list; none when there is none or it is no note of this user's.
QList<std::pair<QString, QString>> readOwnBatches(const QString& list)
{
    QList<std::pair<QString, QString>> batches;
    if (list.isEmpty())
        return batches;
    const platform::HomeFileRead read = platform::readOwnHomeFile(list, kOwnBatchesBytes);
    if (!read.ok())
        return batches;
    for (const QByteArray& line : read.bytes.split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        const QString mark = QString::fromLatin1(line.left(tab));
        if (tab > 0 && platform::pim::isBatchMark(mark))
            batches.append({mark, QString::fromUtf8(line.mid(tab + 1))});
    }
    return batches;
}

// The terms of a card the names and their keys give.
const QSet<QString> kNameTerms{QStringLiteral("LASTNAME"),    QStringLiteral("FIRSTNAME"), QStringLiteral("MIDDLENAME"),
                               QStringLiteral("COMPANYNAME"), QStringLiteral("SORTNAME"),  QStringLiteral("FULLNAME"),
                               QStringLiteral("OWNFULLNAME"), QStringLiteral("KIND")};

// A Save waits this long for another copy's run before it says so.
constexpr std::chrono::milliseconds kWaitForOtherRun{5000};

QDateTime wholeSecondNow()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()), Qt::UTC);
}

} // namespace

CardBatch::CardBatch(const QString& storeRoot)
    : m_store(storeRoot), m_setUp(!storeRoot.isEmpty() && m_store.isSetUp()), m_now(wholeSecondNow())
{
}

CardBatch::~CardBatch()
{
    drop();
}

namespace {

// One linked contact's card as the run plans it, on one of the machine's cores.
struct PlannedCard
{
    enum class Outcome {
        NoRow,  // the contact's row was not read
        Locate, // its card is not where the link says: looked for on the run's own thread
        Kept,   // the card holds changes of another program: left as it is
        Ready,  // `written` says what to put in the file and the link
        Failed, // `error`
    };
    Outcome outcome = Outcome::NoRow;
    std::optional<CardBatch::FileStamp> stamp; // the file before it was read
    QString file;
    QString uid;
    std::optional<CardWritten> written;    // its base and bytes gone once the plan wrote the card's waiting file
    platform::pim::WaitingContact waiting; // that file, for the batch to keep; removed where it is not kept
    QString base;                          // the link's base, as the table keeps it
    QString linkFile;                      // the card's file as the link keeps it, relative to the folder's root
    QString linkTime;                      // the link's time, as the book keeps it
    QString error;
};

// The files whose new card a plan of the run took: a file holding several cards is written once in a run, as the
// second card's plan was made from the bytes before the first one's change; its names reach it with the next export.
class FileClaims
{
public:
    // False when another plan took the file before.
    bool take(const QString& file)
    {
        const std::lock_guard lock(m_mutex);
        if (m_files.contains(file))
            return false;
        m_files.insert(file);
        return true;
    }

private:
    std::mutex m_mutex;
    QSet<QString> m_files;
};

// The rows of a run's cards, read on the run's thread a share at a time while the cards are planned on others, each
// plan waiting for the share of its rows: the planning begins before every row is read. The run's thread keeps the
// rows as read; the plans make the texts of the fields they ask.
class RowShares
{
public:
    // `laid`: values the run is about to write to some of the rows, laid over them as they are read.
    RowShares(dao::Database& db, const QString& table, const QList<qint64>& ids,
              const QHash<qint64, CardBatch::RowValues>& laid)
        : m_db(db), m_table(table), m_ids(ids), m_laid(laid),
          m_shares(std::size_t((ids.size() + kRowsAShare - 1) / kRowsAShare))
    {
    }

    // On the run's thread: reads every share through the one of the `k`th row.
    dao::Status readThrough(qsizetype k)
    {
        if (m_ids.isEmpty())
            return {};
        const qsizetype last = std::min(k, m_ids.size() - 1) / kRowsAShare;
        for (qsizetype share = m_read; share <= last; share = m_read) {
            StoredRowsById& rows = m_shares[std::size_t(share)];
            const QList<qint64> ids = m_ids.mid(share * kRowsAShare, kRowsAShare);
            if (const dao::Status s = rows.read(m_db, m_table, ids); !s)
                return s;
            if (!m_laid.isEmpty()) {
                for (const qint64 id : ids) {
                    if (const auto values = m_laid.constFind(id); values != m_laid.cend())
                        rows.lay(id, *values);
                }
            }
            {
                const std::lock_guard lock(m_mutex);
                m_read = share + 1;
            }
            m_readMore.notify_all();
        }
        return {};
    }
    // After a stop: the plans that wait go on, and find no rows unread.
    void giveUp()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_givenUp = true;
        }
        m_readMore.notify_all();
    }
    // On any thread: the share of the `k`th row, once read.
    const StoredRowsById& waitFor(qsizetype k)
    {
        const qsizetype share = k / kRowsAShare;
        std::unique_lock lock(m_mutex);
        m_readMore.wait(lock, [&] { return m_read > share || m_givenUp; });
        return m_read > share ? m_shares[std::size_t(share)] : m_none;
    }
    // On the run's thread, of a row read.
    const StoredRowsById& of(qsizetype k) const { return m_shares[std::size_t(k / kRowsAShare)]; }
    // On the run's thread, once every row before the `k`th is written and no plan asks them any more: the shares
    // wholly before it go, and the next shares read take their memory again.
    void dropBefore(qsizetype k)
    {
        for (qsizetype share = k / kRowsAShare - 1; share >= 0 && share < m_read && m_dropped <= share; ++m_dropped)
            m_shares[std::size_t(m_dropped)] = StoredRowsById();
    }

private:
    static constexpr qsizetype kRowsAShare = 500; // within what the engine binds in one statement
    dao::Database& m_db;
    QString m_table;
    const QList<qint64>& m_ids;
    const QHash<qint64, CardBatch::RowValues>& m_laid;
    std::vector<StoredRowsById> m_shares;
    const StoredRowsById m_none;
    std::mutex m_mutex;
    std::condition_variable m_readMore;
    qsizetype m_read = 0;    // shares read; written under the mutex, on the run's thread alone
    qsizetype m_dropped = 0; // shares gone, on the run's thread
    bool m_givenUp = false;
};

// What every plan of a run reads and none writes.
struct PlanInputs
{
    QString canonicalRoot;
    QSet<QString> folders; // the folders whose cards the run writes
    const QHash<qint64, QString>* sortNamesBefore = nullptr;
    QString dateDisplay;
    QString shortDateFormat;
    QDateTime now;
    const platform::pim::PimStore* store = nullptr;
    QSet<QString> insideFolders; // of `folders`, those found inside the folder's root: their cards' plans write them
    FileClaims* claims = nullptr;
    QString root; // the folder's root, as the links name their files from it
};

// The stamp of a file before it is read; its digest, where its time does not tell it, is of the bytes then read.
std::optional<CardBatch::FileStamp> timesOf(const QString& file, bool* settled)
{
    struct stat st;
    if (::lstat(QFile::encodeName(file).constData(), &st) != 0)
        return std::nullopt;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    *settled = !S_ISREG(st.st_mode) || platform::fileTimeSettled(st.st_mtim, now);
    return CardBatch::FileStamp{static_cast<quint64>(st.st_ino), static_cast<qint64>(st.st_size),
                                static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, QString()};
}

// Plans the card of the contact `id` in `file`: reads it once, merges the run's names into it against the state both
// last agreed on, and makes its new bytes and link. Touches nothing shared.
PlannedCard planCard(const PlanInputs& in, qint64 id, const contacts::ContactFieldText& field,
                     const data::CardLink& link, const QString& file)
{
    PlannedCard planned;
    planned.outcome = PlannedCard::Outcome::Locate;
    planned.file = file;
    if (file.isEmpty() || !in.folders.contains(QFileInfo(file).absolutePath()))
        return planned;
    const QString entryId = field(QStringLiteral("ENTRYID"));
    bool settled = true;
    planned.stamp = timesOf(file, &settled);
    QByteArray bytes;
    const std::optional<platform::pim::StoredContact> found =
        planned.stamp ? platform::pim::PimStore::contactInFile(entryId, file, bytes, in.canonicalRoot) : std::nullopt;
    if (!found)
        return planned;
    if (!settled)
        planned.stamp->digest =
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    contacts::CardReading reading = contacts::readCard(found->card);
    const contacts::CardTerms& terms = reading.terms;
    std::optional<QVariantMap> agreedBefore = settledBase(link.base, terms);
    const QString cardTime =
        platform::pim::modificationText(platform::pim::contactModified(*found), in.shortDateFormat);
    const QString linkTime = field(QStringLiteral("LASTMODIFICATIONTIME"));
    if (!agreedBefore && (linkTime.isEmpty() || linkTime == cardTime))
        agreedBefore =
            contacts::withBookKeys(earlierLinkAgreed(terms), in.sortNamesBefore->value(id, field("SORTNAME")));
    CardSync sync = planCardSync(*found, std::move(reading), agreedBefore, field, in.dateDisplay);
    // The run carries the names it changed; the book's other changes wait for the export or a save.
    for (const QString& key : sync.plan.toTheirs.keys()) {
        if (!kNameTerms.contains(key))
            data::holdBack(sync.plan, key, agreedBefore);
    }
    // A card another program changed since the two last agreed keeps its change: the run asks nothing while it holds
    // the books, and the names reach the card at its next import, export or save.
    if (!sync.plan.toOurs.isEmpty() || !sync.plan.clashes.isEmpty()) {
        planned.outcome = PlannedCard::Outcome::Kept;
        return planned;
    }
    planned.written = editBookChanges(sync, bytes, field, &planned.error, in.now);
    if (!planned.written) {
        planned.outcome = PlannedCard::Outcome::Failed;
        return planned;
    }
    planned.uid = found->card.uid().isEmpty() ? entryId : found->card.uid();
    // The written card's base is needed no more: taken, not copied.
    QVariantMap agreedAfter = std::exchange(planned.written->base, {});
    if (planned.written->written)
        agreedAfter.insert(QString::fromLatin1(kReplacedFile), planned.written->replaced);
    agreedAfter = contacts::withBookKeys(std::move(agreedAfter), field("SORTNAME"));
    // The link keeps the state before the run beside the one its card is to bring: the card a stop leaves in the
    // folder tells which holds (settledBase).
    planned.base = data::baseText(agreedBefore ? withPending(*std::move(agreedBefore), agreedAfter) : agreedAfter);
    // The link's texts here too, off the run's thread, which writes the links.
    planned.linkFile = QDir(in.root).relativeFilePath(planned.written->file);
    planned.linkTime = platform::pim::modificationText(planned.written->modified, in.shortDateFormat);
    planned.outcome = PlannedCard::Outcome::Ready;
    if (!planned.written->written)
        return planned;
    if (!in.claims->take(planned.written->file))
        planned.outcome = PlannedCard::Outcome::Kept;
    return planned;
}

// The waiting file of a card planned to be written, hidden beside its file, written off the run's thread, which keeps
// it in the batch; a card of a folder not found inside the root is left to that thread, which refuses it.
void writeWaiting(const PlanInputs& in, PlannedCard& planned)
{
    if (planned.outcome != PlannedCard::Outcome::Ready || !planned.written->written ||
        !in.insideFolders.contains(QFileInfo(planned.written->file).absolutePath()))
        return;
    planned.waiting = in.store->writeAside(planned.written->file, planned.written->bytes, in.insideFolders);
    if (!planned.waiting.error().isEmpty()) {
        planned.error = planned.waiting.error();
        planned.outcome = PlannedCard::Outcome::Failed;
        return;
    }
    planned.written->bytes = {};
}

// One statement for a row: the run's `values` for it.
dao::Status updateRow(dao::Database& db, const QString& table, qint64 id, const CardBatch::RowValues& values)
{
    QStringList sets;
    QVariantList params;
    for (const auto& [field, value] : values) {
        sets << QStringLiteral("[%1]=?").arg(field);
        params << value;
    }
    if (sets.isEmpty())
        return {};
    params << id;
    return db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE [ID]=?").arg(table, sets.join(u',')), params);
}

} // namespace

dao::Status CardBatch::write(dao::Database& db, const QString& table, const QList<qint64>& ids,
                             const std::function<bool(qsizetype, qsizetype)>& step,
                             const QHash<qint64, QString>& sortNamesBefore, const QHash<qint64, RowValues>& rowValues)
{
    // Every row's values are written, whatever becomes of its card; those of a row without a card's link alone.
    QHash<qint64, RowValues> unwritten = rowValues;
    const auto writeTheRest = [&]() -> dao::Status {
        for (auto it = unwritten.cbegin(); it != unwritten.cend(); ++it) {
            if (const dao::Status s = updateRow(db, table, it.key(), it.value()); !s)
                return s;
        }
        unwritten.clear();
        return {};
    };
    if (!m_setUp || ids.isEmpty())
        return writeTheRest();
    // The links' table once, not at each card's link.
    if (const dao::Status made = data::ensureCardLinks(db); !made)
        return made;
    const QSet<qint64> wanted(ids.cbegin(), ids.cend());
    // The linked contacts among them and their link times.
    QList<qint64> linkedIds;
    QSet<QString> linkTimes;
    if (const dao::Status s = db.forEachRow(
            QStringLiteral("SELECT [ID],[LASTMODIFICATIONTIME] FROM %1 WHERE COALESCE([ENTRYID],'')<>''").arg(table),
            {},
            [&](const dao::RowView& row) {
                if (!wanted.contains(row.integer(0)))
                    return;
                linkedIds << row.integer(0);
                linkTimes.insert(row.text(1));
            });
        !s)
        return s;
    const data::AppGlobals& g = data::appGlobals();
    // The cards' time differs from every link they replace, so a waiting card tells a committed link from the one
    // before it (SettleWaitingCards) even when two runs fall in one second.
    while (linkTimes.contains(platform::pim::modificationText(m_now, g.ShortDateFormat)))
        m_now = m_now.addSecs(1);
    const QDir root(m_store.root());
    FileClaims claims;
    PlanInputs inputs{QFileInfo(m_store.root()).canonicalFilePath(),
                      {},
                      &sortNamesBefore,
                      g.DateDisplay,
                      g.ShortDateFormat,
                      m_now,
                      &m_store,
                      {},
                      &claims,
                      m_store.root()};
    for (const QString& folder : m_store.contactFolders()) {
        const QString path = QFileInfo(folder).absoluteFilePath();
        inputs.folders.insert(path);
        if (m_store.folderInside(path))
            inputs.insideFolders.insert(path);
    }
    QString held;
    m_hold = holdWaitingCards(m_store.root(), db.name(), kWaitForOtherRun, true, &held);
    if (!m_hold)
        return db::error(dao::Err::FileLocked, QStringLiteral("CardBatch"), held);
    m_store.beginBatch(m_hold->mark());
    m_open = true;
    // The rows and links of every card the run rewrites, read once: the links first, the rows a share at a time
    // ahead of the plans. The cards are read and planned on the machine's cores a few dozen at a time and never far
    // ahead, each file once, while this thread writes each changed card and its links in order, as the export makes
    // its cards. After a failure or a Cancel nothing more is planned.
    // Each link's base is read by the plan of its card.
    auto readLinks = data::readCardLinkTexts(db, linkedIds);
    if (!readLinks)
        return readLinks.status();
    const QHash<qint64, data::CardLinkText>& cardLinks = *readLinks;
    constexpr qsizetype kRowsAPart = 32;
    // Planning a card costs more than writing it: every core plans, a few parts each ahead of the writing.
    const int threads = QThread::idealThreadCount();
    const qsizetype partsAhead = 8 * qsizetype(std::max(threads, 1));
    // The rows of every part that may be begun before this thread takes the next one.
    const qsizetype rowsAhead = (partsAhead + 2) * kRowsAPart;
    RowShares rows(db, table, linkedIds, rowValues);
    if (const dao::Status s = rows.readThrough(rowsAhead); !s)
        return s;
    std::atomic_bool stopped{false};
    std::mutex waitingWritten;
    const auto planPart = [&](qsizetype part) {
        std::vector<PlannedCard> plans;
        // Each part asks its rows' fields by spellings of its own.
        const auto spellings = std::make_shared<QHash<QString, int>>();
        for (qsizetype k = part * kRowsAPart; k < std::min(linkedIds.size(), (part + 1) * kRowsAPart); ++k) {
            const qint64 id = linkedIds.at(k);
            const StoredRowsById* read = stopped.load(std::memory_order_relaxed) ? nullptr : &rows.waitFor(k);
            if (!read || stopped.load(std::memory_order_relaxed) || !read->contains(id)) {
                plans.emplace_back();
                continue;
            }
            const data::CardLink link = data::linkOfText(cardLinks.value(id));
            plans.push_back(planCard(inputs, id, read->fields(id, spellings), link,
                                     link.file.isEmpty() ? QString() : root.filePath(link.file)));
        }
        // A folder takes new names one at a time however many threads ask: a part's waiting files are written
        // together, one part at a time, while the other threads plan, as the export writes its cards.
        const std::lock_guard writing(waitingWritten);
        for (PlannedCard& planned : plans) {
            if (stopped.load(std::memory_order_relaxed))
                break;
            writeWaiting(inputs, planned);
        }
        return plans;
    };
    // The links of the cards taken, stored many at once.
    QList<data::CardLinkText> links;
    constexpr qsizetype kLinksAtOnce = 160;
    // One planned card into its file, the book's row and link, in order.
    const auto writePlanned = [&](qint64 id, const contacts::ContactFieldText& field,
                                  PlannedCard& planned) -> dao::Status {
        // The row's own values go with its link, or alone where its card is not written.
        const RowValues values = unwritten.take(id);
        if (planned.outcome == PlannedCard::Outcome::Locate) {
            // Moved or renamed by another program: found here, then read and planned again where it now is.
            const std::optional<platform::pim::StoredContact> found =
                m_store.locateContact(field(QStringLiteral("ENTRYID")), planned.file);
            if (!found) {
                // No card has the UID any more (deleted by another program): not written back, which would bring it to
                // every device again; the link stays, and the import asks whether to unlink the contact.
                ++m_gone;
                return updateRow(db, table, id, values);
            }
            planned = planCard(inputs, id, field, data::linkOfText(cardLinks.value(id)), found->file);
            writeWaiting(inputs, planned);
            // Not where it was found a moment ago, or in no folder of contacts: left to the next sync.
            if (planned.outcome == PlannedCard::Outcome::Locate)
                planned.outcome = PlannedCard::Outcome::Kept;
        }
        const auto failed = [&field](const QString& error) {
            return db::error(dao::Err::Generic, QStringLiteral("CardBatch"),
                             QStringLiteral("The card of %1 could not be written: %2")
                                 .arg(field(QStringLiteral("SORTNAME")), error));
        };
        if (planned.outcome == PlannedCard::Outcome::Failed)
            return failed(planned.error);
        if (planned.outcome == PlannedCard::Outcome::Kept) {
            ++m_kept;
            return updateRow(db, table, id, values);
        }
        const CardWritten& written = *planned.written;
        if (written.written) {
            if (!planned.waiting.file().isEmpty())
                m_store.keepAside(planned.waiting);
            else if (!m_store.putEdited(written.file, written.bytes))
                return failed(m_store.lastError());
            m_written.insert(written.file, {planned.uid, written.modified});
            if (planned.stamp && !m_stamps.contains(written.file))
                m_stamps.insert(written.file, *planned.stamp);
        }
        m_uids.insert(planned.uid);
        // With its new link: the time, and the entry id where the card's UID is not the one the row holds.
        RowValues linked = values;
        if (const QString entryId = planned.uid.left(platform::pim::kLinkedIdLength);
            entryId != field(QStringLiteral("ENTRYID")))
            linked.append({QStringLiteral("ENTRYID"), entryId});
        linked.append({QStringLiteral("LastModificationTime"), planned.linkTime});
        if (const dao::Status s = updateRow(db, table, id, linked); !s)
            return s;
        links.append({id, std::move(planned.linkFile), std::move(planned.base)});
        if (links.size() < kLinksAtOnce)
            return {};
        return data::storeCardLinkTexts(db, std::exchange(links, {}));
    };
    dao::Status status;
    qsizetype done = 0;
    qsizetype at = 0; // the row of the next plan taken
    const auto writePart = [&](std::vector<PlannedCard>&& plans) {
        if (!stopped) {
            status = rows.readThrough(at + rowsAhead);
            if (!status) {
                stopped = true;
                rows.giveUp();
            }
        }
        for (PlannedCard& planned : plans) {
            const qint64 id = linkedIds.at(at++);
            // A card its plan wrote before the stop is removed with its plan.
            if (stopped || planned.outcome == PlannedCard::Outcome::NoRow)
                continue;
            status = writePlanned(id, rows.of(at - 1).fields(id), planned);
            if (status && step && !step(++done, linkedIds.size()))
                status = db::error(kRunCancelled, QStringLiteral("CardBatch"), QStringLiteral("Cancelled."));
            if (!status) {
                stopped = true;
                rows.giveUp();
            }
        }
        rows.dropBefore(at);
    };
    orderedWork<std::vector<PlannedCard>>((linkedIds.size() + kRowsAPart - 1) / kRowsAPart, planPart, writePart,
                                          threads, partsAhead);
    if (status && !links.isEmpty())
        status = data::storeCardLinkTexts(db, links);
    if (status)
        status = writeTheRest();
    return status;
}

dao::Status CardBatch::prepare()
{
    if (m_open && !m_store.prepareBatch()) {
        m_open = false; // the batch dropped its waiting cards
        m_hold.reset();
        return db::error(dao::Err::Generic, QStringLiteral("CardBatch"), m_store.lastError());
    }
    return {};
}

QString CardBatch::putInPlace(dao::Database& db, const std::function<void(qsizetype, qsizetype)>& step)
{
    if (!std::exchange(m_open, false))
        return {};
    // What cannot be put in place now is the next start's to settle.
    const std::unique_ptr<WaitingCards> hold = std::move(m_hold);
    qsizetype keptOthers = 0;
    const QString held = replacedCardsPath(db.name());
    qsizetype left = 0;
    {
        platform::pim::ReplacedFilesHold replaced(held);
        left = settle(
            m_store.root(), db, {hold->mark()}, m_uids, step,
            [this](const QString& file) {
                const auto was = m_stamps.constFind(file);
                return changedSince(was == m_stamps.cend() ? nullptr : &*was, file);
            },
            &keptOthers, nullptr, &m_written, &replaced);
    }
    // The cards replaced are freed on a thread of their own, while the user reads what the run did.
    platform::pim::emptyReplacedFilesLater(held);
    QStringList told;
    if (keptOthers > 0)
        told << QStringLiteral(
                    "%1 cards were changed by another program meanwhile and keep its change; the names reach "
                    "them when the contact is saved or the cards are imported.")
                    .arg(keptOthers);
    if (m_kept > 0)
        told << QStringLiteral("%1 cards hold changes of another program that the contact book has not taken yet and "
                               "keep them; the names reach them with the next import and export.")
                    .arg(m_kept);
    if (m_gone > 0)
        told << QStringLiteral("%1 cards were deleted in the address book folder by another program and were not "
                               "written back; the next import asks what to do with those contacts.")
                    .arg(m_gone);
    if (left > 0)
        told << QStringLiteral("%1 cards of the address book folder could not be put in place yet; they are at the "
                               "next start of the program.")
                    .arg(left);
    return told.join(u'\n');
}

void CardBatch::drop()
{
    if (std::exchange(m_open, false))
        m_store.dropBatch();
    m_hold.reset();
}

QString waitingCardsLockPath()
{
    const QString book = data::appGlobals().ContactsDBPath;
    return book.isEmpty() ? QString() : QFileInfo(book).dir().filePath(QStringLiteral("CARDS.WAITING.lock"));
}

QString folderCardsLockPath(const QString& storeRoot)
{
    return storeRoot.isEmpty() ? QString() : QDir(storeRoot).filePath(QStringLiteral(".zeltoplan-cards.lock"));
}

QString ownBatchesPath(const QString& book)
{
    return book.isEmpty() ? QString() : QFileInfo(book).dir().filePath(QStringLiteral("CARDS.WAITING"));
}

QString replacedCardsPath(const QString& book)
{
    return book.isEmpty() ? QString() : QFileInfo(book).dir().filePath(QStringLiteral("CARDS.REPLACED"));
}

WaitingCards::WaitingCards(const QString& storeRoot, const QString& book)
    : m_home(waitingCardsLockPath()), m_folder(folderCardsLockPath(storeRoot)), m_root(folderKey(storeRoot)),
      m_list(ownBatchesPath(book))
{
}

WaitingCards::~WaitingCards()
{
    if (m_own.isEmpty() || !m_folder.isLocked())
        return;
    QSet<QString> waiting = m_own;
    QSet<QString> still;
    for (const platform::pim::WaitingItem& item :
         platform::pim::PimStore(m_root).leftWaiting(platform::pim::DefaultFolder::Contacts)) {
        if (waiting.contains(item.mark))
            still.insert(item.mark);
    }
    if (still != m_own)
        (void)list(still, nullptr);
}

bool WaitingCards::list(const QSet<QString>& marks, QString* error)
{
    QByteArray bytes;
    for (const auto& [mark, root] : readOwnBatches(m_list)) {
        if (root != m_root)
            bytes += mark.toLatin1() + '\t' + root.toUtf8() + '\n';
    }
    for (const QString& mark : marks)
        bytes += mark.toLatin1() + '\t' + m_root.toUtf8() + '\n';
    const int failed = m_list.isEmpty() ? ENOENT : platform::writePrivateFileError(m_list, bytes);
    if (failed != 0 && error)
        *error = QStringLiteral("The cards cannot be written to the address book folder, as the list of its waiting "
                                "cards cannot be kept beside the contact book (%1).")
                     .arg(QString::fromLocal8Bit(std::strerror(failed)));
    return failed == 0;
}

std::unique_ptr<WaitingCards> holdWaitingCards(const QString& storeRoot, const QString& book,
                                               std::chrono::milliseconds wait, bool newBatch, QString* error)
{
    auto hold = std::make_unique<WaitingCards>(storeRoot, book);
    const auto refused = [error](const QString& why) {
        if (error)
            *error = why;
        return nullptr;
    };
    // The home's lock first: a copy on this home that keeps it keeps the folder's too.
    if (!hold->m_home.lock(wait) && hold->m_home.state() == platform::SharedLock::State::Held)
        return refused(QStringLiteral("Another copy of the program is writing cards to the address book folder just "
                                      "now. Try again when it has finished."));
    if (!hold->m_folder.lock(wait)) {
        if (hold->m_folder.state() == platform::SharedLock::State::Held)
            return refused(QStringLiteral("The program is writing cards to the address book folder %1 with another "
                                          "contact book just now (on another computer or user account). Try again "
                                          "when it has finished.")
                               .arg(QDir::toNativeSeparators(storeRoot)));
        // A folder where the lock cannot be made is one where no card can be put in place either: nothing is written.
        return refused(QStringLiteral("The address book folder %1 cannot be written to: %2. No card was written to it.")
                           .arg(QDir::toNativeSeparators(storeRoot),
                                hold->m_folder.reason().isEmpty() ? QStringLiteral("its lock file cannot be made")
                                                                  : hold->m_folder.reason()));
    }
    for (const auto& [mark, root] : readOwnBatches(hold->m_list)) {
        if (root == hold->m_root)
            hold->m_own.insert(mark);
    }
    if (newBatch) {
        hold->m_mark = platform::pim::newBatchMark();
        QSet<QString> marks = hold->m_own;
        marks.insert(hold->m_mark);
        // Listed before the first card waits: a kill at any later point leaves cards this home knows for its own.
        if (!hold->list(marks, error))
            return nullptr;
        hold->m_own = marks;
    }
    return hold;
}

qsizetype SettleWaitingCards(const QString& storeRoot, dao::Database& contacts, const QSet<QString>& only,
                             const std::function<void(qsizetype, qsizetype)>& step, qsizetype* placed, bool dropTheRest)
{
    // Held while settling, so that no run of another copy begins to leave cards waiting meanwhile.
    const std::unique_ptr<WaitingCards> hold =
        holdWaitingCards(storeRoot, contacts.name(), std::chrono::milliseconds(0), false, nullptr);
    const platform::pim::PimStore store(storeRoot);
    if (!hold) {
        if (placed)
            *placed = 0;
        return store.leftWaiting(platform::pim::DefaultFolder::Contacts).size();
    }
    const qsizetype left = settle(storeRoot, contacts, hold->own(), only, step, {}, nullptr, placed);
    // Unread links would take every waiting card for one never committed: they are left for the next run.
    if (!dropTheRest ||
        !data::forEachRow(contacts, QStringLiteral("SELECT [ENTRYID] FROM [Contacts] WHERE [ENTRYID]<>''"), {},
                          [](const dao::Recordset&) {}))
        return left;
    // Only this home's: another home's cards wait for that home's commit, or for its own next start.
    for (const platform::pim::WaitingItem& item : store.leftWaiting(platform::pim::DefaultFolder::Contacts)) {
        if (hold->own().contains(item.mark))
            (void)QFile::remove(item.hidden);
    }
    return 0;
}

namespace {

qsizetype settle(const QString& storeRoot, dao::Database& contacts, const QSet<QString>& own, const QSet<QString>& only,
                 const std::function<void(qsizetype, qsizetype)>& step,
                 const std::function<bool(const QString&)>& writtenMeanwhile, qsizetype* keptOthers, qsizetype* placed,
                 const QHash<QString, std::pair<QString, QDateTime>>* known, platform::pim::ReplacedFilesHold* replaced)
{
    if (placed)
        *placed = 0;
    // Another store of the same folder: the waiting cards of a batch of this program's are no batch of its own.
    const platform::pim::PimStore store(storeRoot);
    const QList<platform::pim::WaitingItem> left = store.leftWaiting(platform::pim::DefaultFolder::Contacts);
    if (left.isEmpty())
        return 0;
    QHash<QString, std::pair<qint64, QString>> links; // a linked entry id -> its contact and link time
    if (!data::forEachRow(contacts,
                          QStringLiteral("SELECT [ID],[ENTRYID],[LastModificationTime] FROM [Contacts] "
                                         "WHERE COALESCE([ENTRYID],'')<>''"),
                          {}, [&links](const dao::Recordset& rs) {
                              links.insert(linkKey(db::text(rs.get("ENTRYID"))),
                                           {rs.get("ID").toLongLong(), db::text(rs.get("LastModificationTime"))});
                          }))
        return left.size(); // unread links would take every card for one never committed
    // After a stop, the file a waiting card is to replace must still be the one its run read: another program's card
    // written since keeps that program's change, and the contact's link then holds the state before the run.
    std::optional<QHash<qint64, data::CardLink>> cardLinks;
    const auto writtenSince = [&](qint64 id, const QString& file) {
        if (!cardLinks) {
            auto read = data::readCardLinks(contacts);
            cardLinks = read ? std::move(*read) : QHash<qint64, data::CardLink>();
        }
        return platform::pim::fileDigest(file) != replacedFileOf(cardLinks->value(id).base);
    };
    const QString shortDateFormat = data::appGlobals().ShortDateFormat;
    std::atomic<qsizetype> notPlaced = 0;
    std::atomic<qsizetype> kept = 0;
    std::atomic<qsizetype> put = 0;
    QByteArray bytes;
    // Whether the waiting card is to go in place; one that is not goes, or is left where it is another home's.
    const auto committed = [&](const platform::pim::WaitingItem& item) -> std::optional<qint64> {
        // Another home's batch, which may link the same cards with its own times: never this book's to judge.
        if (!item.mark.isEmpty() && !own.contains(item.mark))
            return std::nullopt;
        QString uid;
        std::optional<QDateTime> rev;
        // A card the run itself left waiting a moment ago need not be read for its UID and time.
        if (const auto wrote = known ? known->constFind(item.file) : decltype(known->constFind(item.file))();
            known && wrote != known->cend()) {
            uid = wrote->first;
            rev = wrote->second;
        } else {
            (void)platform::pim::PimStore::readContactFile(
                item.hidden, bytes, [&uid, &rev](platform::pim::StoredContact&& contact) {
                    if (!uid.isEmpty())
                        return;
                    uid = contact.card.uid();
                    rev = platform::pim::readCardTime(contact.card.text(QStringLiteral("REV")));
                });
        }
        if (uid.isEmpty() || (!only.isEmpty() && !only.contains(uid)))
            return std::nullopt;
        const auto link = links.constFind(linkKey(uid));
        if (link == links.cend())
            return std::nullopt;
        if (!rev || link->second != platform::pim::modificationText(*rev, shortDateFormat)) {
            if (!item.mark.isEmpty())
                QFile::remove(item.hidden); // never committed
            return std::nullopt;
        }
        return link->first;
    };
    // Over the card it replaces, in one step, unless another program wrote that card meanwhile (looked at just
    // before); a link at its name is replaced, never written through. The card replaced is held where it can be, so
    // that the rename frees nothing.
    const auto place = [&](const platform::pim::WaitingItem& item, bool writtenElsewhere) {
        if (writtenElsewhere) {
            // A card of an older version's batch carries no mark: it may be another home's, and is put in place only.
            if (!item.mark.isEmpty())
                QFile::remove(item.hidden);
            ++kept;
            return;
        }
        if (replaced)
            (void)replaced->keep(item.file);
        if (::rename(QFile::encodeName(item.hidden).constData(), QFile::encodeName(item.file).constData()) != 0)
            ++notPlaced;
        else
            ++put;
    };
    // The cards a run wrote a moment ago go in place on the machine's cores, one set of threads for them all: a rename
    // that frees the card it replaces (no hold) waits for the disk on some disks. The calling thread, one of them,
    // tells the progress. After a stop, each is judged by its link, one by one.
    if (writtenMeanwhile) {
        std::vector<const platform::pim::WaitingItem*> toPlace;
        toPlace.reserve(static_cast<std::size_t>(left.size()));
        for (const platform::pim::WaitingItem& item : left) {
            if (committed(item))
                toPlace.push_back(&item);
        }
        const auto count = qsizetype(toPlace.size());
        std::atomic<qsizetype> done = 0;
        qsizetype told = 0; // on the calling thread: each card in place is told once, in order
        const auto tell = [&](qsizetype upTo) {
            while (step && told < upTo)
                step(++told, count);
        };
        const std::thread::id caller = std::this_thread::get_id();
        eachOnCores(count, [&](qsizetype k) {
            const platform::pim::WaitingItem& item = *toPlace[static_cast<std::size_t>(k)];
            place(item, writtenMeanwhile(item.file));
            const qsizetype now = ++done;
            if (std::this_thread::get_id() == caller)
                tell(now);
        });
        tell(count);
    } else {
        for (qsizetype i = 0; i < left.size(); ++i) {
            const platform::pim::WaitingItem& item = left.at(i);
            if (const std::optional<qint64> id = committed(item))
                place(item, writtenSince(*id, item.file));
            if (step)
                step(i + 1, left.size());
        }
    }
    if (keptOthers)
        *keptOthers += kept;
    if (placed)
        *placed = put;
    return notPlaced;
}

} // namespace

} // namespace common
