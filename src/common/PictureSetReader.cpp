/*
 * Reads a record's picture sets straight from the database into one flat list, apart from any
 * window. The first overload only looks up the database path for the second, and a failed opening
 * or query comes back as the error instead of a list.
 */
#include "common/PictureSetReader.h"

#include "common/DbValues.h"
#include "data/Globals.h"
#include "platform/HomeFiles.h"

#include <QStringList>

namespace common {

dao::Result<QList<PictureSlot>> readPictureSlots(const PictureSetTable& table, std::int32_t recordId,
                                                 PictureRowOrder order)
{
    return readPictureSlots(table, data::appGlobals().databasePath(table.file), recordId, order);
}

dao::Result<QList<PictureSlot>> readPictureSlots(const PictureSetTable& table, const QString& databasePath,
                                                 std::int32_t recordId, PictureRowOrder order)
{
    auto database = db::open(databasePath);
    if (!database)
        return database.error();
    QStringList sort;
    if (order == PictureRowOrder::BySortNumbers) {
        for (int slot = 1; slot <= table.slots; ++slot)
            sort << QStringLiteral("VAL([%1])").arg(pictureSortField(slot));
    }
    // The row number settles ties between equal sort numbers; for Stored it is the only sort key.
    sort << QStringLiteral("rowid");
    auto rows =
        database->openRecordset(QStringLiteral("SELECT * FROM [%1] WHERE [%2]=? ORDER BY %3")
                                    .arg(QLatin1String(table.table), QLatin1String(table.keyField), sort.join(u',')),
                                dao::RecordsetType::Snapshot, {recordId});
    if (!rows)
        return rows.error();
    QList<PictureSlot> slots;
    for (; !rows->eof(); (void)rows->moveNext()) {
        for (int slot = 1; slot <= table.slots; ++slot) {
            // Empty slots are kept, so positions stay regular: with six slots, entry 7 counted
            // from 0 is the second row's slot 2.
            slots.append({platform::homeFilePath(db::text(rows->get(pictureFileField(slot)))),
                          db::text(rows->get(pictureCaptionField(slot))),
                          db::number(rows->get(pictureSortField(slot)))});
        }
    }
    return slots;
}

} // namespace common
