/*
 * Checks how the app home is chosen, filled and protected. Choosing is tested as a function of
 * three given paths: an override, the executables' folder and a base data folder. Preparing is
 * tested against a temporary home and a temporary folder of shipped files, looking at what is
 * created, copied, kept or cleared away. The last test changes the process-wide umask and puts it
 * back at its end.
 */
#include "platform/AppHome.h"

#include "platform/IniFile.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Masking with 07777 drops the file type bits and keeps the permission, setuid, setgid and sticky
// bits. If stat fails, the zeroed struct makes the result 0 and the test goes on.
unsigned modeOf(const QString& path)
{
    struct stat st
    {
    };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

// Creates missing parent folders and replaces earlier content. The ASSERT leaves only this helper
// when it fails; the calling test carries on.
void touch(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(AppHome, ResolutionOrder)
{
    QTemporaryDir exeWithIni, exeWithoutIni, xdg;
    touch(QDir(exeWithIni.path()).filePath("zeltoreminder.ini"));

    struct Case
    {
        const char* name;
        QString env, exe, expected;
    };
    const QString xdgHome = QDir(xdg.path()).filePath("Zeltoplan");
    // The rows go from the strongest source to the weakest. The first also has a trailing slash,
    // which must be gone from the result, and names a folder the test never creates.
    const Case cases[] = {
        {"environment wins over a portable folder", "/srv/family/zelto/", exeWithIni.path(), "/srv/family/zelto"},
        {"portable folder holding the settings file", "", exeWithIni.path(), exeWithIni.path()},
        {"executables' folder without settings file", "", exeWithoutIni.path(), xdgHome},
        {"no executable folder known", "", "", xdgHome},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::resolveAppHome({c.env, c.exe, xdg.path()}), QDir::cleanPath(c.expected)) << c.name;
}

TEST(AppHome, ReadOnlyPortableFolderIsNotUsed)
{
    QTemporaryDir exe, xdg;
    touch(QDir(exe.path()).filePath("zeltoreminder.ini"));
    // Read and execute still let the settings file inside be found, so only the missing write
    // right can rule the folder out.
    QFile::setPermissions(exe.path(), QFile::ReadOwner | QFile::ExeOwner);
    // Must be asked while the permissions are still reduced; after they are restored it would be
    // true for everyone.
    const bool writable = QFileInfo(exe.path()).isWritable(); // root can write anyway
    const QString got = platform::resolveAppHome({"", exe.path(), xdg.path()});
    // Restored before the skip or the check can end the test, as QTemporaryDir needs write access
    // to delete the file inside.
    QFile::setPermissions(exe.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (writable)
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    EXPECT_EQ(got, QDir(xdg.path()).filePath("Zeltoplan"));
}

class PrepareAppHome : public testsupport::TempHomeTest
{
};

TEST_F(PrepareAppHome, CopiesMissingShippedFilesAndKeepsTheUsers)
{
    QTemporaryDir shipped;
    touch(QDir(shipped.path()).filePath("hints.txt"), "shipped hints");
    touch(QDir(shipped.path()).filePath("pics/DefaultPicA.jpg"), "picture");
    writeHomeFile("hints.txt", "my own hints");

    // The fixture has already redirected the app home to its temporary folder, before anything is
    // prepared.
    EXPECT_EQ(platform::appHome(), QDir::cleanPath(home()));
    ASSERT_TRUE(platform::prepareAppHome(home(), shipped.path()));
    EXPECT_EQ(readHomeFile("hints.txt"), QByteArray("my own hints"));
    EXPECT_EQ(readHomeFile("pics/DefaultPicA.jpg"), QByteArray("picture"));
}

// The copies are not synced one by one: a copy a crash cut short is left empty at most, and is copied again; an
// empty file shipped empty, and the user's own files, stay as they are.
TEST_F(PrepareAppHome, EmptyCopyOfAShippedFileIsCopiedAgain)
{
    QTemporaryDir shipped;
    touch(QDir(shipped.path()).filePath("PROFILE.RTF"), "shipped profile");
    touch(QDir(shipped.path()).filePath("EMPTY.TXT"), "");
    touch(QDir(shipped.path()).filePath("hints.txt"), "shipped hints");
    // Empty here but not in the shipped folder, which marks a copy that was cut short. The user's
    // hints.txt differs in size too (4 bytes against 13), but is not empty and so must stay.
    writeHomeFile("PROFILE.RTF", "");
    writeHomeFile("hints.txt", "mine");
    // Stands for a temporary copy left by an interrupted run; the listing below expects it to be
    // gone.
    writeHomeFile(".PROFILE.RTF.copy-Ab12Cd", "shipped pro");

    ASSERT_TRUE(platform::prepareAppHome(home(), shipped.path()));
    EXPECT_EQ(readHomeFile("PROFILE.RTF"), QByteArray("shipped profile"));
    EXPECT_EQ(readHomeFile("hints.txt"), QByteArray("mine"));
    EXPECT_TRUE(QFileInfo::exists(homeFile("EMPTY.TXT")));
    EXPECT_EQ(modeOf(homeFile("PROFILE.RTF")), 0644u);
    // Hidden is needed for the listing to show a leftover whose name starts with a dot. QDir sorts
    // by name ignoring case, which puts hints.txt before PROFILE.RTF.
    EXPECT_EQ(QDir(home()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"EMPTY.TXT", "hints.txt", "PROFILE.RTF"}))
        << "no temporary copy is left";
}

TEST_F(PrepareAppHome, CreatesTheFolderAndToleratesNoResources)
{
    const QString nested = homeFile("a/b");
    ASSERT_TRUE(platform::prepareAppHome(nested, homeFile("no-such-resources")));
    EXPECT_TRUE(QDir(nested).exists());
}

// The app home holds the family's databases and a settings file that may hold the database password.
TEST_F(PrepareAppHome, NewFolderAndSettingsFileAreTheOwnersOnlyAndSharedOnesKeepTheirMode)
{
    // With 022 a plain mkdir would give 0755 and a plain new file 0644, so the 0700 and 0600
    // expected below can only come from narrowing the modes on purpose.
    const mode_t previous = ::umask(022);
    const QString fresh = homeFile("new/Zeltoplan");
    ASSERT_TRUE(platform::prepareAppHome(fresh, homeFile("no-such-resources")));
    EXPECT_EQ(modeOf(fresh), 0700u);
    const QString ini = QDir(fresh).filePath("zeltoreminder.ini");
    EXPECT_TRUE(platform::IniFile(ini).writeString(u"Settings", u"DatabasePassword", u"secret").ok());
    EXPECT_EQ(modeOf(ini), 0600u);

    // A portable install the family shares on purpose keeps its modes, also through a save.
    const QString shared = homeFile("shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    // Set with chmod because the umask does not apply to it; a folder created with 0775 would end
    // up as 0755.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0775), 0);
    const QString sharedIni = QDir(shared).filePath("zeltoreminder.ini");
    touch(sharedIni, "[Settings]\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(sharedIni).constData(), 0664), 0);
    ASSERT_TRUE(platform::prepareAppHome(shared, homeFile("no-such-resources")));
    // The file already exists with 0664, so a save that swaps in a new file has to carry that mode
    // over, or the group loses its write access.
    EXPECT_TRUE(platform::IniFile(sharedIni).writeString(u"Settings", u"Key", u"value").ok());
    EXPECT_EQ(modeOf(shared), 0775u);
    EXPECT_EQ(modeOf(sharedIni), 0664u);
    ::umask(previous);
}

} // namespace
