/*
 * Places the calendar window's controls for its current size, working in twips throughout. Later
 * steps read back from m_twips what earlier steps placed, so a control has to be placed before
 * anything that is measured from it. The grid is built from fixed numbers, the buttons and
 * navigation from the window's width and height, and DisplayPicture runs last, when the controls
 * have their new places.
 */
#include "common/ClickableLabel.h"
#include "diary/frmCalendar.h"
#include "diary/frmCalendarYearView.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>

namespace diary {

// The grid keeps its place and size in the top-left corner; the buttons keep to the bottom-right corner, the
// navigation and the list options to the bottom edge; the year view is centred and the picture fills the strip
// right of the grid.
void frmCalendar::Form_Resize()
{
    const QSize client = platform::pixelsToTwips(size(), screen());
    const int w = client.width();
    const int h = client.height();
    // Looks the rectangle up at the moment of the call, so it reflects the moves made so far; a
    // control without an entry gives an empty rectangle at 0, 0.
    const auto rect = [this](const QWidget* c) { return m_twips.value(c); };
    const auto top = [&rect](const QWidget* c) { return rect(c).top(); };
    const auto setTop = [this, &rect](QWidget* c, int t) { moveTwips(c, rect(c).left(), t); };

    setTwips(sBox, QRect(20, 300, 4500, 3255));
    const QSize cellSize = rect(LBL_Date[0]).size();
    for (int r = 0; r < 6; ++r) {
        int x = rect(sBox).left();
        for (int c = 0; c < 7; ++c) {
            QWidget* cell = LBL_Date[static_cast<std::size_t>(r * 7 + c)];
            moveTwips(cell, x, 540 + r * cellSize.height());
            x += rect(cell).width();
        }
    }
    int y = 540;
    // The column lines step by 5 twips less than a cell. With equal cells the first line lies 30
    // twips right of its cell boundary and the sixth only 5.
    int x = cellSize.width() + 50;
    const QRect box = rect(sBox);
    for (int i = 0; i < 6; ++i) {
        setTwips(Line1[static_cast<std::size_t>(i)], QRect(box.left(), y, box.width() - box.left(), 15));
        y += cellSize.height();
        setTwips(Line2[static_cast<std::size_t>(i)], QRect(x, box.top(), 15, box.height()));
        x += cellSize.width() - 5;
    }
    moveTwips(lblInfo, 0, -20);

    moveTwips(cmdColor, w - rect(cmdColor).width(), 0);
    setTop(cmdFind, h - rect(cmdFind).height() - 20);
    // The anchor of the button row: cmdList and cmdCalendar are chained leftwards from it with
    // gaps of 20.
    moveTwips(cmdView, w - 20 - rect(cmdView).width(), h - 20 - rect(cmdView).height());
    moveTwips(cmdList, rect(cmdView).left() - 20 - rect(cmdList).width(), top(cmdView));
    moveTwips(cmdCalendar, rect(cmdList).left() - 20 - rect(cmdCalendar).width(), top(cmdView));
    // Sets the height that the navigation and options hang from. With a height of 6000 and a
    // cmdView 300 high, cmdView is at 5680 and this band at 5460.
    setTop(chkEvents, top(cmdView) - 220);
    const int band = top(chkEvents);
    for (QWidget* c : {static_cast<QWidget*>(scrollYear), static_cast<QWidget*>(cboYear)})
        setTop(c, band);
    setTop(lblYear, top(scrollYear) + 40);
    moveTwips(Today, rect(cmdFind).left(), band);
    setTop(scrollMonth, top(scrollYear) + rect(scrollYear).height() + 20);
    setTop(lblMonth, top(scrollMonth) + 40);
    setTop(cboMonth, top(scrollMonth));
    setTop(lblCategories, band + rect(chkEvents).height() + 100);
    setTop(cboCategory, top(lblCategories) + rect(cboCategory).height() - 100);
    for (QWidget* c :
         {static_cast<QWidget*>(chkBills), static_cast<QWidget*>(chkAppointments), static_cast<QWidget*>(chkToDo),
          static_cast<QWidget*>(lblToDo), static_cast<QWidget*>(lblEvents)})
        setTop(c, band);
    moveTwips(chkCalendar, rect(chkBills).left(), top(chkAppointments) - 200);
    moveTwips(lblCalendar, rect(chkCalendar).left() + 200, top(chkCalendar));
    setTop(lblBills, top(chkBills));
    setTop(lblAppointments, top(chkAppointments));
    setTop(txtDate, top(cboMonth) + rect(cboMonth).height() + 20);
    setTop(lblSearch, top(txtDate) + 40);

    const QSize panel = rect(picCalendar).size();
    moveTwips(picCalendar, w / 2 - panel.width() / 2, h / 2 - panel.height() / 2);
    moveTwips(rtbInfo, rect(picCalendar).left(), top(picCalendar));
    // Measured from the panel's own width, not from its place in the window, unlike rtbInfo above.
    moveTwips(mnuClose, panel.width() - rect(mnuClose).width(), 0);

    DisplayPicture();
}

} // namespace diary
