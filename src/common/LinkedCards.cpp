/*
 * Carries changed contact rows into their address-book cards and stores the new link of each.
 * RewriteLinkedCards reads the linked rows, lets carryToCard bring each into its card, then writes
 * the links back to the book; CarryToLinkedCards adds a message when that fails. LinkedRows
 * brackets a run over many contacts: take() must come before the run writes, as it digests the
 * rows to compare against, and carryChanged() digests them again afterwards and hands on the IDs
 * that differ.
 */
#include "common/LinkedCards.h"

#include "common/CardSync.h"
#include "common/ContactCard.h"
#include "common/DbValues.h"
#include "common/OutlookHelpers.h"
#include "data/CardLinks.h"
#include "data/Globals.h"
#include "data/basDatabase.h"
#include "platform/Prompter.h"
#include "platform/dao/RowView.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <algorithm>
#include <optional>

namespace common {

// A failure while reading returns before any card is touched. A failure at one card ends the loop,
// but the cards before it still get their links stored, so `error` and a nonzero `written` can
// come back together.
LinkedCardsWritten RewriteLinkedCards(const QString& iniPath, const QString& contactsDbPath, const QList<qint64>& ids,
                                      bool all, GoneCard gone, const TypedNames& typed)
{
    LinkedCardsWritten out;
    // An empty list means no contacts, not all of them; with `all` set the list is not looked at.
    if (ids.isEmpty() && !all)
        return out;
    platform::pim::PimStore store = OutlookStore(iniPath);
    if (!store.isSetUp())
        return out;
    auto db = db::open(contactsDbPath);
    if (!db) {
        out.error = db.error().description;
        return out;
    }
    // The rows read first, then the cards written: the link times go in after, in one transaction.
    QList<QHash<QString, QString>> rows;
    // Column names are kept in upper case, so a lookup does not depend on how the table spells
    // them; the field callback given to carryToCard upper-cases its names to match.
    const auto read = [&rows, &typed](const dao::Recordset& rs) {
        QHash<QString, QString> row;
        for (int i = 0; i < rs.fieldCount(); ++i)
            row.insert(rs.fieldName(i).toUpper(), db::text(rs.get(rs.fieldName(i))));
        // A typed spelling replaces the stored text in this copy of the row only. A contact
        // without typed names gets an empty hash here and keeps its stored values.
        const QHash<QString, QString> spelled = typed.value(row.value(QStringLiteral("ID")).toLongLong());
        for (auto it = spelled.cbegin(); it != spelled.cend(); ++it)
            row.insert(it.key().toUpper(), it.value());
        rows << row;
    };
    const QString linked = QStringLiteral("SELECT * FROM [Contacts] WHERE COALESCE([ENTRYID],'')<>''");
    if (all) {
        if (const dao::Status s = data::forEachRow(*db, linked, {}, read); !s) {
            out.error = s.error().description;
            return out;
        }
    } else {
        // An ID that is not in the book, or whose contact has no link, matches no row and is
        // passed over without an error.
        for (const qint64 id : ids) {
            if (const dao::Status s = data::forEachRow(*db, linked + QStringLiteral(" AND [ID]=?"), {id}, read); !s) {
                out.error = s.error().description;
                return out;
            }
        }
    }
    if (rows.isEmpty())
        return out;
    const data::AppGlobals& g = data::appGlobals();
    QList<qint64> linkedIds;
    linkedIds.reserve(rows.size());
    for (const QHash<QString, QString>& row : std::as_const(rows))
        linkedIds << row.value(QStringLiteral("ID")).toLongLong();
    const auto cardLinks = data::readCardLinks(*db, linkedIds);
    if (!cardLinks) {
        out.error = cardLinks.error().description;
        return out;
    }
    // Each contact's changes go into its card, in the file it came from; the links are stored after, in one
    // transaction. A stop between the two leaves cards that already agree with their contacts, which the next sync
    // finds alike and leaves.
    QList<std::pair<qint64, common::CarriedLink>> links;
    for (const QHash<QString, QString>& row : std::as_const(rows)) {
        const qint64 id = row.value(QStringLiteral("ID")).toLongLong();
        // A contact with no stored link gets a default CardLink here.
        const data::CardLink link = cardLinks->value(id);
        // Only Leave looks for the card first and skips the contact when it is gone; Remake goes
        // straight on to carryToCard. An empty file name is passed on as empty, since filePath
        // would turn it into the path of the folder itself.
        if (gone == GoneCard::Leave &&
            !store.locateContact(row.value(QStringLiteral("ENTRYID")),
                                 link.file.isEmpty() ? QString() : QDir(store.root()).filePath(link.file)))
            continue;
        QString error;
        bool left = false;
        const auto carried = common::carryToCard(
            store, row.value(QStringLiteral("ENTRYID")), row.value(QStringLiteral("LASTMODIFICATIONTIME")), link.file,
            link.base, [&row](const QString& field) { return row.value(field.toUpper()); }, g.DateDisplay,
            g.ShortDateFormat, &error, &left, QDateTime::currentDateTimeUtc(),
            [&](const QVariantMap& pending) {
                // Kept before the card is written: a stop between the two finds the card as this says.
                (void)data::storePendingCardLink(*db, id, data::CardLink{link.file, pending});
            });
        // Tested before `carried`, so a card reported as left is neither an error nor given a new
        // link.
        if (left)
            continue;
        if (!carried) {
            out.error = error;
            // A break and not a return: the links gathered so far belong to cards already written
            // and must still be stored.
            break;
        }
        links << std::pair(id, *carried);
    }
    // The contact's row and its card link are updated in the same transaction, so the two cannot
    // disagree. The first failing status, that of beginTrans included, ends the loop and is handed
    // to commitKeeping.
    dao::Status status = db->beginTrans();
    for (qsizetype i = 0; i < links.size() && status; ++i) {
        const common::CarriedLink& carried = links[i].second;
        status = db->execute(QStringLiteral("UPDATE [Contacts] SET [ENTRYID]=?,[LastModificationTime]=? WHERE [ID]=?"),
                             {carried.entryId.left(platform::pim::kLinkedIdLength), carried.modified, links[i].first});
        if (status)
            status = data::storeCardLink(*db, links[i].first, data::CardLink{carried.file, carried.base});
    }
    // An error here replaces one kept from the card loop, and `written` stays 0.
    if (const dao::Status kept = db::commitKeeping(*db, status); !kept) {
        out.error = kept.error().description;
        return out;
    }
    out.written = links.size();
    return out;
}

void CarryToLinkedCards(const QString& iniPath, const QString& contactsDbPath, const QList<qint64>& ids, bool all,
                        GoneCard gone, const TypedNames& typed)
{
    const LinkedCardsWritten written = RewriteLinkedCards(iniPath, contactsDbPath, ids, all, gone, typed);
    if (written.error.isEmpty())
        return;
    dialogs::message(QStringLiteral("The change is saved in the contact book, but the contact's card in the address "
                                    "book folder could not be updated:\r\n%1")
                         .arg(written.error),
                     dialogs::Buttons::OK | dialogs::Icon::Exclamation);
}

namespace {

// Each linked contact's row as a digest of every stored value; nothing when the rows cannot be read.
std::optional<QHash<qint64, QByteArray>> linkedDigests(const QString& contactsDbPath)
{
    auto db = db::open(contactsDbPath);
    if (!db)
        return std::nullopt;
    QHash<qint64, QByteArray> digests;
    // Naming [ID] before the star puts it in column 0 whatever the table's own column order, so
    // the hash can start at column 1.
    const dao::Status read =
        db->forEachRow(QStringLiteral("SELECT [ID],* FROM [Contacts] WHERE COALESCE([ENTRYID],'')<>''"), {},
                       [&digests](const dao::RowView& row) {
                           QCryptographicHash hash(QCryptographicHash::Sha256);
                           // The marks keep neighbouring values apart: "ab","c" is hashed as 02 61
                           // 62 00 02 63 00, but "a","bc" as 02 61 00 02 62 63 00. Every column
                           // counts, so a new modification time alone makes a row differ.
                           for (int i = 1; i < row.columnCount(); ++i) {
                               // A Null and an empty text are told apart, and each value from the next.
                               hash.addData(row.isNull(i) ? QByteArrayView("\x01") : QByteArrayView("\x02"));
                               hash.addData(row.text(i).toUtf8());
                               // The length is given because a view made from the literal alone
                               // would end at the zero byte and add nothing.
                               hash.addData(QByteArrayView("\x00", 1));
                           }
                           digests.insert(row.integer(0), hash.result());
                       });
    if (!read)
        return std::nullopt;
    return digests;
}

} // namespace

// The result is in one of three states: not watching, where the later calls do nothing; watching
// with digests; or watching with the rows unknown.
LinkedRows LinkedRows::take(const QString& iniPath, const QString& contactsDbPath)
{
    LinkedRows rows;
    if (!OutlookStore(iniPath).isSetUp())
        return rows;
    rows.m_watching = true;
    if (auto digests = linkedDigests(contactsDbPath))
        rows.m_digests = std::move(*digests);
    else
        rows.m_unknown = true;
    return rows;
}

// A book that cannot be read now gives an empty list. So does a snapshot whose rows were unknown,
// as it has no digests to compare; only carryChanged acts on that state.
QList<qint64> LinkedRows::changed(const QString& contactsDbPath) const
{
    if (!m_watching)
        return {};
    return changedIn(linkedDigests(contactsDbPath).value_or(QHash<qint64, QByteArray>()));
}

// Only IDs present both times can be reported: with 3, 5 and 8 before, and 3, a different 5 and a
// new 9 now, the result is 5. A contact first linked during the run counts as new. The sort gives
// a fixed order, which QHash does not.
QList<qint64> LinkedRows::changedIn(const QHash<qint64, QByteArray>& now) const
{
    QList<qint64> ids;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto before = m_digests.constFind(it.key());
        if (before != m_digests.cend() && *before != it.value())
            ids << it.key();
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// When nothing changed, the empty list goes on with `all` false, and RewriteLinkedCards returns at
// once.
void LinkedRows::carryChanged(const QString& iniPath, const QString& contactsDbPath) const
{
    if (!m_watching)
        return;
    const auto now = linkedDigests(contactsDbPath);
    if (!now)
        return; // a book that cannot be read was not written either
    if (m_unknown)
        CarryToLinkedCards(iniPath, contactsDbPath, {}, true, GoneCard::Leave);
    else
        CarryToLinkedCards(iniPath, contactsDbPath, changedIn(*now), false, GoneCard::Leave);
}

} // namespace common
