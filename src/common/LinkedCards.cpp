#include "common/LinkedCards.h"

#include "common/ContactCard.h"
#include "common/DbValues.h"
#include "common/OutlookHelpers.h"
#include "data/Globals.h"
#include "data/basDatabase.h"
#include "platform/Prompter.h"

#include <QHash>

namespace common {

LinkedCardsWritten RewriteLinkedCards(const QString& iniPath, const QString& contactsDbPath, const QList<qint64>& ids,
                                      bool all)
{
    LinkedCardsWritten out;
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
    const auto read = [&rows](const dao::Recordset& rs) {
        QHash<QString, QString> row;
        for (int i = 0; i < rs.fieldCount(); ++i)
            row.insert(rs.fieldName(i).toUpper(), db::text(rs.get(rs.fieldName(i))));
        rows << row;
    };
    const QString linked = QStringLiteral("SELECT * FROM [Contacts] WHERE COALESCE([ENTRYID],'')<>''");
    if (all) {
        if (const dao::Status s = data::forEachRow(*db, linked, {}, read); !s) {
            out.error = s.error().description;
            return out;
        }
    } else {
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
    QList<std::pair<QString, contacts::CardLink>> links; // each contact's ID and its card's link
    for (const QHash<QString, QString>& row : std::as_const(rows)) {
        QString error;
        const auto link = contacts::UpdateOutlookContact(
            store, row.value(QStringLiteral("ENTRYID")),
            [&row](const QString& field) { return row.value(field.toUpper()); }, g.DateDisplay, &error);
        if (!link) {
            out.error = error;
            break;
        }
        links << std::pair(row.value(QStringLiteral("ID")), *link);
    }
    dao::Status status = db->beginTrans();
    for (qsizetype i = 0; i < links.size() && status; ++i)
        status = db->execute(QStringLiteral("UPDATE [Contacts] SET [ENTRYID]=?,[LastModificationTime]=? WHERE [ID]=?"),
                             {links[i].second.entryId, links[i].second.modified, links[i].first.toLongLong()});
    if (const dao::Status kept = db::commitKeeping(*db, status); !kept) {
        out.error = kept.error().description;
        return out;
    }
    out.written = links.size();
    return out;
}

void CarryToLinkedCards(const QString& iniPath, const QString& contactsDbPath, const QList<qint64>& ids, bool all)
{
    const LinkedCardsWritten written = RewriteLinkedCards(iniPath, contactsDbPath, ids, all);
    if (written.error.isEmpty())
        return;
    dialogs::message(QStringLiteral("The change is saved in the contact book, but the contact's card in the address "
                                    "book folder could not be updated:\r\n%1")
                         .arg(written.error),
                     dialogs::Buttons::OK | dialogs::Icon::Exclamation);
}

} // namespace common
