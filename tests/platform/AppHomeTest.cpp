#include "platform/AppHome.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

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
    QFile::setPermissions(exe.path(), QFile::ReadOwner | QFile::ExeOwner);
    const bool writable = QFileInfo(exe.path()).isWritable(); // root can write anyway
    const QString got = platform::resolveAppHome({"", exe.path(), xdg.path()});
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

    EXPECT_EQ(platform::appHome(), QDir::cleanPath(home()));
    ASSERT_TRUE(platform::prepareAppHome(home(), shipped.path()));
    EXPECT_EQ(readHomeFile("hints.txt"), QByteArray("my own hints"));
    EXPECT_EQ(readHomeFile("pics/DefaultPicA.jpg"), QByteArray("picture"));
}

TEST_F(PrepareAppHome, CreatesTheFolderAndToleratesNoResources)
{
    const QString nested = homeFile("a/b");
    ASSERT_TRUE(platform::prepareAppHome(nested, homeFile("no-such-resources")));
    EXPECT_TRUE(QDir(nested).exists());
}

} // namespace
