/*
 * Builds a drop-down's items from the distinct values of one table column. An error in opening the
 * database, in the query or reported at the head of a loop pass is returned in place of the list.
 */
#include "books/BookLists.h"

#include "common/DbValues.h"

namespace books {

dao::Result<QStringList> listItems(const QString& databasePath, const BookDef& def, const ListDef& list)
{
    auto database = common::db::open(databasePath);
    if (!database)
        return database.error();
    // Field and table names come from the book's table, never from typed text.
    QString sql = QStringLiteral("select Distinct([%1]) from [%2]").arg(list.field, def.table);
    // A Null fails this comparison too, so it is left out along with the empty texts.
    if (list.skipEmpty)
        sql += QStringLiteral(" WHERE [%1]<>''").arg(list.field);
    if (list.ordered)
        sql += QStringLiteral(" ORDER BY [%1]").arg(list.field);
    auto rs = database->openRecordset(sql, dao::RecordsetType::Snapshot);
    if (!rs)
        return rs.error();
    QStringList items = list.fixedFirst;
    // The selected column is an expression, so its name is asked of the recordset.
    const QString column = rs->fieldName(0);
    for (dao::Status step; !rs->eof(); step = rs->moveNext()) {
        if (!step.ok())
            return step.error();
        items << common::db::text(rs->get(column));
    }
    return items;
}

} // namespace books
