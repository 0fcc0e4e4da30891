#include "platform/ui/ProgramIcon.h"

#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// The built-in icon, read only when a size is asked for, gives each size from its own picture, as the desktop
// shows it.
TEST(ProgramIcon, EachSizeIsListedAndDrawnFromItsOwnPicture)
{
    // No theme holds the program's icon: the built-in copy is the one used.
    const QStringList themePaths = QIcon::themeSearchPaths();
    const QTemporaryDir noTheme;
    QIcon::setThemeSearchPaths({noTheme.path()});
    const QIcon icon = platform::programIcon(QStringLiteral("zeltoplan"));
    QIcon::setThemeSearchPaths(themePaths);

    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    EXPECT_EQ(icon.availableSizes(), sizes);
    for (const QSize& size : sizes) {
        const QImage shipped = QImage(QStringLiteral(":/icons/%1x%1/apps/zeltoplan.png").arg(size.width()))
                                   .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(shipped.isNull()) << size.width();
        EXPECT_EQ(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), shipped)
            << size.width();
        EXPECT_EQ(icon.pixmap(size, QIcon::Disabled).size(), size) << size.width();
    }
    // Between two sizes, the larger picture scaled down.
    EXPECT_EQ(icon.actualSize(QSize(40, 40)), QSize(40, 40));
    EXPECT_FALSE(icon.pixmap(QSize(40, 40)).isNull());

    EXPECT_TRUE(platform::programIcon(QStringLiteral("nosuchprogram")).isNull());
}

// A window over the main window gets the application's title-bar sizes alone, each its own picture, made once.
TEST(ProgramIcon, AnOwnedWindowTakesTheSmallSizesOfTheApplicationsIcon)
{
    const QStringList themePaths = QIcon::themeSearchPaths();
    const QTemporaryDir noTheme;
    QIcon::setThemeSearchPaths({noTheme.path()});
    const QIcon whole = platform::programIcon(QStringLiteral("zeltoplan"));
    QIcon::setThemeSearchPaths(themePaths);
    const QIcon before = QGuiApplication::windowIcon();
    // A window made before the application has its icon goes without one, and the next gets the icon once it is set.
    QGuiApplication::setWindowIcon(QIcon());
    EXPECT_TRUE(platform::ownedWindowIcon().isNull());
    QGuiApplication::setWindowIcon(whole);

    const QIcon& owned = platform::ownedWindowIcon();
    const QList<QSize> sizes = {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
    EXPECT_EQ(owned.availableSizes(), sizes);
    for (const QSize& size : sizes)
        EXPECT_EQ(owned.pixmap(size).toImage(), whole.pixmap(size).toImage()) << size.width();
    // The same icon, not made again, whatever the application's icon becomes.
    QGuiApplication::setWindowIcon(QIcon());
    EXPECT_EQ(&platform::ownedWindowIcon(), &owned);
    EXPECT_EQ(platform::ownedWindowIcon().availableSizes(), sizes);
    QGuiApplication::setWindowIcon(before);
}

// A window with an icon of its own is made carrying it: the application's icon is the same afterwards, and the other
// windows were never told of a change (each would hand the window system its icon again).
TEST(ProgramIcon, AWindowIsMadeWithItsOwnIconAndTheOthersAreNotTold)
{
    struct Told : QObject
    {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            count += event->type() == QEvent::ApplicationWindowIconChange ? 1 : 0;
            return false;
        }
    };
    struct Made : QDialog
    {
        using QDialog::create;
    };
    const QIcon before = QGuiApplication::windowIcon();
    QPixmap large(128, 128);
    large.fill(Qt::red);
    QIcon application(large);
    QGuiApplication::setWindowIcon(application);

    QWidget other;
    other.show();
    Told told;
    other.installEventFilter(&told);
    QPixmap small(16, 16);
    small.fill(Qt::blue);
    Made window;
    window.setWindowIcon(QIcon(small));
    {
        const platform::IconWhileMade made(window.windowIcon());
        window.create();
    }
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_EQ(window.windowHandle()->icon().availableSizes(), QList<QSize>{QSize(16, 16)});
    EXPECT_EQ(QGuiApplication::windowIcon().cacheKey(), application.cacheKey());
    EXPECT_EQ(told.count, 0);
    // A change of the application's icon outside is told as before.
    QGuiApplication::setWindowIcon(before);
    EXPECT_EQ(told.count, 1);
}

} // namespace
