/*
 * Reads and writes a note's settings in an ini file and works out where its windows fit on a
 * screen. Numbers read pass through one parser with a default to fall back on, and sizes that are
 * too small are replaced. The screen fitting is plain arithmetic and touches no file.
 */
#include "stickynote/NoteSettings.h"

#include "common/SettingsFile.h"
#include "platform/IniFile.h"

namespace stickynote {

namespace {

const QString kSettings = QStringLiteral("Settings");

std::optional<int> number(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // The range is checked before the cast because converting a double too large for an int is
    // undefined in C++. The cast cuts fractions towards zero: "2000.9" gives 2000.
    if (!ok || value < -2147483648.0 || value > 2147483647.0)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

int readNoteNumber(const QString& iniPath, const QString& key, int defaultValue)
{
    return number(platform::IniFile(iniPath).readString(kSettings, key, QString::number(defaultValue)))
        .value_or(defaultValue);
}

bool writeNoteText(const QString& iniPath, const QString& key, const QString& value)
{
    return common::WriteIniSetting(iniPath, kSettings, key, value).ok();
}

NotePlace readNotePlace(const QString& iniPath)
{
    NotePlace place;
    const int left = readNoteNumber(iniPath, QStringLiteral("XLOCATION"), 0);
    const int top = readNoteNumber(iniPath, QStringLiteral("YLOCATION"), 0);
    int height = readNoteNumber(iniPath, QStringLiteral("HEIGHT"), kDefaultHeight);
    if (height <= 600)
        height = kShortNoteHeight;
    int width = readNoteNumber(iniPath, QStringLiteral("WIDTH"), kDefaultWidth);
    if (width < kDefaultWidth)
        width = kDefaultWidth;
    place.twips = QRect(left, top, width, height);
    // A missing key reads as 65535, an empty one clears the colour, and text that is no colour
    // number leaves the yellow NotePlace starts with.
    const QString colour = platform::IniFile(iniPath).readString(kSettings, u"BackColour", u"65535");
    if (colour.isEmpty()) {
        place.colour.reset();
    } else if (const std::optional<std::int32_t> value = common::ParseColourNumber(colour)) {
        place.colour = common::ColourFromNumber(*value);
    }
    return place;
}

bool writeNotePlace(const QString& iniPath, const QRect& twips)
{
    return platform::IniFile(iniPath)
        .writeStrings(kSettings, {{QStringLiteral("XLOCATION"), QString::number(twips.left())},
                                  {QStringLiteral("YLOCATION"), QString::number(twips.top())},
                                  {QStringLiteral("HEIGHT"), QString::number(twips.height())},
                                  {QStringLiteral("WIDTH"), QString::number(twips.width())}})
        .ok();
}

bool writeNoteColour(const QString& iniPath, const QColor& colour)
{
    return writeNoteText(iniPath, QStringLiteral("BackColour"), QString::number(common::ColourNumber(colour)));
}

StackedPlace keepOnScreen(QRect upper, std::optional<QRect> lower, QRect screen)
{
    const int below = lower ? lower->height() : 0;
    // QRect::bottom() is top + height - 1, hence the + 1. On a screen 800 high starting at 0, an
    // upper window at 600 with height 200 and a lower one of 150 would end at 950, so the upper
    // moves to 450 and the lower starts at 650.
    if (upper.top() + upper.height() + below > screen.bottom() + 1)
        upper.moveTop(screen.bottom() + 1 - (upper.height() + below));
    // Comes after the bottom edge, so a pair taller than the screen keeps its top in view and runs
    // off below.
    if (upper.top() < screen.top())
        upper.moveTop(screen.top());
    if (upper.left() + upper.width() > screen.right() + 1)
        upper.moveLeft(screen.right() + 1 - upper.width());
    if (upper.left() < screen.left())
        upper.moveLeft(screen.left());
    StackedPlace place{upper, std::nullopt};
    if (lower)
        place.lower = QRect(upper.left(), upper.top() + upper.height(), lower->width(), lower->height());
    return place;
}

} // namespace stickynote
