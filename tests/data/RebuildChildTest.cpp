// A rebuild in another process: one that is killed in the middle, and one that holds the file while this
// process writes its rebuilt copy back. The other process is this test program again, started to run one of
// the disabled tests below, which block on their standard input until the parent closes it or kills them.
#include "RebuildFixtures.h"
#include "data/CreateDatabase.h"
#include "data/basDatabase.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>
#include <functional>

namespace {

using data::RebuildResult;
using data::RebuildStep;
using rebuildtest::fileSpec;
using rebuildtest::newTables;
using rebuildtest::rows;

// Both sides use these names: Child puts the values into the new process's environment, and the
// disabled tests read them there.
constexpr char kChildPath[] = "ZELTO_TEST_CHILD_PATH";
constexpr char kChildStep[] = "ZELTO_TEST_CHILD_STEP";
constexpr int kWaitMs = 60'000; // only a safety net: every wait ends on the child's output or exit

// Tells the parent where the child is, then blocks until the parent closes the pipe or kills the child.
void pauseForParent(const char* marker)
{
    std::printf("%s\n", marker);
    // Output to a pipe is buffered. Without the flush the marker would stay in the child while it
    // blocks on its input, and the parent's waitFor would run into its timeout.
    std::fflush(stdout);
    // Whatever arrives is thrown away; only the end of input stops the loop, which Child::release
    // brings about by closing the write channel.
    while (std::fgetc(stdin) != EOF) {
    }
}

// Halts a rebuild just before one chosen step. The default status it returns lets the rebuild
// carry on once the parent closes the pipe.
class PauseAt final : public data::RebuildProbe
{
public:
    explicit PauseAt(RebuildStep step) : m_step(step) {}
    dao::Status beforeStep(RebuildStep step) override
    {
        if (step == m_step)
            pauseForParent("PAUSED");
        return {};
    }

private:
    RebuildStep m_step;
};

TEST(RebuildChild, DISABLED_RebuildsAndPauses)
{
    const QString path = qEnvironmentVariable(kChildPath);
    ASSERT_FALSE(path.isEmpty());
    // The step travels as text holding the enumerator's integer value, which Child wrote with
    // QString::number; the cast turns it back.
    PauseAt probe(RebuildStep(qEnvironmentVariableIntValue(kChildStep)));
    data::RebuildOptions options;
    options.probe = &probe;
    options.testMode = [] { return false; };
    EXPECT_EQ(data::CreateDatabase(fileSpec(newTables()), path, 290, options), RebuildResult::Rebuilt);
}

TEST(RebuildChild, DISABLED_HoldsTheFile)
{
    dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(qEnvironmentVariable(kChildPath), true);
    ASSERT_TRUE(db.ok());
    // The database stays open while this blocks, so the file is busy for the parent from the
    // marker until release().
    pauseForParent("HOLDING");
    EXPECT_TRUE(db->close().ok());
}

// This program again, running one of the tests above.
class Child
{
public:
    Child(const QString& test, const QString& path, int step = 0)
    {
        // Starting from the parent's environment also hands over TMPDIR, which RebuildTest::SetUp
        // has already redirected, so the child uses the same temporary folder as the test.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildPath), path);
        env.insert(QString::fromLatin1(kChildStep), QString::number(step));
        m_process.setProcessEnvironment(env);
        // Without the first flag gtest would skip the selected test because of its DISABLED_
        // prefix, and the child would exit without printing a marker.
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_also_run_disabled_tests"),
                         QStringLiteral("--gtest_filter=RebuildChild.DISABLED_") + test});
    }
    ~Child()
    {
        // A failed assertion can leave a test while the child is still blocked on its input;
        // killing it here keeps it from outliving the test with the database open.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(kWaitMs);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Gathers output until the marker and its newline have arrived. The whole text is searched
    // after each read, so gtest's own lines before the marker do no harm and a marker split over
    // two reads is still found. The timeout applies to each read, not to the total; false means
    // that the child ended or stayed silent.
    bool waitFor(const QByteArray& marker)
    {
        while (!m_output.contains(marker + '\n')) {
            if (!m_process.waitForReadyRead(kWaitMs))
                return false;
            m_output += m_process.readAllStandardOutput();
        }
        return true;
    }
    void kill()
    {
        m_process.kill();
        // Waiting for the exit matters: only then has the system closed the child's files, and the
        // parent can examine the database.
        m_process.waitForFinished(kWaitMs);
    }
    // Lets it go on to its end; true when its test passed.
    bool release()
    {
        m_process.closeWriteChannel();
        // gtest makes the program exit with 0 only if its tests passed, so failed expectations in
        // the child reach the parent through the exit code.
        return m_process.waitForFinished(kWaitMs) && m_process.exitStatus() == QProcess::NormalExit &&
               m_process.exitCode() == 0;
    }
    QByteArray output() const { return m_output; }

private:
    QProcess m_process;
    QByteArray m_output;
};

