#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <algorithm>

// Counts the paints a widget gets: a window's opening ends with its first paint, which comes with the events that
// follow its show and paints the whole window once. A grab afterwards would paint all of it a second time, which the
// user does not wait for.
class PaintCount : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Shows the window and lets it take the events that follow; true when it was painted exactly once.
inline bool showToFirstPaint(QWidget& window)
{
    PaintCount count;
    window.installEventFilter(&count);
    window.show();
    QCoreApplication::processEvents();
    window.removeEventFilter(&count);
    return count.paints == 1;
}

// The last paint of a window: the time (on `clock`) of the last paint of the window or any widget in it, taken once
// no paint came for a quiet of `quietMs` (the user's wait ends there, not at the first burst of drawing).
class LastPaint : public QObject
{
public:
    LastPaint(QWidget& window, const QElapsedTimer& clock) : m_window(window), m_clock(clock)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~LastPaint() override { QCoreApplication::instance()->removeEventFilter(this); }
    LastPaint(const LastPaint&) = delete;
    LastPaint& operator=(const LastPaint&) = delete;

    int paints = 0;
    qint64 firstNs = -1;
    qint64 lastNs = -1;

    // Lets the events come until a quiet of `quietMs` after the last paint (at most `longestMs` in all); the time of
    // that paint in ms, or -1 when there was none.
    double waitForQuiet(int quietMs = 300, int longestMs = 10000)
    {
        const qint64 quietNs = qint64(quietMs) * 1'000'000;
        const qint64 untilNs = m_clock.nsecsElapsed() + qint64(longestMs) * 1'000'000;
        while (m_clock.nsecsElapsed() < untilNs && m_clock.nsecsElapsed() - std::max(lastNs, qint64(0)) < quietNs) {
            QEventLoop loop;
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return lastNs < 0 ? -1.0 : static_cast<double>(lastNs) / 1e6;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &m_window) {
            ++paints;
            lastNs = m_clock.nsecsElapsed();
            if (firstNs < 0)
                firstNs = lastNs;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& m_window;
    const QElapsedTimer& m_clock;
};
