/*
 * Shows a month calendar and, with it, a second window listing the month's entries from the
 * organiser's database. The date lives in one model: the scroll bars, the Today button and clicks
 * on days change it, then refresh copies it back into the bars, the grid and the title. Moving the
 * mouse onto lblInfo fills and opens the entries window, and moving it over a day cell closes that
 * window. The entries window has no parent, so the calendar must close it itself; keepOnScreen
 * places the two together.
 */
#include "stickynote/frmStickyCal.h"

#include "common/MainProgram.h"
#include "common/MonthGrid.h"
#include "platform/Twips.h"
#include "stickynote/MonthEntries.h"
#include "stickynote/NoteSettings.h"
#include "stickynote/WebLogo.h"

#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace stickynote {

namespace {

// The note's ShortDateFormat: day first where the system writes dates day first.
bool dayFirst()
{
    // A short format such as d.M.yy counts as day first; M/d/yy and yyyy-MM-dd both fall to month
    // first.
    return QLocale().dateFormat(QLocale::ShortFormat).startsWith(u'd', Qt::CaseInsensitive);
}

QString shortDateFormat()
{
    return dayFirst() ? QStringLiteral("dd/mm/yyyy") : QStringLiteral("mm/dd/yyyy");
}

// Writes at the caller's cursor, which moves on, so the next call continues below. A block is
// opened before each piece of text, so no blank line trails the last row; with no rows the heading
// stands alone.
void insertSection(QTextCursor& cursor, const QString& heading, const QColor& colour, const QStringList& rows)
{
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    QTextBlockFormat left;
    left.setAlignment(Qt::AlignLeft);
    QTextCharFormat headingFormat;
    headingFormat.setFontFamilies({QStringLiteral("Arial")});
    headingFormat.setFontPointSize(10);
    headingFormat.setFontWeight(QFont::Bold);
    headingFormat.setForeground(colour);
    cursor.insertBlock(centred);
    cursor.insertText(heading, headingFormat);
    QTextCharFormat rowFormat = headingFormat;
    rowFormat.setFontWeight(QFont::Normal);
    rowFormat.setForeground(Qt::black);
    for (const QString& row : rows) {
        cursor.insertBlock(left);
        cursor.insertText(row, rowFormat);
    }
}

} // namespace

