#include "support/TempHome.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

class ProgramStart : public testsupport::TempHomeTest
{
protected:
    // Runs the program until its main window is on screen. A message box would keep it from getting there.
    int runUntilShown()
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZELTO_HOME", home());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ZELTO_QUIT_WHEN_SHOWN", "1");
        program.setProcessEnvironment(env);
        program.start(testsupport::builtPath(QStringLiteral("../zeltoplan")), {});
        if (!program.waitForFinished(120000)) {
            program.kill();
            program.waitForFinished();
            ADD_FAILURE() << "the main window never came: " << program.readAllStandardError().toStdString();
            return -1;
        }
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }
};

TEST_F(ProgramStart, AFreshHomeGetsItsSettingsAndDatabasesWithoutAQuestion)
{
    EXPECT_EQ(runUntilShown(), 0);
    const QByteArray settings = readHomeFile("zeltoreminder.ini");
    EXPECT_TRUE(settings.contains("DataPath=ZELTO.MDB\r\n")) << settings.toStdString();
    EXPECT_TRUE(settings.contains("DataJDBPath=DATAJ.MDB\r\n"));
    EXPECT_EQ(QDir(home()).entryList({"*.MDB"}, QDir::Files).size(), 13);

    // The second start finds everything in place.
    EXPECT_EQ(runUntilShown(), 0);
    EXPECT_EQ(readHomeFile("zeltoreminder.ini"), settings);
}

} // namespace
