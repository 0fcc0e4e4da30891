/*
 * Draws and drives the year view, a panel of twelve small months with a pane that can list one
 * month's diary entries. DisplayYearCalendar turns the year on scrollYear into positioned texts,
 * which the panel keeps and paints. Pointer moves over the panel or the month buttons set
 * m_hovered, counted from 1, and GetCalendarData reads the entries of that month. m_lastHovered
 * holds the month of the previous move, so that tooltips are renewed only on a change.
 */
#include "data/Globals.h"
#include "diary/calendar/CalendarData.h"
#include "diary/frmCalendar.h"
#include "diary/frmCalendarYearView.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>

namespace diary {

namespace {

// These carry no alpha; QColor built from a QRgb ignores that part and is opaque.
constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kBlue = 0x0000FF;
constexpr QRgb kMagenta = 0xFF00FF;

} // namespace

YearViewPanel::YearViewPanel(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a mouse button is held, and pointerMoved
    // would not fire on plain hovering.
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 251, 235));
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
}

void YearViewPanel::setTexts(QList<Text> texts)
{
    m_texts = std::move(texts);
    update();
}

QColor YearViewPanel::background() const
{
    return palette().color(QPalette::Window);
}

void YearViewPanel::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setPen(QColor(120, 100, 60));
    // One pixel less each way, because a one-pixel outline is drawn a pixel beyond the rectangle's
    // width and height and would be cut off.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    QFont font(QStringLiteral("Arial"));
    for (const Text& t : m_texts) {
        font.setPointSize(t.pointSize);
        painter.setFont(font);
        // Converted at each paint, so the stored texts need no rebuilding when the screen's scale
        // differs.
        const QPoint at = platform::twipsToPixels(t.twips, screen());
        painter.drawText(QRect(at, QSize(width(), height())), Qt::AlignLeft | Qt::AlignTop, t.text);
    }
}

void YearViewPanel::mouseMoveEvent(QMouseEvent* event)
{
    Q_EMIT pointerMoved(platform::pixelsToTwips(event->position().toPoint(), screen()));
    QWidget::mouseMoveEvent(event);
}

void frmCalendar::cmdCalendar_Click()
{
    if (picCalendar->isHidden()) {
        DisplayYearCalendar();
        picCalendar->show();
        picCalendar->raise();
        // The pane shares the panel's top-left corner, so raising the panel would cover it.
        if (rtbInfo->isVisible())
            rtbInfo->raise();
        return;
    }
    rtbInfo->hide();
    picCalendar->hide();
}

void frmCalendar::mnuClose_Click()
{
    rtbInfo->hide();
    picCalendar->hide();
}

void frmCalendar::cmdLessYear_Click()
{
    // At the first year of the scroll bar the year stays; the view is drawn again all the same.
    scrollYear->setValue(scrollYear->value() - 1);
    // The redraw sets m_hovered to 12, so with chkInfo checked the pane then lists December of the
    // year now shown.
    DisplayYearCalendar();
    if (chkInfo->isChecked())
        GetCalendarData();
}

void frmCalendar::cmdAddYear_Click()
{
    // The scroll bar clamps the value, so at its last year the same year is drawn again.
    scrollYear->setValue(scrollYear->value() + 1);
    DisplayYearCalendar();
    if (chkInfo->isChecked())
        GetCalendarData();
}

void frmCalendar::chkInfo_Click()
{
    const bool on = chkInfo->isChecked();
    for (QPushButton* button : cmdMonth)
        button->setVisible(on);
    rtbInfo->setVisible(on);
    if (on) {
        rtbInfo->raise();
        GetCalendarData();
    }
}

// Paints the button at the zero-based index green and the others in the panel's background,
// #fffbeb from its 255, 251, 235. An index outside 0 to 11 leaves no button green.
void frmCalendar::setMonthButtonColours(int green)
{
    const QString panel = picCalendar->background().name();
    for (int k = 0; k < 12; ++k)
        cmdMonth[static_cast<std::size_t>(k)]->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; }")
                                                                 .arg(k == green ? QStringLiteral("#00ff00") : panel));
}

