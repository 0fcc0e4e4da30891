#pragma once

#include <QEvent>
#include <QObject>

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
