/*
 * Lets the user pick a day from a month grid, two scroll bars and a Today button, and hands the
 * result as text to the window that asked. The date being picked lives in the model alone: each
 * user action changes the model first, then the widgets are set again from it. Building the
 * widgets comes before the opening date is set, because showing a date touches nearly all of them.
 * Nothing reaches the requester except through the request's write function, which only Apply and
 * Cancel call.
 */
#include "common/frmCalendarDrop.h"

#include "common/DateRequestCodes.h"
#include "common/MonthGrid.h"
#include "data/Globals.h"
#include "platform/Twips.h"
#include "platform/VbRuntime.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

namespace common {

namespace {

// Twips are 1/1440 inch, so at 96 dpi 15 of them make a pixel and the client area is 229 by 179
// pixels.
constexpr int kClientWidthTwips = 3435;
constexpr int kClientHeightTwips = 2685;

} // namespace

int anchorTopTwips(const QWidget& control)
{
    // mapTo() adds up the offsets of all parents in between, so the control may be nested at any
    // depth. With the window's top at pixel 200 and the control 50 pixels down in it, the sum is
    // 250, which is 3750 twips at 96 dpi.
    const QWidget* window = control.window();
    const int top = window->frameGeometry().top() + control.mapTo(window, QPoint(0, 0)).y();
    return platform::pixelsToTwips(top, platform::logicalDpi(control.screen()));
}

DatePickerFormats DatePickerFormats::current()
{
    const data::AppGlobals& g = data::appGlobals();
    // Date and time come from one reading of the clock, so they belong together even at midnight.
    // The clock function reads anew whenever it is called, which gives Apply the moment of the
    // press and not that of opening.
    const QDateTime now = QDateTime::currentDateTime();
    return {g.ShortDateFormat, g.DateDisplay, g.DateTimeFormat,
            now.date(),        now.time(),    [] { return QTime::currentTime(); }};
}

// The model is built from m_formats and not from the parameter, which has been moved from by then;
// this relies on m_formats being declared before m_model.
frmCalendarDrop::frmCalendarDrop(DateRequest request, DatePickerFormats formats, QWidget* parent)
    : QDialog(parent), m_request(std::move(request)), m_formats(std::move(formats)),
      m_model(m_formats.shortDateFormat, m_formats.today)
{
    setObjectName(QStringLiteral("frmCalendarDrop"));
    setWindowTitle(QString());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    build();
    // The model takes the opening text before DefaultDate() moves it to a date. The hidden label
    // then keeps that text unchanged while the user browses, and cancel() writes it back from
    // there.
    m_model.setOpeningText(m_request.text);
    lblDate->setText(m_model.openingText());
    DefaultDate(m_request.text);
}

void frmCalendarDrop::build()
{
    const double dpi = platform::logicalDpi(screen());
    const auto px = [dpi](int l, int t, int w, int h) { return platform::twipsToPixels(QRect(l, t, w, h), dpi); };
    setFixedSize(platform::twipsToPixels(QSize(kClientWidthTwips, kClientHeightTwips), dpi));

    auto* panCalc = new QFrame(this);
    panCalc->setObjectName(QStringLiteral("panCalc"));
    panCalc->setFrameShape(QFrame::Panel);
    panCalc->setFrameShadow(QFrame::Raised);
    panCalc->setGeometry(px(0, 0, 3435, 2655));

    lblInfo = new QLabel(panCalc);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setGeometry(px(360, 30, 1875, 255));
    lblInfo->setAlignment(Qt::AlignCenter);
    QFont titleFont(QStringLiteral("Liberation Sans"));
    titleFont.setPointSizeF(11.25);
    titleFont.setBold(true);
    lblInfo->setFont(titleFont);

    Pic = new MonthGrid(panCalc);
    // Only the corner of the converted rectangle is used; the grid's size is not set here.
    Pic->move(px(30, 300, 0, 0).topLeft());
    connect(Pic, &MonthGrid::dayClicked, this, [this](int index) {
        if (m_model.clickDay(index))
            refresh();
    });
    // Activating a day follows the same rule as the button: while Apply is disabled it does
    // nothing.
    connect(Pic, &MonthGrid::activated, this, [this] {
        if (cmdApply->isEnabled())
            apply();
    });

    const auto bar = [&](const char* name, int top, int maximum, int page, int value) {
        auto* scroll = new QScrollBar(Qt::Horizontal, panCalc);
        scroll->setObjectName(QLatin1String(name));
        scroll->setGeometry(px(60, top, 1785, 255));
        scroll->setRange(1, maximum);
        scroll->setSingleStep(1);
        scroll->setPageStep(page);
        scroll->setValue(value);
        scroll->setFocusPolicy(Qt::StrongFocus);
        // Connected last, so that setting the range and the first value does not run scrolled()
        // before the member pointers to the bars are assigned.
        connect(scroll, &QScrollBar::valueChanged, this, &frmCalendarDrop::scrolled);
        return scroll;
    };
    HScroll1 = bar("HScroll1", 2070, kLastPickerYear, 10, 1753);
    HScroll2 = bar("HScroll2", 2340, 12, 3, 1);
    // Each caption beside its bar as large as its text needs, so that no font clips it.
    const auto barCaption = [&](const char* name, const QString& text, int top) {
        auto* label = new QLabel(text, panCalc);
        label->setObjectName(QLatin1String(name));
        const QRect design = px(1980, top, 525, 195);
        label->setGeometry(QRect(design.topLeft(), design.size().expandedTo(label->sizeHint())));
        return label;
    };
    barCaption("Label1", QStringLiteral("Year"), 2100);
    barCaption("Label2", QStringLiteral("Month"), 2370);

    const auto button = [&](const char* name, const QString& caption, const QString& tip, QStyle::StandardPixmap icon,
                            int top) {
        auto* b = new QPushButton(panCalc);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(px(2670, top, 735, 765));
        b->setToolTip(tip);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then
        // press one of them.
        b->setAutoDefault(false);
        // A graphical button: the icon above its caption.
        auto* iconLabel = new QLabel(b);
        iconLabel->setPixmap(style()->standardIcon(icon).pixmap(b->height() / 3));
        iconLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        // Both labels lie on top of the button, so they let the mouse through and the button gets
        // every click on its face.
        iconLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        iconLabel->setGeometry(0, 2, b->width(), b->height() / 2);
        auto* captionLabel = new QLabel(caption, b);
        captionLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        captionLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        captionLabel->setGeometry(0, b->height() / 2 + 2, b->width(), b->height() / 2 - 4);
        // The button has no text of its own, only child labels, so assistive tools get its name
        // from here.
        b->setAccessibleName(caption);
        return b;
    };
    Today = button("Today", QStringLiteral("Today"), QStringLiteral(" Todays Date "), QStyle::SP_FileDialogDetailedView,
                   300);
    cmdCancel =
        button("cmdCancel", QStringLiteral("Cancel"), QStringLiteral(" Cancel the applied date and revert to old "),
               QStyle::SP_DialogCancelButton, 1080);
    cmdApply = button("cmdApply", QStringLiteral("Apply"), QStringLiteral(" Apply the Selected Date to the Control "),
                      QStyle::SP_DialogApplyButton, 1860);
    connect(Today, &QPushButton::clicked, this, [this] {
        m_model.showToday();
        refresh();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &frmCalendarDrop::cancel);
    connect(cmdApply, &QPushButton::clicked, this, &frmCalendarDrop::apply);

    CmdAction = new QPushButton(QStringLiteral("X"), panCalc);
    CmdAction->setObjectName(QStringLiteral("CmdAction"));
    CmdAction->setGeometry(px(3180, 0, 270, 250));
    CmdAction->setToolTip(QStringLiteral("Close Calendar"));
    CmdAction->setAutoDefault(false);
    QFont bold = CmdAction->font();
    bold.setBold(true);
    CmdAction->setFont(bold);
    connect(CmdAction, &QPushButton::clicked, this, &QDialog::reject);

    lblDate = new QLabel(panCalc);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblDate->setGeometry(px(1860, 2130, 1335, 225));
    lblDate->hide();

    setTabOrder(Pic, HScroll1);
    setTabOrder(HScroll1, HScroll2);
    setTabOrder(HScroll2, Today);
    setTabOrder(Today, cmdCancel);
    setTabOrder(cmdCancel, cmdApply);
    setTabOrder(cmdApply, CmdAction);
    Pic->setFocus();
}

void frmCalendarDrop::DefaultDate(const QString& text)
{
    m_model.DefaultDate(text);
    refresh();
}

// Brings all widgets in line with the model after a change made by a click, Today or a new text.
// Apply and Cancel are both enabled only while the model reports a change.
void frmCalendarDrop::refresh()
{
    Pic->setCells(m_model.cells());
    lblInfo->setText(m_model.title());
    {
        // Setting the bars is no user move.
        const QSignalBlocker yearBlock(HScroll1);
        const QSignalBlocker monthBlock(HScroll2);
        HScroll1->setValue(m_model.yearBarValue());
        HScroll2->setValue(m_model.month());
    }
    cmdApply->setEnabled(m_model.changed());
    cmdCancel->setEnabled(m_model.changed());
}

void frmCalendarDrop::scrolled()
{
    // The sender tells the bars apart, so this slot must be reached through their signal: called
    // directly it would have no sender and take the month branch. The bars already show the new
    // value, so only the grid and the title are set again.
    if (sender() == HScroll1)
        m_model.setYear(HScroll1->value());
    else
        m_model.setMonth(HScroll2->value());
    Pic->setCells(m_model.cells());
    lblInfo->setText(m_model.title());
}

// An unknown code or a request without a write function writes nothing, yet the picker still
// closes as accepted. The code is trimmed first because codes may be padded with blanks.
void frmCalendarDrop::apply()
{
    const QString code = m_request.code.trimmed();
    if (isDateRequestCode(code) && m_request.write) {
        if (isDateTimeRequestCode(code)) {
            // The chosen day at the current time of day, to the minute.
            const std::optional<QDate> day = vb::DateSerial(m_model.year(), m_model.month(), m_model.day());
            if (day) {
                // Seconds are dropped: pressed at 14:35:52, the time written is 14:35. The time
                // fixed at opening serves only when no clock function was given.
                const QTime at = m_formats.clock ? m_formats.clock() : m_formats.now;
                const QTime time(at.hour(), at.minute());
                m_request.write(vb::Format(vb::makeDate(*day, time), m_formats.dateTimeFormat));
            }
        } else {
            m_request.write(vb::Format(m_model.chosenDate(), m_formats.dateDisplay));
        }
    }
    accept();
}

// A date-and-time code gets nothing written back. The window stays open because neither accept()
// nor reject() is called, and the model keeps the date picked so far.
void frmCalendarDrop::cancel()
{
    const QString code = m_request.code.trimmed();
    if (isDateRequestCode(code) && !isDateTimeRequestCode(code) && m_request.write)
        m_request.write(lblDate->text());
}

std::optional<QPoint> frmCalendarDrop::placementTwips() const
{
    const std::optional<DatePickerPlacement> place = datePickerPlacement(m_request.code);
    if (!place)
        return std::nullopt;
    // The table's top is either a screen position or an offset from the requester's control: an
    // anchor at 3000 with an offset of 400 gives 3400. A code that needs the anchor but came
    // without one has no position.
    if (place->topFromAnchor) {
        if (!m_request.anchorTopTwips)
            return std::nullopt;
        return QPoint(place->left, *m_request.anchorTopTwips + place->top);
    }
    return QPoint(place->left, place->top);
}

void frmCalendarDrop::showEvent(QShowEvent* event)
{
    // The base class goes first, since it may place the dialog itself; the move afterwards has the
    // last word. Without a position the dialog stays where it opened.
    QDialog::showEvent(event);
    if (const std::optional<QPoint> at = placementTwips())
        move(platform::twipsToPixels(*at, screen()));
}

void ShowDatePicker(const DateRequest& request, QWidget* parent)
{
    // The shared code is set before the picker opens and in its padded form, while the picker
    // works with the request's own code. exec() blocks, so the picker can live on the stack and is
    // gone when this returns.
    data::appGlobals().DateRequestCode = paddedDateRequestCode(request.code);
    frmCalendarDrop picker(request, DatePickerFormats::current(), parent ? parent : QApplication::activeWindow());
    picker.exec();
}

} // namespace common
