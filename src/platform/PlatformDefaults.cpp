#include "platform/PlatformDefaults.h"

#include <QByteArray>
#include <QtGlobal>
#include <malloc.h>

namespace platform {

void selectWindowSystem()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}

void keepFreedMemoryForReuse()
{
    // Left to itself, the allocator gives back all but 128 KiB freed at the heap's top and maps every block from
    // 128 KiB afresh, until some large block happens to be freed.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
}

} // namespace platform
