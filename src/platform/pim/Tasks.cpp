#include "platform/pim/Tasks.h"

#include <cstdlib>
#include <libical/ical.h>
#include <memory>

namespace platform::pim {

namespace {

struct ComponentFree
{
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

QString fromUtf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

QDateTime fromIcalTime(icaltimetype time)
{
    if (icaltime_is_null_time(time))
        return {};
    const icaltimetype utc = icaltime_convert_to_zone(time, icaltimezone_get_utc_timezone());
    return QDateTime(QDate(utc.year, utc.month, utc.day), QTime(utc.hour, utc.minute, utc.second), Qt::UTC);
}

icaltimetype toIcalTime(const QDateTime& when)
{
    const QDateTime utc = when.toUTC();
    icaltimetype time = icaltime_null_time();
    time.year = utc.date().year();
    time.month = utc.date().month();
    time.day = utc.date().day();
    time.hour = utc.time().hour();
    time.minute = utc.time().minute();
    time.second = utc.time().second();
    time.zone = icaltimezone_get_utc_timezone();
    return time;
}

Task taskOf(icalcomponent* todo)
{
    Task task;
    task.uid = fromUtf8(icalcomponent_get_uid(todo));
    task.summary = fromUtf8(icalcomponent_get_summary(todo));
    if (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_PRIORITY_PROPERTY))
        task.importance = importanceOfPriority(icalproperty_get_priority(p));
    const icalproperty_status status = icalcomponent_get_status(todo);
    task.inProgress = status == ICAL_STATUS_INPROCESS;
    task.complete =
        status == ICAL_STATUS_COMPLETED || icalcomponent_get_first_property(todo, ICAL_COMPLETED_PROPERTY) != nullptr;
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
    return Importance::Normal;
}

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
    const QByteArray text = bytes.toByteArray(); // libical wants the text ended by a zero byte
    ComponentPtr root(icalparser_parse_string(text.constData()));
    if (!root) {
        if (error)
            *error = QStringLiteral("no iCalendar data in the file");
        return {};
    }
    QList<Task> tasks;
    if (icalcomponent_isa(root.get()) == ICAL_VTODO_COMPONENT) {
        tasks.append(taskOf(root.get()));
        return tasks;
    }
    for (icalcomponent* todo = icalcomponent_get_first_component(root.get(), ICAL_VTODO_COMPONENT); todo;
         todo = icalcomponent_get_next_component(root.get(), ICAL_VTODO_COMPONENT))
        tasks.append(taskOf(todo));
    return tasks;
}

QByteArray writeTask(const Task& task, const QDateTime& now)
{
    ComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Zeltoplan//Zeltoplan//EN"));

    icalcomponent* todo = icalcomponent_new(ICAL_VTODO_COMPONENT);
    const QByteArray uid = task.uid.toUtf8();
    const QByteArray summary = task.summary.toUtf8();
    const icaltimetype stamp = toIcalTime(now);
    icalcomponent_set_uid(todo, uid.constData());
    icalcomponent_set_dtstamp(todo, stamp);
    icalcomponent_add_property(todo, icalproperty_new_lastmodified(stamp));
    icalcomponent_set_summary(todo, summary.constData());
    icalcomponent_add_property(todo, icalproperty_new_priority(priorityOfImportance(task.importance)));
    if (task.complete) {
        icalcomponent_set_status(todo, ICAL_STATUS_COMPLETED);
        icalcomponent_add_property(todo, icalproperty_new_percentcomplete(100));
    } else {
        icalcomponent_set_status(todo, task.inProgress ? ICAL_STATUS_INPROCESS : ICAL_STATUS_NEEDSACTION);
    }
    icalcomponent_add_component(calendar.get(), todo);

    char* text = icalcomponent_as_ical_string_r(calendar.get());
    QByteArray out(text);
    std::free(text);
    return out;
}

} // namespace platform::pim