namespace {

QString panelTip(int month, int year)
{
    return QLocale().standaloneMonthName(month, QLocale::LongFormat) + u' ' + QString::number(year) +
           QStringLiteral(" - Click to Hide Year Calendar ");
}

} // namespace

void frmCalendar::cmdMonth_MouseMove(int index)
{
    m_hovered = index + 1;
    // Moves arrive in quick succession, so the diary is read again only when the month changes;
    // index 0 gives month 1.
    if (m_hovered != m_lastHovered) {
        picCalendar->setToolTip(panelTip(m_hovered, scrollYear->value()));
        if (chkInfo->isChecked())
            GetCalendarData();
    }
    m_lastHovered = m_hovered;
    setMonthButtonColours(index);
}

void frmCalendar::picCalendar_MouseMove(QPoint twips)
{
    // Between the months there is no result, and the last month stays the hovered one.
    if (const std::optional<int> month = calendar::yearViewMonthAt(twips))
        m_hovered = *month;
    if (m_hovered != m_lastHovered && m_hovered >= 1)
        picCalendar->setToolTip(panelTip(m_hovered, scrollYear->value()));
    m_lastHovered = m_hovered;
}

void frmCalendar::DisplayYearCalendar()
{
    const int year = scrollYear->value();
    lblCalYear->setText(QString::number(year));
    QList<YearViewPanel::Text> texts;
    const QLocale locale;
    for (int m = 1; m <= 12; ++m)
        texts.append({calendar::yearViewTitlePoint(m),
                      locale.standaloneMonthName(m, QLocale::LongFormat) + u' ' + QString::number(year), 8});
    for (int m = 1; m <= 12; ++m) {
        const calendar::MonthLayout layout = calendar::monthLayout(year, m);
        for (int cell = 0; cell < calendar::kMonthCells; ++cell) {
            if (!layout.cells[static_cast<std::size_t>(cell)].isEmpty())
                texts.append({calendar::yearViewDayPoint(m, cell), layout.cells[static_cast<std::size_t>(cell)], 7});
        }
    }
    picCalendar->setTexts(std::move(texts));
    // Leaves a valid month for GetCalendarData before the pointer has touched one.
    m_hovered = 12;
}

void frmCalendar::GetCalendarData()
{
    // m_hovered is 0 until a month is set, and then there is nothing to list.
    if (m_hovered < 1 || m_hovered > 12)
        return;
    const data::AppGlobals& g = data::appGlobals();
    const auto entries = calendar::readMonthEntries(g.DataPath, scrollYear->value(), m_hovered, g.DateDisplay);
    // Checked before the pane is cleared, so a failed read leaves the earlier text standing.
    if (!entries) {
        reportOnce(QStringLiteral("The diary could not be read.\n%1").arg(entries.error().description));
        return;
    }
    rtbInfo->clear();
    QTextCursor cursor(rtbInfo->document());
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Arial")});
    plain.setForeground(Qt::black);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    QTextBlockFormat left;
    left.setAlignment(Qt::AlignLeft);
    bool first = true;
    const auto paragraph = [&](const QString& text, const QTextBlockFormat& block, const QTextCharFormat& chars) {
        // A cleared document still holds one empty block. The first paragraph formats that block,
        // since inserting another would leave a blank line at the top.
        if (first)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block);
        first = false;
        cursor.insertText(text, chars);
    };
    const auto heading = [&](const char* text, QRgb colour) {
        QTextCharFormat bold = plain;
        bold.setFontWeight(QFont::Bold);
        bold.setForeground(QColor(colour));
        paragraph(QString::fromLatin1(text), centred, bold);
    };
    // The three headings appear even when their lists are empty: two appointments and nothing else
    // give six paragraphs, the title, three headings and two lines.
    paragraph(entries->title, centred, plain);
    heading("APPOINTMENTS", kRed);
    for (const QString& line : entries->appointments)
        paragraph(line, left, plain);
    heading("BILLS", kBlue);
    for (const QString& line : entries->bills)
        paragraph(line, left, plain);
    heading("EVENTS", kMagenta);
    for (const QString& line : entries->events)
        paragraph(line, left, plain);
    rtbInfo->show();
    rtbInfo->raise();
}

} // namespace diary
