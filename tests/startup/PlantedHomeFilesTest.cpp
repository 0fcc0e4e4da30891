#include "platform/InstanceBeacon.h"
#include "support/PlantedFiles.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <csignal>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// What someone who can write the family's folder puts at a file's name: beyond a pipe and a link to /dev/zero, a
// huge file with nothing in it and a file of another user's that anyone may change.
enum class Kind { Fifo, LinkToZero, Huge, OthersFile };

const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Fifo:
        return "a FIFO";
    case Kind::LinkToZero:
        return "a link to /dev/zero";
    case Kind::Huge:
        return "a 2 GB sparse file";
    case Kind::OthersFile:
        break;
    }
    return "another user's 0666 file";
}

constexpr uid_t kOtherUser = 65534;

void plant(const QString& path, Kind kind)
{
    testsupport::removePlanted(path);
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Kind::Fifo:
        testsupport::plant(path, testsupport::Planted::Fifo);
        return;
    case Kind::LinkToZero:
        testsupport::plant(path, testsupport::Planted::LinkToZero);
        return;
    case Kind::Huge: {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(2) * 1024 * 1024 * 1024)) << name.constData();
        return;
    }
    case Kind::OthersFile: {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("zeltoplan kept at stop 1\n{\"file\":\"planted\"}\nThe change was made in every book.\n");
        file.close();
        ASSERT_EQ(::chown(name.constData(), kOtherUser, kOtherUser), 0) << name.constData();
        ASSERT_EQ(::chmod(name.constData(), 0666), 0);
        return;
    }
    }
}

// A file a traced session opened: its folder (home, family or addressbook) and its name there.
struct Opened
{
    QString folder;
    QString name;
};

// The list scripts/trace-home-opens made from a whole session's system calls.
QList<Opened> tracedOpens()
{
    QFile list(testsupport::sourcePath(QStringLiteral("tests/startup/data/home-opens.txt")));
    EXPECT_TRUE(list.open(QIODevice::ReadOnly)) << list.fileName().toStdString();
    QList<Opened> opened;
    for (const QByteArray& line : list.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (line.startsWith('#') || parts.size() != 2)
            continue;
        opened.append({QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1])});
    }
    return opened;
}

QString kindFolder(const QString& root, const QString& folder)
{
    return QDir(root).filePath(folder == u"family" ? QStringLiteral("family") : folder);
}

void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The running copy's own: its socket's private folder is made by the copy that starts.
        if (source.contains(QLatin1String("/.instances")))
            continue;
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
            continue;
        }
        // The shipped pictures and texts are only read: linked, not copied, which costs a tenth of the time.
        const QString suffix = it.fileInfo().suffix().toUpper();
        const bool readOnly = suffix == u"BMP" || suffix == u"JPG" || suffix == u"RTF" || suffix == u"WAV" ||
                              suffix == u"HTM" || suffix == u"PNG";
        if (!readOnly || ::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
            QFile::copy(source, target);
    }
}

