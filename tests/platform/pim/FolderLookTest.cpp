#include "platform/pim/PimStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using platform::pim::DefaultFolder;
using platform::pim::PimStore;

// An address-book folder as a family's looks a while after its last export: every folder's times an hour back.
struct CardsFolder
{
    void make() const
    {
        for (const char* file : {"Contacts/a.vcf", "Contacts/Family/b.vcf", "Friends/c.vcf", "Deleted Items/d.vcf"})
            put(QString::fromLatin1(file));
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Deleted Items/Old"))));
        putTimesBack(dir.path());
    }

    QString path(const QString& relative) const { return QDir(dir.path()).filePath(relative); }

    void put(const QString& relative) const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path(relative)).absolutePath()));
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Someone\r\nEND:VCARD\r\n");
    }

    static void putTimesBack(const QString& root)
    {
        const timespec back[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 250'000'000}};
        QStringList folders{root};
        for (QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();)
            folders << it.next();
        for (const QString& folder : folders)
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), back, 0), 0) << qPrintable(folder);
    }

    QString look() const
    {
        QString taken;
        EXPECT_TRUE(PimStore(dir.path()).leftWaiting(DefaultFolder::Contacts, &taken).isEmpty());
        return taken;
    }

    QTemporaryDir dir;
};

// What the look spares is the listing for cards a stopped run left waiting: any name that comes or goes in a folder
// that listing reads must make the look fail, or such a card would never be put in place.
TEST(FolderLookTest, TheLookHoldsUntilANameComesOrGoesInAFolderTheListingReads)
{
    CardsFolder folder;
    folder.make();
    const QString taken = folder.look();
    ASSERT_FALSE(taken.isEmpty());
    EXPECT_TRUE(PimStore(folder.dir.path()).lookHolds(taken));

    const struct
    {
        const char* what;
        std::function<void(const CardsFolder&)> change;
        bool holds;
    } cases[] = {
        {"a card waiting in Contacts", [](const CardsFolder& t) { t.put(QStringLiteral("Contacts/.a.vcf.part")); },
         false},
        {"a card waiting a folder down",
         [](const CardsFolder& t) { t.put(QStringLiteral("Contacts/Family/.b.vcf.0123456789abcdef.part")); }, false},
        {"a card waiting beside Contacts", [](const CardsFolder& t) { t.put(QStringLiteral("Friends/.c.vcf.part")); },
         false},
        {"a new folder a level down",
         [](const CardsFolder& t) { ASSERT_TRUE(QDir().mkpath(t.path(QStringLiteral("Friends/Club")))); }, false},
        {"a new folder beside Contacts",
         [](const CardsFolder& t) { ASSERT_TRUE(QDir().mkpath(t.path(QStringLiteral("Work")))); }, false},
        {"a card removed",
         [](const CardsFolder& t) { ASSERT_TRUE(QFile::remove(t.path(QStringLiteral("Contacts/a.vcf")))); }, false},
        {"a card renamed",
         [](const CardsFolder& t) {
             ASSERT_TRUE(QFile::rename(t.path(QStringLiteral("Contacts/Family/b.vcf")),
                                       t.path(QStringLiteral("Contacts/Family/.b.vcf.part"))));
         },
         false},
        {"the Contacts folder gone",
         [](const CardsFolder& t) { ASSERT_TRUE(QDir(t.path(QStringLiteral("Contacts"))).removeRecursively()); },
         false},
        // Neither moves a name the listing reads.
        {"a card written in place",
         [](const CardsFolder& t) {
             QFile file(t.path(QStringLiteral("Contacts/a.vcf")));
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write("X-NOTE:more\r\n");
         },
         true},
        {"a card waiting in Deleted Items",
         [](const CardsFolder& t) { t.put(QStringLiteral("Deleted Items/.d.vcf.part")); }, true},
    };
    for (const auto& c : cases) {
        CardsFolder fresh;
        fresh.make();
        const QString before = fresh.look();
        ASSERT_FALSE(before.isEmpty()) << c.what;
        c.change(fresh);
        EXPECT_EQ(PimStore(fresh.dir.path()).lookHolds(before), c.holds) << c.what;
    }
}

TEST(FolderLookTest, ACopyThatKeepsTheTimesKeepsTheLook)
{
    CardsFolder folder;
    folder.make();
    const QString taken = folder.look();
    QTemporaryDir copy;
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                {QStringLiteral("-a"), folder.dir.path() + QStringLiteral("/."), copy.path()}),
              0);
    EXPECT_TRUE(PimStore(copy.path()).lookHolds(taken));
    // A copy made without the times is looked at again.
    QTemporaryDir plain;
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                {QStringLiteral("-r"), folder.dir.path() + QStringLiteral("/."), plain.path()}),
              0);
    EXPECT_FALSE(PimStore(plain.path()).lookHolds(taken));
}

// A name added within the same step of the file clock as the look would leave the folder's time as it was.
TEST(FolderLookTest, AFolderChangedJustNowGivesNoLook)
{
    CardsFolder folder;
    folder.make();
    folder.put(QStringLiteral("Contacts/Family/e.vcf"));
    EXPECT_EQ(folder.look(), QString());
    EXPECT_FALSE(PimStore(folder.dir.path()).lookHolds(QString()));
    // Nor does a look the settings carried in a broken state hold.
    for (const char* broken : {"12\t", "x\tContacts\n", "\tContacts\n", "12"})
        EXPECT_FALSE(PimStore(folder.dir.path()).lookHolds(QString::fromLatin1(broken))) << broken;
}

} // namespace
