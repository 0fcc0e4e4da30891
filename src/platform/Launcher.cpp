/*
 * Starts programs, hands files and links to the desktop's opener and words the opener's failures
 * for the user. launcher() yields the installed object or, when there is none, a desktop one built
 * on first use. open() resolves its text with urlFor and leaves the opener running under
 * watchOpener; a failure arrives later through the event loop, is worded by openFailureText and
 * goes to the installed reporter or a message box. True from open() therefore does not mean that
 * the file was shown. isPictureFile and isProgramAvailable are checks for the caller to make
 * first: open() and start() do not run them.
 */
#include "platform/Launcher.h"

#include "platform/AppHomeFile.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <atomic>

namespace platform {

namespace {

// What the content types of pictures are told by.
constexpr qint64 kContentTypeHeadBytes = 64 * 1024;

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

OpenFailureReporter& failureReporter()
{
    static OpenFailureReporter reporter;
    return reporter;
}

void reportOpenFailure(const QString& words)
{
    if (const OpenFailureReporter& reporter = failureReporter())
        reporter(words);
    else
        dialogs::message(words, dialogs::Buttons::OK | dialogs::Icon::Exclamation);
}

// QUrl keeps schemes in lower case, so a plain comparison is enough for them; a suffix keeps its
// case and is lowered first, so a local INDEX.HTM counts as well.
bool isWebPage(const QUrl& url)
{
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        return true;
    const QString suffix = QFileInfo(url.path()).suffix().toLower();
    return suffix == QLatin1String("html") || suffix == QLatin1String("htm");
}

// Runs the opener for one file or link and tells the user when it ends in failure. The opener may run as long
// as the program it started (a browser started in the foreground), so it is watched, never waited for.
void watchOpener(const QString& opener, const QUrl& url, const QString& fileOrLink)
{
    // Owned by the application object, as the call returns while the opener still runs; one of the
    // two handlers below deletes it earlier.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // A crash has no usable exit code and is reported as 4, which openFailureText words as a
    // failure of the program.
    QObject::connect(process, &QProcess::finished, process,
                     [process, fileOrLink](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (status == QProcess::NormalExit && exitCode == 0)
                             return;
                         reportOpenFailure(openFailureText(fileOrLink, status == QProcess::NormalExit ? exitCode : 4));
                     });
    // A process that failed to start never emits finished, so it is reported and deleted here. A
    // crash emits both signals and is left to the handler above; otherwise the user would be told
    // twice.
    QObject::connect(process, &QProcess::errorOccurred, process, [process, fileOrLink](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        reportOpenFailure(openFailureText(fileOrLink, -1));
    });
    // Started after both connections, so that no early failure is missed. A local file goes as a
    // plain path, blanks included; a link goes percent-encoded.
    process->start(opener, {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
}

} // namespace

bool DesktopLauncher::start(const QString& program, const QStringList& arguments, const QString& workingDir)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments, workingDir);
}

// Goes through the virtual start, so a launcher that overrides only start and open still starts
// the program its own way.
bool Launcher::startWatched(const QString& program, const QStringList& arguments,
                            std::function<void(int exitCode)> ended)
{
    (void)ended;
    return start(program, arguments);
}

bool DesktopLauncher::startWatched(const QString& program, const QStringList& arguments,
                                   std::function<void(int exitCode)> ended)
{
    // Without an application object the program is started detached and `ended` is dropped; an
    // empty name ends there in start's false.
    if (program.isEmpty() || !QCoreApplication::instance())
        return Launcher::startWatched(program, arguments, std::move(ended));
    auto* process = new QProcess(QCoreApplication::instance());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, ended = std::move(ended)](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (ended)
                             ended(status == QProcess::NormalExit ? exitCode : -1);
                     });
    process->start(program, arguments);
    // Waits only for the start, not for the end, so that a missing program can be answered with
    // false. `ended` is not called for a program that was not found.
    if (process->waitForStarted())
        return true;
    delete process;
    return false;
}

