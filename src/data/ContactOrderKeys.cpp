#include "data/ContactOrderKeys.h"

#include "data/EngineIndexes.h"
#include "data/NameOrder.h"
#include "data/TableCreator.h"

#include <QVariantList>
#include <utility>
#include <vector>

namespace data {

namespace {

dao::Status fillMissingKeys(dao::Database& db)
{
    // Found through their own small index: at an ordinary reading there are none.
    std::vector<std::pair<qint64, QString>> missing;
    const dao::Status read =
        db.forEachRow(QStringLiteral("SELECT [ID],[SORTNAME] FROM [Contacts] WHERE [SORTKEY] IS NULL"), {},
                      [&missing](const dao::RowView& row) { missing.emplace_back(row.integer(0), row.text(1)); });
    if (!read || missing.empty())
        return read;
    if (dao::Status begun = db.beginTrans(); !begun)
        return begun;
    for (const auto& [id, name] : missing) {
        // A missing name has an empty key, not none, so it is not looked for again. Only for the name it was made from:
        // a name changed since keeps its key empty until the next reading.
        const dao::Status written =
            db.execute(QStringLiteral("UPDATE [Contacts] SET [SORTKEY]=? WHERE [ID]=? AND [SORTKEY] IS NULL AND "
                                      "[SORTNAME] IS ?"),
                       {name.isEmpty() ? QStringLiteral("") : nameOrderKey(name), id,
                        name.isNull() ? QVariant() : QVariant(name)});
        if (!written) {
            (void)db.rollback();
            return written;
        }
    }
    return db.commitTrans();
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
    if (const dao::Status added = addKeyField(db); !added) {
        qWarning("contacts: order key not added: %s", qPrintable(added.error().description));
        return false;
    }
    if (const dao::Status made = CreateEngineIndexes(db, engineIndexes(DatabaseFile::Contacts)); !made)
        qWarning("contacts: order key's index not made: %s", qPrintable(made.error().description));
    if (const dao::Status filled = fillMissingKeys(db); !filled)
        qWarning("contacts: order keys not filled: %s", qPrintable(filled.error().description));
    return true;
}

QString contactNameOrder(bool keyed, const QString& prefix)
{
    return keyed ? QStringLiteral(" ORDER BY %1[SORTKEY],[SORTNAME],[ID]").arg(prefix)
                 : QStringLiteral(" ORDER BY %1[SORTNAME],[ID]").arg(prefix);
}

} // namespace data
