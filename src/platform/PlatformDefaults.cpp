#include "platform/PlatformDefaults.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform {

void selectWindowSystem()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}

} // namespace platform