// A family whose main file lies in the app home and the other twelve in the family's folder, with an address-book
// folder, as the traced session had them: made once, copied for each start.
class PlantedHomeFiles : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_template = std::make_unique<QTemporaryDir>();
        const QString root = s_template->path();
        const QString home = QDir(root).filePath("home");
        const QString family = QDir(root).filePath("family");
        const QString book = QDir(root).filePath("addressbook");
        for (const QString& folder : {home, family, book + "/Contacts", book + "/Tasks", book + "/Calendar"})
            QDir().mkpath(folder);
        // The address book as the traced session had it: a card, a task and an appointment of plain names.
        const std::pair<const char*, QByteArray> items[] = {
            {"/Contacts/family.vcf",
             "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:family-card\r\nFN:Ann Example\r\nN:Example;Ann;;;\r\nEND:VCARD\r\n"},
            {"/Tasks/chores.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:family-task\r\nSUMMARY:"
                                  "Chores\r\nEND:VTODO\r\nEND:VCALENDAR\r\n"},
            {"/Calendar/visit.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:family-event\r\nDTSTART:"
                                    "20260101T100000\r\nSUMMARY:Visit\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"},
        };
        for (const auto& [name, text] : items) {
            QFile item(book + QLatin1String(name));
            ASSERT_TRUE(item.open(QIODevice::WriteOnly));
            item.write(text);
        }
        QProcess first;
        first.setProcessEnvironment(environment(family, 2000));
        first.start(program(), {});
        ASSERT_TRUE(first.waitForFinished(180000)) << first.readAllStandardError().toStdString();
        QFile::remove(QDir(family).filePath("zeltoreminder.ini"));
        QFile settings(QDir(home).filePath("zeltoreminder.ini"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        QByteArray text = "[Settings]\r\nDataPath=" + QFile::encodeName(home) + "/ZELTO.MDB\r\n";
        const char* keys[][2] = {{"ContactsDBPath", "CONTACTS"}, {"GardenDBPath", "GARDEN"}, {"MovieDBPath", "MOVIES"},
                                 {"MusicDBPath", "MUSIC"},       {"BooksDBPath", "BOOKS"},   {"NotesDBPath", "NOTES"},
                                 {"HowToDBPath", "HOWTO"},       {"RecipeDBPath", "RECIPE"}, {"SportsDBPath", "SPORTS"},
                                 {"AccountsDBPath", "ACCOUNTS"}, {"DataPDBPath", "DATAP"},   {"DataJDBPath", "DATAJ"}};
        for (const auto& [key, file] : keys)
            text += QByteArray(key) + "=" + QFile::encodeName(family) + "/" + file + ".MDB\r\n";
        text += "PimStorePath=" + QFile::encodeName(book) + "\r\n";
        settings.write(text);
        settings.close();
        // A start that made the main file and the home's own files, as every later start finds them.
        QProcess second;
        second.setProcessEnvironment(environment(home, 2000));
        second.start(program(), {});
        ASSERT_TRUE(second.waitForFinished(180000)) << second.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite() { s_template.reset(); }

    static QString program() { return testsupport::builtPath(QStringLiteral("../zeltoplan")); }

    static QProcessEnvironment environment(const QString& home, int quitWhenShown)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZELTO_HOME", home);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ZELTO_QUIT_WHEN_SHOWN", QString::number(quitWhenShown));
        return env;
    }

    static inline std::unique_ptr<QTemporaryDir> s_template;
};

// How a start with a planted file went.
enum class Outcome {
    Shown,     // its window came and it closed
    Answering, // it waits on a question or a message, answering the window system's and a second start's calls
    Held,      // it answers nothing: held for good
};

// Whether the process sleeps in the wait for its window system's events, as a message box does.
bool waitsOnEvents(qint64 pid)
{
    QFile wchan(QStringLiteral("/proc/%1/wchan").arg(pid));
    if (!wchan.open(QIODevice::ReadOnly))
        return false;
    const QByteArray where = wchan.readAll();
    return where.contains("poll") || where.contains("epoll");
}

// One start over a copy of the family with `kind` planted at the opened file; ended by SIGTERM when it does not
// end by itself, which it must do within seconds.
struct Start
{
    Start(Opened opened, Kind planted) : at(std::move(opened)), kind(planted) {}

    Opened at;
    Kind kind;
    std::unique_ptr<QTemporaryDir> root = std::make_unique<QTemporaryDir>();
    QString home;
    QProcess process;
    QElapsedTimer clock;
    std::future<bool> call;
    std::optional<Outcome> outcome;
    qint64 endedAfterStopMs = -1;
};

