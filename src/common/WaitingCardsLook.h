#pragma once

#include <QString>

namespace common {

// Whether a stopped run left cards waiting in the contacts folders of the address-book folder `cardsFolder`. A start
// that found none keeps the folders' times in the settings `iniPath` (written after the start, as the stamps of the
// files it found in order): while every folder keeps its time no name was added, removed or renamed there, and the
// twenty thousand cards are not listed again. A copy that keeps the times (cp -a, a restore) keeps the look too.
[[nodiscard]] bool CardsLeftWaiting(const QString& cardsFolder, const QString& iniPath);

} // namespace common
