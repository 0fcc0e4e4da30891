#include "exchange/ExchangeFiles.h"

#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class ExchangeFilesTest : public testsupport::TempHomeTest
{
};

TEST_F(ExchangeFilesTest, WritesCapitalsAndFindsAnyCase)
{
    EXPECT_EQ(exchange::writePath(home(), QStringLiteral("Birthday.txt")), homeFile(QStringLiteral("BIRTHDAY.TXT")));
    EXPECT_TRUE(exchange::findFile(home(), QStringLiteral("APPOINTS.TXT")).isEmpty());

    const QString mailed = writeHomeFile(QStringLiteral("appoints.txt"), "x");
    EXPECT_EQ(exchange::findFile(home(), QStringLiteral("APPOINTS.TXT")), mailed);
    // A name that only starts the same is another file.
    writeHomeFile(QStringLiteral("APPOINTS.TXT.bak"), "y");
    EXPECT_EQ(exchange::findFile(home(), QStringLiteral("Appoints.Txt")), mailed);

    const QString own = writeHomeFile(QStringLiteral("APPOINTS.TXT"), "z");
    EXPECT_EQ(exchange::findFile(home(), QStringLiteral("appoints.txt")), own);
    // A folder of that name is no file.
    ASSERT_TRUE(QDir(home()).mkdir(QStringLiteral("events.txt")));
    EXPECT_TRUE(exchange::findFile(home(), QStringLiteral("EVENTS.TXT")).isEmpty());
}

TEST_F(ExchangeFilesTest, SavesForTheOwnerOnlyAndReplacesWhole)
{
    const QString path = exchange::writePath(home(), QStringLiteral("APPOINTS.TXT"));
    writeHomeFile(QStringLiteral("APPOINTS.TXT"), "an older and longer file");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));

    EXPECT_EQ(exchange::saveFile(path, "new"), QString());
    EXPECT_EQ(readHomeFile(QStringLiteral("APPOINTS.TXT")), "new");
    const QFileDevice::Permissions permissions = QFileInfo(path).permissions();
    EXPECT_TRUE(permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(permissions &
                 (QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                  QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));

    EXPECT_NE(exchange::saveFile(homeFile(QStringLiteral("missing/APPOINTS.TXT")), "x"), QString());
}

} // namespace
