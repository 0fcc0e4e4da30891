#pragma once

#include "diary/calendar/CalendarMonth.h"

#include <QDialog>
#include <QHash>
#include <QRect>
#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTextEdit;

namespace common {
class ClickableLabel;
class PictureBox;
struct RecordFormContext;
} // namespace common

namespace diary {

class YearViewPanel;

// What the List button asks the month calendar page of the list reports to print.
struct MonthCalendarRequest
{
    int month = 0;
    int year = 0;
    bool wholeYear = true; // "Include Entire Calendar"
    bool appointments = true;
    bool bills = true;
    bool events = true;
    bool toDo = true;
};

// The calendar window's links to the rest of the program.
struct CalendarHost
{
    // Prints the month calendar page (the list reports fill this in). Unset: List writes the month list page
    // and opens it in the browser.
    std::function<void(const MonthCalendarRequest&)> printMonthCalendar{};
    // The file and picture picker for the month's picture, opened on the current file: what it leaves in
    // FilePickerPath. Default the shared picker.
    std::function<QString(const QString& current)> pickPicture{};
};

CalendarHost& calendarHost();

// The code under which the calendar is filed with the record forms, as a tool window.
inline constexpr const char* kCalendarFormCode = "Calendar";

// Shows the calendar window modally, loaded afresh, and unloads it when it closes. A record form's opener: the
// record ID means nothing to it, and it returns 0.
qint64 openCalendar(const common::RecordFormContext& context, qint64 id);
// Files openCalendar with the record forms under kCalendarFormCode.
void registerCalendarForm();

// The calendar window: one month of the diary as a grid of day cells beside the month's picture, with
// navigation by month and year, a year view with the entries of a month, the page colour, the month pictures
// and two web pages of the month. Each opening starts from a fresh load on today.
class frmCalendar : public QDialog
{
    Q_OBJECT

public:
    explicit frmCalendar(QWidget* parent = nullptr);
    ~frmCalendar() override;

    // Public operations, in their order.
    void DefaultDate(QString& dateText);
    void DisplayPicture();
    void GetFilePath();
    void GetEventCategories();
    void PrintCalendarList();
    void ShowBlankCalendar();
    void UpdateTitle();
    void DisplayYearCalendar();
    void GetCalendarData();

    // Handlers, as the controls call them.
    void Today_Click();
    void cmdFind_Click();
    void cboYear_Click();
    void LBL_Date_Click(int index);
    void cmdColor_Click();
    void cmdList_Click();
    void chkEvents_Click();
    void cmdCalendar_Click();
    void mnuClose_Click();
    void cmdAddYear_Click();
    void cmdLessYear_Click();
    void chkInfo_Click();
    void cmdMonth_MouseMove(int index);
    void picCalendar_MouseMove(QPoint twips);
    void Form_Resize();

    // State of the window.
    [[nodiscard]] int shownYear() const { return m_year; }
    [[nodiscard]] int shownMonth() const { return m_month; }
    [[nodiscard]] int chosenDay() const { return m_day; }
    [[nodiscard]] const QString& chosenDateText() const { return m_chosenText; }
    [[nodiscard]] int hoveredMonth() const { return m_hovered; }
    [[nodiscard]] const QString& picturePath() const { return m_picturePath; }
    // The page colour as a colour number (red in the low byte; a system colour as 0x80000000 + n).
    [[nodiscard]] std::int32_t pageColour() const { return m_pageColour; }
    // The marking of a day cell: its text colour and whether it shows the clicked cell's dark red.
    [[nodiscard]] QColor cellTextColour(int index) const;
    // Geometry in twips, as the layout writes it.
    [[nodiscard]] QRect twips(const QWidget* control) const { return m_twips.value(control); }

    QScrollBar* scrollMonth = nullptr;
    QScrollBar* scrollYear = nullptr;
    QComboBox* cboMonth = nullptr;
    QComboBox* cboYear = nullptr;
    QLabel* lblMonth = nullptr;
    QLabel* lblYear = nullptr;
    QLineEdit* txtDate = nullptr;
    QLabel* lblSearch = nullptr;
    QPushButton* cmdFind = nullptr;
    QPushButton* Today = nullptr;
    std::array<common::ClickableLabel*, calendar::kMonthCells> LBL_Date{};
    std::array<QLabel*, 7> LBL_Day{};
    QLabel* lblInfo = nullptr;
    QFrame* sBox = nullptr;
    std::array<QFrame*, 6> Line1{};
    std::array<QFrame*, 6> Line2{};

    QCheckBox* chkCalendar = nullptr;
    QLabel* lblCalendar = nullptr;
    QCheckBox* chkEvents = nullptr;
    QLabel* lblEvents = nullptr;
    QCheckBox* chkBills = nullptr;
    QLabel* lblBills = nullptr;
    QCheckBox* chkAppointments = nullptr;
    QLabel* lblAppointments = nullptr;
    QCheckBox* chkToDo = nullptr;
    QLabel* lblToDo = nullptr;
    QLabel* lblCategories = nullptr;
    QComboBox* cboCategory = nullptr;

    QPushButton* cmdColor = nullptr;
    QPushButton* cmdView = nullptr;
    QPushButton* cmdList = nullptr;
    QPushButton* cmdCalendar = nullptr;

    YearViewPanel* picCalendar = nullptr;
    QPushButton* mnuClose = nullptr;
    QPushButton* cmdLessYear = nullptr;
    QPushButton* cmdAddYear = nullptr;
    QLabel* lblCalYear = nullptr;
    std::array<QPushButton*, 12> cmdMonth{};
    QCheckBox* chkInfo = nullptr;
    QLabel* Label1 = nullptr;
    QTextEdit* rtbInfo = nullptr;

    common::PictureBox* picImage = nullptr;
    QLabel* lblPictureFile = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildOptions();
    void buildYearView();
    void Form_Load();
    void HighlightDays();
    void scrollMonth_Change(int value);
    void scrollYear_Change(int value);
    void cboMonth_Click(int index);
    void setChosenAfterMove();
    void setPageColour(std::int32_t colour);
    void setMonthButtonColours(int green);
    void setTwips(QWidget* control, const QRect& rect);
    void moveTwips(QWidget* control, int left, int top);
    [[nodiscard]] QString programFolder() const;
    void reportOnce(const QString& text);

    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
    QString m_chosenText;
    bool m_keepDay = false;
    int m_hovered = 0;
    int m_lastHovered = 0;
    QString m_picturePath;
    std::int32_t m_pageColour = 0;
    bool m_reported = false;
    QHash<const QWidget*, QRect> m_twips;
};

} // namespace diary
