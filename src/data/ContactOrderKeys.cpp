#include "data/ContactOrderKeys.h"

#include "data/EngineIndexes.h"
#include "data/TableCreator.h"
#include "platform/NameOrder.h"
#include "platform/dao/RowView.h"

#include <algorithm>

namespace data {

namespace {

dao::Status fillMissingKeys(dao::Database& db)
{
    // Looked for first: at an ordinary reading there are none, and an UPDATE would take the file's write lock all
    // the same, waiting while another program writes. A missing name has an empty key, not none, so it is not looked
    // for again.
    const dao::Result<bool> missing = contactKeysMissing(db);
    if (!missing || !*missing)
        return missing.status();
    return db.execute(QStringLiteral("UPDATE [Contacts] SET [SORTKEY]=NAMEKEY(ifnull([SORTNAME],'')) WHERE [SORTKEY] "
                                     "IS NULL"));
}

// A book made before the key gets its field as a new book's table has it.
dao::Status addKeyField(dao::Database& db)
{
    const dao::Result<QStringList> names = db.fieldNames(QStringLiteral("Contacts"));
    if (!names)
        return names.status();
    if (names->contains(QLatin1String(kContactOrderKey), Qt::CaseInsensitive))
        return {};
    dao::TableDef made(QStringLiteral("Contacts"));
    if (dao::Status s = AddField(made, QLatin1String(kContactOrderKey), FieldAdder::AddMemoField); !s)
        return s;
    return db.appendField(QStringLiteral("Contacts"), made.fields().front());
}

} // namespace

bool prepareContactOrder(dao::Database& db)
{
    // The order's index names the key: a book that has it has the field.
    const bool ordered = hasEngineIndex(db, kContactOrderIndex);
    if (!ordered) {
        // The field and the triggers in one write of the file, before any key is filled: a contact this program
        // renames then has its key cleared, not left stale.
        dao::Status made = db.beginTrans();
        const bool began = made.ok();
        if (made)
            made = addKeyField(db);
        if (made)
            made = CreateEngineTriggers(db, DatabaseFile::Contacts);
        if (made)
            made = db.commitTrans();
        // Only this pass's own transaction is undone, never a caller's.
        else if (began)
            (void)db.rollback();
        if (!made) {
            qWarning("contacts: order key not added: %s", qPrintable(made.error().description));
            return false;
        }
        // A book too long to be keyed at once is listed by its names while its keys are filled behind the list.
        bool large = false;
        const dao::Status counted =
            db.forEachRow(QStringLiteral("SELECT 1 FROM [Contacts] LIMIT 1 OFFSET ?"), {kContactKeysFilledAtOnce},
                          [&large](const dao::RowView&) { large = true; });
        if (!counted.ok() || large)
            return false;
        // Filled before the indexes are made: an index made first is rewritten at every key.
        if (const dao::Status filled = fillMissingKeys(db); !filled) {
            qWarning("contacts: order keys not filled: %s", qPrintable(filled.error().description));
            return false;
        }
    }
    if (const dao::Status made = CreateEngineIndexes(db, engineIndexes(DatabaseFile::Contacts)); !made)
        qWarning("contacts: order key's index not made: %s", qPrintable(made.error().description));
    if (const dao::Status filled = fillMissingKeys(db); !filled)
        qWarning("contacts: order keys not filled: %s", qPrintable(filled.error().description));
    return ordered || hasEngineIndex(db, kContactOrderIndex);
}

bool contactOrderFillDue(dao::Database& db)
{
    const dao::Result<QStringList> names = db.fieldNames(QStringLiteral("Contacts"));
    return names && names->contains(QLatin1String(kContactOrderKey), Qt::CaseInsensitive) &&
           !hasEngineIndex(db, kContactOrderIndex);
}

dao::Result<ContactOrderShare> fillContactOrderShare(dao::Database& db, qint64 afterId, int rows)
{
    ContactOrderShare share{afterId, false};
    qint64 last = afterId;
    const dao::Status found = db.forEachRow(
        QStringLiteral("SELECT MAX([ID]) FROM (SELECT [ID] FROM [Contacts] WHERE [ID]>? ORDER BY [ID] LIMIT ?)"),
        {afterId, std::max(rows, 1)}, [&last](const dao::RowView& row) {
            if (!row.isNull(0))
                last = row.integer(0);
        });
    if (!found.ok())
        return found.error();
    share.done = last == afterId;
    if (share.done)
        return share;
    if (const dao::Status filled =
            db.execute(QStringLiteral("UPDATE [Contacts] SET [SORTKEY]=NAMEKEY(ifnull([SORTNAME],'')) WHERE [ID]>? "
                                      "AND [ID]<=? AND [SORTKEY] IS NULL"),
                       {afterId, last});
        !filled)
        return filled.error();
    share.lastId = last;
    return share;
}

dao::Status finishContactOrder(dao::Database& db)
{
    if (!contactOrderFillDue(db))
        return {};
    // The indexes' pages stay in memory until the end: written to the file on the way, they would keep the lists'
    // readings out until then.
    if (dao::Status s = db.execute(QStringLiteral("PRAGMA cache_spill=OFF")); !s)
        return s;
    if (dao::Status s = db.beginTrans(); !s)
        return s;
    dao::Status done = db.execute(
        QStringLiteral("UPDATE [Contacts] SET [SORTKEY]=NAMEKEY(ifnull([SORTNAME],'')) WHERE [SORTKEY] IS NULL"));
    if (done)
        done = CreateEngineIndexes(db, engineIndexes(DatabaseFile::Contacts));
    if (done)
        done = db.commitTrans();
    if (!done)
        (void)db.rollback();
    (void)db.execute(QStringLiteral("PRAGMA cache_spill=ON"));
    return done;
}

bool hasContactKeyField(dao::Database& db)
{
    const dao::Result<QStringList> names = db.fieldNames(QStringLiteral("Contacts"));
    return names && names->contains(QLatin1String(kContactOrderKey), Qt::CaseInsensitive);
}

QString contactKeyFor(const QString& sortName)
{
    // A lone surrogate is stored as "?": the key is of the text the file holds.
    const bool lone = std::any_of(sortName.cbegin(), sortName.cend(), [](QChar c) { return c.isSurrogate(); });
    return platform::nameOrderKey(lone ? QString::fromUtf8(sortName.toUtf8()) : sortName);
}

dao::Result<bool> contactKeysMissing(dao::Database& db)
{
    bool missing = false;
    const auto look = [&](const QString& from) {
        return db.forEachRow(QStringLiteral("SELECT 1 FROM %1 WHERE [SORTKEY] IS NULL LIMIT 1").arg(from), {},
                             [&missing](const dao::RowView&) { missing = true; });
    };
    // Through their own index, named: without figures on the book the engine would rather walk the whole order
    // index, a few milliseconds at each reading of a list. A book whose index could not be made is walked.
    dao::Status looked = look(QStringLiteral("[Contacts] INDEXED BY [%1]").arg(QLatin1String(kContactKeylessIndex)));
    if (!looked)
        looked = look(QStringLiteral("[Contacts]"));
    if (!looked)
        return looked.error();
    return missing;
}

QString contactNameOrder(bool keyed, const QString& prefix)
{
    return keyed ? QStringLiteral(" ORDER BY %1[SORTKEY],[SORTNAME],[ID]").arg(prefix)
                 : QStringLiteral(" ORDER BY %1[SORTNAME],[ID]").arg(prefix);
}

bool hasContactOrderKey(dao::Database& db)
{
    const dao::Result<QStringList> names = db.fieldNames(QStringLiteral("Contacts"));
    return names && names->contains(QLatin1String(kContactOrderKey), Qt::CaseInsensitive) &&
           hasEngineIndex(db, kContactOrderIndex);
}

QString withoutContactOrderKey(const QString& sql)
{
    QString plain = sql;
    plain.replace(QLatin1String("[SORTKEY],"), QString(), Qt::CaseInsensitive);
    plain.replace(QLatin1String(",[SORTKEY] FROM"), QLatin1String(",NULL AS [SORTKEY] FROM"), Qt::CaseInsensitive);
    return plain;
}

} // namespace data
