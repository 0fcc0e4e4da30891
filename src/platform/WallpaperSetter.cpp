#include "platform/WallpaperSetter.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <atomic>
#include <optional>

namespace platform {

namespace {

// A desktop tool that does not answer in this time is taken as failed, so the start-up never hangs on it.
constexpr int kCommandTimeoutMs = 10000;

const QString kXfconf = QStringLiteral("xfconf-query");

std::atomic<WallpaperSetter*>& installed()
{
    static std::atomic<WallpaperSetter*> current{nullptr};
    return current;
}

DesktopWallpaperSetter& desktopSetter()
{
    static DesktopWallpaperSetter instance;
    return instance;
}

// Runs one command to its end; its output, or no value when it could not run or failed.
std::optional<QString> run(const WallpaperCommand& command)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(command.program, command.arguments);
    if (!process.waitForStarted(kCommandTimeoutMs))
        return std::nullopt;
    if (!process.waitForFinished(kCommandTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("wallpaper: %s failed: %s", qPrintable(command.program),
                 qPrintable(QString::fromLocal8Bit(process.readAllStandardError()).trimmed()));
        return std::nullopt;
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace

Desktop desktopFrom(const QString& xdgCurrentDesktop)
{
    const QStringList names = xdgCurrentDesktop.toLower().split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& name : names) {
        if (name == u"gnome" || name == u"unity" || name == u"budgie" || name == u"budgie-desktop")
            return Desktop::Gnome;
        if (name == u"kde")
            return Desktop::Kde;
        if (name == u"xfce")
            return Desktop::Xfce;
    }
    return Desktop::Other;
}

std::vector<WallpaperCommand> wallpaperCommands(Desktop desktop, const QString& imagePath,
                                                const QString& configuredCommand)
{
    const QString absolute = QFileInfo(imagePath).absoluteFilePath();
    switch (desktop) {
    case Desktop::Gnome: {
        const QString uri = QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded);
        const QString schema = QStringLiteral("org.gnome.desktop.background");
        return {
            {QStringLiteral("gsettings"), {QStringLiteral("set"), schema, QStringLiteral("picture-uri"), uri}},
            {QStringLiteral("gsettings"), {QStringLiteral("set"), schema, QStringLiteral("picture-uri-dark"), uri}}};
    }
    case Desktop::Kde:
        return {{QStringLiteral("plasma-apply-wallpaperimage"), {absolute}}};
    case Desktop::Xfce:
        return {{kXfconf, {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-l")}}};
    case Desktop::Other:
        break;
    }
    QStringList words = QProcess::splitCommand(configuredCommand);
    if (words.isEmpty())
        return {};
    const QString program = words.takeFirst();
    bool placed = false;
    for (QString& word : words) {
        if (word.contains(u"%f")) {
            word.replace(QStringLiteral("%f"), absolute);
            placed = true;
        }
    }
    if (!placed)
        words.append(absolute);
    return {{program, words}};
}

std::vector<WallpaperCommand> xfceSetCommands(const QString& propertyList, const QString& imagePath)
{
    const QString absolute = QFileInfo(imagePath).absoluteFilePath();
    std::vector<WallpaperCommand> commands;
    for (const QString& line : propertyList.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString property = line.trimmed();
        if (!property.startsWith(u"/backdrop/") || !property.endsWith(u"/last-image"))
            continue;
        commands.push_back({kXfconf,
                            {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-p"), property,
                             QStringLiteral("-s"), absolute}});
    }
    return commands;
}

bool DesktopWallpaperSetter::setWallpaper(const QString& imagePath, const QString& configuredCommand)
{
    const Desktop desktop = desktopFrom(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    std::vector<WallpaperCommand> commands = wallpaperCommands(desktop, imagePath, configuredCommand);
    if (desktop == Desktop::Xfce && !commands.empty()) {
        const std::optional<QString> properties = run(commands.front());
        if (!properties)
            return false;
        commands = xfceSetCommands(*properties, imagePath);
    }
    if (commands.empty())
        return false;
    bool ok = true;
    for (const WallpaperCommand& command : commands)
        ok = run(command).has_value() && ok;
    return ok;
}

bool DesktopWallpaperSetter::canSetWallpaper(const QString& configuredCommand) const
{
    const Desktop desktop = desktopFrom(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    return !wallpaperCommands(desktop, QStringLiteral("/wallpaper.bmp"), configuredCommand).empty();
}

WallpaperSetter& wallpaperSetter()
{
    WallpaperSetter* const current = installed().load();
    return current ? *current : desktopSetter();
}

WallpaperSetter* setWallpaperSetter(WallpaperSetter* setter)
{
    return installed().exchange(setter);
}

} // namespace platform
