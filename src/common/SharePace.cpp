#include "common/SharePace.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <ctime>

namespace common {

void SharePace::took(int asked, int read, qint64 tookUs)
{
    // A share about as long as asked for sets the pace; the last few rows tell little.
    if (read * 2 < asked)
        return;
    m_rows = int(std::clamp<qint64>(qint64(read) * kTurnTime.count() / std::max<qint64>(tookUs, 1), m_least, m_most));
}

qint64 SharePace::threadCpuUs()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

namespace {

const QEvent::Type kShareTurn = QEvent::Type(QEvent::registerEventType());

} // namespace

void ShareTurns::post()
{
    QCoreApplication::postEvent(this, new QEvent(kShareTurn), Qt::LowEventPriority);
}

bool ShareTurns::event(QEvent* event)
{
    if (event->type() != kShareTurn)
        return QObject::event(event);
    m_turn();
    return true;
}

} // namespace common
