#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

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
