#pragma once

#include <QString>
#include <atomic>

// Putting a card in place over the one it replaces frees the old file there and then, which on a disk that discards
// what it frees costs far more than the rename itself (twenty thousand cards: seconds). A hold keeps each replaced
// file alive by a second name in a folder of the program's own, on the same disk, so that the rename frees nothing;
// the folder is emptied afterwards, off the user's path. Only names in that folder are ever removed: a file held and
// then not replaced stays whole under its own name.
namespace platform::pim {

class ReplacedFilesHold
{
public:
    // A folder of the hold's own in `root` (made owner-only where missing), locked while the hold lives so that no
    // emptying removes its names meanwhile. With `root` empty, or where it cannot be made or is no folder of this
    // user's, the hold keeps nothing.
    explicit ReplacedFilesHold(const QString& root);
    ReplacedFilesHold(const ReplacedFilesHold&) = delete;
    ReplacedFilesHold& operator=(const ReplacedFilesHold&) = delete;
    // Unlocks the folder: its names are for the emptying.
    ~ReplacedFilesHold();

    // Gives `file` a name in the hold before something is renamed over it. False where none can be made (another
    // disk, a link refused, a full disk, no hold): the rename then frees the file as it always did. Safe to call from
    // several threads at once.
    bool keep(const QString& file);
    [[nodiscard]] bool isOn() const { return m_folder >= 0 && !m_off.load(std::memory_order_relaxed); }

private:
    int m_folder = -1;
    std::atomic<unsigned long long> m_next{0};
    std::atomic_bool m_off{false};
};

// Empties the holds in `root` that no live hold locks, on a thread of its own; a hold locked by another copy of the
// program is left to it. Returns at once.
void emptyReplacedFilesLater(const QString& root);
// Waits until the emptying asked for so far is done (a benchmark or test that measures it apart).
void waitForReplacedFilesEmptied();
// Stops the emptying after the name it is removing and waits for its thread (a quit): what is left goes at the next
// emptying. The program's end does this by itself.
void stopEmptyingReplacedFiles();

} // namespace platform::pim
