#pragma once

#include <QDate>
#include <QFrame>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The vehicle register's print panel: the period of the log book or the expenses report, the lines per page and,
// for the log book, the blank pages and the face sheet. It checks its boxes and hands the choice to the window.
namespace books {

class VehiclePrintPanel final : public QFrame
{
    Q_OBJECT

public:
    explicit VehiclePrintPanel(QWidget* parent = nullptr);

    // Shows the panel for the log book or the expenses; an opening for blank log pages hides the period.
    void ShowPrintOptions(bool blank, bool log);
    // Writes the period boxes for the chosen option; User leaves them to the user.
    void GetPeriod();
    // Lays the lists and period boxes out for the option, then works the period out.
    void optionClicked(int index);
    // Checks the boxes and runs the report; a wrong box does nothing.
    void printClicked();

    [[nodiscard]] bool printBlankLog() const { return m_blank; }

    std::function<QDate()> today = [] { return QDate::currentDate(); };
    // The user's date display (empty: the program's).
    std::function<QString()> dateDisplay;
    std::function<void(bool blank, int pages, int linesPerPage, bool faceSheet)> printLog;
    std::function<void(int linesPerPage)> printExpenses;

private:
    [[nodiscard]] QString displayFormat() const;
    [[nodiscard]] int checkedOption() const;
    void keepInRange(QLineEdit* box, int (*clamp)(const QString&));

    bool m_blank = false;
    bool m_log = true;
    QLabel* m_action = nullptr;
    QGroupBox* m_period = nullptr;
    std::array<QRadioButton*, 5> m_options{};
    QComboBox* m_month = nullptr;
    QComboBox* m_year = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QLabel* m_pagesLabel = nullptr;
    QLineEdit* m_pages = nullptr;
    QLineEdit* m_lpp = nullptr;
    QCheckBox* m_faceSheet = nullptr;
};

} // namespace books
