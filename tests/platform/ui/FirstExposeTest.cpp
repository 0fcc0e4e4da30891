#include "platform/ui/FirstExpose.h"

#include <QCoreApplication>
#include <QExposeEvent>
#include <QRasterWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Counts the exposures that reach the window; at the first one it can send another at once, as the window system's
// own exposure of a new window follows the one of its map before the program is back in its event loop.
class Exposures : public QRasterWindow
{
public:
    int count = 0;
    bool repeatFirst = false;

protected:
    void exposeEvent(QExposeEvent* event) override
    {
        ++count;
        if (count == 1 && repeatFirst && isExposed()) {
            QExposeEvent again(QRegion(0, 0, width(), height()));
            QCoreApplication::sendEvent(this, &again);
        }
        QRasterWindow::exposeEvent(event);
    }
};

TEST(FirstExpose, TheRepeatOfAWindowsFirstExposureIsDroppedAndLaterOnesAreHandled)
{
    Exposures window;
    window.repeatFirst = true;
    window.resize(200, 100);
    platform::dropRepeatedFirstExposure(window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.count, 1);

    // Back in the event loop, an exposure is the window's as ever.
    QExposeEvent later(QRegion(0, 0, 200, 100));
    QCoreApplication::sendEvent(&window, &later);
    EXPECT_EQ(window.count, 2);
}

TEST(FirstExpose, AWindowLeftAloneHandlesEveryExposure)
{
    Exposures window;
    window.repeatFirst = true;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.count, 2);
}

} // namespace
