#include "platform/pim/ReplacedFiles.h"

#include "support/PlantedFiles.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ReplacedFilesTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_cards = homeFile("cards");
        m_held = homeFile("held");
        ASSERT_TRUE(QDir().mkpath(m_cards));
    }
    void TearDown() override
    {
        platform::pim::waitForReplacedFilesEmptied();
        TempHomeTest::TearDown();
    }
    QString card(const QString& name, const QByteArray& bytes) const { return writeHomeFile("cards/" + name, bytes); }
    // Every name the holds in `root` keep.
    static QStringList heldNames(const QString& root)
    {
        QStringList names;
        for (const QString& run : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            for (const QString& name : QDir(QDir(root).filePath(run)).entryList(QDir::Files | QDir::Hidden))
                names << run + u'/' + name;
        return names;
    }
    static nlink_t links(const QString& file)
    {
        struct stat st
        {
        };
        return ::lstat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_nlink : 0;
    }
    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool replace(const QString& file, const QByteArray& bytes)
    {
        const QString next = file + ".next";
        QFile f(next);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && (f.close(), true) &&
               ::rename(QFile::encodeName(next).constData(), QFile::encodeName(file).constData()) == 0;
    }

    QString m_cards;
    QString m_held;
};

// A card held and then replaced keeps its old file under the hold's name only, until the emptying; a card held and
// never replaced (a kill between the two) stays whole under its own name after the emptying.
TEST_F(ReplacedFilesTest, TheEmptyingRemovesTheHoldsNamesAndNoCard)
{
    const QString replaced = card("a.vcf", "old a");
    const QString notReplaced = card("b.vcf", "b");
    {
        platform::pim::ReplacedFilesHold hold(m_held);
        ASSERT_TRUE(hold.isOn());
        ASSERT_TRUE(hold.keep(replaced));
        ASSERT_TRUE(hold.keep(notReplaced));
        EXPECT_EQ(links(replaced), 2u);
        ASSERT_TRUE(replace(replaced, "new a"));
        EXPECT_EQ(heldNames(m_held).size(), 2);
        // A live hold's names stay while another run, or another copy of the program, empties the root.
        platform::pim::emptyReplacedFilesLater(m_held);
        platform::pim::waitForReplacedFilesEmptied();
        EXPECT_EQ(heldNames(m_held).size(), 2);
    }
    platform::pim::emptyReplacedFilesLater(m_held);
    platform::pim::waitForReplacedFilesEmptied();
    EXPECT_TRUE(heldNames(m_held).isEmpty()) << heldNames(m_held).join(u' ').toStdString();
    EXPECT_TRUE(QDir(m_held).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    EXPECT_EQ(bytesOf(replaced), "new a");
    EXPECT_EQ(bytesOf(notReplaced), "b");
    EXPECT_EQ(links(notReplaced), 1u);
    EXPECT_EQ(QDir(m_cards).entryList(QDir::Files | QDir::Hidden), QStringList({"a.vcf", "b.vcf"}));
}

// Where no name can be made for a card, keep() says so and the caller renames as before; nothing is written
// anywhere else, and a root that is not a folder of the program's own is left as it was.
TEST_F(ReplacedFilesTest, ARefusedHoldKeepsNothingAndTouchesNothing)
{
    const QString file = card("a.vcf", "a");
    for (const testsupport::Planted kind : testsupport::allPlanted()) {
        if (kind == testsupport::Planted::Folder)
            continue; // a folder is a root
        SCOPED_TRACE(testsupport::plantedName(kind));
        testsupport::plant(m_held, kind, "x");
        platform::pim::ReplacedFilesHold hold(m_held);
        EXPECT_FALSE(hold.isOn());
        EXPECT_FALSE(hold.keep(file));
        EXPECT_EQ(links(file), 1u);
        platform::pim::emptyReplacedFilesLater(m_held);
        platform::pim::waitForReplacedFilesEmptied();
        EXPECT_TRUE(QFileInfo(m_held).isSymLink() || QFileInfo(m_held).exists());
        testsupport::removePlanted(m_held);
    }
    // A link to a folder, the cards' own among them: no hold is made through it.
    ASSERT_TRUE(QFile::link(m_cards, m_held));
    {
        platform::pim::ReplacedFilesHold hold(m_held);
        EXPECT_FALSE(hold.keep(file));
        EXPECT_EQ(QDir(m_cards).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList({"a.vcf"}));
    }
    ASSERT_TRUE(QFile::remove(m_held));
    platform::pim::ReplacedFilesHold none((QString()));
    EXPECT_FALSE(none.keep(file));
    // A card gone meanwhile is no name of the hold's, and the hold goes on.
    platform::pim::ReplacedFilesHold hold(m_held);
    EXPECT_FALSE(hold.keep(homeFile("cards/gone.vcf")));
    EXPECT_TRUE(hold.keep(file));
}

// A hold on another disk than the cards can keep none of them: it turns itself off at the first, and the cards are
// renamed over as before.
TEST_F(ReplacedFilesTest, AHoldOnAnotherDiskTurnsOff)
{
    struct stat here
    {
    };
    struct stat shm
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(m_cards).constData(), &here), 0);
    if (::stat("/dev/shm", &shm) != 0 || shm.st_dev == here.st_dev || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no writable folder on another disk";
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/zelto-held-XXXXXX"));
    ASSERT_TRUE(elsewhere.isValid());
    platform::pim::ReplacedFilesHold hold(elsewhere.filePath("held"));
    ASSERT_TRUE(hold.isOn());
    EXPECT_FALSE(hold.keep(card("a.vcf", "a")));
    EXPECT_FALSE(hold.isOn());
    EXPECT_TRUE(heldNames(elsewhere.filePath("held")).isEmpty());
}

// The emptying never reaches through a link planted in the root: the folder it points at (the cards' own, say) keeps
// every file.
TEST_F(ReplacedFilesTest, TheEmptyingFollowsNoLink)
{
    const QString file = card("a.vcf", "a");
    ASSERT_TRUE(QDir().mkpath(m_held));
    ASSERT_TRUE(QFile::link(m_cards, QDir(m_held).filePath("run.planted")));
    platform::pim::emptyReplacedFilesLater(m_held);
    platform::pim::waitForReplacedFilesEmptied();
    EXPECT_EQ(bytesOf(file), "a");
    EXPECT_TRUE(QFileInfo(QDir(m_held).filePath("run.planted")).isSymLink());
}

// A quit while the emptying runs stops it and waits for its thread; what is left goes at the next emptying.
TEST_F(ReplacedFilesTest, AQuitWhileFreeingLeavesTheRestForTheNextStart)
{
    constexpr int kCards = 2000;
    {
        platform::pim::ReplacedFilesHold hold(m_held);
        for (int i = 0; i < kCards; ++i) {
            const QString file = card(QStringLiteral("%1.vcf").arg(i), "old");
            ASSERT_TRUE(hold.keep(file));
            ASSERT_TRUE(replace(file, "new"));
        }
    }
    ASSERT_EQ(heldNames(m_held).size(), kCards);
    platform::pim::emptyReplacedFilesLater(m_held);
    platform::pim::stopEmptyingReplacedFiles();
    platform::pim::emptyReplacedFilesLater(m_held);
    platform::pim::waitForReplacedFilesEmptied();
    EXPECT_TRUE(heldNames(m_held).isEmpty());
    EXPECT_EQ(QDir(m_cards).entryList(QDir::Files).size(), kCards);
    EXPECT_EQ(bytesOf(QDir(m_cards).filePath("0.vcf")), "new");
}

} // namespace
