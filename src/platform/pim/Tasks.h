#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

// To-do items as iCalendar VTODO components, read and written through libical.
namespace platform::pim {

// The importance of a task: 0 low, 1 normal, 2 high.
enum class Importance { Low = 0, Normal = 1, High = 2 };

struct Task
{
    QString uid;
    QString summary;
    Importance importance = Importance::Normal;
    bool complete = false;
    bool inProgress = false; // STATUS:IN-PROCESS
    QDateTime lastModified;  // UTC, whole seconds; invalid when the item has none

    bool operator==(const Task&) const = default;
};

// PRIORITY 1-4 is high, 5 (and 0 or none, "undefined") normal, 6-9 low; written as 1, 5 and 9.
[[nodiscard]] Importance importanceOfPriority(int priority);
[[nodiscard]] int priorityOfImportance(Importance importance);

// The VTODO components of a file, in file order, of every calendar in it. A task without SUMMARY takes the first
// line of its DESCRIPTION as its text; one with neither has no text. A task counts as complete with STATUS:COMPLETED,
// PERCENT-COMPLETE:100 or a COMPLETED time. `error` gets a reason when the bytes are no iCalendar data.
[[nodiscard]] QList<Task> readTasks(QByteArrayView bytes, QString* error = nullptr);
// A VCALENDAR holding the one task. STATUS is COMPLETED for a complete task, else IN-PROCESS or NEEDS-ACTION;
// DTSTAMP and LAST-MODIFIED are `now`.
[[nodiscard]] QByteArray writeTask(const Task& task, const QDateTime& now = QDateTime::currentDateTimeUtc());

} // namespace platform::pim
