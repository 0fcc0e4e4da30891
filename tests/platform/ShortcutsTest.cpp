/*
 * Checks the launcher files that stand for shortcuts: where they are put, what they contain and
 * how they are found and removed again. The fixture points a Shortcuts object at folders under a
 * temporary home, and its tests create, look up and delete entries by destination number and
 * program name, then read the files back. The DesktopEntry tests need no such folders: they take
 * the text from desktopEntry directly and check its quoting, or hand it to the desktop's own
 * validator when that is installed.
 */
#include "platform/Shortcuts.h"

#include "support/TempHome.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::ShortcutProperties;

// Two of the three folder names contain a blank, so each test that uses them also covers paths
// with blanks.
class Shortcuts : public testsupport::TempHomeTest
{
protected:
    platform::Shortcuts links() const
    {
        return platform::Shortcuts({.desktop = homeFile("My Desktop"),
                                    .applications = homeFile("applications"),
                                    .autostart = homeFile("config dir/autostart")});
    }
    // A file that cannot be opened reads as an empty string. A check that some text is present
    // then fails as it should, but a check that text is absent would pass, so first make sure that
    // the file has content.
    QString read(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(Shortcuts, CreatedDetectedAndDeletedInFoldersWithBlanks)
{
    const platform::Shortcuts shortcuts = links();
    const ShortcutProperties zelto{.name = "Zelto Reminder",
                                   .target = homeFile("Program Files/zeltoplan"),
                                   .iconLocation = "zeltoplan",
                                   .workingFolder = home()};
    EXPECT_FALSE(shortcuts.bIsLink(0, "zeltoplan"));

    ASSERT_TRUE(shortcuts.CreateLink(0, zelto)) << "the target need not exist";
    const QString file = homeFile("My Desktop/zeltoplan.desktop"); // named after the program it starts
    EXPECT_TRUE(shortcuts.bIsLink(0, "zeltoplan"));
    EXPECT_TRUE(QFileInfo(file).isExecutable());
    const QString text = read(file);
    // The group header has to come first in the file. The later checks start at a line break, so
    // that a key is matched only at the start of its line.
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nName=Zelto Reminder\n"));
    // The program path is quoted because of its blank, while the working folder in Path is written
    // bare.
    EXPECT_TRUE(text.contains("\nExec=\"" + homeFile("Program Files/zeltoplan") + "\"\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nPath=" + home() + "\n"));
    EXPECT_FALSE(text.contains("Autostart")) << "a desktop shortcut is no autostart entry";

    // Destination 0 is the desktop folder and 3 the autostart folder. Both files have the same
    // name, so only the folder keeps them apart.
    ASSERT_TRUE(shortcuts.CreateLink(3, zelto));
    EXPECT_TRUE(read(homeFile("config dir/autostart/zeltoplan.desktop")).contains("X-GNOME-Autostart-enabled=true"));

    // Made again over itself: rewritten, not doubled.
    ASSERT_TRUE(shortcuts.CreateLink(0, {.name = "Zelto Reminder", .target = "/opt/zelto/zeltoplan"}));
    // The target's folder changed but its last part is still "zeltoplan", so the same file is
    // written again.
    EXPECT_TRUE(read(file).contains("\nExec=\"/opt/zelto/zeltoplan\"\n"));
    EXPECT_EQ(QDir(homeFile("My Desktop")).entryList(QDir::Files).size(), 1);

    EXPECT_TRUE(shortcuts.DeleteLink(0, "zeltoplan"));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(shortcuts.bIsLink(0, "zeltoplan"));
    EXPECT_TRUE(shortcuts.DeleteLink(0, "zeltoplan")) << "nothing to delete is no failure";
    EXPECT_TRUE(shortcuts.bIsLink(3, "zeltoplan")) << "the start-up folder's own shortcut stays";
}

TEST_F(Shortcuts, OneProgramHasOneAutostartEntryWhoeverMadeIt)
{
    const platform::Shortcuts shortcuts = links();
    // The settings dialog's "Zeltonote" and the note's own "Zeltonote 2005", and one an older version left.
    const ShortcutProperties fromSetup{.name = "Zeltonote", .target = "/opt/zelto/zeltonote"};
    const ShortcutProperties fromNote{.name = "Zeltonote 2005", .target = "/opt/zelto/zeltonote"};
    ASSERT_TRUE(QDir().mkpath(homeFile("config dir/autostart")));
    // This entry is named after its display name, with a capital, so writing "zeltonote.desktop"
    // does not overwrite it where file names are case-sensitive. It has to go because its Exec
    // starts the same program; "other.desktop" starts another one and has to stay.
    writeHomeFile("config dir/autostart/Zeltonote.desktop",
                  "[Desktop Entry]\nType=Application\nName=Zeltonote\nExec=\"/opt/zelto/zeltonote\"\n");
    writeHomeFile("config dir/autostart/other.desktop", "[Desktop Entry]\nName=Other\nExec=other\n");
    ASSERT_TRUE(shortcuts.CreateLink(3, fromSetup));
    ASSERT_TRUE(shortcuts.CreateLink(3, fromNote));
    EXPECT_EQ(QDir(homeFile("config dir/autostart")).entryList(QDir::Files),
              (QStringList{"other.desktop", "zeltonote.desktop"}));
    // The last call decides the name shown.
    EXPECT_TRUE(read(homeFile("config dir/autostart/zeltonote.desktop")).contains("\nName=Zeltonote 2005\n"));
}

TEST(DesktopEntry, LauncherFilesPassTheDesktopValidator)
{
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    QTemporaryDir dir;
    for (const bool autostart : {false, true}) {
        const QString path = dir.filePath(autostart ? "zeltonote.desktop" : "zeltoplan.desktop");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(platform::desktopEntry({.name = "Zelto Reminder",
                                           .target = "/opt/zelto plan/zeltoplan",
                                           .iconLocation = "zeltoplan",
                                           .workingFolder = "/home/ann/Zeltoplan",
                                           .comment = platform::programComment("zeltoplan")},
                                          autostart));
        // Closing writes out the buffered text; the validator, a separate process, could otherwise
        // read an empty or partial file.
        file.close();
        QProcess run;
        run.start(validator, {path});
        ASSERT_TRUE(run.waitForFinished());
        // The message is evaluated only when the check fails, so after a success the output is
        // still unread for the next check.
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardOutput().constData();
        EXPECT_TRUE(run.readAllStandardOutput().isEmpty()) << "no warning either";
    }
    // The menu entries kept in the source tree have to pass the same validator as the generated
    // ones.
    for (const char* program : {"zeltoplan", "zeltonote", "zeltoscene"}) {
        const QString menuEntry = testsupport::sourcePath(QStringLiteral("desktop/%1.desktop").arg(program));
        QProcess run;
        run.start(validator, {menuEntry});
        ASSERT_TRUE(run.waitForFinished());
        EXPECT_EQ(run.exitCode(), 0) << program;
        EXPECT_TRUE(run.readAllStandardOutput().isEmpty()) << program;
    }
}

TEST_F(Shortcuts, UnknownDestinationsMakeNothing)
{
    const platform::Shortcuts shortcuts = links();
    EXPECT_FALSE(shortcuts.CreateLink(7, {.name = "Zeltonote", .target = "/x"}));
    EXPECT_FALSE(shortcuts.CreateLink(0, {.name = "../escape"})); // without a target the name names the file
    EXPECT_FALSE(shortcuts.bIsLink(-1, "Zeltonote"));
    // A number without a folder gives an empty path; 1 and 2 share one folder.
    EXPECT_TRUE(shortcuts.folderFor(4).isEmpty());
    EXPECT_EQ(shortcuts.folderFor(1), shortcuts.folderFor(2));
}

TEST(DesktopEntry, ExecQuotesEveryCharacterAShellOrLauncherWouldReadDifferently)
{
    // Two escapes apply in turn. Inside the quoted argument a quote, backtick, dollar sign or
    // backslash gets a backslash before it; then each backslash is doubled, because the value is
    // itself an escaped string. One backslash thus becomes two and then four, and a quote ends up
    // behind two. A percent sign is only doubled, since a single one would start a field code.
    const struct
    {
        const char* target;
        const char* execLine;
    } cases[] = {
        {"/opt/my apps/zeltoplan", R"(Exec="/opt/my apps/zeltoplan")"},
        {"/opt/a\"b/zeltoplan", R"(Exec="/opt/a\\"b/zeltoplan")"},
        {"/opt/$HOME/zeltoplan", R"(Exec="/opt/\\$HOME/zeltoplan")"},
        {"/opt/a`b/zeltoplan", R"(Exec="/opt/a\\`b/zeltoplan")"},
        {"/opt/back\\slash/zeltoplan", R"(Exec="/opt/back\\\\slash/zeltoplan")"},
        {"/opt/100%/zeltoplan", R"(Exec="/opt/100%%/zeltoplan")"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(platform::desktopEntry({.name = "Z", .target = c.target}, false));
        // The added line break makes the match run to the end of the line, so anything extra after
        // the closing quote fails.
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.execLine) + "\n")) << text.toStdString();
    }
}

} // namespace
