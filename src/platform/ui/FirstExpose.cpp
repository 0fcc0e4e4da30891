#include "platform/ui/FirstExpose.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace platform {

namespace {

class RepeatedExposureDrop : public QObject
{
public:
    explicit RepeatedExposureDrop(QWindow& window) : QObject(&window), m_window(window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_window || event->type() != QEvent::Expose)
            return QObject::eventFilter(watched, event);
        // An exposure that hides the window is always handled.
        if (!m_window.isExposed())
            return false;
        if (m_first)
            return true;
        m_first = true;
        // Once the program is back in its event loop the window is handled as ever.
        QTimer::singleShot(0, this, [this] {
            m_window.removeEventFilter(this);
            deleteLater();
        });
        return false;
    }

private:
    QWindow& m_window;
    bool m_first = false;
};

} // namespace

void dropRepeatedFirstExposure(QWindow& window)
{
    new RepeatedExposureDrop(window);
}

} // namespace platform
