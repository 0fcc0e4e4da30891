#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

// Runs `user` on the modal window of type Window once the event loop shows it, then rejects the window if
// `user` left it open, so a test never hangs on a modal exec().
template <typename Window> void whenModalOpens(std::function<void(Window&)> user)
{
    QTimer::singleShot(0, qApp, [user] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        user(*window);
        if (window->isVisible())
            window->reject();
    });
}

} // namespace testsupport
