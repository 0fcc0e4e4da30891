// The floor the start-up is measured against: the least a Qt Widgets program does to show a main window with a
// table, then tell when it is painted and quit, as the organiser does when it is timed.
#include <QApplication>
#include <QMainWindow>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>
#include <ctime>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto* table = new QTableWidget(20, 5, &window);
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column)
            table->setItem(row, column, new QTableWidgetItem(QStringLiteral("%1:%2").arg(row).arg(column)));
    }
    window.setCentralWidget(table);
    window.resize(800, 600);
    window.show();
    // As the organiser does: once the window is painted, the time on the monotonic clock, then quit.
    QMetaObject::invokeMethod(
        &app,
        [] {
            QTimer::singleShot(0, [] {
                timespec now{};
                ::clock_gettime(CLOCK_MONOTONIC, &now);
                std::fprintf(stderr, "ShownAt: %lld\n",
                             static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec);
                QCoreApplication::quit();
            });
        },
        Qt::QueuedConnection);
    return QApplication::exec();
}
