/*
 * Drives platform::InstanceLock on real lock files, each case in a temporary folder, and checks
 * the outcomes Acquired, HeldByOther and CouldNotLock. The rival start is a second InstanceLock on
 * the same folder and file name, in this process or in a forked child. Block scopes matter,
 * because an InstanceLock gives its lock up when it is destroyed. The later tests take the file
 * away from a live holder and tell having a lock (isHeld) from having the file at the path
 * (holdsThePath). The holder gets the file back while events are processed, or through reclaim().
 */
#include "platform/InstanceLock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Outcome = platform::InstanceLockResult::Outcome;

TEST(InstanceLock, SecondHolderIsToldWhoHoldsItUntilTheFirstEnds)
{
    QTemporaryDir dir;
    {
        platform::InstanceLock first(dir.path(), "zeltoplan.lock");
        ASSERT_TRUE(first.tryAcquire());
        // Both holders live in one process, so the lock has to tell objects apart, not just
        // processes. A POSIX fcntl record lock, which belongs to the process, would let this
        // second one through.
        platform::InstanceLock second(dir.path(), "zeltoplan.lock");
        const platform::InstanceLockResult refused = second.acquire();
        EXPECT_EQ(refused.outcome, Outcome::HeldByOther);
        // The holder is the first object in this same process, so the reported id is our own.
        EXPECT_EQ(refused.pid, QCoreApplication::applicationPid());
        EXPECT_EQ(refused.host, QSysInfo::machineHostName());
        EXPECT_EQ(refused.path, dir.filePath("zeltoplan.lock"));
        EXPECT_FALSE(second.isHeld());
        const QString text = platform::instanceLockMessage(refused, "Zeltoplan");
        EXPECT_TRUE(text.startsWith("Zeltoplan is already running on the computer " + refused.host))
            << text.toStdString();
        EXPECT_TRUE(text.contains(refused.path));
    }
    // Both earlier locks ended with the block above, so a leftover file or an unreleased lock
    // would show here as a refusal.
    platform::InstanceLock third(dir.path(), "zeltoplan.lock");
    EXPECT_TRUE(third.tryAcquire());
}

// Lock files that no running copy holds: whatever they say, the next start takes them over.
TEST(InstanceLock, LeftLockFilesNeverBlockAStart)
{
    // The well-formed contents are three lines: process id, program name, host name. The third
    // case is the hardest, as it names this host and a process that is really alive, this one.
    // Judging by the content alone would refuse the start, so the lock itself has to decide.
    const struct
    {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"empty file (power cut right after a start)", ""},
        {"holder on another machine", "4242\nZeltoplan\nthe-old-laptop\n"},
        {"this machine, a process id of an earlier boot now in use",
         QByteArray::number(QCoreApplication::applicationPid()) + "\nZeltoplan\n" +
             QSysInfo::machineHostName().toUtf8() + "\n"},
        {"garbage", "\xff\xfe not a lock file at all"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QFile planted(dir.filePath("zeltoplan.lock"));
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.write(c.content);
        // Closing writes out QFile's buffer, so the lock meets the planted content and not an
        // empty file.
        planted.close();
        platform::InstanceLock lock(dir.path(), "zeltoplan.lock");
        EXPECT_EQ(lock.acquire().outcome, Outcome::Acquired);
    }
}

// The holder has to be a separate process here, because SIGKILL runs no destructors: only the
// system's own clean-up of the dead process can free the lock.
TEST(InstanceLock, KilledHolderLeavesTheLockFree)
{
    QTemporaryDir dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child holds the lock until it is killed and reports over the pipe whether it got it.
        // It must not return into the test runner, and _exit() would also skip the destructors,
        // among them that of its copy of `dir`, which would delete the parent's folder.
        platform::InstanceLock held(dir.path(), "zeltoplan.lock");
        const char ok = held.tryAcquire() ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char ok = 0;
    // Blocks until the child has tried the lock, so the checks below cannot run too early. With
    // the parent's write end closed, a child that dies before writing gives 0 here and not an
    // endless wait.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(ok, '1');

    platform::InstanceLock lock(dir.path(), "zeltoplan.lock");
    const platform::InstanceLockResult whileRunning = lock.acquire();
    EXPECT_EQ(whileRunning.outcome, Outcome::HeldByOther);
    EXPECT_EQ(whileRunning.pid, child);
    ::kill(child, SIGKILL);
    // Once waitpid() returns, the child has ended and its files are closed, so the next attempt
    // does not race the release. That attempt uses the same object that was refused before.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_EQ(lock.acquire().outcome, Outcome::Acquired);
}

