#pragma once

#include <QIcon>
#include <QString>
#include <memory>

class QObject;

namespace platform {

// The icon of one of the three programs ("zeltoplan", "zeltonote", "zeltoscene"): the desktop theme's, as an
// installed copy puts it there, else the copy built into the program, so a run from the build tree has it too.
[[nodiscard]] QIcon programIcon(const QString& program);

// The application's icon for a window laid over the main window: its sizes up to 64 pixels, which a title bar and a
// task switcher show, made once for the process on the first call after the application's icon is set (none before).
// The window system is handed every size of a window's icon, converted, each time such a window is made; the large ones
// cost more than the window's own lists. An icon without such sizes is taken whole.
[[nodiscard]] const QIcon& ownedWindowIcon();

// While it lives, the application's icon is `icon` to the windows made, and no window is told of the change: a window
// with an icon of its own made meanwhile hands the window system that icon alone. Qt hands it the application's
// icon, every size converted, as it makes a window, and the window's own icon after that.
//
//   { const platform::IconWhileMade made(windowIcon()); create(); }
class IconWhileMade
{
public:
    explicit IconWhileMade(const QIcon& icon);
    ~IconWhileMade();
    IconWhileMade(const IconWhileMade&) = delete;
    IconWhileMade& operator=(const IconWhileMade&) = delete;

private:
    QIcon m_application;
    std::unique_ptr<QObject> m_held;
};

} // namespace platform
