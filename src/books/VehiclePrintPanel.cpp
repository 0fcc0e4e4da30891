/*
 * Builds a fixed-size panel that gathers the print choices and passes them to two callbacks; it
 * prints nothing itself. ShowPrintOptions has to come first, as the constructor leaves the panel
 * hidden with its lists empty. A click on a period option goes through optionClicked, which
 * enables and places the boxes, to GetPeriod, which works out the dates from the checked button
 * and the lists. printClicked then reads the boxes as text, and the two mode flags decide which
 * checks apply and which callback runs.
 */
#include "books/VehiclePrintPanel.h"

#include "books/VehiclePrints.h"
#include "common/DisplayDate.h"
#include "data/Globals.h"
#include "print/reports/ReportEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

namespace books {

namespace {

// Pixels for the panel's design positions (twips at 96 dots an inch).
int px(int twips)
{
    // An inch has 1440 twips, so one pixel is 15 of them: 480 becomes 32. The division drops any
    // remainder.
    return twips / 15;
}

// Returns the widget it was given, so a box can be created, named, laid out and stored in one
// expression. The parent passed at creation owns it.
template <typename W> W* placed(W* widget, const char* name, int x, int y, int w, int h)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

} // namespace

VehiclePrintPanel::VehiclePrintPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("panPrint"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    setFixedSize(300, 330);
    m_action = placed(new QLabel(QStringLiteral("Log Book Print Out Options"), this), "lblAction", 10, 8, 280, 20);
    QFont bold = m_action->font();
    bold.setBold(true);
    m_action->setFont(bold);
    m_action->setAlignment(Qt::AlignCenter);

    m_period = placed(new QGroupBox(QStringLiteral(" Period "), this), "fraPeriod", 10, 32, 280, 170);
    const char* const captions[] = {"&Month", "&Year", "&User", "&Today", "&All"};
    const int tops[] = {210, 480, 990, 750, 1230}; // Month, Year, Today, User, All from the top
    for (int i = 0; i < 5; ++i) {
        auto* option = placed(new QRadioButton(QLatin1String(captions[i]), m_period), "OPT_Period", px(150),
                              px(tops[i]) + 6, 80, 18);
        // The five buttons share one object name, so this property tells them apart. The index is
        // also the PeriodChoice value, so captions, tops and m_options must keep the same order.
        option->setProperty("index", i);
        connect(option, &QRadioButton::clicked, this, [this, i] { optionClicked(i); });
        m_options[std::size_t(i)] = option;
    }
    // setChecked does not emit clicked, so optionClicked does not run here, before the lists and
    // date boxes exist.
    m_options[1]->setChecked(true);
    m_month = placed(new QComboBox(m_period), "cmbMonth", 95, px(210) + 4, 70, 22);
    m_year = placed(new QComboBox(m_period), "cmbYear", 175, px(480) + 4, 90, 22);
    connect(m_month, &QComboBox::activated, this, [this] { GetPeriod(); });
    connect(m_year, &QComboBox::activated, this, [this] { GetPeriod(); });
    placed(new QLabel(QStringLiteral("From"), m_period), "Label7", 95, 82, 80, 16);
    placed(new QLabel(QStringLiteral("To"), m_period), "Label6", 185, 82, 80, 16);
    m_from = placed(new QLineEdit(m_period), "txtFrom", 95, 100, 85, 22);
    m_to = placed(new QLineEdit(m_period), "txtTo", 185, 100, 85, 22);

    m_pagesLabel = placed(new QLabel(QStringLiteral("Log Pages to Print"), this), "lblPages", 20, 212, 150, 20);
    m_pages = placed(new QLineEdit(QStringLiteral("10"), this), "txtLogPages", 190, 210, 60, 22);
    placed(new QLabel(QStringLiteral("Lines Per Page"), this), "Label4", 20, 240, 150, 20);
    m_lpp = placed(new QLineEdit(QStringLiteral("57"), this), "txtLPP", 190, 238, 60, 22);
    keepInRange(m_pages, clampLogPages);
    keepInRange(m_lpp, clampLinesPerPage);
    m_faceSheet = placed(new QCheckBox(QStringLiteral("Print Face Sheet"), this), "chkFaceSheet", 20, 266, 200, 20);
    m_faceSheet->setChecked(true);
    auto* print = placed(new QPushButton(QStringLiteral("Print"), this), "cmdPrintLog", 60, 294, 80, 28);
    print->setToolTip(QStringLiteral(" Print Vehicle Log "));
    print->setDefault(true);
    auto* cancel = placed(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel", 160, 294, 80, 28);
    connect(print, &QPushButton::clicked, this, &VehiclePrintPanel::printClicked);
    connect(cancel, &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

void VehiclePrintPanel::keepInRange(QLineEdit* box, int (*clamp)(const QString&))
{
    // setText fires textChanged again, but a clamped number clamps to itself, so the second pass
    // changes nothing. Typing 99 for the lines gives 57 at once.
    connect(box, &QLineEdit::textChanged, this, [box, clamp](const QString& text) {
        const QString kept = QString::number(clamp(text));
        if (kept != text)
            box->setText(kept);
    });
}

QString VehiclePrintPanel::displayFormat() const
{
    return dateDisplay ? dateDisplay() : data::appGlobals().DateDisplay;
}

int VehiclePrintPanel::checkedOption() const
{
    for (int i = 0; i < 5; ++i)
        if (m_options[std::size_t(i)]->isChecked())
            return i;
    // GetPeriod treats -1 like User and leaves the date boxes alone.
    return -1;
}

void VehiclePrintPanel::ShowPrintOptions(bool blank, bool log)
{
    m_blank = blank;
    m_log = log;
    m_action->setText(log ? QStringLiteral("Log Book Print Out Options")
                          : QStringLiteral("Expenses Print Out Options"));
    m_faceSheet->setVisible(log);
    m_pages->setVisible(blank);
    m_pagesLabel->setVisible(blank);
    m_period->setVisible(!blank);
    // Blank pages carry no dates, so the lists are not filled for them and printClicked skips its
    // date check.
    if (!blank) {
        const QDate now = today();
        m_month->clear();
        m_month->addItems(periodMonthNames());
        // Today's English abbreviation, whatever the system's language.
        m_month->setCurrentIndex(int(periodMonthNames().indexOf(QLocale::c().toString(now, u"MMM"))));
        // Seven years from the current one on: in 2024 the list runs from 2024 to 2030.
        m_year->clear();
        for (int y = now.year(); y <= now.year() + 6; ++y)
            m_year->addItem(QString::number(y));
        m_year->setCurrentIndex(0);
        // Filling a list and setting its index in code does not emit activated, so GetPeriod is
        // reached only through this call, once both lists are filled.
        optionClicked(1);
    }
    show();
    raise();
}

void VehiclePrintPanel::optionClicked(int index)
{
    // This is the starting state, and each case changes only what differs from it. Today and All
    // share the default case, where the dates are shown but cannot be edited.
    m_from->setEnabled(false);
    m_to->setEnabled(false);
    m_month->setEnabled(true);
    m_year->setEnabled(true);
    m_year->show();
    m_month->hide();
    switch (index) {
    case 0:
        // The year box moves up beside the month list: the Month button lies at 14 + 6 = 20, so
        // the box goes to 18, the height the month list was given.
        m_year->move(m_year->x(), m_options[0]->y() - 2);
        m_month->show();
        break;
    case 1:
        m_year->move(m_year->x(), m_options[1]->y() - 2);
        m_from->setEnabled(true);
        m_to->setEnabled(true);
        break;
    case 2:
        m_month->setEnabled(false);
        m_year->setEnabled(false);
        m_from->setEnabled(true);
        m_to->setEnabled(true);
        break;
    default:
        m_month->setEnabled(false);
        m_year->setEnabled(false);
        break;
    }
    GetPeriod();
}

void VehiclePrintPanel::GetPeriod()
{
    const int option = checkedOption();
    if (option < 0 || option == int(PeriodChoice::User))
        return;
    const auto period = periodDates(PeriodChoice(option), m_month->currentText(), m_year->currentText(), today());
    // Without a usable month or year the boxes keep their former text.
    if (!period)
        return;
    m_from->setText(common::displayDate(period->first, displayFormat()));
    m_to->setText(common::displayDate(period->second, displayFormat()));
}

void VehiclePrintPanel::printClicked()
{
    const double lines = printing::leadingNumber(m_lpp->text());
    if (lines < 1 || lines > 57)
        return;
    // Both dates must read in the format GetPeriod writes them in.
    if (!m_blank && (!common::readDisplayDate(m_from->text(), displayFormat()) ||
                     !common::readDisplayDate(m_to->text(), displayFormat())))
        return;
    const int linesPerPage = clampLinesPerPage(m_lpp->text());
    if (m_log) {
        if (printLog)
            printLog(m_blank, clampLogPages(m_pages->text()), linesPerPage, m_faceSheet->isChecked());
    } else if (printExpenses) {
        printExpenses(linesPerPage);
    }
}

} // namespace books
