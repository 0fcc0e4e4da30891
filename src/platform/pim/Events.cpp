/*
 * Turns iCalendar VEVENT components into Appointment values and back. Reading passes appointmentOf
 * to ical::readComponents as the converter; it starts from a default Appointment and fills in what
 * the event holds. Writing builds an event and leaves it to ical::calendarText to put it into a
 * new calendar and make the text. Times pass through localTime on the way in and floating on the
 * way out, so a time read in UTC is written back as local clock time without a zone.
 */
#include "platform/pim/Events.h"

#include "platform/pim/Ical.h"

#include <cstdlib>
#include <libical/ical.h>

namespace platform::pim {

namespace {

constexpr char kBusyStatus[] = "X-ZELTO-BUSYSTATUS";

using ical::fromUtf8;
using ical::utcTime;

QDateTime localTime(icaltimetype time)
{
    // A property the event lacks comes as the null time and leaves as an invalid QDateTime, which
    // appointmentOf tests for on the end.
    if (icaltime_is_null_time(time))
        return {};
    const QDate date(time.year, time.month, time.day);
    // A date alone becomes local midnight; floating() would write it back with the time 00:00:00,
    // not as a date.
    if (icaltime_is_date(time))
        return QDateTime(date, QTime(0, 0));
    // Through UTC, so that Qt applies the local offset valid on that date: 12:00 UTC becomes 14:00
    // where local time is two hours ahead.
    if (icaltime_is_utc(time) || time.zone) {
        const icaltimetype utc = icaltime_convert_to_zone(time, icaltimezone_get_utc_timezone());
        return QDateTime(QDate(utc.year, utc.month, utc.day), QTime(utc.hour, utc.minute, utc.second), Qt::UTC)
            .toLocalTime();
    }
    return QDateTime(date, QTime(time.hour, time.minute, time.second));
}

icaltimetype floating(const QDateTime& when)
{
    const QDateTime local = when.toLocalTime();
    // The null time carries no zone, so libical writes the bare clock time, such as
    // 20240305T093000 without Z or TZID.
    icaltimetype time = icaltime_null_time();
    time.year = local.date().year();
    time.month = local.date().month();
    time.day = local.date().day();
    time.hour = local.time().hour();
    time.minute = local.time().minute();
    time.second = local.time().second();
    return time;
}

Appointment appointmentOf(icalcomponent* event)
{
    Appointment a;
    a.uid = fromUtf8(icalcomponent_get_uid(event));
    a.summary = fromUtf8(icalcomponent_get_summary(event));
    a.location = fromUtf8(icalcomponent_get_location(event));
    a.body = fromUtf8(icalcomponent_get_description(event));
    a.start = localTime(icalcomponent_get_dtstart(event));
    a.end = localTime(icalcomponent_get_dtend(event));
    if (!a.end.isValid())
        a.end = a.start;
    if (icalproperty* p = icalcomponent_get_first_property(event, ICAL_CLASS_PROPERTY))
        a.isPrivate = icalproperty_get_class(p) == ICAL_CLASS_PRIVATE;
    // All X- properties are of one kind to libical, so the name picks ours. Text that is no
    // number, or one outside 0 to 3, leaves the status as it was.
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        if (qstricmp(icalproperty_get_x_name(p), kBusyStatus) == 0) {
            bool ok = false;
            const int status = QString::fromUtf8(icalproperty_get_x(p)).trimmed().toInt(&ok);
            if (ok && status >= 0 && status <= 3)
                a.busyStatus = status;
        }
    }
    if (icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT)) {
        if (icalproperty* p = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY)) {
            const icaltriggertype trigger = icalproperty_get_trigger(p);
            // A trigger is a point in time or an offset. Only an offset is taken, in whole
            // minutes: -PT15M is -900 seconds and gives 15. A point in time leaves -1.
            if (icaltime_is_null_time(trigger.time))
                a.reminderMinutes = std::abs(icaldurationtype_as_int(trigger.duration)) / 60;
        }
    }
    return a;
}

} // namespace

QList<Appointment> readAppointments(QByteArrayView bytes, QString* error)
{
    return ical::readComponents<Appointment>(bytes, ICAL_VEVENT_COMPONENT, appointmentOf, error);
}

QByteArray writeAppointment(const Appointment& appointment, const QDateTime& now)
{
    const ical::ComponentPtr calendar = ical::newCalendar();

    icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    const QByteArray uid = appointment.uid.toUtf8();
    const QByteArray summary = appointment.summary.toUtf8();
    const QByteArray location = appointment.location.toUtf8();
    const QByteArray body = appointment.body.toUtf8();
    icalcomponent_set_uid(event, uid.constData());
    icalcomponent_set_dtstamp(event, utcTime(now));
    icalcomponent_add_property(event, icalproperty_new_lastmodified(utcTime(now)));
    icalcomponent_set_summary(event, summary.constData());
    if (!appointment.location.isEmpty())
        icalcomponent_set_location(event, location.constData());
    icalcomponent_set_dtstart(event, floating(appointment.start));
    icalcomponent_set_dtend(event, floating(appointment.end.isValid() ? appointment.end : appointment.start));
    if (!appointment.body.isEmpty())
        icalcomponent_set_description(event, body.constData());
    if (appointment.isPrivate)
        icalcomponent_add_property(event, icalproperty_new_class(ICAL_CLASS_PRIVATE));
    // A negative status writes no property, so it reads back as -1.
    if (appointment.busyStatus >= 0) {
        icalproperty* status = icalproperty_new_x(QByteArray::number(appointment.busyStatus).constData());
        icalproperty_set_x_name(status, kBusyStatus);
        icalcomponent_add_property(event, status);
    }
    // 0 is a reminder too, at the start itself; only negative values mean none.
    if (appointment.reminderMinutes >= 0) {
        icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icalcomponent_add_property(alarm, icalproperty_new_description(summary.constData()));
        icaltriggertype trigger{};
        trigger.time = icaltime_null_time();
        trigger.duration = icaldurationtype_from_int(-appointment.reminderMinutes * 60);
        icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
        icalcomponent_add_component(event, alarm);
    }
    return ical::calendarText(calendar, event);
}

} // namespace platform::pim
