#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

// Binds the program to its help file, which the program's own help window shows.
namespace mainwindow {

// The help file of a program folder: help/reminder.html in it.
[[nodiscard]] QString helpFileIn(const QString& programFolder);

// The program's help file and the window that asked for help last. The main window holds one for the run and
// lends it to the about box.
class ContextIDs
{
public:
    // Remembers the window and names the help file of the program folder as the program's help file.
    void InitHelp(QWidget* window, const QString& programFolder);
    // Closes the help window of the remembered window, if one is open.
    void CloseHelp();

    // Empty until InitHelp ran: the Help command then says there is no help.
    [[nodiscard]] const QString& helpFile() const { return m_helpFile; }
    [[nodiscard]] QWidget* helpWindowOwner() const { return m_window; }

    // Shows the help file in the help window, on its contents or on the topic of a help context (310 File,
    // 320 Setup, 330 Print, 340 View Period). With no help file the user is told so, under the caption of the
    // window that asked; a file that cannot be read is reported with the reason.
    void showHelp(const QWidget* caller, int context = 0);

private:
    QString m_helpFile;
    QPointer<QWidget> m_window;
};

} // namespace mainwindow