class RebuildChildTest : public rebuildtest::RebuildTest
{
protected:
    void SetUp() override
    {
        RebuildTest::SetUp();
        m_busyTimeout = dao::Engine::instance().busyTimeout();
        // A small timeout makes the parent give up quickly on a file that the child holds. The
        // engine instance is shared by the whole process, so TearDown puts the former value back.
        dao::Engine::instance().setBusyTimeout(50);
    }
    void TearDown() override
    {
        dao::Engine::instance().setBusyTimeout(m_busyTimeout);
        RebuildTest::TearDown();
    }

private:
    int m_busyTimeout = 0;
};

class KilledRebuildTest : public RebuildChildTest, public ::testing::WithParamInterface<RebuildStep>
{
};

// Whenever the rebuild dies, the file is the old one, whole, and the next rebuild goes through.
TEST_P(KilledRebuildTest, FileKeepsEveryRow)
{
    const QString path = dbPath();
    rebuildtest::writeOldFile(path);
    // Read before the child starts, these rows are the yardstick for the file after the kill.
    const QList<QVariantList> things = rows(path, QStringLiteral("Things"));
    const QList<QVariantList> keep = rows(path, QStringLiteral("Keep"));
    {
        Child child(QStringLiteral("RebuildsAndPauses"), path, int(GetParam()));
        // The marker proves that the child stands right before the chosen step, so the kill hits a
        // known point and not a random one.
        ASSERT_TRUE(child.waitFor("PAUSED")) << child.output().toStdString();
        child.kill();
    }
    const dao::Result<dao::RepairReport> check = dao::Engine::instance().repairDatabase(path);
    ASSERT_TRUE(check.ok());
    // Intact is stricter than a successful call: a file that first had to be mended would fail
    // here.
    EXPECT_EQ(check->outcome, dao::RepairReport::Outcome::Intact);
    EXPECT_EQ(rows(path, QStringLiteral("Things")), things);
    EXPECT_EQ(rows(path, QStringLiteral("Keep")), keep);
    EXPECT_EQ(data::GetDatabaseVersion(path).valueOr(-1), 280);
    // This relies on the enumerators standing in the order in which the rebuild takes its steps:
    // for a step after WriteBackup, the backup must already hold the old rows.
    if (GetParam() > RebuildStep::WriteBackup) {
        EXPECT_EQ(rows(data::backupPath(path), QStringLiteral("Things")), things);
    }

    data::RebuildOptions options;
    options.testMode = [] { return false; };
    EXPECT_EQ(data::CreateDatabase(fileSpec(newTables()), path, 290, options), RebuildResult::Rebuilt);
    // Only the number of rows is compared, since the new definition changes the types and sizes of
    // several fields in Things.
    EXPECT_EQ(rows(path, QStringLiteral("Things")).size(), things.size());
    EXPECT_EQ(data::GetDatabaseVersion(path).valueOr(-1), 290);
}

// Each value gives one run of the test, with the child killed just before that step.
INSTANTIATE_TEST_SUITE_P(Steps, KilledRebuildTest,
                         ::testing::Values(RebuildStep::Compact, RebuildStep::ApplyTables, RebuildStep::CommitPass,
                                           RebuildStep::CopyBack),
                         [](const auto& p) { return std::string(data::rebuildStepName(p.param)); });

// Answers the file-in-use box after running `onAsk`, and remembers what it was asked.
class HolderPrompter final : public dialogs::Prompter
{
public:
    HolderPrompter(dialogs::Answer answer, std::function<void()> onAsk) : m_answer(answer), m_onAsk(std::move(onAsk)) {}
    QStringList asked;

