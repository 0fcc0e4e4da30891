/*
 * Runs the built note program as a child process on a temporary home and checks it from outside,
 * through its files and exit codes. A first copy is started and its lock file awaited, then a
 * second copy must end by itself, and last the first copy is terminated and must leave the note
 * saved as rich text.
 */
#include "support/TempHome.h"
#include "support/TestPaths.h"

#include <QDeadlineTimer>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

class NoteProcessTest : public testsupport::TempHomeTest
{
protected:
    void start(QProcess& note)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZELTO_HOME", home());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        note.setProcessEnvironment(env);
        note.start(testsupport::builtPath(QStringLiteral("../zeltonote")), {});
        ASSERT_TRUE(note.waitForStarted(30000));
    }
};

TEST_F(NoteProcessTest, TerminateSavesTheNoteAndASecondCopyEndsAtOnce)
{
    // Plain text is planted so that a save shows: the note writes rich text, so the file changes
    // form as soon as a copy saves it.
    writeHomeFile("Sticky.txt", "plain words");
    QFileSystemWatcher watcher({home()});
    QSignalSpy changed(&watcher, &QFileSystemWatcher::directoryChanged);
    QProcess note;
    start(note);
    // The lock file appears once the note can take a terminate.
    const QDeadlineTimer deadline(30000);
    // The file is looked for before each wait, so a lock made before the watcher reported costs at
    // most one second.
    while (!QFile::exists(homeFile("zeltonote.lock")) && !deadline.hasExpired())
        changed.wait(1000);
    ASSERT_TRUE(QFile::exists(homeFile("zeltonote.lock")));

    QProcess second;
    start(second);
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(readHomeFile("Sticky.txt"), "plain words"); // the second copy touched nothing

    ::kill(static_cast<pid_t>(note.processId()), SIGTERM);
    ASSERT_TRUE(note.waitForFinished(30000));
    EXPECT_EQ(note.exitStatus(), QProcess::NormalExit);
    const QByteArray saved = readHomeFile("Sticky.txt");
    EXPECT_TRUE(saved.startsWith("{\\rtf")) << saved.constData();
    EXPECT_TRUE(saved.contains("plain words"));
}

} // namespace
