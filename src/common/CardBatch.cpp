#include "common/CardBatch.h"

#include "common/BusyProgress.h"
#include "common/ContactCard.h"
#include "common/DbValues.h"
#include "data/Globals.h"
#include "data/basDatabase.h"
#include "platform/pim/ContentLines.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <cstdio>
#include <optional>
#include <sys/stat.h>
#include <utility>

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

std::optional<CardBatch::FileStamp> stampOf(const QString& file)
{
    struct stat st;
    if (::lstat(QFile::encodeName(file).constData(), &st) != 0)
        return std::nullopt;
    return CardBatch::FileStamp{static_cast<quint64>(st.st_ino), static_cast<qint64>(st.st_size),
                                static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// SettleWaitingCards; a card whose file `keep` says another program wrote meanwhile is not replaced: its waiting
// card goes and is counted in `keptOthers`.
qsizetype settle(const QString& storeRoot, dao::Database& contacts, const QSet<QString>& only,
                 const std::function<void(qsizetype, qsizetype)>& step,
                 const std::function<bool(const QString&)>& writtenMeanwhile, qsizetype* keptOthers);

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

dao::Status CardBatch::write(dao::Database& db, const QString& table, const QList<qint64>& ids,
                             const std::function<bool(qsizetype, qsizetype)>& step)
{
    if (!m_setUp || ids.isEmpty())
        return {};
    const QSet<qint64> wanted(ids.cbegin(), ids.cend());
    QList<QHash<QString, QString>> rows;
    if (const dao::Status s =
            data::forEachRow(db, QStringLiteral("SELECT * FROM %1 WHERE COALESCE([ENTRYID],'')<>''").arg(table), {},
                             [&rows, &wanted](const dao::Recordset& rs) {
                                 if (!wanted.contains(rs.get("ID").toLongLong()))
                                     return;
                                 QHash<QString, QString> row;
                                 for (int i = 0; i < rs.fieldCount(); ++i)
                                     row.insert(rs.fieldName(i).toUpper(), db::text(rs.get(rs.fieldName(i))));
                                 rows << row;
                             });
        !s)
        return s;
    const data::AppGlobals& g = data::appGlobals();
    // The cards' time differs from every link they replace, so a waiting card tells a committed link from the one
    // before it (SettleWaitingCards) even when two runs fall in one second.
    QSet<QString> linkTimes;
    for (const QHash<QString, QString>& row : std::as_const(rows))
        linkTimes.insert(row.value(QStringLiteral("LASTMODIFICATIONTIME")));
    while (linkTimes.contains(platform::pim::modificationText(m_now, g.ShortDateFormat)))
        m_now = m_now.addSecs(1);
    const QString update = QStringLiteral("UPDATE %1 SET [ENTRYID]=?,[LastModificationTime]=? WHERE [ID]=?").arg(table);
    for (const QString& folder : m_store.contactFolders()) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Files | QDir::System)) {
            const QString file = dir.filePath(name);
            if (const std::optional<FileStamp> stamp = stampOf(file))
                m_stamps.insert(file, *stamp);
        }
    }
    m_store.beginBatch();
    m_open = true;
    qsizetype done = 0;
    for (const QHash<QString, QString>& row : std::as_const(rows)) {
        QString error;
        const auto link = contacts::UpdateOutlookContact(
            m_store, row.value(QStringLiteral("ENTRYID")),
            [&row](const QString& field) { return row.value(field.toUpper()); }, g.DateDisplay, &error, m_now);
        if (!link)
            return db::error(dao::Err::Generic, QStringLiteral("CardBatch"),
                             QStringLiteral("The card of %1 could not be written: %2")
                                 .arg(row.value(QStringLiteral("SORTNAME")), error));
        m_uids.insert(link->entryId);
        if (const dao::Status s =
                db.execute(update, {link->entryId, link->modified, row.value(QStringLiteral("ID")).toLongLong()});
            !s)
            return s;
        if (step && !step(++done, rows.size()))
            return db::error(kRunCancelled, QStringLiteral("CardBatch"), QStringLiteral("Cancelled."));
    }
    return {};
}

