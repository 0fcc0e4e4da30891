/*
 * Keeps one process-wide list of postponed work, filled by deferUntilUnlocked and drained by
 * runUnlockCatchUp.
 */
#include "data/UnlockCatchUp.h"

#include <QList>
#include <utility>

namespace data {

namespace {

struct Deferred
{
    QString id;
    std::function<void()> work;
};

QList<Deferred>& queue()
{
    static QList<Deferred> deferred;
    return deferred;
}

} // namespace

void deferUntilUnlocked(const QString& id, std::function<void()> work)
{
    QList<Deferred>& deferred = queue();
    for (Deferred& entry : deferred) {
        // A replaced entry keeps its place: A, B, A again still runs A first.
        if (entry.id == id) {
            entry.work = std::move(work);
            return;
        }
    }
    deferred.append({id, std::move(work)});
}

void runUnlockCatchUp()
{
    // Emptied before the loop, so work that defers more cannot alter the list being walked.
    const QList<Deferred> due = std::exchange(queue(), {});
    for (const Deferred& entry : due)
        entry.work();
}

} // namespace data
