/*
 * Keeps the seen files as one immutable snapshot behind a mutex; replacing it leaves intact the
 * snapshot a reader still holds.
 */
#include "exchange/SeenCardFiles.h"

#include <mutex>

namespace exchange::outlook {

namespace {

struct Kept
{
    std::mutex mutex;
    std::shared_ptr<const SeenFiles> files = std::make_shared<const SeenFiles>();
};

Kept& kept()
{
    static Kept k;
    return k;
}

} // namespace

std::shared_ptr<const SeenFiles> seenCardFiles()
{
    const std::lock_guard lock(kept().mutex);
    return kept().files;
}

void keepSeenCardFiles(SeenFiles files)
{
    // Built before locking, so readers do not wait for it.
    auto next = std::make_shared<const SeenFiles>(std::move(files));
    const std::lock_guard lock(kept().mutex);
    kept().files = std::move(next);
}

} // namespace exchange::outlook
