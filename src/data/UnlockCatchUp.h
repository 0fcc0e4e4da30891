#pragma once

#include <QString>
#include <functional>

// Work that a file locked by the admin password had to skip at start-up (its table upgrade, the copy of the
// vault rows), done once the password unlocks the files in this process.
namespace data {

// Queues `work` under `id`; queuing the same id again replaces the earlier work, so it runs once.
void deferUntilUnlocked(const QString& id, std::function<void()> work);

// Runs the queued work in the order queued and empties the queue. Called when the files have just been keyed for
// this process; work queued while it runs waits for the next unlock.
void runUnlockCatchUp();

} // namespace data
