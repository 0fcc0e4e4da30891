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

} // namespace
