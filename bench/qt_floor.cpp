// The floor the start-up is measured against: the least a Qt Widgets program does to show a main window with a
// table, then quit as the organiser does when it is timed.
#include <QApplication>
#include <QMainWindow>
#include <QTableWidget>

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
    QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    return QApplication::exec();
}
