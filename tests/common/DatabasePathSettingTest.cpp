#include "common/DatabasePathSetting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(DatabasePathSetting, FilesOfTheProgramFolderAreKeptRelativeToIt)
{
    QTemporaryDir root;
    const QDir dir(root.path());
    ASSERT_TRUE(dir.mkpath("Zelto/data") && dir.mkpath("Zelto2"));
    const QString home = dir.filePath("Zelto");
    ASSERT_TRUE(QFile::link(home, dir.filePath("linked")));
    const std::pair<QString, QString> cases[] = {
        {dir.filePath("Zelto/ZELTO.MDB"), "ZELTO.MDB"},
        {dir.filePath("Zelto/data/CONTACTS.MDB"), "data/CONTACTS.MDB"},
        {dir.filePath("Zelto/./data/../ZELTO.MDB"), "ZELTO.MDB"},
        {dir.filePath("linked/ZELTO.MDB"), "ZELTO.MDB"},                      // the same folder by a link
        {dir.filePath("Zelto2/ZELTO.MDB"), dir.filePath("Zelto2/ZELTO.MDB")}, // a folder of a longer name
        {dir.filePath("ZELTO.MDB"), dir.filePath("ZELTO.MDB")},               // the folder above
        {"ZELTO.MDB", "ZELTO.MDB"},                                           // already relative
        {"  ", "  "},
    };
    for (const auto& [path, stored] : cases)
        EXPECT_EQ(common::storedDatabasePath(path, home), stored) << path.toStdString();
    EXPECT_EQ(common::readDatabasePath("data/CONTACTS.MDB", home).path, dir.filePath("Zelto/data/CONTACTS.MDB"));
}

// Another program folder's file, where this folder holds one of the same name: this folder's own file when this
// folder's settings were copied from the other (they name no folder, or the other), the file named when they name
// this folder as their own (this folder's file stood in for the other's while it was away).
TEST(DatabasePathSetting, AnotherFoldersFileIsTakenForACopysOnlyWhenTheSettingsWereCopied)
{
    QTemporaryDir root;
    const QDir dir(root.path());
    ASSERT_TRUE(dir.mkpath("family") && dir.mkpath("mine"));
    for (const char* name : {"family/zeltoreminder.ini", "family/ZELTO.MDB", "mine/ZELTO.MDB"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString named = dir.filePath("family/ZELTO.MDB");
    const QString mine = dir.filePath("mine");
    const auto settings = [&](const QByteArray& text) {
        QFile f(dir.filePath("mine/zeltoreminder.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    const std::pair<QByteArray, bool> cases[] = {
        {"[Settings]\r\n", true},
        {"[Settings]\r\nHomeFolder=" + dir.filePath("family").toUtf8() + "\r\n", true},
        {"[Settings]\r\nHomeFolder=" + mine.toUtf8() + "\r\n", false},
    };
    for (const auto& [text, copied] : cases) {
        settings(text);
        const common::DatabasePathReading reading = common::readDatabasePath(named, mine);
        EXPECT_EQ(reading.fromOtherHome, copied) << text.toStdString();
        EXPECT_EQ(reading.path, copied ? dir.filePath("mine/ZELTO.MDB") : named) << text.toStdString();
    }
}

} // namespace
