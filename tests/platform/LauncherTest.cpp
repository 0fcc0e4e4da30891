#include "platform/Launcher.h"

#include "support/FakeOpener.h"
#include "support/LaunchRecorder.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads what a started program writes into a FIFO until it closes it. The limit only stops a broken
// test from hanging; a working one returns as soon as the writer is done.
QByteArray readFifo(const QString& path)
{
    // Opening a FIFO to read normally blocks until a writer appears; O_NONBLOCK avoids that, so a
    // program that never starts ends in the poll() limit below. The writer in turn blocks in its
    // own open until this end exists, so the program may be started first.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return {};
    }
    QByteArray out;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // Waiting comes before reading because a read with no writer connected yet returns 0,
        // which would look like the end of the output.
        if (::poll(&p, 1, 60000) <= 0) {
            ADD_FAILURE() << "the started program wrote nothing";
            break;
        }
        char buf[4096];
        // A result of 0 means that the writer has closed its end. EAGAIN only means that nothing
        // is there at the moment, so the loop waits again.
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0)
            out.append(buf, n);
        else if (n == 0 || (n < 0 && errno != EAGAIN))
            break;
    }
    ::close(fd);
    return out;
}

// Creates a FIFO that the next started program writes into; returns its path.
QString makeFifo(const QTemporaryDir& dir)
{
    // The name is fixed, so a folder can hold one such FIFO; a second call with the same folder
    // would fail in mkfifo().
    const QString path = dir.filePath(QStringLiteral("out.fifo"));
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
}

TEST(DesktopLauncher, ArgumentsReachTheProgramUnchangedInTheWorkingFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The blank, semicolon and quotes in the folder's name would break a start that passed it
    // through a shell command line.
    const QString work = dir.filePath(QStringLiteral("work folder; 'x'"));
    ASSERT_TRUE(QDir().mkpath(work));
    const QString fifo = makeFifo(dir);

    // The shell here only reports what it was given: "$@" is never parsed again.
    const QStringList args{QStringLiteral("C:/My Files/letter one.txt"),
                           QStringLiteral("\"quoted\""),
                           QStringLiteral("it's"),
                           QStringLiteral("a;b && rm -rf x"),
                           QStringLiteral("$HOME `id` *"),
                           QString(),
                           QStringLiteral("line\nbreak")};
    // After -c and the script, sh takes the next argument as $0, here the FIFO, and the rest as
    // "$@". printf repeats its format for each value and ends each with a zero byte. No argument
    // can contain that byte, so empty arguments and line breaks stay distinguishable.
    QStringList command{QStringLiteral("-c"), QStringLiteral("printf '%s\\0' \"$(pwd -P)\" \"$@\" > \"$0\""), fifo};
    command << args;

    platform::DesktopLauncher launcher;
    ASSERT_TRUE(launcher.start(QStringLiteral("sh"), command, work));
    const QByteArray out = readFifo(fifo);

    QStringList got;
    // The folder and seven arguments give eight terminated fields. Splitting yields nine parts,
    // the last one empty, and eight remain once it is dropped.
    for (const QByteArray& part : out.split('\0'))
        got << QString::fromUtf8(part);
    ASSERT_FALSE(got.isEmpty());
    got.removeLast(); // after the last terminator
    ASSERT_EQ(got.size(), args.size() + 1) << out.toStdString();
    // pwd -P prints the path with links resolved, so the expected path is made canonical too; the
    // temporary folder may lie behind a link.
    EXPECT_EQ(got.takeFirst(), QDir(work).canonicalPath());
    EXPECT_EQ(got, args);
}

// Covers an empty name, an absolute path that does not exist and a bare name that the search on
// PATH cannot find. Each has to be reported by the return value of start() itself.
TEST(DesktopLauncher, ReportsAProgramThatCannotStart)
{
    platform::DesktopLauncher launcher;
    EXPECT_FALSE(launcher.start(QString(), {}));
    EXPECT_FALSE(launcher.start(QStringLiteral("/nonexistent/zelto-no-such-program"), {}));
    EXPECT_FALSE(launcher.start(QStringLiteral("zelto-no-such-program-on-path"), {}));
}

