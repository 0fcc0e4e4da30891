#pragma once

#include <QStringList>

namespace common {

// The event subjects every home has, whether or not an event of theirs is stored yet.
[[nodiscard]] inline QStringList fixedEventSubjects()
{
    return {QStringLiteral("ANNIVERSARY"), QStringLiteral("BIRTHDAY"), QStringLiteral("FOOTBALL"),
            QStringLiteral("ON THIS DAY"), QStringLiteral("WEDDING")};
}

} // namespace common
