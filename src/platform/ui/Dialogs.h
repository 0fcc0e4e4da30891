#pragma once

#include "platform/Prompter.h"

#include <QString>
#include <memory>

class QDialog;
class QInputDialog;
class QMessageBox;
class QWidget;

// The widget side of the dialogs seam. Forms call the free functions of platform/Prompter.h
// (dialogs::message, dialogs::input, dialogs::openFile, ...); each program installs WidgetDialogs once in
// main() so those calls show Qt's boxes and choosers.
namespace dialogs {

// Qt's filter text for a classic one: "Pictures(*.bmp;*.jpg)|*.bmp;*.jpg" becomes
// "Pictures(*.bmp;*.jpg) (*.bmp *.jpg)", one entry per description/pattern pair, ";;" between entries.
// "*.*" means every file, also those without a dot. A description without a pattern shows every file.
QString qtFileFilter(const QString& classicFilter);

// The width a window needs for its whole title as the desktop shows it (the program's name joined to it) beside
// the title bar's icon and buttons; the window manager cuts a title wider than its window.
[[nodiscard]] int titleWidth(const QWidget& window);

// The box as it will be shown: buttons in the classic order, the requested default button (the first when
// the box has fewer), Escape giving the safe answer, the text shown as plain text.
std::unique_ptr<QMessageBox> makeMessageBox(const MessageRequest& request, QWidget* parent = nullptr);
// The answer of a box after it closed: the clicked button, or the safe answer when none was clicked.
Answer answerOf(const QMessageBox& box, Buttons buttons);

// The list question as it will be shown: the text, the list that scrolls, what the buttons do and the buttons, never
// taller than the screen that shows it; the default button and Escape as a message box has them. Its answer after it
// closed.
std::unique_ptr<QDialog> makeListDialog(const ListRequest& request, QWidget* parent = nullptr);
ListAnswer listAnswerOf(const QDialog& dialog, const ListRequest& request);

// The input box as it will be shown: prompt as plain text, the default text preset and selected.
std::unique_ptr<QInputDialog> makeInputDialog(const InputRequest& request, QWidget* parent = nullptr);

// Shows Qt's modal dialogs over the active window.
class WidgetPrompter final : public Prompter
{
public:
    Answer message(const MessageRequest& request) override;
    ListAnswer list(const ListRequest& request) override;
    InputAnswer input(const InputRequest& request) override;
    QString openFile(const FileRequest& request) override;
    QString saveFile(const FileRequest& request) override;
    QString chooseFolder(const FolderRequest& request) override;
    QColor chooseColour(const ColourRequest& request) override;
    std::optional<QFont> chooseFont(const FontRequest& request) override;
};

// Installs the widget prompter for its lifetime; a program's main() holds one after creating QApplication.
class WidgetDialogs
{
public:
    WidgetDialogs() = default;
    WidgetDialogs(const WidgetDialogs&) = delete;
    WidgetDialogs& operator=(const WidgetDialogs&) = delete;

private:
    WidgetPrompter m_prompter;
    ScopedPrompter m_scope{m_prompter};
};

} // namespace dialogs