TEST(DesktopLauncher, AWatchedProgramTellsHowItEnded)
{
    platform::DesktopLauncher launcher;
    for (const int code : {0, 3}) {
        // Stays empty until the callback runs, so an exit code of 0 cannot be confused with a
        // callback that never came.
        std::optional<int> ended;
        QEventLoop loop;
        // The callback has to arrive while the loop below is running: a quit() before exec() has
        // no effect, and the loop would then wait for the timer.
        ASSERT_TRUE(launcher.startWatched(
            QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exit %1").arg(code)}, [&](int exitCode) {
                ended = exitCode;
                loop.quit();
            }));
        // The loop is the timer's context object, so when it goes at the end of the round the
        // pending timer is dropped with it and cannot reach a dead loop.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit); // only a broken test waits this long
        loop.exec();
        EXPECT_EQ(ended, code);
    }
    // The failure is told by the return value alone; the callback is for programs that did start.
    EXPECT_FALSE(launcher.startWatched(QStringLiteral("zelto-no-such-program-on-path"), {},
                                       [](int) { ADD_FAILURE() << "a program that never started cannot end"; }));
}

TEST(Launcher, ProgramAvailability)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath(QStringLiteral("tool"));
    const QString plain = dir.filePath(QStringLiteral("notes.txt"));
    // Both files get the same script text, so the permission set below is the only thing that
    // tells the tool from the plain file.
    for (const QString& path : {script, plain}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
    }
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // A folder usually carries execute permission as well, so that bit alone is not enough to call
    // a path a program. A bare name such as "sh" is looked up on PATH, while a path is checked
    // where it points.
    const struct
    {
        QString program;
        bool available;
    } cases[] = {
        {script, true},
        {plain, false},      // present but not executable
        {dir.path(), false}, // a folder
        {dir.filePath(QStringLiteral("missing")), false},
        {QStringLiteral("sh"), true}, // found on PATH
        {QStringLiteral("zelto-no-such-program"), false},
        {QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::isProgramAvailable(c.program), c.available) << c.program.toStdString();
}

TEST(Launcher, LinksAsGivenEverythingElseAsALocalFile)
{
    // Relative names are expected to resolve against the current folder, so the expected URLs are
    // built from it.
    const QString cwd = QDir::currentPath();
    // The awkward inputs are names that URL parsing would misread. In "/tmp/a b#c?.html" the # and
    // ? belong to the file name and must not start a fragment or a query, and "notes:today.txt" is
    // a file although "notes" looks like a scheme. An address in capitals is still a link, and
    // QUrl lowers its scheme.
    const struct
    {
        QString given;
        QUrl url;
    } cases[] = {
        {QStringLiteral("https://example.org/a?b=c"), QUrl(QStringLiteral("https://example.org/a?b=c"))},
        {QStringLiteral("HTTP://example.org/"), QUrl(QStringLiteral("http://example.org/"))},
        {QStringLiteral("/home/ann/CALENDARLIST.HTML"),
         QUrl::fromLocalFile(QStringLiteral("/home/ann/CALENDARLIST.HTML"))},
        {QStringLiteral("/tmp/a b#c?.html"), QUrl::fromLocalFile(QStringLiteral("/tmp/a b#c?.html"))},
        {QStringLiteral("PROFILE.HTML"), QUrl::fromLocalFile(cwd + QStringLiteral("/PROFILE.HTML"))},
        {QStringLiteral("notes:today.txt"), QUrl::fromLocalFile(cwd + QStringLiteral("/notes:today.txt"))},
        {QString(), QUrl()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::urlFor(c.given), c.url) << c.given.toStdString();

    // A mail link keeps its blanks and line breaks; they travel percent-encoded.
    const QUrl mail = platform::urlFor(QStringLiteral("mailto:ann@example.org?subject=Hello there&body=one\r\ntwo"));
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(mail.path(), QStringLiteral("ann@example.org"));
    // FullyDecoded turns the percent codes back into characters, so the comparison shows that the
    // blank and the CR LF pair survived the encoding.
    EXPECT_EQ(mail.query(QUrl::FullyDecoded), QStringLiteral("subject=Hello there&body=one\r\ntwo"));
}

// Receives the URLs that QDesktopServices would otherwise pass to the desktop. The handler is
// called by the slot's name, which needs the meta-object; that is why the class has Q_OBJECT and
// the generated moc file is included at the end.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Kept in order of arrival, so the test can compare the whole sequence.
    QList<QUrl> urls;
public Q_SLOTS:
    void openUrl(const QUrl& url) { urls << url; }
};

