#include "support/TempHome.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class ProgramStart : public testsupport::TempHomeTest
{
protected:
    // Runs the program until its main window is on screen, and closes it then, or, `stay`, once the work the
    // start posted when the window showed is done. A message box would keep it from getting there.
    int runUntilShown(bool stay = false)
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZELTO_HOME", home());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ZELTO_QUIT_WHEN_SHOWN", stay ? "2" : "1");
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
    // Closed as soon as it showed, the first start left the files its window does not open to the next one.
    EXPECT_EQ(QDir(home()).entryList({"*.MDB"}, QDir::Files), QStringList{"ZELTO.MDB"});
    EXPECT_EQ(runUntilShown(true), 0);
    EXPECT_EQ(QDir(home()).entryList({"*.MDB"}, QDir::Files).size(), 13);
    const QByteArray kept = readHomeFile("zeltoreminder.ini");
    EXPECT_TRUE(kept.startsWith(settings.left(settings.indexOf("GridFontName")))) << kept.toStdString();

    // A later start finds everything in place: it keeps every key, adding at most the stamps of the files whose
    // detail rows it found linked and of those lacking no default row; once the files' times have settled, a start
    // writes nothing.
    const auto withoutStamps = [](const QByteArray& file) {
        QList<QByteArray> lines = file.split('\n');
        lines.removeIf([](const QByteArray& line) {
            return line.startsWith("DetailRowsChecked=") || line.startsWith("SeedRowsChecked=");
        });
        return lines;
    };
    EXPECT_EQ(runUntilShown(), 0);
    EXPECT_EQ(withoutStamps(readHomeFile("zeltoreminder.ini")), withoutStamps(kept));
    QThread::msleep(150);
    EXPECT_EQ(runUntilShown(), 0);
    const QByteArray settled = readHomeFile("zeltoreminder.ini");
    EXPECT_TRUE(settled.contains("DetailRowsChecked="));
    // The four files the start seeds, each found whole.
    const QByteArray seeded = settled.mid(settled.indexOf("SeedRowsChecked="));
    EXPECT_EQ(seeded.left(seeded.indexOf('\r')).split(' ').size(), 4) << settled.toStdString();
    EXPECT_EQ(runUntilShown(), 0);
    EXPECT_EQ(readHomeFile("zeltoreminder.ini"), settled);
}

} // namespace