    dialogs::Answer message(const dialogs::MessageRequest& request) override
    {
        asked << request.text;
        // The callback runs before the answer is returned, so with Retry the holder has already
        // let go when the rebuild tries again.
        if (m_onAsk)
            m_onAsk();
        return m_answer;
    }
    dialogs::InputAnswer input(const dialogs::InputRequest&) override { return {QString(), true}; }
    QString openFile(const dialogs::FileRequest&) override { return {}; }
    QString saveFile(const dialogs::FileRequest&) override { return {}; }
    QString chooseFolder(const dialogs::FolderRequest&) override { return {}; }
    QColor chooseColour(const dialogs::ColourRequest&) override { return {}; }
    std::optional<QFont> chooseFont(const dialogs::FontRequest&) override { return std::nullopt; }

private:
    dialogs::Answer m_answer;
    std::function<void()> m_onAsk;
};

// Starts the holder when the rebuild reaches the copy back, so that exactly that step finds the file busy.
class HoldAtCopyBack final : public data::RebuildProbe
{
public:
    // Keeps a reference to the test's own pointer, so the test can release the holder that is
    // started here. That pointer must outlive the probe.
    HoldAtCopyBack(std::unique_ptr<Child>& holder, QString path) : m_holder(holder), m_path(std::move(path)) {}
    dao::Status beforeStep(RebuildStep step) override
    {
        // release() leaves the pointer set, so reaching this step again after a retry does not
        // start a second holder.
        if (step == RebuildStep::CopyBack && !m_holder) {
            m_holder = std::make_unique<Child>(QStringLiteral("HoldsTheFile"), m_path);
            // Without this wait the copy back could run before the child has opened the file, and
            // no box would appear.
            EXPECT_TRUE(m_holder->waitFor("HOLDING"));
        }
        return {};
    }

private:
    std::unique_ptr<Child>& m_holder;
    QString m_path;
};

TEST_F(RebuildChildTest, RetryWritesTheCopyOnceTheOtherProgramLetsGo)
{
    const QString path = dbPath();
    rebuildtest::writeOldFile(path);
    // Declared ahead of the probe and the prompter, which refer to it and are therefore destroyed
    // first.
    std::unique_ptr<Child> holder;
    HoldAtCopyBack probe(holder, path);
    HolderPrompter prompter(dialogs::Answer::Retry, [&] { EXPECT_TRUE(holder->release()); });
    dialogs::ScopedPrompter scope(prompter);
    data::RebuildOptions options;
    options.probe = &probe;
    options.testMode = [] { return false; };

    ASSERT_EQ(data::CreateDatabase(fileSpec(newTables()), path, 290, options), RebuildResult::Rebuilt);
    // Exactly one question: the first retry, made after the holder has closed the file, must
    // succeed.
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_TRUE(prompter.asked[0].endsWith(
        QStringLiteral("\r\n\r\nClick on retry to try again or cancel to abort the update and close the program.")));
    // The old value is " Alexander" with a leading space. The new field holds 5 characters, which
    // leaves " Alex", and the expected text is that without the space. Trimming before cutting
    // would give "Alexa" instead.
    EXPECT_EQ(rows(path, QStringLiteral("Things")).value(0).value(1), QVariant(QStringLiteral("Alex")));
    EXPECT_EQ(data::GetDatabaseVersion(path).valueOr(-1), 290);
    EXPECT_EQ(tempEntries(), QStringList());
}

TEST_F(RebuildChildTest, CancelLeavesTheFileToTheOtherProgramAndClosesTheProgram)
{
    const QString path = dbPath();
    rebuildtest::writeOldFile(path);
    const QList<QVariantList> things = rows(path, QStringLiteral("Things"));
    std::unique_ptr<Child> holder;
    HoldAtCopyBack probe(holder, path);
    HolderPrompter prompter(dialogs::Answer::Cancel, {});
    dialogs::ScopedPrompter scope(prompter);
    data::RebuildOptions options;
    options.probe = &probe;
    options.testMode = [] { return false; };

    ASSERT_EQ(data::CreateDatabase(fileSpec(newTables()), path, 290, options), RebuildResult::CloseProgram);
    EXPECT_EQ(prompter.asked.size(), 1);
    EXPECT_EQ(tempEntries(), QStringList());
    // The holder has to finish before the checks below can open the file. Its exit code also shows
    // that its own close succeeded.
    ASSERT_TRUE(holder->release());
    EXPECT_EQ(rows(path, QStringLiteral("Things")), things);
    EXPECT_EQ(data::GetDatabaseVersion(path).valueOr(-1), 280);
}

} // namespace
