/*
 * Sets process-wide variables and the default locale; call it before constructing the application
 * object, which reads QT_QPA_PLATFORM at that moment.
 */
#include "support/TestEnvironment.h"

#include <QByteArray>
#include <QLocale>
#include <QtGlobal>
#include <ctime>

namespace testsupport {

void pinEnvironment()
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    qputenv("TZ", QByteArrayLiteral("UTC"));
    tzset();
    qputenv("LANG", QByteArrayLiteral("C.UTF-8"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

} // namespace testsupport
