#pragma once

#include <QString>
#include <array>
#include <random>

// The tips of hints.txt: the main window scrolls a shuffled choice of them on its information line and the
// HINTS window lists them with numbers.
namespace common {

inline constexpr int kHintSlotCount = 51;
// The information line shows slots 1 to this number, each once, in a random order.
inline constexpr int kShuffledHintCount = 32;
// What comes before each tip in its slot.
inline constexpr char16_t kHintLead[] = u" ..........";

using HintTable = std::array<QString, kHintSlotCount>;

// The process-wide table, empty at start; GetShuffledHints refills it.
[[nodiscard]] HintTable& HintList();

// Reads the list-input items of a hints file into the table from slot 0, each as kHintLead plus the item.
// Reading stops when the table is full; slots past the last item keep what they held. False, with the table
// unchanged, when the file cannot be read.
bool ReadHintsFile(const QString& path, HintTable& table);

// Slots 1 to kShuffledHintCount of the table in an order drawn from the generator, joined with nothing between.
[[nodiscard]] QString ShuffledHintsText(const HintTable& table, std::mt19937& generator);

// Refills HintList from hints.txt of the folder (when there is one) and returns its tips in a random order. One
// generator, seeded once per run, draws every order.
[[nodiscard]] QString GetShuffledHints(const QString& programFolder);
// The same for the app home.
[[nodiscard]] QString GetShuffledHints();

} // namespace common