TEST(InstanceLock, LockThatCannotBeMadeSaysWhyAndWhere)
{
    QTemporaryDir dir;
    // A missing folder, and a link planted where the lock file goes.
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), dir.filePath("zeltoplan.lock")));
    // The first folder does not exist. The second does, but the lock's name in it is a link to
    // "elsewhere", which does not exist either.
    for (const QString& folder : {dir.filePath("missing"), dir.path()}) {
        platform::InstanceLock lock(folder, "zeltoplan.lock");
        const platform::InstanceLockResult result = lock.acquire();
        EXPECT_EQ(result.outcome, Outcome::CouldNotLock);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_EQ(result.path, QDir(folder).filePath("zeltoplan.lock"));
        const QString text = platform::instanceLockMessage(result, "Zeltoplan");
        EXPECT_TRUE(text.contains(result.path) && text.contains(result.error)) << text.toStdString();
    }
    // Creating the lock file through the link would have made its target, so the missing target
    // shows that the link was not followed.
    EXPECT_FALSE(QFile::exists(dir.filePath("elsewhere")));
}

// Processes events until `done` holds or ten seconds have passed. The condition is asked once more
// at the end, so a change made by the last round of events still counts.
bool waitUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

// A clean-up tool or a user removes the lock file of a running copy: the copy takes it again before a second start
// can, so the second one is still told who runs.
TEST(InstanceLock, ALockFileRemovedOrReplacedWhileHeldIsTakenBackAtOnce)
{
    const struct
    {
        const char* name;
        // Does the damage in the given folder and returns whether it worked, so that a failed
        // set-up is not mistaken for a lock that kept its file.
        std::function<bool(const QDir&)> damage;
    } cases[] = {
        {"removed", [](const QDir& d) { return QFile::remove(d.filePath("zeltoplan.lock")); }},
        {"moved away", [](const QDir& d) { return QFile::rename(d.filePath("zeltoplan.lock"), d.filePath("old")); }},
        {"replaced by another file",
         [](const QDir& d) {
             // QFile::rename() refuses to overwrite an existing file, so only the last step, onto
             // the lock's name, uses the system's rename(), which replaces it in one step. The
             // path then exists all the time but leads to a different file.
             QFile other(d.filePath("other"));
             return other.open(QIODevice::WriteOnly) && other.write("1\n") == 2 && other.rename(d.filePath("x")) &&
                    ::rename(QFile::encodeName(d.filePath("x")).constData(),
                             QFile::encodeName(d.filePath("zeltoplan.lock")).constData()) == 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        platform::InstanceLock running(dir.path(), "zeltoplan.lock");
        ASSERT_TRUE(running.tryAcquire());
        ASSERT_TRUE(c.damage(QDir(dir.path())));
        // No events have been processed since the damage, so the loss is still visible. The test
        // never calls reclaim(); it only processes events until the path is held again.
        EXPECT_FALSE(running.holdsThePath());
        ASSERT_TRUE(waitUntil([&] { return running.holdsThePath(); }));
        platform::InstanceLock second(dir.path(), "zeltoplan.lock");
        const platform::InstanceLockResult refused = second.acquire();
        EXPECT_EQ(refused.outcome, Outcome::HeldByOther);
        EXPECT_EQ(refused.pid, QCoreApplication::applicationPid());
    }
}

// Another start that took the new file first keeps it until it ends (it then finds the running copy at its
// socket); the running copy keeps its own lock meanwhile and takes the file once it is free.
TEST(InstanceLock, ACopyThatLostItsFileKeepsItsLockAndTakesTheFileWhenFree)
{
    QTemporaryDir dir;
    platform::InstanceLock running(dir.path(), "zeltoplan.lock");
    ASSERT_TRUE(running.tryAcquire());
    ASSERT_TRUE(QFile::remove(dir.filePath("zeltoplan.lock")));
    {
        platform::InstanceLock second(dir.path(), "zeltoplan.lock");
        // The test processes no events between the removal and this call, which lets the second
        // copy get to the free name first.
        ASSERT_TRUE(second.tryAcquire());
        EXPECT_FALSE(running.reclaim());
        EXPECT_TRUE(running.isHeld());
        EXPECT_FALSE(running.holdsThePath());
    }
    // The second lock ended with its block, so the path is free again and the same call that just
    // failed now succeeds.
    EXPECT_TRUE(running.reclaim());
    EXPECT_TRUE(running.holdsThePath());
    platform::InstanceLock third(dir.path(), "zeltoplan.lock");
    // A third start is refused, which shows that the running copy's lock is now on the file at the
    // path and not just on the removed one.
    EXPECT_EQ(third.acquire().outcome, Outcome::HeldByOther);
}

} // namespace
