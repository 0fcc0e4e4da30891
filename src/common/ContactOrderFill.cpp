#include "common/ContactOrderFill.h"

#include "common/DbValues.h"
#include "data/ContactOrderKeys.h"

#include <QTimer>
#include <algorithm>

namespace common {

namespace {

// A share waits this long while the lists are busy, and a busy file this long before it is tried again.
constexpr int kHeldWaitMs = 100;
constexpr int kBusyWaitMs = 500;
constexpr int kBusyTries = 20;
// A share two turns long: each is one write of the file, whose cost does not shrink with the share.
constexpr int kTurnsAShare = 2;

} // namespace

ContactOrderFill& ContactOrderFill::instance()
{
    static ContactOrderFill fill;
    return fill;
}

ContactOrderFill::ContactOrderFill() : m_turns(this, [this] { turn(); }) {}

ContactOrderFill::~ContactOrderFill()
{
    stop();
}

void ContactOrderFill::start(const QString& path)
{
    if (path.isEmpty() || path == m_path)
        return;
    stop();
    m_path = path;
    m_turns.post();
}

void ContactOrderFill::holdWhile(QObject* owner, std::function<bool()> busy)
{
    // Each contacts window opened adds one: those gone are let go here too, not only when a fill runs.
    std::erase_if(m_holds, [](const auto& hold) { return hold.first.isNull(); });
    m_holds.emplace_back(owner, std::move(busy));
}

bool ContactOrderFill::held()
{
    std::erase_if(m_holds, [](const auto& hold) { return hold.first.isNull(); });
    return std::ranges::any_of(m_holds, [](const auto& hold) { return hold.second(); });
}

void ContactOrderFill::stop()
{
    if (m_end.joinable())
        m_end.join();
    if (m_database)
        (void)m_database->close();
    m_database.reset();
    m_path.clear();
    m_lastId = 0;
    m_failures = 0;
}

void ContactOrderFill::turn()
{
    if (m_path.isEmpty() || m_waiting || m_end.joinable())
        return;
    const auto later = [this](int ms) {
        m_waiting = true;
        QTimer::singleShot(ms, this, [this] {
            m_waiting = false;
            turn();
        });
    };
    if (held()) {
        later(kHeldWaitMs);
        return;
    }
    if (!m_database) {
        auto opened = db::open(m_path);
        if (!opened) {
            qWarning("contacts: order keys not filled: %s", qPrintable(opened.error().description));
            stop();
            return;
        }
        m_database.emplace(std::move(*opened));
    }
    const int rows = m_pace.rows(kTurnsAShare);
    const qint64 startUs = SharePace::threadCpuUs();
    const qint64 from = m_lastId;
    const dao::Result<data::ContactOrderShare> share = data::fillContactOrderShare(*m_database, from, rows);
    if (!share) {
        // Another program writes the book: tried again a moment later, for a while.
        if (++m_failures <= kBusyTries) {
            later(kBusyWaitMs);
            return;
        }
        qWarning("contacts: order keys not filled: %s", qPrintable(share.error().description));
        stop();
        return;
    }
    m_failures = 0;
    if (share->done) {
        finish();
        return;
    }
    // The pace goes by the contacts a share covers; the steps past the last (the index) tell nothing of it.
    if (share->lastId > from)
        m_pace.took(rows, rows, SharePace::threadCpuUs() - startUs);
    m_lastId = share->lastId;
    m_turns.post();
}

void ContactOrderFill::finish()
{
    // The shares' connection is not the end's: a connection serves one thread.
    if (m_database)
        (void)m_database->close();
    m_database.reset();
    m_end = std::thread([this, path = m_path] {
        dao::Status finished = dao::Status::success();
        if (auto opened = db::open(path); !opened) {
            finished = opened.status();
        } else {
            finished = data::finishContactOrder(*opened);
            (void)opened->close();
        }
        QMetaObject::invokeMethod(
            this,
            [this, path, finished] {
                if (m_end.joinable())
                    m_end.join();
                if (path != m_path)
                    return;
                if (!finished) {
                    // The book stays listed by its names; the next reading of a list starts again.
                    qWarning("contacts: order keys not finished: %s", qPrintable(finished.error().description));
                    stop();
                    return;
                }
                stop();
                Q_EMIT filled(path);
            },
            Qt::QueuedConnection);
    });
}

} // namespace common
