/*
 * Tests reading tips from a text file into a table of slots, and building a shuffled text from
 * those slots. The reader fills the slots in order from 0 and puts a lead before each tip, while
 * the shuffled text leaves slot 0 out. Files are written as raw bytes, so line ends and encoding
 * reach the reader as given.
 */
#include "common/Hints.h"

#include "platform/AppHome.h"
#include "support/PlantedFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

namespace {

using common::HintTable;
using common::ReadHintsFile;
using common::ShuffledHintsText;

QString lead(const QString& tip)
{
    return QString::fromUtf16(common::kHintLead) + tip;
}

class HintsFile : public ::testing::Test
{
protected:
    // Opened without text mode, so "\r\n" and single bytes such as 0xE9 are stored unchanged.
    QString write(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("hints.txt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(HintsFile, ReadsListItemsIntoSlotsWithTheLead)
{
    HintTable table;
    // The third line holds three tips and reaches slots 2 to 4, so this text must be replaced by
    // "z".
    table[4] = QStringLiteral("kept");
    ASSERT_TRUE(ReadHintsFile(write("first tip\r\n\"a, quoted tip\"\nx, y ,z\n"), table));
    EXPECT_EQ(table[0], lead("first tip"));
    EXPECT_EQ(table[1], lead("a, quoted tip"));
    // Two commas outside quotes: three tips in three slots.
    EXPECT_EQ(table[2], lead("x"));
    EXPECT_EQ(table[3], lead("y"));
    EXPECT_EQ(table[4], lead("z"));
    EXPECT_EQ(table[5], QString());
}

TEST_F(HintsFile, MissingFileLeavesTheTableAlone)
{
    HintTable table;
    table[1] = QStringLiteral("old");
    EXPECT_FALSE(ReadHintsFile(m_dir.filePath(QStringLiteral("none.txt")), table));
    EXPECT_EQ(table[1], QStringLiteral("old"));
    // So does anything but a plain file under its name.
    for (const testsupport::Planted kind : testsupport::allPlanted()) {
        // Planted under the name the reader is given, so the refusal depends on what lies there.
        testsupport::plant(m_dir.filePath(QStringLiteral("hints.txt")), kind, "planted tip\n");
        EXPECT_FALSE(ReadHintsFile(m_dir.filePath(QStringLiteral("hints.txt")), table))
            << testsupport::plantedName(kind);
        EXPECT_EQ(table[1], QStringLiteral("old"));
    }
}

TEST_F(HintsFile, StopsAtTheLastSlot)
{
    QByteArray bytes;
    for (int i = 0; i < 80; ++i)
        bytes += "tip " + QByteArray::number(i) + "\n";
    HintTable table;
    // Eighty tips still count as a successful read, with tip 0 in slot 0 and tip 50 in slot 50.
    ASSERT_TRUE(ReadHintsFile(write(bytes), table));
    EXPECT_EQ(table[0], lead("tip 0"));
    EXPECT_EQ(table[50], lead("tip 50"));
}

TEST_F(HintsFile, ReadsAnOlderWindowsFile)
{
    HintTable table;
    // 0xE9 followed by a space is not valid UTF-8, so the reader must take the byte as a
    // single-byte "é".
    ASSERT_TRUE(ReadHintsFile(write("caf\xE9 tip\n"), table));
    EXPECT_EQ(table[0], lead(QStringLiteral("caf\u00E9 tip")));
}

TEST(ShuffledHints, ShowsSlotsOneToNineOnceEachAndNeverSlotZero)
{
    HintTable table;
    // Each slot holds a bar and its number, so splitting the text at the bars shows which slots
    // were used.
    for (int k = 0; k < 10; ++k)
        table[static_cast<std::size_t>(k)] = QStringLiteral("|%1").arg(k);
    // The fixed seed makes both draws the same on each run.
    std::mt19937 generator(7);
    const QString text = ShuffledHintsText(table, generator);
    QStringList parts = text.split(u'|', Qt::SkipEmptyParts);
    ASSERT_EQ(parts.size(), 9);
    // A set drops duplicates, so 9 entries mean that no slot came twice.
    EXPECT_EQ(std::set<QString>(parts.begin(), parts.end()).size(), 9U);
    EXPECT_FALSE(parts.contains(QStringLiteral("0")));

    // The order comes from the generator: the next draw of the same generator gives another order.
    const QString again = ShuffledHintsText(table, generator);
    EXPECT_NE(again, text);
    EXPECT_EQ(again.size(), text.size());
}

TEST(ShuffledHints, ShippedFileFillsEveryShownSlot)
{
    HintTable table;
    ASSERT_TRUE(ReadHintsFile(QDir(platform::shippedResourcesDir()).filePath(QStringLiteral("hints.txt")), table));
    // Slot 0 is checked as well, though the shuffled text does not show it. Each tip must have
    // more than 10 characters beyond the lead.
    for (int k = 0; k <= common::kShuffledHintCount; ++k) {
        const QString& slot = table[static_cast<std::size_t>(k)];
        EXPECT_GT(slot.size(), QString::fromUtf16(common::kHintLead).size() + 10) << k;
    }
}

} // namespace
