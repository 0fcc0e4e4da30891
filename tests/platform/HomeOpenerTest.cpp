#include "platform/AppHomeFile.h"
#include "support/PlantedFiles.h"
#include "support/TempHome.h"
#include "support/TestPaths.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

class HomeOpenerTest : public testsupport::TempHomeTest
{
};

// Every way the code has of opening a file by its name, and of waiting for a lock.
const QRegularExpression kOpen(QStringLiteral(
    R"(QSaveFile\b|\.open\(QIODevice::|[^A-Za-z_]::open\(|::openat\(|\bfopen\(|std::[io]?fstream|flock\([^;]*LOCK_EX\)(?![^;]*LOCK_NB))"));

// The opener itself, and the writers built on it that make only new files of their own (O_EXCL, mkstemp).
const QStringList kOpenerFiles{"src/platform/AppHomeFile.cpp", "src/platform/PrivateFile.cpp",
                               "src/platform/ReplacementFile.cpp"};

struct Allowed
{
    const char* file;
    const char* text; // found in the open's statement
    const char* why;
};

// Opens that are not of a file a data folder or the user names.
const Allowed kAllowed[] = {
    {"src/startup/main.cpp", "/proc/self/status", "the kernel's own file"},
    {"src/platform/Shortcuts.cpp", "", "the desktop's launcher folders, not a data folder"},
    {"src/platform/IniFile.cpp", "out",
     "the settings file, whose link is followed only by its own rule (targetOf) under its lock"},
    {"src/platform/dao/Connection.cpp", "O_NONBLOCK", "a sync of the database SQLite has just written and closed"},
    {"src/platform/dao/Engine.cpp", "O_NONBLOCK", "a sync of a file the engine has just written"},
    {"src/platform/pim/PimStore.cpp", "O_NONBLOCK",
     "a sync of the store's folder or of a file it has just made, and an item read by the store's own rule: never "
     "waiting, a regular file only, a link only while it stays inside the store"},
    {"src/common/BlankRowNotes.cpp", "O_NOFOLLOW | O_NONBLOCK",
     "a note opened within the notes folder's own descriptor, never through a link nor waiting"},
    {"src/common/BlankRowNotes.cpp", "locked = ::flock(fd, LOCK_EX)",
     "the lock of a note file this copy has just made (O_EXCL), which no one else holds"},
};

bool allowed(const QString& file, const QString& statement)
{
    if (kOpenerFiles.contains(file) || statement.contains(QLatin1String("O_DIRECTORY")) ||
        statement.contains(QLatin1String("O_EXCL")) || statement.contains(QLatin1String("buffer.open")))
        return true;
    for (const Allowed& a : kAllowed) {
        if (file == QLatin1String(a.file) && statement.contains(QLatin1String(a.text)))
            return true;
    }
    return false;
}

TEST_F(HomeOpenerTest, EveryFileTheProgramsOpenGoesThroughTheOpener)
{
    const QString root = testsupport::sourcePath(QStringLiteral("src"));
    QStringList strays;
    int opens = 0;
    QDirIterator it(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString file = QStringLiteral("src/") + QDir(root).relativeFilePath(path);
        QFile source(path);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << path.toStdString();
        const QStringList lines = QString::fromUtf8(source.readAll()).split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString line = lines.at(i).section(QStringLiteral("//"), 0, 0);
            if (line.trimmed().startsWith(QLatin1String("#include")) || !kOpen.match(line).hasMatch())
                continue;
            ++opens;
            // The statement: this line and the two after it, and the function's lines before it for a helper.
            const QString statement =
                (i > 0 ? lines.at(i - 1) : QString()) + line + lines.value(i + 1) + lines.value(i + 2);
            if (!allowed(file, statement))
                strays << QStringLiteral("%1:%2: %3").arg(file).arg(i + 1).arg(line.trimmed());
        }
    }
    EXPECT_GT(opens, 10) << "the scan found the code";
    EXPECT_TRUE(strays.isEmpty()) << "opened without platform::openHomeFd / openAppHomeFile / writePrivateFile:\n"
                                  << strays.join(u'\n').toStdString();
}

TEST_F(HomeOpenerTest, NothingButARegularFileIsOpenedForAnyUseAndNothingWaits)
{
    const int modes[] = {O_RDONLY, O_WRONLY | O_CREAT | O_APPEND, O_RDWR | O_CREAT, O_WRONLY | O_TRUNC};
    for (const testsupport::Planted kind : testsupport::allPlanted()) {
        for (const int mode : modes) {
            const QString path = homeFile("NOTICES.DAT");
            testsupport::plant(path, kind, "planted");
            QString reason;
            const int fd = platform::openHomeFd(path, mode, &reason);
            EXPECT_EQ(fd, -1) << testsupport::plantedName(kind) << " mode " << mode;
            EXPECT_FALSE(reason.isEmpty()) << testsupport::plantedName(kind);
            if (fd >= 0)
                ::close(fd);
        }
    }
    // A regular file opens, blocking again for its reads and writes; a missing one is no refusal.
    const QString regular = writeHomeFile("file.txt", "x");
    const int fd = platform::openHomeFd(regular, O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    // Held by another open (as by another process): the try gives up at once, not when the holder lets go.
    const int other = platform::openHomeFd(regular, O_RDONLY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(platform::tryLockHomeFile(fd));
    ::close(other);
    EXPECT_TRUE(platform::tryLockHomeFile(fd));
    ::close(fd);
    QString reason = "unset";
    EXPECT_EQ(platform::openHomeFd(homeFile("none.txt"), O_RDONLY, &reason), -1);
    EXPECT_TRUE(reason.isEmpty());
}

} // namespace
