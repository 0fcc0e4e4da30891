#include "platform/HomeFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

bool makeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

TEST(HomeFiles, FilesInsideTheHomeAreStoredRelativeToIt)
{
    QTemporaryDir root;
    const QDir dir(root.path());
    ASSERT_TRUE(dir.mkpath("Zelto/ContactPictures") && dir.mkpath("Zelto2") && dir.mkpath("Outside"));
    const QString home = dir.filePath("Zelto");
    ASSERT_TRUE(QFile::link(home, dir.filePath("linked")));
    ASSERT_TRUE(QFile::link(dir.filePath("Outside"), dir.filePath("Zelto/away")));
    struct Case
    {
        QString path;
        QString stored;
        bool inside;
    };
    const Case cases[] = {
        {dir.filePath("Zelto/Kanga.jpg"), "Kanga.jpg", true},
        {dir.filePath("Zelto/ContactPictures/Roo.jpg"), "ContactPictures/Roo.jpg", true},
        {dir.filePath("linked/Kanga.jpg"), "Kanga.jpg", true},
        {dir.filePath("Zelto/../Outside/Kanga.jpg"), dir.filePath("Zelto/../Outside/Kanga.jpg"), false},
        // A link inside the home that leads out of it is not inside.
        {dir.filePath("Zelto/away/Kanga.jpg"), dir.filePath("Zelto/away/Kanga.jpg"), false},
        {dir.filePath("Zelto2/Kanga.jpg"), dir.filePath("Zelto2/Kanga.jpg"), false},
        {"Kanga.jpg", "Kanga.jpg", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::storedHomeFile(c.path, home), c.stored) << c.path.toStdString();
        EXPECT_EQ(platform::isInsideHome(c.path, home), c.inside) << c.path.toStdString();
    }
}

TEST(HomeFiles, AStoredNameIsFoundInThisHome)
{
    QTemporaryDir root;
    const QDir dir(root.path());
    ASSERT_TRUE(dir.mkpath("Copy/ContactPictures") && dir.mkpath("Elsewhere"));
    const QString home = dir.filePath("Copy");
    ASSERT_TRUE(makeFile(dir.filePath("Copy/Kanga.jpg")) && makeFile(dir.filePath("Copy/ContactPictures/Roo.jpg")) &&
                makeFile(dir.filePath("Copy/ContactPictures/Tigger.jpg")) &&
                makeFile(dir.filePath("Elsewhere/Own.jpg")));
    const QString gone = dir.filePath("Original");
    const std::pair<QString, QString> cases[] = {
        {"Kanga.jpg", dir.filePath("Copy/Kanga.jpg")},
        {"ContactPictures/Roo.jpg", dir.filePath("Copy/ContactPictures/Roo.jpg")},
        {"Missing.jpg", dir.filePath("Copy/Missing.jpg")},
        {"../Elsewhere/Own.jpg", ""}, // leads out of the home
        {"ContactPictures/../../Elsewhere/Own.jpg", ""},
        {dir.filePath("Elsewhere/Own.jpg"), dir.filePath("Elsewhere/Own.jpg")},
        // The original folder is gone: its files are found in the copy, under their folders.
        {gone + "/Kanga.jpg", dir.filePath("Copy/Kanga.jpg")},
        {gone + "/ContactPictures/Roo.jpg", dir.filePath("Copy/ContactPictures/Roo.jpg")},
        {gone + "/Missing.jpg", gone + "/Missing.jpg"},
        {"  ", "  "},
    };
    for (const auto& [value, path] : cases)
        EXPECT_EQ(platform::homeFilePath(value, home), path) << value.toStdString();
}

// A window that shows a stored name as found and writes it back unchanged stores what was stored: a picture on a
// drive that is not plugged in, found here by its tail, keeps its own name. A name the user changed is stored anew.
TEST(HomeFiles, ANameShownAsFoundIsStoredAsItStood)
{
    QTemporaryDir root;
    const QDir dir(root.path());
    ASSERT_TRUE(dir.mkpath("Home") && dir.mkpath("Elsewhere"));
    const QString home = dir.filePath("Home");
    ASSERT_TRUE(makeFile(dir.filePath("Home/cat.jpg")) && makeFile(dir.filePath("Home/dog.jpg")) &&
                makeFile(dir.filePath("Elsewhere/Own.jpg")));
    const QString away = "/media/not-plugged-in/cat.jpg";
    struct Case
    {
        QString stored;
        QString shown;
        QString written;
    };
    const Case cases[] = {
        {away, dir.filePath("Home/cat.jpg"), away},
        {away, dir.filePath("Home/dog.jpg"), "dog.jpg"}, // the user chose another
        {away, "", ""},
        {dir.filePath("Home/cat.jpg"), dir.filePath("Home/cat.jpg"), "cat.jpg"}, // inside the home: by its name
        {"cat.jpg", dir.filePath("Home/cat.jpg"), "cat.jpg"},
        {dir.filePath("Elsewhere/Own.jpg"), dir.filePath("Elsewhere/Own.jpg"), dir.filePath("Elsewhere/Own.jpg")},
        {"", dir.filePath("Home/cat.jpg"), "cat.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::storedHomeFile(c.shown, c.stored, home), c.written)
            << c.stored.toStdString() << " shown as " << c.shown.toStdString();
}

} // namespace
