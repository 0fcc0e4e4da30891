#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <array>

namespace common {
class ClickablePanel;
}
class QFrame;
class QLabel;
class QPlainTextEdit;
class QTextBrowser;

namespace mainwindow {
class ContextIDs;
}

// The about box: the program's name and build, the maker's web site and sales mail address (opened in the
// desktop's browser or mail program), and the list of the maker's other products from INFOPRODUCTS.RTF of the
// program folder. It has no button of its own: the window's close button (or Escape) closes and unloads it.
class frmAbout final : public QDialog
{
    Q_OBJECT

public:
    // Shows the about box modally over the main window and returns when it has closed and unloaded.
    static void showAbout(QWidget* mainWindow, mainwindow::ContextIDs* help, const QString& programFolder);

    // Loads the box: texts, product list, and the help binding moves to it.
    frmAbout(QWidget* mainWindow, mainwindow::ContextIDs* help, const QString& programFolder);
    ~frmAbout() override;

    [[nodiscard]] static QString productName();
    [[nodiscard]] static QString webSite();
    [[nodiscard]] static QString salesMailAddress();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void loadProducts(const QString& programFolder);
    [[nodiscard]] int px(int twips) const;
    [[nodiscard]] int tw(int pixels) const;

    QPointer<QWidget> m_mainWindow;
    mainwindow::ContextIDs* m_help = nullptr;
    common::ClickablePanel* m_picIcon = nullptr;
    QLabel* m_lblTitle = nullptr;
    QLabel* m_lblVersion = nullptr;
    common::ClickablePanel* m_lblInfo = nullptr;
    common::ClickablePanel* m_Label2 = nullptr;
    common::ClickablePanel* m_Label3 = nullptr;
    std::array<QFrame*, 2> m_Line1{};
    QPlainTextEdit* m_txtDisclaimer = nullptr;
    QTextBrowser* m_rtbProducts = nullptr;
};
