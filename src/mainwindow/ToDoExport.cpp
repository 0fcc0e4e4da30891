/*
 * Copies the to-do rows of a data file into the store's tasks without repeating those already
 * there. The rows come from one snapshot query and the store's tasks from one listing, which is
 * turned into keys of upper-cased text and importance. Each row makes the same kind of key: a
 * known key is passed over, a new one is written and remembered. A failed open, query or write
 * ends the run with its message in the result.
 */
#include "mainwindow/ToDoExport.h"

#include "common/DbValues.h"
#include "common/OutlookHelpers.h"

#include <QList>
#include <utility>

namespace mainwindow {

using platform::pim::Importance;

ToDoExportResult exportToDoTasks(const QString& dataPath, platform::pim::PimStore& store)
{
    ToDoExportResult result;
    auto db = common::db::open(dataPath);
    if (!db) {
        result.error = db.error().description;
        return result;
    }
    auto rs = db->openRecordset(
        QStringLiteral("SELECT [ID],[TODO],[PRIORITY],[ACTIONED] FROM [TODO] ORDER BY [PRIORITY],[TODO]"),
        dao::RecordsetType::Snapshot);
    if (!rs) {
        result.error = rs.error().description;
        return result;
    }
    // No rows means no error, even with no folder chosen, so this test comes before the store's.
    if (rs->recordCount() == 0)
        return result;
    if (!store.isSetUp()) {
        result.error = QStringLiteral("No address book folder is set: choose one in Setup (Address Book Folder).");
        return result;
    }
    QList<std::pair<QString, Importance>> present;
    for (const platform::pim::StoredTask& stored : store.listTasks())
        present.append({stored.task.summary.toUpper(), stored.task.importance});
    for (dao::Status moved = rs->moveFirst(); moved.ok() && !rs->eof(); moved = rs->moveNext()) {
        const QString text = common::db::text(rs->value(QStringLiteral("TODO")).valueOr(QVariant()));
        const Importance importance =
            common::OutlookImportance(common::db::text(rs->value(QStringLiteral("PRIORITY")).valueOr(QVariant())));
        const std::pair<QString, Importance> key{text.toUpper(), importance};
        if (present.contains(key))
            continue;
        platform::pim::Task task;
        task.summary = text;
        task.importance = importance;
        task.inProgress = true;
        task.complete = rs->value(QStringLiteral("ACTIONED")).valueOr(QVariant()).toBool();
        if (store.writeTask(task).isEmpty()) {
            result.error = store.lastError();
            return result;
        }
        // Two rows "Milk" and "MILK" of equal importance thus give one task.
        present.append(key);
        ++result.added;
    }
    return result;
}

} // namespace mainwindow
