#include "platform/ui/ProgramIcon.h"

#include <QFile>

namespace platform {

QIcon programIcon(const QString& program)
{
    QIcon builtIn;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString file = QStringLiteral(":/icons/%1x%1/apps/%2.png").arg(size).arg(program);
        if (QFile::exists(file))
            builtIn.addFile(file, QSize(size, size));
    }
    return QIcon::fromTheme(program, builtIn);
}

} // namespace platform