TEST_F(PlantedHomeFiles, EveryFileASessionOpensReachesTheWindowOrSaysAndEndsOnALogout)
{
    const QList<Opened> opened = tracedOpens();
    ASSERT_GT(opened.size(), 40) << "the trace lists the session's files";
    QList<Kind> kinds{Kind::Fifo, Kind::LinkToZero, Kind::Huge};
    if (::geteuid() == 0)
        kinds << Kind::OthersFile; // only root can give a file to another user
    std::vector<std::unique_ptr<Start>> starts;
    for (const Opened& o : opened)
        for (const Kind kind : kinds)
            starts.push_back(std::make_unique<Start>(o, kind));

    const int atOnce = std::max(2, QThread::idealThreadCount() / 2);
    std::size_t next = 0;
    std::vector<Start*> running;
    const auto begin = [&](Start& s) {
        const QString root = s.root->path();
        copyFolder(s_template->path(), root);
        s.home = QDir(root).filePath("home");
        // The family's files are named by full paths in the settings: the copy's own are named instead.
        QFile settings(QDir(s.home).filePath("zeltoreminder.ini"));
        ASSERT_TRUE(settings.open(QIODevice::ReadWrite));
        QByteArray text = settings.readAll();
        text.replace(QFile::encodeName(s_template->path()), QFile::encodeName(root));
        settings.resize(0);
        settings.write(text);
        settings.close();
        plant(QDir(kindFolder(root, s.at.folder)).filePath(s.at.name), s.kind);
        s.process.setProcessEnvironment(environment(s.home, 1));
        s.process.start(program(), {});
        s.clock.start();
    };
    const auto finish = [&](Start& s) {
        // A start that neither ends nor answers: asked as a second start asks, with a bound on the wait.
        if (s.process.state() != QProcess::NotRunning) {
            QElapsedTimer stop;
            stop.start();
            ::kill(pid_t(s.process.processId()), SIGTERM);
            s.process.waitForFinished(20000);
            s.endedAfterStopMs = s.process.state() == QProcess::NotRunning ? stop.elapsed() : -1;
            if (s.process.state() != QProcess::NotRunning) {
                s.process.kill();
                s.process.waitForFinished();
            }
        }
        if (s.call.valid())
            s.call.wait();
        s.root.reset();
    };
    while (next < starts.size() || !running.empty()) {
        while (next < starts.size() && int(running.size()) < atOnce) {
            begin(*starts[next]);
            running.push_back(starts[next].get());
            ++next;
        }
        QThread::msleep(100);
        for (auto it = running.begin(); it != running.end();) {
            Start& s = **it;
            s.process.waitForFinished(0);
            if (s.process.state() == QProcess::NotRunning) {
                s.outcome = s.process.exitStatus() == QProcess::NormalExit && s.process.exitCode() == 0 ? Outcome::Shown
                                                                                                        : Outcome::Held;
            } else if (s.call.valid() && s.call.wait_for(0s) == std::future_status::ready &&
                       (s.call.get() || waitsOnEvents(s.process.processId()))) {
                // Its events answered, or (a message before it listens, as for a lock it cannot take) it waits on
                // them: not held in a file.
                s.outcome = Outcome::Answering;
            } else if (s.clock.elapsed() > 45000) {
                s.outcome = Outcome::Held;
            } else if (s.clock.elapsed() > 3000 && !s.call.valid()) {
                // Still up after a start takes: is it waiting on a question (its events answered), or held? Asked
                // again until the bound, as a start still under way answers only once it waits.
                s.call = std::async(std::launch::async, [home = s.home] {
                    return platform::InstanceBeacon::callRunning(
                        platform::beaconPath(QStringLiteral("zeltoplan"), home));
                });
            }
            if (s.outcome) {
                finish(s);
                it = running.erase(it);
            } else {
                ++it;
            }
        }
    }

    int shown = 0;
    int answering = 0;
    QStringList faults;
    for (const auto& s : starts) {
        const QString what =
            QStringLiteral("%1 at %2/%3").arg(QLatin1String(kindName(s->kind)), s->at.folder, s->at.name);
        if (s->outcome == Outcome::Shown)
            ++shown;
        else if (s->outcome == Outcome::Answering)
            ++answering;
        else
            faults << what + QStringLiteral(": held, answering nothing");
        if (s->outcome != Outcome::Shown && (s->endedAfterStopMs < 0 || s->endedAfterStopMs > 10000))
            faults << what + QStringLiteral(": a logout did not end it within 10 s");
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    std::printf("%zu starts over %lld opened files: %d reached the window, %d waited on a message\n", starts.size(),
                static_cast<long long>(opened.size()), shown, answering);
}

} // namespace