dao::Status CardBatch::prepare()
{
    if (m_open && !m_store.prepareBatch()) {
        m_open = false; // the batch dropped its waiting cards
        return db::error(dao::Err::Generic, QStringLiteral("CardBatch"), m_store.lastError());
    }
    return {};
}

QString CardBatch::putInPlace(dao::Database& db, const std::function<void(qsizetype, qsizetype)>& step)
{
    if (!std::exchange(m_open, false))
        return {};
    qsizetype keptOthers = 0;
    const qsizetype left = settle(
        m_store.root(), db, m_uids, step,
        [this](const QString& file) {
            const auto was = m_stamps.constFind(file);
            const std::optional<FileStamp> now = stampOf(file);
            return was == m_stamps.cend() ? now.has_value() : now != *was;
        },
        &keptOthers);
    QStringList told;
    if (keptOthers > 0)
        told << QStringLiteral(
                    "%1 cards were changed by another program meanwhile and keep its change; the names reach "
                    "them when the contact is saved or the cards are imported.")
                    .arg(keptOthers);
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
}

qsizetype SettleWaitingCards(const QString& storeRoot, dao::Database& contacts, const QSet<QString>& only,
                             const std::function<void(qsizetype, qsizetype)>& step)
{
    return settle(storeRoot, contacts, only, step, {}, nullptr);
}

namespace {

qsizetype settle(const QString& storeRoot, dao::Database& contacts, const QSet<QString>& only,
                 const std::function<void(qsizetype, qsizetype)>& step,
                 const std::function<bool(const QString&)>& writtenMeanwhile, qsizetype* keptOthers)
{
    // Another store of the same folder: the waiting cards of a batch of this program's are no batch of its own.
    const platform::pim::PimStore store(storeRoot);
    const QList<platform::pim::WaitingItem> left = store.leftWaiting(platform::pim::DefaultFolder::Contacts);
    if (left.isEmpty())
        return 0;
    QHash<QString, QString> links; // a linked entry id -> its link time
    if (!data::forEachRow(contacts,
                          QStringLiteral("SELECT [ENTRYID],[LastModificationTime] FROM [Contacts] "
                                         "WHERE COALESCE([ENTRYID],'')<>''"),
                          {}, [&links](const dao::Recordset& rs) {
                              links.insert(linkKey(db::text(rs.get("ENTRYID"))),
                                           db::text(rs.get("LastModificationTime")));
                          }))
        return left.size(); // unread links would take every card for one never committed
    const QString shortDateFormat = data::appGlobals().ShortDateFormat;
    qsizetype notPlaced = 0;
    qsizetype done = 0;
    QByteArray bytes;
    const auto settleOne = [&](const platform::pim::WaitingItem& item) {
        QString uid;
        std::optional<QDateTime> rev;
        (void)platform::pim::PimStore::readContactFile(
            item.hidden, bytes, [&uid, &rev](platform::pim::StoredContact&& contact) {
                if (!uid.isEmpty())
                    return;
                uid = contact.card.uid();
                rev = platform::pim::readCardTime(contact.card.text(QStringLiteral("REV")));
            });
        if (uid.isEmpty() || (!only.isEmpty() && !only.contains(uid)))
            return;
        const auto link = links.constFind(linkKey(uid));
        if (link == links.cend())
            return;
        if (!rev || *link != platform::pim::modificationText(*rev, shortDateFormat)) {
            QFile::remove(item.hidden); // never committed
        } else if (writtenMeanwhile && writtenMeanwhile(item.file)) {
            QFile::remove(item.hidden);
            ++*keptOthers;
        } else if (::rename(QFile::encodeName(item.hidden).constData(), QFile::encodeName(item.file).constData()) !=
                   0) {
            // Over the card it replaces, in one step; a link at its name is replaced, never written through.
            ++notPlaced;
        }
    };
    for (const platform::pim::WaitingItem& item : left) {
        settleOne(item);
        if (step)
            step(++done, left.size());
    }
    return notPlaced;
}

} // namespace

} // namespace common