bool DesktopLauncher::open(const QString& fileOrLink)
{
    const QUrl url = urlFor(fileOrLink);
    if (!url.isValid())
        return false;
    // Looked up on each call; a bare name is searched on PATH. Without an opener or an application
    // object to own the process, the result of QDesktopServices is passed on and nothing is
    // watched.
    const QString opener = QStandardPaths::findExecutable(m_opener);
    if (opener.isEmpty() || !QCoreApplication::instance())
        return QDesktopServices::openUrl(url);
    watchOpener(opener, url, fileOrLink);
    return true;
}

QString openFailureText(const QString& fileOrLink, int openerExit)
{
    const QUrl url = urlFor(fileOrLink);
    const QString shown = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : fileOrLink;
    switch (openerExit) {
    case 2:
        return QStringLiteral("%1 could not be opened: it does not exist.").arg(shown);
    // No opener and no program for the file read the same to the user, so both codes share their
    // words, chosen by the kind of link: mail, web page, anything else.
    case -1:
    case 3:
        if (url.scheme() == QLatin1String("mailto"))
            return QStringLiteral("No mail program is set up on this computer to write a message.");
        if (isWebPage(url))
            return QStringLiteral("No web browser is set up on this computer to open %1.").arg(shown);
        return QStringLiteral("No program is set up on this computer to open %1.").arg(shown);
    default:
        return QStringLiteral("%1 could not be opened: the program for it reported a failure (code %2).")
            .arg(shown)
            .arg(openerExit);
    }
}

OpenFailureReporter setOpenFailureReporter(OpenFailureReporter reporter)
{
    return std::exchange(failureReporter(), std::move(reporter));
}

Launcher& launcher()
{
    Launcher* const current = installed().load();
    return current ? *current : desktopLauncher();
}

// The exchange is one atomic step, so the pointer returned is exactly the one replaced; it is null
// when the desktop launcher was in use.
Launcher* setLauncher(Launcher* launcher)
{
    return installed().exchange(launcher);
}

QUrl urlFor(const QString& fileOrLink)
{
    if (fileOrLink.isEmpty())
        return {};
    // Only a known scheme before the first colon makes a link: "notes: draft.txt" gives "notes",
    // which is not in the list, and stays a file path, as does a name that starts with a colon.
    const qsizetype colon = fileOrLink.indexOf(QLatin1Char(':'));
    if (colon > 0 && isLinkScheme(fileOrLink.left(colon)))
        return QUrl(fileOrLink, QUrl::TolerantMode);
    return QUrl::fromLocalFile(QFileInfo(fileOrLink).absoluteFilePath());
}

bool isPictureFile(const QString& path)
{
    // The opener follows a link, so the file it leads to is the one judged; its head is enough for the content.
    const QString target = QFileInfo(path).canonicalFilePath();
    // The canonical path is empty when the file is missing or a link leads nowhere.
    if (target.isEmpty())
        return false;
    // TooLarge is accepted because a picture longer than the 64 KiB limit is still judged by the
    // bytes that were read; any other failed read refuses the file.
    const HomeFileRead head = readAppHomeFile(target, kContentTypeHeadBytes);
    if (!head.ok() && head.state != HomeFileState::TooLarge)
        return false;
    const QMimeDatabase types;
    if (!types.mimeTypeForData(head.bytes).name().startsWith(QLatin1String("image/")))
        return false;
    // Both names must pass: a link "a.png" to "b.desktop" is refused for its target, and
    // "b.desktop" holding picture data for its own name. An unknown or missing extension gives the
    // default type and is let through, since the content has already been found to be a picture.
    for (const QString& name : {path, target}) {
        const QMimeType byName = types.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
        if (!byName.isDefault() && !byName.name().startsWith(QLatin1String("image/")))
            return false;
    }
    return true;
}

bool isProgramAvailable(const QString& program)
{
    if (program.isEmpty())
        return false;
    if (!program.contains(QLatin1Char('/')))
        return !QStandardPaths::findExecutable(program).isEmpty();
    // A name with a slash is not searched on PATH; a relative one counts from the current folder.
    // isFile is needed because folders carry the execute bit too.
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable();
}

} // namespace platform
