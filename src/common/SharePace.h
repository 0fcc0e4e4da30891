#pragma once

#include <QObject>
#include <QtGlobal>
#include <chrono>
#include <functional>

// The size of the shares a long read is cut into, one at each pass of the event loop: as many rows as take about a
// turn's time by the pace of the shares before, so a key or a paint waits for one share at most that long.
namespace common {

class SharePace
{
public:
    // A turn of a few milliseconds.
    static constexpr std::chrono::microseconds kTurnTime{6000};

    // The first share `first` rows, every share between `least` and `most`.
    constexpr SharePace(int first, int least, int most) : m_rows(first), m_least(least), m_most(most) {}

    // The rows of the next share, `turns` turns long.
    [[nodiscard]] int rows(int turns = 1) const { return m_rows * turns; }
    // A share asked for `asked` rows read `read` of them in `tookUs` of this thread's time. The rows a turn come out
    // the same whatever the share's length in turns.
    void took(int asked, int read, qint64 tookUs);

    // The processor time this thread has used, in microseconds: the pace is that of the reads, not that of the other
    // programs a busy machine runs meanwhile, which would shrink the shares and multiply their cost.
    [[nodiscard]] static qint64 threadCpuUs();

private:
    int m_rows;
    int m_least;
    int m_most;
};

// Runs `turn` at a pass of the event loop, behind the paints and other posted work of the pass, so the window
// answers and paints between two shares.
class ShareTurns : public QObject
{
public:
    ShareTurns(QObject* parent, std::function<void()> turn) : QObject(parent), m_turn(std::move(turn)) {}
    void post();

protected:
    bool event(QEvent* event) override;

private:
    std::function<void()> m_turn;
};

} // namespace common
