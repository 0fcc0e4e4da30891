#include "platform/InstanceLock.h"
#include "support/TempHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

QStringList listing(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        entries << it.filePath() + QString::number(it.fileInfo().lastModified().toMSecsSinceEpoch());
    }
    entries.sort();
    return entries;
}

class SecondInstance : public testsupport::TempHomeTest
{
};

TEST_F(SecondInstance, EndsAtOnceWithCodeZeroAndTouchesNothing)
{
    platform::InstanceLock running(home(), "zeltoplan.lock");
    ASSERT_TRUE(running.tryAcquire());
    const QStringList before = listing(home());

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZELTO_HOME", home());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(ZELTOPLAN_BINARY), {});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(listing(home()), before);
}

} // namespace
