#include "platform/Launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <atomic>

namespace platform {

namespace {

DesktopLauncher& desktopLauncher()
{
    static DesktopLauncher instance;
    return instance;
}

std::atomic<Launcher*>& installed()
{
    static std::atomic<Launcher*> current{nullptr};
    return current;
}

bool isLinkScheme(const QString& scheme)
{
    static const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                     QStringLiteral("mailto"), QStringLiteral("file")};
    return schemes.contains(scheme, Qt::CaseInsensitive);
}

} // namespace

bool DesktopLauncher::start(const QString& program, const QStringList& arguments, const QString& workingDir)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments, workingDir);
}

bool DesktopLauncher::open(const QString& fileOrLink)
{
    const QUrl url = urlFor(fileOrLink);
    return url.isValid() && QDesktopServices::openUrl(url);
}

Launcher& launcher()
{
    Launcher* const current = installed().load();
    return current ? *current : desktopLauncher();
}

Launcher* setLauncher(Launcher* launcher)
{
    return installed().exchange(launcher);
}

QUrl urlFor(const QString& fileOrLink)
{
    if (fileOrLink.isEmpty())
        return {};
    const qsizetype colon = fileOrLink.indexOf(QLatin1Char(':'));
    if (colon > 0 && isLinkScheme(fileOrLink.left(colon)))
        return QUrl(fileOrLink, QUrl::TolerantMode);
    return QUrl::fromLocalFile(QFileInfo(fileOrLink).absoluteFilePath());
}

bool isProgramAvailable(const QString& program)
{
    if (program.isEmpty())
        return false;
    if (!program.contains(QLatin1Char('/')))
        return !QStandardPaths::findExecutable(program).isEmpty();
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable();
}

} // namespace platform
