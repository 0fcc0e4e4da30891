/*
 * Turns VTODO components into Task values and back. Reading goes through readTasks, which hands
 * taskOf to the shared component reader as the conversion for a single item; writeTask builds a
 * component from a Task and has it rendered inside a new calendar. The two importance functions
 * are the mapping both directions use. No state is kept between calls.
 */
#include "platform/pim/Tasks.h"

#include "platform/pim/Ical.h"

#include <libical/ical.h>

namespace platform::pim {

namespace {

using ical::fromUtf8;

// A null time gives an invalid QDateTime. Conversion to UTC comes first because the fields are
// then copied as they stand and labelled UTC.
QDateTime fromIcalTime(icaltimetype time)
{
    if (icaltime_is_null_time(time))
        return {};
    const icaltimetype utc = icaltime_convert_to_zone(time, icaltimezone_get_utc_timezone());
    return QDateTime(QDate(utc.year, utc.month, utc.day), QTime(utc.hour, utc.minute, utc.second), Qt::UTC);
}

Task taskOf(icalcomponent* todo)
{
    Task task;
    task.uid = fromUtf8(icalcomponent_get_uid(todo));
    task.summary = fromUtf8(icalcomponent_get_summary(todo));
    if (task.summary.trimmed().isEmpty()) {
        // Some task lists keep a task's text in its description alone.
        const QString description = fromUtf8(icalcomponent_get_description(todo)).trimmed();
        // Without a line break indexOf gives -1, and left(-1) is the whole text. Trimming
        // beforehand keeps a leading blank line from being taken: "\nBuy milk\r\n2 litres" gives
        // "Buy milk".
        task.summary = description.left(description.indexOf(u'\n')).trimmed();
    }
    if (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_PRIORITY_PROPERTY))
        task.importance = importanceOfPriority(icalproperty_get_priority(p));
    const icalproperty_status status = icalcomponent_get_status(todo);
    task.inProgress = status == ICAL_STATUS_INPROCESS;
    task.complete =
        status == ICAL_STATUS_COMPLETED || icalcomponent_get_first_property(todo, ICAL_COMPLETED_PROPERTY) != nullptr;
    // The percentage can only add completion, never undo it: COMPLETED with 50 percent stays
    // complete.
    if (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_PERCENTCOMPLETE_PROPERTY))
        task.complete = task.complete || icalproperty_get_percentcomplete(p) >= 100;
    if (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_LASTMODIFIED_PROPERTY))
        task.lastModified = fromIcalTime(icalproperty_get_lastmodified(p));
    return task;
}

} // namespace

Importance importanceOfPriority(int priority)
{
    if (priority >= 1 && priority <= 4)
        return Importance::High;
    if (priority >= 6 && priority <= 9)
        return Importance::Low;
    // Also takes values outside 0 to 9, such as 12 or -1.
    return Importance::Normal;
}

// Reading and writing back flattens the number: 3 becomes High, then 1.
int priorityOfImportance(Importance importance)
{
    switch (importance) {
    case Importance::High:
        return 1;
    case Importance::Low:
        return 9;
    case Importance::Normal:
        break;
    }
    return 5;
}

QList<Task> readTasks(QByteArrayView bytes, QString* error)
{
    return ical::readComponents<Task>(bytes, ICAL_VTODO_COMPONENT, taskOf, error);
}

QByteArray writeTask(const Task& task, const QDateTime& now)
{
    const ical::ComponentPtr calendar = ical::newCalendar();

    icalcomponent* todo = icalcomponent_new(ICAL_VTODO_COMPONENT);
    const QByteArray uid = task.uid.toUtf8();
    const QByteArray summary = task.summary.toUtf8();
    // Stands in for task.lastModified, which is not written.
    const icaltimetype stamp = ical::utcTime(now);
    icalcomponent_set_uid(todo, uid.constData());
    icalcomponent_set_dtstamp(todo, stamp);
    icalcomponent_add_property(todo, icalproperty_new_lastmodified(stamp));
    icalcomponent_set_summary(todo, summary.constData());
    icalcomponent_add_property(todo, icalproperty_new_priority(priorityOfImportance(task.importance)));
    // Complete wins over inProgress, so a task with both set reads back with inProgress false.
    if (task.complete) {
        icalcomponent_set_status(todo, ICAL_STATUS_COMPLETED);
        icalcomponent_add_property(todo, icalproperty_new_percentcomplete(100));
    } else {
        icalcomponent_set_status(todo, task.inProgress ? ICAL_STATUS_INPROCESS : ICAL_STATUS_NEEDSACTION);
    }
    return ical::calendarText(calendar, todo);
}

} // namespace platform::pim