frmStickyInfo::frmStickyInfo(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmStickyInfo"));
    setWindowTitle(QStringLiteral("Zelto Reminder Appointments Bills and Events"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    rtbInfo = new QTextEdit(this);
    rtbInfo->setReadOnly(true);
    layout->addWidget(rtbInfo);
    resize(platform::twipsToPixels(QSize(6360, 2250)));
}

frmStickyCal::frmStickyCal(NoteContext context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_context(std::move(context)),
      m_model(shortDateFormat(), QDate::currentDate())
{
    setObjectName(QStringLiteral("frmStickyCal"));
    auto* layout = new QGridLayout(this);
    grid = new common::MonthGrid(this, common::stickyCalendarGridStyle());
    // Without tracking, move events come only while a button is held, and eventFilter would miss
    // the plain hover that closes the entries window.
    grid->setMouseTracking(true);
    grid->installEventFilter(this);
    layout->addWidget(grid, 0, 0, 1, 3);
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setRange(common::kFirstPickerYear, common::kLastPickerYear);
    HScroll1->setPageStep(10);
    HScroll1->setToolTip(QStringLiteral(" <- Click Scroll Bar to change the Year "));
    HScroll2 = new QScrollBar(Qt::Horizontal, this);
    // The ranges are set before the signals are connected: a new bar stands at 0, so this call
    // moves it to 1, and a connected handler would write that into the model.
    HScroll2->setRange(1, 12);
    // A page step stops at the end of the range: from month 11 it goes to 12, not into the next
    // year.
    HScroll2->setPageStep(3);
    HScroll2->setToolTip(QStringLiteral(" <- Click the Scroll bar to change the Month "));
    for (QScrollBar* bar : {HScroll1, HScroll2})
        bar->setMinimumWidth(platform::twipsToPixels(1500));
    // Room for the chosen date in the title bar.
    setMinimumWidth(platform::twipsToPixels(4200));
    layout->addWidget(new QLabel(QStringLiteral("Year"), this), 1, 0);
    layout->addWidget(HScroll1, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Month"), this), 2, 0);
    layout->addWidget(HScroll2, 2, 1);
    Today = new QToolButton(this);
    Today->setText(QStringLiteral("Today"));
    Today->setToolTip(QStringLiteral(" Todays Date "));
    layout->addWidget(Today, 1, 2);
    lblInfo = new QLabel(QStringLiteral("?"), this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setAlignment(Qt::AlignCenter);
    lblInfo->setStyleSheet(QStringLiteral("font-family: Arial; font-size: 24pt; font-weight: bold;"));
    lblInfo->setToolTip(QStringLiteral(" Appointments, bills and events of the month "));
    lblInfo->installEventFilter(this);
    layout->addWidget(lblInfo, 2, 2);
    layout->addWidget(webLogo(this), 3, 2, Qt::AlignRight);

    // Looked up once; the stored answer decides both whether the label shows and whether
    // eventFilter may open the entries.
    m_mainProgramFound = common::mainProgramFound(m_context.executablesDir);
    lblInfo->setVisible(m_mainProgramFound);

    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int year) {
        if (m_settingScrollBars)
            return;
        m_model.setYear(year);
        refresh();
    });
    connect(HScroll2, &QScrollBar::valueChanged, this, [this](int month) {
        if (m_settingScrollBars)
            return;
        m_model.setMonth(month);
        refresh();
    });
    connect(Today, &QToolButton::clicked, this, [this] {
        m_model.showToday();
        refresh();
    });
    connect(grid, &common::MonthGrid::dayClicked, this, [this](int index) {
        if (m_model.clickDay(index))
            refresh();
    });
    m_model.showToday();
    refresh();
}

frmStickyCal::~frmStickyCal()
{
    // Qt does not delete a parentless window with the calendar; closing it does, through
    // WA_DeleteOnClose. The pointer is null if the window has already gone.
    if (m_info)
        m_info->close();
}

void frmStickyCal::showMonth(int year, int month)
{
    m_model.setYear(year);
    m_model.setMonth(month);
    refresh();
}

void frmStickyCal::refresh()
{
    // setValue emits valueChanged at once. While the flag is up the handlers return early;
    // otherwise moving the year bar would run setYear and a nested refresh before the month bar
    // had been set.
    m_settingScrollBars = true;
    HScroll1->setValue(m_model.yearBarValue());
    HScroll2->setValue(m_model.month());
    m_settingScrollBars = false;
    grid->setCells(m_model.cells());
    UpdateTitle();
}

void frmStickyCal::UpdateTitle()
{
    // The month name is English in any locale, while the order follows the locale: " 5 March 2024"
    // or " March 5 2024".
    const QString monthName = QLocale(QLocale::English).standaloneMonthName(m_model.month(), QLocale::LongFormat);
    const QString day = QString::number(m_model.day());
    const QString year = QString::number(m_model.year());
    setWindowTitle(dayFirst() ? QStringLiteral(" ") + day + u' ' + monthName + u' ' + year
                              : QStringLiteral(" ") + monthName + u' ' + day + u' ' + year);
}

void frmStickyCal::ShowMonthEntries()
{
    // The QPointer turns null once the window is deleted, so a closed window is built anew and an
    // open one is refilled.
    if (!m_info) {
        m_info = new frmStickyInfo(nullptr);
        m_info->setAttribute(Qt::WA_DeleteOnClose);
    }
    const int year = m_model.year();
    const int month = m_model.month();
    const MonthEntries entries = readMonthEntries(m_context.mainDatabase(), year, month);
    QTextEdit* box = m_info->rtbInfo;
    box->clear();
    QTextCursor cursor(box->document());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // clear leaves one empty block, and the title goes into it, so that block is centred in place
    // rather than a new one inserted.
    cursor.setBlockFormat(centred);
    QTextCharFormat title;
    title.setFontFamilies({QStringLiteral("Arial")});
    title.setFontPointSize(12);
    title.setFontWeight(QFont::Bold);
    cursor.insertText(QLocale(QLocale::English).standaloneMonthName(month, QLocale::LongFormat) + u' ' +
                          QString::number(year),
                      title);
    // A failed read gets its own line, so it cannot be mistaken for a month without entries, which
    // shows three bare headings.
    if (!entries.read) {
        QTextCharFormat plain = title;
        plain.setFontPointSize(10);
        plain.setFontWeight(QFont::Normal);
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("The organiser's diary could not be read."), plain);
    } else {
        insertSection(cursor, QStringLiteral("APPOINTMENTS"), QColor(255, 0, 0), entries.appointments);
        insertSection(cursor, QStringLiteral("BILLS"), QColor(0, 0, 255), entries.bills);
        insertSection(cursor, QStringLiteral("EVENTS"), QColor(255, 0, 255), entries.events);
    }
    // The box's own cursor is carried along by the inserted text; putting it back lets a long list
    // open at the title.
    box->moveCursor(QTextCursor::Start);
    // Called before show so that the window appears in place, and again afterwards because the
    // size of its frame may be known only once it is shown.
    keepOnScreen();
    m_info->show();
    keepOnScreen();
}

void frmStickyCal::closeMonthEntries()
{
    if (m_info)
        m_info->close();
}

void frmStickyCal::keepOnScreen()
{
    if (!screen())
        return;
    std::optional<QRect> lower;
    if (m_info)
        lower = m_info->frameGeometry();
    const QRect frame = frameGeometry();
    // lower stays empty without an entries window. The stickynote:: prefix reaches the free
    // function, which the member of the same name would otherwise hide.
    const StackedPlace place = stickynote::keepOnScreen(frame, lower, screen()->availableGeometry());
    // The window moves by the difference between the corners: (-20, 40) corrected to (0, 40)
    // shifts it by (20, 0). Moving leads to a moveEvent and another call here, which ends once no
    // correction is left.
    if (place.upper.topLeft() != frame.topLeft())
        move(pos() + (place.upper.topLeft() - frame.topLeft()));
    if (place.lower && m_info) {
        const QRect infoFrame = m_info->frameGeometry();
        if (place.lower->topLeft() != infoFrame.topLeft())
            m_info->move(m_info->pos() + (place.lower->topLeft() - infoFrame.topLeft()));
    }
}

void frmStickyCal::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Deferred to the event loop so that the window is not moved from inside its own move event.
    // With this as context, the call is dropped if the calendar is destroyed first.
    QTimer::singleShot(0, this, [this] { keepOnScreen(); });
}

bool frmStickyCal::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove && watched == grid) {
        if (grid->cellAt(static_cast<QMouseEvent*>(event)->position().toPoint()) >= 0)
            closeMonthEntries();
    } else if (event->type() == QEvent::Enter && watched == lblInfo) {
        if (m_mainProgramFound && !m_info)
            ShowMonthEntries();
    }
    // The base class returns false here, so the grid and the label still handle the events
    // themselves.
    return QWidget::eventFilter(watched, event);
}

void frmStickyCal::closeEvent(QCloseEvent* event)
{
    // Without this the parentless entries window would stay open after the calendar has closed.
    closeMonthEntries();
    QWidget::closeEvent(event);
}

} // namespace stickynote
