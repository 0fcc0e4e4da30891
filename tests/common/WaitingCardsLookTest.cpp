#include "common/WaitingCardsLook.h"

#include "data/ContentStamp.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

void put(const QString& path)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Someone\r\nEND:VCARD\r\n");
}

void putTimeBack(const QString& folder)
{
    const timespec back[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), back, 0), 0);
}

// From one start to the next through the settings file: a start that found no card waiting is spared the listing
// only while nothing came, and a card a run left waiting after it is found at the next start all the same.
TEST(WaitingCardsLookTest, ACardLeftWaitingAfterAQuietStartIsFoundAtTheNext)
{
    QTemporaryDir home;
    const QString ini = QDir(home.path()).filePath(QStringLiteral("zeltoreminder.ini"));
    // A name the settings file would not keep as it is.
    const QString cards = QDir(home.path()).filePath(QStringLiteral("Cartes=Müller; [x]"));
    const QString contacts = QDir(cards).filePath(QStringLiteral("Contacts"));
    put(QDir(contacts).filePath(QStringLiteral("Familie Groß/a.vcf")));
    for (const QString& folder : {QDir(contacts).filePath(QStringLiteral("Familie Groß")), contacts, cards})
        putTimeBack(folder);
    const auto kept = [&ini] {
        return platform::IniFile(ini).readString(u"Settings", u"CardFoldersLooked", QStringLiteral("none"));
    };

    EXPECT_FALSE(common::CardsLeftWaiting(cards, ini));
    data::keepCheckedFiles();
    ASSERT_NE(kept(), QStringLiteral("none"));
    ASSERT_FALSE(kept().isEmpty());
    EXPECT_FALSE(common::CardsLeftWaiting(cards, ini)) << "the look holds";

    put(QDir(contacts).filePath(QStringLiteral("Familie Groß/.a.vcf.0123456789abcdef.part")));
    EXPECT_TRUE(common::CardsLeftWaiting(cards, ini));
    data::keepCheckedFiles();
    EXPECT_EQ(kept(), QString()) << "a look that found a card waiting is not kept";
    EXPECT_TRUE(common::CardsLeftWaiting(cards, ini));
}

// A home without settings (a test's, a tool's) reads the folders every time.
TEST(WaitingCardsLookTest, WithoutSettingsTheFoldersAreReadEachTime)
{
    QTemporaryDir home;
    const QString contacts = QDir(home.path()).filePath(QStringLiteral("Contacts"));
    put(QDir(contacts).filePath(QStringLiteral(".a.vcf.part")));
    EXPECT_TRUE(common::CardsLeftWaiting(home.path(), QString()));
    ASSERT_TRUE(QFile::remove(QDir(contacts).filePath(QStringLiteral(".a.vcf.part"))));
    EXPECT_FALSE(common::CardsLeftWaiting(home.path(), QString()));
}

} // namespace
