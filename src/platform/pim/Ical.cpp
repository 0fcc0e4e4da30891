/*
 * Holds the libical helpers for text, UTC times and the calendar around an item, from its creation
 * to its final text.
 */
#include "platform/pim/Ical.h"

#include <cstdlib>

namespace platform::pim::ical {

QString fromUtf8(const char* text)
{
    // A null pointer, as libical returns for an absent property, becomes a null string.
    return text ? QString::fromUtf8(text) : QString();
}

icaltimetype utcTime(const QDateTime& when)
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

ComponentPtr newCalendar()
{
    ComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Zeltoplan//Zeltoplan//EN"));
    return calendar;
}

QByteArray calendarText(const ComponentPtr& calendar, icalcomponent* item)
{
    // The calendar owns the item from here on, so the caller must not free it.
    icalcomponent_add_component(calendar.get(), item);
    // The _r form returns a buffer the caller owns, hence the copy and the free.
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    QByteArray out(text);
    std::free(text);
    return out;
}

} // namespace platform::pim::ical
