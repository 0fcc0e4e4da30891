#pragma once

#include "platform/pim/PimStore.h"

#include <QString>

// The to-do list copied into the task folder of the desktop's address store.
namespace mainwindow {

struct ToDoExportResult
{
    int added = 0;
    QString error; // empty when every item was sent
};

// Sends every to-do item of the file (done or not, in priority order) to the store's tasks: a task is added only
// when none has the same text (letter case ignored) and importance. Reads its own query, so the grid keeps its
// row; the store's tasks are listed once. Stops at the first failure, with the count added before it.
[[nodiscard]] ToDoExportResult exportToDoTasks(const QString& dataPath, platform::pim::PimStore& store);

} // namespace mainwindow
