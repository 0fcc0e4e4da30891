/*
 * Sets the wallpaper by running the desktop's own tool as a child process and waiting for it. The
 * session's XDG_CURRENT_DESKTOP picks a Desktop, which picks a list of commands; setWallpaper()
 * runs them one after another and folds their results into one answer. Xfce takes an extra round,
 * because its first command only lists properties from which the real commands are built. Callers
 * reach the setter through wallpaperSetter(), which reads one process-wide pointer that
 * setWallpaperSetter() exchanges.
 */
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

// Null means that nothing is installed, and wallpaperSetter() then falls back to desktopSetter().
// The pointer owns nothing, so an installed setter must live until it is replaced.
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

// How one command ended: its output, or why it failed.
struct CommandResult
{
    bool ok = false;
    QString output;
    QString failure;
};

// Runs one command to its end.
CommandResult run(const WallpaperCommand& command)
{
    QProcess process;
    // Standard error stays apart because the output may be parsed as a property list, while the
    // error text goes into the failure message.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(command.program, command.arguments);
    if (!process.waitForStarted(kCommandTimeoutMs))
        return {false, {}, QStringLiteral("%1 could not be started.").arg(command.program)};
    // Starting and finishing each have their own limit, so one command can take up to twice
    // kCommandTimeoutMs before it is killed. The wait after kill() lets the process end before the
    // QProcess is destroyed.
    if (!process.waitForFinished(kCommandTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {false, {}, QStringLiteral("%1 did not answer.").arg(command.program)};
    }
    // The exit code means something only after a normal exit, so a crash is tested first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString error = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        qWarning("wallpaper: %s failed: %s", qPrintable(command.program), qPrintable(error));
        return {false,
                {},
                error.isEmpty() ? QStringLiteral("%1 failed.").arg(command.program)
                                : QStringLiteral("%1 failed: %2").arg(command.program, error)};
    }
    return {true, QString::fromLocal8Bit(process.readAllStandardOutput()), {}};
}

} // namespace

Desktop desktopFrom(const QString& xdgCurrentDesktop)
{
    // The first known name wins and unknown ones are passed over: "ubuntu:GNOME" becomes "ubuntu",
    // "gnome" and gives Gnome. An empty variable gives Other.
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
    // The path is made absolute because another process resolves it, perhaps from a different
    // working directory.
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
    // The first word is the program and is not searched for "%f". With the path /p/x.png, "setbg
    // --fill" runs setbg with "--fill" and "/p/x.png", while "setbg --file=%f" passes the single
    // argument "--file=/p/x.png".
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
        // Keeps "/backdrop/screen0/monitor0/workspace0/last-image" and drops its neighbours such
        // as ".../image-style", which hold no path.
        if (!property.startsWith(u"/backdrop/") || !property.endsWith(u"/last-image"))
            continue;
        commands.push_back({kXfconf,
                            {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-p"), property,
                             QStringLiteral("-s"), absolute}});
    }
    return commands;
}

WallpaperAnswer DesktopWallpaperSetter::setWallpaper(const QString& imagePath, const QString& configuredCommand)
{
    const Desktop desktop = desktopFrom(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    std::vector<WallpaperCommand> commands = wallpaperCommands(desktop, imagePath, configuredCommand);
    // The query must be replaced before the loop below, which treats each successful command as a
    // picture shown.
    if (desktop == Desktop::Xfce && !commands.empty()) {
        const CommandResult properties = run(commands.front());
        if (!properties.ok)
            return {false, properties.failure};
        commands = xfceSetCommands(properties.output, imagePath);
        if (commands.empty())
            return {false, QStringLiteral("Xfce keeps no wallpaper for any screen yet (a new profile). Choose a "
                                          "wallpaper once in Xfce's Desktop settings; from then on it can be "
                                          "changed.")};
    }
    if (commands.empty())
        return {false, QStringLiteral("No way of setting this desktop's wallpaper is known.")};
    // One screen, or one of GNOME's two keys (older versions have no dark one), is enough for the picture to show.
    WallpaperAnswer answer;
    // A failure does not stop the loop, so the remaining screens still get the picture. The first
    // failure is kept as the reason, and dropped again if any command succeeded.
    for (const WallpaperCommand& command : commands) {
        const CommandResult result = run(command);
        answer.taken = answer.taken || result.ok;
        if (!result.ok && answer.why.isEmpty())
            answer.why = result.failure;
    }
    if (answer.taken)
        answer.why.clear();
    return answer;
}

// Runs nothing: the path is only a filler, since just the presence of a command counts. On Xfce
// this is true even where setWallpaper() later finds no property to set.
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

// Returns null when the desktop setter was in use, so handing the result back later restores the
// earlier state in either case.
WallpaperSetter* setWallpaperSetter(WallpaperSetter* setter)
{
    return installed().exchange(setter);
}

} // namespace platform