TEST(DesktopLauncher, OpensFilesAndLinksThroughTheDesktop)
{
    UrlCatcher catcher;
    const QStringList schemes{QStringLiteral("file"), QStringLiteral("mailto"), QStringLiteral("https")};
    for (const QString& scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &catcher, "openUrl");

    // Without the desktop's opener, QDesktopServices is asked.
    platform::DesktopLauncher launcher(QStringLiteral("no-such-opener-here"));
    EXPECT_TRUE(launcher.open(QStringLiteral("/tmp/GARDEN.HTML")));
    EXPECT_TRUE(launcher.open(QStringLiteral("mailto:ann@example.org")));
    EXPECT_TRUE(launcher.open(QStringLiteral("https://example.org/")));
    // An empty target is refused before any handler is called: the expected list below has only
    // the three URLs opened above.
    EXPECT_FALSE(launcher.open(QString()));

    // Handlers are registered for the whole process and point to the local catcher, so they have
    // to be removed before it is destroyed.
    for (const QString& scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
    const QList<QUrl> expected{QUrl::fromLocalFile(QStringLiteral("/tmp/GARDEN.HTML")),
                               QUrl(QStringLiteral("mailto:ann@example.org")),
                               QUrl(QStringLiteral("https://example.org/"))};
    EXPECT_EQ(catcher.urls, expected);
}

// What the launcher tells the user for one open through an opener ending with `exitCode`.
QStringList reportsOfOpen(int exitCode, const QString& target, QString* seen = nullptr)
{
    // The opener has to exist before open() is called and stay until its reports are read. It ends
    // with the given code, and `seen`, when passed, receives the target as the opener got it.
    testsupport::FakeOpener opener(exitCode);
    EXPECT_TRUE(platform::launcher().open(target));
    const QStringList reports = opener.reports();
    if (seen)
        *seen = opener.seen();
    return reports;
}

TEST(DesktopLauncher, AnOpenerThatFailsIsReportedInWords)
{
    QString seen;
    EXPECT_EQ(reportsOfOpen(0, QStringLiteral("/tmp/Ann Müller.html"), &seen), QStringList());
    EXPECT_EQ(seen, QStringLiteral("/tmp/Ann Müller.html")) << "a file goes as its path";
    // The same code 3 is worded by target: a web browser for .HTML, even in capitals, a program
    // for .jpg, and a mail program for the mailto link at the end.
    EXPECT_EQ(reportsOfOpen(3, QStringLiteral("/tmp/Invoice.HTML")),
              QStringList{QStringLiteral("No web browser is set up on this computer to open /tmp/Invoice.HTML.")});
    EXPECT_EQ(reportsOfOpen(3, QStringLiteral("/tmp/photo.jpg")),
              QStringList{QStringLiteral("No program is set up on this computer to open /tmp/photo.jpg.")});
    EXPECT_EQ(reportsOfOpen(2, QStringLiteral("/tmp/gone.txt")),
              QStringList{QStringLiteral("/tmp/gone.txt could not be opened: it does not exist.")});
    // The user reads the address as it was given, with its blank, while the opener receives it
    // percent-encoded, as the check of `seen` shows.
    EXPECT_EQ(reportsOfOpen(4, QStringLiteral("https://example.org/a b"), &seen),
              QStringList{QStringLiteral("https://example.org/a b could not be opened: the program for it reported a "
                                         "failure (code 4).")});
    EXPECT_EQ(seen, QStringLiteral("https://example.org/a%20b"));
    EXPECT_EQ(platform::openFailureText(QStringLiteral("mailto:ann@example.org"), 3),
              QStringLiteral("No mail program is set up on this computer to write a message."));
}

TEST(LaunchRecorder, StandsInForTheDesktopWhileInScope)
{
    // The address is remembered to show at the end that the very same launcher is back, not just
    // an equal one.
    platform::Launcher* const before = &platform::launcher();
    {
        testsupport::LaunchRecorder recorder;
        EXPECT_TRUE(
            platform::launcher().start(QStringLiteral("soffice"), {QStringLiteral("a b.odt")}, QStringLiteral("/w")));
        // From here on launches are answered with a failure, yet the open is still recorded, as
        // opened() shows below.
        recorder.setSucceeds(false);
        EXPECT_FALSE(platform::launcher().open(QStringLiteral("https://example.org/")));
        // Stops the test here if nothing was recorded, since the next lines read element 0.
        ASSERT_EQ(recorder.started().size(), 1u);
        EXPECT_EQ(recorder.started()[0].program, QStringLiteral("soffice"));
        EXPECT_EQ(recorder.started()[0].arguments, QStringList{QStringLiteral("a b.odt")});
        EXPECT_EQ(recorder.started()[0].workingDir, QStringLiteral("/w"));
        EXPECT_EQ(recorder.opened(), QStringList{QStringLiteral("https://example.org/")});
    }
    EXPECT_EQ(&platform::launcher(), before);
}

TEST(PictureFile, OnlyAPictureByContentThatNoNameMakesAnythingElse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A small image encoded in memory gives genuine PNG bytes, which the cases below store under
    // various names.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray png;
    {
        QBuffer buffer(&png);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(image.save(&buffer, "PNG"));
    }
    // A real executable of the system supplies content that is certainly a program.
    QFile program(QStringLiteral("/bin/true"));
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    const QByteArray executable = program.readAll();
    const QByteArray entry = "[Desktop Entry]\nType=Application\nName=Holiday\nExec=sh -c 'touch /tmp/owned'\n";
    // Returns the full path, so a case can create its file right where it is listed. The local
    // QFile closes on return, which puts the bytes on disk before anything reads them.
    const auto write = [&dir](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const auto link = [&dir](const char* name, const QString& target) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
        return path;
    };
    const QString picture = write("holiday.png", png);
    const QString fifo = dir.filePath("waits.png");
    // Nobody ever writes to this FIFO, so a check that opened it to read in the ordinary way would
    // block forever; its type has to be noticed first.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case
    {
        const char* what;
        QString path;
        bool picture;
    };
    // Building the table creates the files and links, so they all exist before the first check.
    // Content and name both have to agree: PNG bytes pass under .jpg or with no ending, but not as
    // .desktop. For a link the target's name counts too, so x.png leading to photo.sh is refused
    // although the bytes are a picture.
    const Case cases[] = {
        {"a picture", picture, true},
        {"a picture named in capitals", write("HOLIDAY.PNG", png), true},
        {"a picture without an ending", write("holiday", png), true},
        {"a picture under another picture's ending", write("holiday.jpg", png), true},
        {"a link to a picture", link("link.png", picture), true},
        {"a desktop entry called a picture", write("trip.jpg", entry), false},
        {"a desktop entry", write("holiday.desktop", entry), false},
        {"a picture's content named as a desktop entry", write("photo.desktop", png), false},
        {"a link named a picture to a picture named as a program", link("x.png", write("photo.sh", png)), false},
        {"a program called a picture", write("photo.jpg", executable), false},
        {"a script called a picture", write("photo.gif", "#!/bin/sh\ntouch /tmp/owned\n"), false},
        {"text", write("notes.png", "just words"), false},
        {"an empty file", write("empty.png", {}), false},
        {"a FIFO called a picture", fifo, false},
        {"a folder called a picture", dir.filePath("folder.png"), false},
        {"no file", dir.filePath("missing.png"), false},
    };
    // The table only holds this folder's path, so the folder itself has to be made before the
    // loop; otherwise its case would just repeat the one for a missing file.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder.png")));
    for (const Case& c : cases)
        EXPECT_EQ(platform::isPictureFile(c.path), c.picture) << c.what;
}

} // namespace

#include "LauncherTest.moc"
