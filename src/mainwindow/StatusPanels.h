#pragma once

#include "common/ClickablePanel.h"
#include "common/FloodPanel.h"
#include "mainwindow/ReminderCheck.h"

#include <QColor>
#include <QFrame>
#include <QPixmap>
#include <QStaticText>
#include <QString>
#include <vector>
class QLabel;
class QTimer;

// The information line of the status bar: a sunken panel whose caption can scroll through it, and whose flood
// bar is the main window's busy indicator (common::ShowBusyIndicator).
class InfoLine : public common::FloodPanel
{
    Q_OBJECT

public:
    explicit InfoLine(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    // 0 plain, 1 the caption scrolls through the panel.
    void setCaptionEffect(int style);
    [[nodiscard]] int captionEffect() const { return m_effect; }
    // 7 centred, 1 left; both vertically centred.
    void setCaptionAlignment(int alignment);
    [[nodiscard]] int captionAlignment() const { return m_alignment; }
    // The caption is moving now.
    [[nodiscard]] bool isScrolling() const;
    // How long the line goes on moving after the last key or mouse movement in the program (a minute).
    void setIdlePause(int milliseconds);

Q_SIGNALS:
    // The mouse button went down on the line, and, released over it, a click.
    void pressed();
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The caption moves only while someone can be looking at it: a hidden, minimised or inactive window keeps
    // it still, and so does a minute without input, so an idle organiser costs next to nothing.
    void runScroll();
    // The scrolling caption laid out once: the tips make it thousands of characters long, and laying it out
    // again for every step of the scroll kept a core busy.
    void layOutScroll();
    // The strip of the laid-out caption at `index`, drawn when first asked for.
    const QPixmap& scrollTile(std::size_t index);

    QStaticText m_scrollText;
    std::vector<QPixmap> m_scrollTiles; // null until drawn
    QColor m_scrollColour;
    double m_scrollHeight = 0;
    bool m_scrollStale = true; // the caption, or its font, changed since the strips were drawn
    int m_scrollWidth = 0;
    int m_effect = 0;
    int m_alignment = 7;
    int m_offset = 0;
    bool m_down = false;
    QTimer* m_scroll;
    QTimer* m_sinceInput; // runs from the last key or mouse movement until the line may rest
};

// The main window's status bar: clock, information line with the appointment reminder at its right end, the
// unread-messages and backup indicators, the period caption and the user's name.
class StatusPanels : public QFrame
{
    Q_OBJECT

public:
    explicit StatusPanels(QWidget* parent = nullptr);

    QLabel* lblDate;
    common::ClickablePanel* lblTime; // a click opens the desktop's date and time settings
    InfoLine* panInfo;
    common::ClickablePanel* panAppoint;
    common::ClickablePanel* panMessages;
    common::ClickablePanel* panBackup;
    QLabel* panPeriod;
    QLabel* lblUsername;

    // Applies a reminder check: the panel's look, text and visibility, and the information line's alignment.
    void showReminder(const mainwindow::ReminderPanel& reminder);
    [[nodiscard]] QString reminderTag() const;
    void setMessagesWaiting(bool waiting);
    void setBackupDue(bool due);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeReminder();
};
