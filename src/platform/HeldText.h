#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// The text a value holds, read where it lies (no copy, no reference count touched); null for a value of any other
// type. Walks over many stored values (a search, a bound parameter list) read texts this way.
[[nodiscard]] inline const QString* heldText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString ? static_cast<const QString*>(value.constData()) : nullptr;
}

} // namespace platform
