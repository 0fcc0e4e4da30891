#pragma once

#include "common/DatePickerModel.h"
#include "stickynote/NoteContext.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollBar;
class QTextEdit;
class QToolButton;

namespace common {
class MonthGrid;
}

namespace stickynote {

// The organiser's appointments, bills and events of the calendar's month, under the calendar.
class frmStickyInfo : public QWidget
{
    Q_OBJECT

public:
    explicit frmStickyInfo(QWidget* parent = nullptr);
    QTextEdit* rtbInfo = nullptr;
};

// A small month calendar; the mouse over "?" shows the month's entries of the organiser.
class frmStickyCal : public QWidget
{
    Q_OBJECT

public:
    explicit frmStickyCal(NoteContext context, QWidget* parent = nullptr);
    ~frmStickyCal() override;

    void ShowMonthEntries();
    void closeMonthEntries();
    [[nodiscard]] frmStickyInfo* monthEntries() const { return m_info; }
    [[nodiscard]] const common::DatePickerModel& model() const { return m_model; }
    void showMonth(int year, int month);

    common::MonthGrid* grid = nullptr;
    QScrollBar* HScroll1 = nullptr; // year
    QScrollBar* HScroll2 = nullptr; // month
    QToolButton* Today = nullptr;
    QLabel* lblInfo = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void refresh();
    void UpdateTitle();
    void keepOnScreen();

    NoteContext m_context;
    common::DatePickerModel m_model;
    bool m_mainProgramFound = false;
    bool m_settingScrollBars = false;
    QPointer<frmStickyInfo> m_info;
};

} // namespace stickynote
