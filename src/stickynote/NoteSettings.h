#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <optional>

// The note's own settings file, zeltostickynotes.ini of the program folder, section "Settings". Places and
// sizes are twips.
namespace stickynote {

inline constexpr int kDefaultWidth = 3825;
inline constexpr int kDefaultHeight = 2000;
inline constexpr int kShortNoteHeight = 1550;

struct NotePlace
{
    QRect twips{0, 0, kDefaultWidth, kDefaultHeight};
    // BackColour; none when the key is empty (the window keeps its own colour).
    std::optional<QColor> colour = QColor(255, 255, 0);
};

// XLOCATION, YLOCATION, HEIGHT, WIDTH and BackColour with their defaults: a height of 600 or less becomes 1550,
// a width under 3825 becomes 3825; a value that is no number counts as missing.
[[nodiscard]] NotePlace readNotePlace(const QString& iniPath);
// Writes the place and size; the file is created when missing, so a fresh install remembers its place.
bool writeNotePlace(const QString& iniPath, const QRect& twips);
// BackColour as a decimal number, red in the low byte (65535 is yellow).
bool writeNoteColour(const QString& iniPath, const QColor& colour);

// A key of the note's settings file as a whole number; the default when missing or no number.
[[nodiscard]] int readNoteNumber(const QString& iniPath, const QString& key, int defaultValue);
bool writeNoteText(const QString& iniPath, const QString& key, const QString& value);

// Where a window and the one kept directly under it (none: nullopt) must stand to lie on a screen of the given
// size: the pair is lifted to end at the bottom edge, then held at the top, right and left edges. The returned
// rectangles are the upper window and, when there is one, the lower one placed under it.
struct StackedPlace
{
    QRect upper;
    std::optional<QRect> lower;
    bool operator==(const StackedPlace&) const = default;
};
[[nodiscard]] StackedPlace keepOnScreen(QRect upper, std::optional<QRect> lower, QRect screen);

} // namespace stickynote
