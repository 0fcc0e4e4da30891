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

} // namespace
