#pragma once

#include "stickynote/NoteContext.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QSystemTrayIcon;
class QTextEdit;
class QTimer;
class QToolButton;

namespace platform {
class StatusNotifierItem;
}

namespace stickynote {

class PopupAlerts;
class frmDetails;
class frmStickyCal;

// The note: a rich-text box kept in Sticky.txt, a row of buttons and a contact search box over it, the date and a
// clock under it, and a tray icon that hides and brings it back.
class frmSticky : public QWidget
{
    Q_OBJECT

public:
    explicit frmSticky(NoteContext context, QWidget* parent = nullptr);
    ~frmSticky() override;

    // Writes the note to Sticky.txt and the window's place and size to zeltostickynotes.ini.
    void SaveStickyFile();
    // Gives the text box and the labels the note's colour.
    void setNoteColour(const QColor& colour);
    [[nodiscard]] QColor noteColour() const;
    // The window's place and size in twips.
    [[nodiscard]] QRect placeTwips() const;

    // The tray icon's left click: a minimised note comes back, any other is minimised.
    void toggleFromTray();
    void bringToFront();
    [[nodiscard]] bool hasTrayIcon() const { return m_tray != nullptr; }
    // The tray icon's menu: Show Zeltonote, Quit.
    [[nodiscard]] QMenu* trayMenu() const { return m_trayMenu; }
    // The icon the note offers a panel that started after it.
    [[nodiscard]] const platform::StatusNotifierItem& panelIcon() const { return *m_panelIcon; }

    // Button handlers, callable by tests.
    void cmdColour_Click();
    void cmdPrint_Click();
    void cmdCal_Click();
    void cmdSetup_Click();
    void searchEntered();
    // Pastes the stamp picture of the program folder into the active text box; a missing file does nothing.
    void LoadThePic(const QString& fileName);
    // The format menu for a text box (the note's or the card's).
    [[nodiscard]] std::unique_ptr<QMenu> formatMenu(QTextEdit& box);

    // Keeps the note (and the card under it) inside the screen.
    void keepOnScreen();

    QToolButton* cmdColour = nullptr;
    QToolButton* cmdCal = nullptr;
    QToolButton* cmdRR = nullptr;
    QToolButton* cmdPrint = nullptr;
    QToolButton* cmdSetup = nullptr;
    QLineEdit* txtSearch = nullptr;
    QTextEdit* rtbSticky = nullptr;
    QLabel* lblDate = nullptr;
    QLabel* lblTime = nullptr;
    QLabel* lblInfo = nullptr;

    [[nodiscard]] frmDetails* card() const;
    [[nodiscard]] frmStickyCal* calendar() const;
    [[nodiscard]] const NoteContext& context() const { return m_context; }
    [[nodiscard]] const PopupAlerts& popupAlerts() const { return *m_alerts; }

Q_SIGNALS:
    // The note was closed: the program ends.
    void closed();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void GetStickySettings();
    // Loads Sticky.txt into the note.
    void GetStickyFile();
    void updateClock();
    void scheduleKeepOnScreen();
    [[nodiscard]] QTextEdit& activeBox() const;

    NoteContext m_context;
    bool m_contactsFound = false;
    QSystemTrayIcon* m_tray = nullptr;
    QMenu* m_trayMenu = nullptr;
    platform::StatusNotifierItem* m_panelIcon = nullptr;
    QTimer* m_clock = nullptr;
    PopupAlerts* m_alerts = nullptr;
    QPointer<frmDetails> m_card;
    QPointer<frmStickyCal> m_calendar;
    QPointer<QTextEdit> m_lastBox;
    bool m_keepPending = false;
};

} // namespace stickynote
