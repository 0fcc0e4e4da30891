#pragma once

#include "common/DatePickerModel.h"

#include <QDateTime>
#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QScrollBar;

namespace common {

class MonthGrid;

// What a window hands the date picker: its code (DateRequestCode), the current text of its field, how the
// chosen date gets into that field, and for the codes that open beside a control, where that control lies.
// The requester owns its target, so no code can write into another window.
struct DateRequest
{
    QString code;
    QString text;
    std::function<void(const QString&)> write; // receives Apply's date text and Cancel's opening text
    // Screen twips: the requester's window Top plus its control's Top, for the codes placed below a control.
    std::optional<int> anchorTopTwips{};
};

// The anchor of a code that opens below a control: the screen top of the control's window plus the control's top
// inside it, in twips.
[[nodiscard]] int anchorTopTwips(const QWidget& control);

// The formats and the clock the picker works with; the program's values by default.
struct DatePickerFormats
{
    QString shortDateFormat;
    QString dateDisplay;    // what Apply writes
    QString dateTimeFormat; // what Apply writes for "X"
    QDate today;
    QTime now;
    // The time of day when Apply is pressed, for "X"; `now` when none is given.
    std::function<QTime()> clock{};

    [[nodiscard]] static DatePickerFormats current();
};

// The drop-down date picker. Apply writes the chosen date and closes; Cancel writes the opening text back and
// stays open; the X button and the close command shut it without writing.
class frmCalendarDrop : public QDialog
{
    Q_OBJECT

public:
    frmCalendarDrop(DateRequest request, DatePickerFormats formats, QWidget* parent = nullptr);

    // Sets the picker to the date in the text (today when it is no date).
    void DefaultDate(const QString& text);

    [[nodiscard]] const DatePickerModel& model() const { return m_model; }
    // The screen position the code gives (twips); none when the picker stays where it opens.
    [[nodiscard]] std::optional<QPoint> placementTwips() const;

    QLabel* lblInfo = nullptr;
    MonthGrid* Pic = nullptr;
    QScrollBar* HScroll1 = nullptr; // year
    QScrollBar* HScroll2 = nullptr; // month
    QPushButton* Today = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* CmdAction = nullptr;
    QLabel* lblDate = nullptr; // hidden: the opening text

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void refresh();
    void apply();
    void cancel();
    void scrolled();

    DateRequest m_request;
    DatePickerFormats m_formats;
    DatePickerModel m_model;
};

// Opens the picker modally for the request (DateRequestCode takes its code) and returns when it has closed.
void ShowDatePicker(const DateRequest& request, QWidget* parent = nullptr);

} // namespace common
