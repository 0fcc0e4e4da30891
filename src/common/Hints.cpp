/*
 * Loads tips from a text file into one process-wide table and joins a shuffled choice of them into
 * a single line of text. Each request reads the file again before shuffling, while the table and
 * the random generator live on between requests.
 */
#include "common/Hints.h"

#include "platform/AppHome.h"
#include "platform/AppHomeFile.h"
#include "platform/VbRuntime.h"

#include <QDir>
#include <QStringDecoder>
#include <algorithm>
#include <numeric>

namespace common {

namespace {

// A tips file is a few kilobytes; a larger one is read only this far.
constexpr qint64 kMaxHintsFileBytes = 1024 * 1024;

// Our own file is UTF-8; a file written by an older editor is read as Windows-1252.
QString decodeHints(const QByteArray& bytes)
{
    // Stateless makes an incomplete sequence at the end count as an error. The error is known only
    // after decoding: a lone byte FC is invalid UTF-8, so the text is read again as Windows-1252,
    // where it is ü.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder legacy("windows-1252");
    return legacy.isValid() ? legacy.decode(bytes) : QString::fromLatin1(bytes);
}

std::mt19937& hintsGenerator()
{
    // Returned by reference so that each shuffle advances the same sequence; a copy would repeat
    // the order.
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

} // namespace

HintTable& HintList()
{
    static HintTable table;
    return table;
}

bool ReadHintsFile(const QString& path, HintTable& table)
{
    platform::HomeFileRead file = platform::readAppHomeFile(path, kMaxHintsFileBytes);
    if (!file.ok() && file.state != platform::HomeFileState::TooLarge)
        return false;
    QByteArray bytes = std::move(file.bytes);
    // Removed before decoding, as Windows-1252 would read the mark as three characters of the
    // first tip.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QStringList items = vb::InputItems(decodeHints(bytes));
    const qsizetype count = std::min<qsizetype>(items.size(), kHintSlotCount);
    for (qsizetype k = 0; k < count; ++k)
        table[static_cast<std::size_t>(k)] = QString::fromUtf16(kHintLead) + items[k];
    return true;
}

QString ShuffledHintsText(const HintTable& table, std::mt19937& generator)
{
    std::array<int, kShuffledHintCount> picks{};
    // Numbers 1 to 32 are permuted, so no slot repeats and slot 0 is left out. The count must stay
    // below kHintSlotCount, or the last index would pass the table's end.
    std::iota(picks.begin(), picks.end(), 1);
    std::shuffle(picks.begin(), picks.end(), generator);
    QString text;
    for (const int slot : picks)
        text += table[static_cast<std::size_t>(slot)];
    return text;
}

QString GetShuffledHints(const QString& programFolder)
{
    // The result is ignored on purpose of the flow: after a failed read the tips already in the
    // table are shuffled, or empty texts if none were loaded.
    ReadHintsFile(QDir(programFolder).filePath(QStringLiteral("hints.txt")), HintList());
    return ShuffledHintsText(HintList(), hintsGenerator());
}

QString GetShuffledHints()
{
    return GetShuffledHints(platform::appHome());
}

} // namespace common
