#pragma once

#include "platform/pim/ContentLines.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <libical/ical.h>
#include <memory>

// What the store's iCalendar readers and writers share on top of libical.
namespace platform::pim::ical {

struct ComponentFree
{
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

[[nodiscard]] QString fromUtf8(const char* text);

// The moment as a UTC time of libical, to the second.
[[nodiscard]] icaltimetype utcTime(const QDateTime& when);

// An empty VCALENDAR with our version and product lines, for one item to be added.
[[nodiscard]] ComponentPtr newCalendar();

// The calendar's text once `item` (handed over to it) is added.
[[nodiscard]] QByteArray calendarText(const ComponentPtr& calendar, icalcomponent* item);

// The items of `kind` in an iCalendar text: the root itself when it is one, else its children of that kind, in
// every calendar of the text.
// Empty, with `error` set, when the text holds no iCalendar data or a line longer than kMaxLineBytes.
template <typename Item, typename Read>
QList<Item> readComponents(QByteArrayView bytes, icalcomponent_kind kind, Read read, QString* error)
{
    if (!linesWithin(bytes)) {
        if (error)
            *error = QStringLiteral("a line of the file is longer than a calendar writes");
        return {};
    }
    const QByteArray text = bytes.toByteArray(); // libical wants the text ended by a zero byte
    const ComponentPtr root(icalparser_parse_string(text.constData()));
    if (!root) {
        if (error)
            *error = QStringLiteral("no iCalendar data in the file");
        return {};
    }
    QList<Item> items;
    if (icalcomponent_isa(root.get()) == kind) {
        items.append(read(root.get()));
        return items;
    }
    const auto readChildren = [&](icalcomponent* parent) {
        for (icalcomponent* c = icalcomponent_get_first_component(parent, kind); c;
             c = icalcomponent_get_next_component(parent, kind))
            items.append(read(c));
    };
    if (icalcomponent_isa(root.get()) != ICAL_XROOT_COMPONENT) {
        readChildren(root.get());
        return items;
    }
    // A file of several calendars one after the other (an export of several lists) comes as one root holding
    // them all.
    for (icalcomponent* calendar = icalcomponent_get_first_component(root.get(), ICAL_ANY_COMPONENT); calendar;
         calendar = icalcomponent_get_next_component(root.get(), ICAL_ANY_COMPONENT)) {
        if (icalcomponent_isa(calendar) == kind)
            items.append(read(calendar));
        else
            readChildren(calendar);
    }
    return items;
}

} // namespace platform::pim::ical
