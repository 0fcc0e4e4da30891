// The editor's geometry: the coordinates its set-up assigns per mode, and the pass that runs on every resize.
// Everything is in twips; controls take pixels from these at the screen's dpi.
#include "common/ClickableLabel.h"
#include "common/PictureDisplay.h"
#include "data/Globals.h"
#include "diary/frmRecord.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <optional>

namespace diary {

namespace {

constexpr int kInputLeft = 2170; // the left input column
// A size the pass would make smaller than this keeps this, so a small window never gets negative sizes.
constexpr int kMinSize = 200;
// The appointment text ends this far above the period boxes while they show.
constexpr int kTextAbovePeriods = 40;

// The width an editable list needs to show `text` whole.
int wholeTextWidth(const QComboBox& combo, const QString& text)
{
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    // The line edit inside keeps a margin on each side of its text.
    const QSize contents(combo.fontMetrics().horizontalAdvance(text) + 6, combo.fontMetrics().height());
    return combo.style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, &combo).width();
}

int atLeast(int size)
{
    return std::max(size, kMinSize);
}

} // namespace

QRect frmRecord::twips(const QWidget* control) const
{
    return m_twips.value(control);
}

void frmRecord::setTwips(QWidget* control, const QRect& rect)
{
    m_twips.insert(control, rect);
    applyGeometry(control);
}

QSize frmRecord::clientTwips() const
{
    return platform::pixelsToTwips(size(), screen());
}

void frmRecord::applyGeometry(QWidget* control)
{
    QRect px = platform::twipsToPixels(m_twips.value(control), screen());
    // A caption left of its box (the input column's, the search box's) keeps its right edge and grows to the left
    // when the font needs more room.
    if (auto* label = qobject_cast<QLabel*>(control);
        label && label->parentWidget() == this && label->pixmap().isNull()) {
        const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2;
        const int rightTwips = m_twips.value(control).right();
        if (needed > px.width() && (rightTwips < kInputLeft || control == lblSearch))
            px.setLeft(std::max(0, px.right() - needed));
        else if (needed > px.width())
            px.setWidth(needed);
    }
    // The lists of the schedule panel show their whole entries ("2nd", "Thu"), not the end of them.
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->parentWidget() == fraBill)
        px.setWidth(std::max(px.width(), combo->sizeHint().width()));
    // The time box shows a time of the field's full length whole: cut at the left, twelve o'clock reads as two.
    if (control == cboTime)
        px.setWidth(std::max(px.width(), wholeTextWidth(*cboTime, QStringLiteral("12:00:00 AM"))));
    // The frame's caption takes the room its style gives it: the frame grows upward by as much, and its contents
    // move down under the caption, so the caption stands on the frame and nothing inside runs over it.
    if (control == fraBill)
        px.setTop(px.top() - frameCaptionRoom());
    else if (fraBill && control->parentWidget() == fraBill)
        px.translate(0, frameCaptionRoom());
    control->setGeometry(px);
    if (control == cboDay || control == cboWeekDay || control == optPeriod[3] || control == fraBill)
        fitWeekdayOption();
}

int frmRecord::frameCaptionRoom() const
{
    // The frame's first row ("Month") was drawn under a caption this high.
    constexpr int kDesignCaption = 240;
    return std::max(0, fraBill->contentsRect().top() - platform::twipsToPixels(kDesignCaption, screen()));
}

QSize frmRecord::minimumClient() const
{
    const auto px = [this](int twipsValue) { return platform::twipsToPixels(twipsValue, screen()); };
    const auto bottom = [this](const QWidget* w) { return twips(w).top() + twips(w).height(); };
    // The lowest row that reaches into the schedule panel's columns: the panel stands below it and above the
    // search row, which is 500 under the panel.
    int above = 0;
    if (m_mode == u"A") {
        above = twips(txtPeriodMonth).top() - kTextAbovePeriods;
    } else {
        above = std::max(bottom(txtWebsite), bottom(chkFixedAmount));
        above = std::max(above, platform::pixelsToTwips(lblFixedAmount->geometry().bottom(), screen()));
    }
    const int gap = px(100);
    // The record number stands this far above the bottom; the left column ends above it.
    const int numberRoom = twips(dtaDataBar).height() + 20 + 800;
    const int height =
        std::max(px(above) + gap + fraBill->height() + px(500), px(bottom(chkDelete)) + gap + px(numberRoom));
    // The command column right of the panel.
    const int width = fraBill->geometry().right() + gap + px(twips(cmdNew).width() + 50);
    return {width, height};
}

void frmRecord::fitWeekdayOption()
{
    if (!cboDay || !cboWeekDay || !optPeriod[3])
        return;
    const int gap = cboDay->height() / 6;
    if (cboWeekDay->x() < cboDay->geometry().right() + gap)
        cboWeekDay->move(cboDay->geometry().right() + gap, cboWeekDay->y());
    // The two lists sit in the blank part of the option's caption: as many blanks as they need.
    QRadioButton& option = *optPeriod[3];
    const int textLeft = option.x() +
                         option.style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, &option) +
                         option.style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, &option);
    const int blank = std::max(1, option.fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    const int blanks = std::max(29, (cboWeekDay->geometry().right() + 3 * gap - textLeft + blank - 1) / blank);
    const QString caption = QString(blanks, u' ') + QStringLiteral("of each Month");
    if (option.text() != caption)
        option.setText(caption);
    option.resize(std::max(option.width(), option.sizeHint().width()), option.height());
    // The frame grows with its longest caption.
    const int needed = option.geometry().right() + 2 * gap;
    if (fraBill->contentsRect().right() < needed)
        fraBill->resize(fraBill->width() + needed - fraBill->contentsRect().right(), fraBill->height());
}

void frmRecord::setTwips(const QWidget* control, std::optional<int> left, std::optional<int> top,
                         std::optional<int> width, std::optional<int> height)
{
    QRect r = m_twips.value(control);
    if (left)
        r.moveLeft(*left);
    if (top)
        r.moveTop(*top);
    if (width)
        r.setWidth(*width);
    if (height)
        r.setHeight(*height);
    m_twips.insert(control, r);
}

void frmRecord::placeOnLoad()
{
    const QSize client = clientTwips();
    const auto set = [this](QWidget* w, std::optional<int> left, std::optional<int> top, std::optional<int> width = {},
                            std::optional<int> height = {}) { setTwips(w, left, top, width, height); };
    set(txtDate, kInputLeft, 50);
    // Right of the date box, with the design's gap: the box stands at the input column, not its design place.
    set(cmdCalc, twips(txtDate).left() + twips(txtDate).width() + 45, twips(txtDate).top());
    set(fraBill, 4500, client.height() - 500 - twips(fraBill).height());
    set(Label1[0], 1650, 90);
    set(Label1[1], 1710, 420);
    set(Label1[2], 1800, std::nullopt);
    set(lblAmount, 1470, std::nullopt);

    // The command column, upward from New.
    QList<QPushButton*> column{cmdNew, cmdDelete, cmdUpdate};
    if (m_mode == u"E")
        column << cmdInfo;
    else
        column << cmdSchedule << cmdInfo;
    column << cmdReplicate;
    int top = 3800;
    for (QPushButton* b : column) {
        set(b, client.width() - 50 - twips(b).width(), top);
        top -= 10 + twips(b).height();
    }
    if (m_mode == u"E")
        set(cmdSchedule, client.width() - 50 - twips(cmdSchedule).width(), twips(cmdInfo).top());

    set(txtAppointment, std::nullopt, std::nullopt, 4550, 800);
    set(txtBill, std::nullopt, std::nullopt, 4550, 615);
    set(txtEvent, std::nullopt, std::nullopt, 4550);
    set(dtaDataBar, 20, std::nullopt);
    set(lblDay, kInputLeft, 390);
    set(chkDelete, kInputLeft, std::nullopt);

    set(lblSearch, 50, std::nullopt);
    set(txtSearch, std::nullopt, twips(dtaDataBar).top() - 50 - twips(txtSearch).height());
    set(lblSearch, std::nullopt, twips(txtSearch).top() + 40);
    set(txtSearch, twips(lblSearch).left() + twips(lblSearch).width() + 50, std::nullopt);
    set(txtSearch, std::nullopt, std::nullopt, twips(dtaDataBar).width() - twips(txtSearch).left());
}

void frmRecord::placeModeOnLoad()
{
    const auto set = [this](QWidget* w, std::optional<int> left, std::optional<int> top, std::optional<int> width = {},
                            std::optional<int> height = {}) { setTwips(w, left, top, width, height); };
    const auto bottom = [this](QWidget* w) { return twips(w).top() + twips(w).height(); };

    if (m_mode == u"A") {
        set(lblDay, std::nullopt, 355);
        set(Label1[1], std::nullopt, 370);
        set(cboTime, kInputLeft, 660);
        set(Label1[7], 1650, 700);
        set(txtAppointment, kInputLeft, 980);
        set(Label1[2], std::nullopt, 1020);
        set(lblAmount, std::nullopt, 2550);
        set(chkMet, kInputLeft, 2550);
        for (QWidget* w : std::initializer_list<QWidget*>{Label1[13], Label1[9], lblDays, chkDelete})
            set(w, std::nullopt, 2800);
        set(lblPeriodMonth, std::nullopt, 1870);
        set(lblPeriodDays, std::nullopt, 2190);
        set(txtPeriodMonth, kInputLeft, 1820);
        set(txtPeriodDays, kInputLeft, 2130);
    } else if (m_mode == u"B") {
        set(txtBill, kInputLeft, 670);
        set(Label1[2], std::nullopt, 770);
        set(txtWebsite, std::nullopt, std::nullopt, twips(txtBill).width() - 300);
        QWidget* above = txtBill;
        for (QWidget* w : std::initializer_list<QWidget*>{txtWebsite, txtAmount, chkPaid, txtPeriodMonth, txtPeriodDays,
                                                          txtPaymentDate, txtBillingDate}) {
            set(w, kInputLeft, bottom(above) + 20);
            above = w;
        }
        for (auto [label, box] : {std::pair<QWidget*, QWidget*>{lblWebsite, txtWebsite},
                                  {lblAmount, txtAmount},
                                  {lblPeriodMonth, txtPeriodMonth},
                                  {lblPeriodDays, txtPeriodDays},
                                  {lblPaymentDate, txtPaymentDate},
                                  {lblBillingDate, txtBillingDate}})
            set(label, std::nullopt, twips(box).top() + 40);
        set(lblPaid, std::nullopt, twips(chkPaid).top() + 20);
        set(cmdWebsite, twips(txtWebsite).left() + twips(txtWebsite).width() + 10, twips(txtWebsite).top());
        set(chkFixedAmount, twips(txtAmount).left() + twips(txtAmount).width() + 50, twips(txtAmount).top());
        set(lblFixedAmount, twips(chkFixedAmount).left() + 300, twips(chkFixedAmount).top());
        set(lblBillingDate, 1000, std::nullopt);
        set(lblPaymentDate, 900, std::nullopt);
        const int deleteTop = bottom(txtBillingDate) + 40;
        for (QWidget* w : std::initializer_list<QWidget*>{Label1[13], Label1[9], lblDays, chkDelete})
            set(w, std::nullopt, deleteTop);
    } else if (m_mode == u"E") {
        set(Label1[14], std::nullopt, 100);
        set(lblDay, std::nullopt, bottom(txtDate) + 10);
        set(Label1[1], std::nullopt, twips(lblDay).top() + 40);
        set(txtDateTo, kInputLeft, bottom(lblDay) + 20);
        set(lblDateTo, 1400, twips(txtDateTo).top() + 40);
        set(txtEvent, kInputLeft, std::nullopt, std::nullopt, 715);
        set(cboSubject, kInputLeft, std::nullopt, 3000);
        for (QWidget* w : std::initializer_list<QWidget*>{Label1[13], Label1[9], lblDays, chkDelete})
            set(w, std::nullopt, 2150);
        set(lblRecurring, 1300, 2460);
        set(chkRecurring, kInputLeft, 2460);
    }
    for (auto it = m_twips.cbegin(); it != m_twips.cend(); ++it)
        applyGeometry(const_cast<QWidget*>(it.key()));
    // The appointment and bill editors are never made so small that their schedule panel runs over their rows.
    setMinimumSize(m_mode == u"A" || m_mode == u"B" ? minimumClient() : QSize());
}

void frmRecord::layoutEvents(int w, int /*h*/)
{
    const auto bottom = [this](QWidget* c) { return twips(c).top() + twips(c).height(); };
    const auto right = [this](QWidget* c) { return twips(c).left() + twips(c).width(); };
    const auto move = [this](QWidget* c, std::optional<int> left, std::optional<int> top) {
        QRect r = twips(c);
        if (left)
            r.moveLeft(*left);
        if (top)
            r.moveTop(*top);
        setTwips(c, r);
    };
    const int h = clientTwips().height();

    QRect event = twips(txtEvent);
    event.moveTop(bottom(cmdFullDetails));
    event.setWidth(atLeast(w - 50 - twips(cmdNew).width() - event.left() - 100));
    event.setHeight(isMaximized() ? 1900 : 1700);
    setTwips(txtEvent, event);
    move(Label1[2], std::nullopt, twips(txtEvent).top() + 40);
    move(cboSubject, std::nullopt, bottom(txtDateTo) + 20);
    move(lblAmount, std::nullopt, twips(cboSubject).top() + 50);
    move(chkDelete, std::nullopt, bottom(cboSubject) + 20);
    for (QWidget* c : std::initializer_list<QWidget*>{Label1[13], lblDays, Label1[9]})
        move(c, std::nullopt, twips(chkDelete).top());
    move(chkRecurring, std::nullopt, bottom(chkDelete) + 20);
    move(lblRecurring, std::nullopt, twips(chkRecurring).top());
    move(chkEmail, twips(chkRecurring).left(), twips(chkRecurring).top() + 250);
    move(lblEmail1, twips(chkRecurring).left() - twips(lblEmail1).width() - 20, twips(chkEmail).top() + 20);
    move(lblEmail2, twips(chkEmail).left() + 300, twips(chkEmail).top() + 20);
    QRect email = twips(txtEmail);
    email.moveTopLeft(QPoint(right(lblEmail2) + 50, twips(chkEmail).top()));
    email.setWidth(3900);
    setTwips(txtEmail, email);
    move(picImage, std::nullopt, 100);
    move(chkCard, twips(chkEmail).left(), twips(chkEmail).top() + twips(txtEmail).height() + 20);
    for (QWidget* c : std::initializer_list<QWidget*>{chkCardBuy, chkCardSent, lblCard, lblCardBuy, lblCardSent})
        move(c, std::nullopt, twips(chkCard).top());
    move(lblCard, twips(chkCard).left() - twips(lblCard).width() - 20, std::nullopt);
    move(lblCardBuy, right(chkCard) + 50, std::nullopt);
    move(chkCardBuy, right(lblCardBuy) + 20, std::nullopt);
    move(lblCardSent, right(chkCardBuy) + 50, std::nullopt);
    move(chkCardSent, right(lblCardSent) + 20, std::nullopt);
    // Placed whatever is shown; what is shown follows the subject and the two check boxes, at every pass.
    showBirthdayRows();

    QRect panel = twips(txtEvent);
    panel.setHeight(atLeast(h - 300 - panel.top()));
    setTwips(panFullDetails, panel);
    setTwips(rtbFullDetails,
             QRect(0, twips(rtbFullDetails).top(), atLeast(panel.width() - 10), atLeast(panel.height() - 300)));
    move(picExit, panel.width() - twips(picExit).width() - 10, 10);
    // The hint is wider than designed in the desktop's fonts: it grows so that it is not cut.
    setTwips(lblCopy, std::nullopt, std::nullopt,
             std::max(3600, platform::pixelsToTwips(lblCopy->sizeHint().width(), screen())));
    move(lblCopy, std::max(0, twips(picExit).left() - twips(lblCopy).width() - 300), std::nullopt);
    move(cmdFullDetails, twips(txtEvent).left(), bottom(chkCard) + 500);
    cmdFullDetails->show();
    move(cmdPrint, right(cmdFullDetails) + 200, twips(cmdFullDetails).top());
    cmdPrint->setVisible(data::appGlobals().PrinterPresent);
}

void frmRecord::layoutCommandColumn(int w, int h)
{
    const auto place = [this, w](QPushButton* b, int top) {
        setTwips(b, QRect(w - 50 - twips(b).width(), top, twips(b).width(), twips(b).height()));
    };
    place(cmdNew, h - 20 - twips(cmdNew).height());
    QPushButton* below = cmdNew;
    for (QPushButton* b : {cmdDelete, cmdUpdate, cmdInfo, cmdSchedule}) {
        place(b, twips(below).top() - 20 - twips(b).height());
        below = b;
    }
    QRect replicate = twips(cmdReplicate);
    replicate.moveLeft(twips(cmdNew).left());
    replicate.moveTop(cmdSchedule->isHidden() ? twips(cmdSchedule).top()
                                              : twips(cmdSchedule).top() - 20 - replicate.height());
    setTwips(cmdReplicate, replicate);
}

void frmRecord::Form_Resize()
{
    const QSize client = clientTwips();
    const int w = client.width();
    const int h = client.height();
    for (QWidget* c : std::initializer_list<QWidget*>{lblEmail1, chkEmail, cmdFullDetails})
        c->hide();
    if (m_mode == u"A") {
        QRect r = twips(txtAppointment);
        r.setWidth(atLeast(w - twips(cmdNew).width() - 100 - r.left()));
        // While the period boxes show, the text ends above them.
        r.setHeight(txtPeriodMonth->isHidden() ? 1500 : twips(txtPeriodMonth).top() - kTextAbovePeriods - r.top());
        setTwips(txtAppointment, r);
    } else if (m_mode == u"E") {
        layoutEvents(w, h);
    }
    // The schedule panel stays at the bottom as the window is resized.
    QRect frame = twips(fraBill);
    frame.moveTop(h - 500 - frame.height());
    setTwips(fraBill, frame);
    m_maxPictureWidth = static_cast<int>(std::nearbyint(w * 0.43));
    m_maxPictureHeight = static_cast<int>(std::nearbyint(h * 0.38));
    layoutCommandColumn(w, h);
    if (m_mode == u"E")
        ShowPic();

    if (!isMinimized()) {
        QRect bar = twips(dtaDataBar);
        bar.moveTop(h - 20 - bar.height());
        setTwips(dtaDataBar, bar);
    }
    const QRect bar = twips(dtaDataBar);
    // Above the search row of this size, not of the size before.
    QRect id1 = twips(lblID1);
    id1.moveTop(bar.top() - 800);
    setTwips(lblID1, id1);
    QRect id2 = twips(lblID2);
    id2.moveTop(id1.top());
    setTwips(lblID2, id2);
    setTwips(cmdEmail,
             QRect(bar.left() + bar.width() + 50, bar.top() - 20, twips(cmdEmail).width(), twips(cmdEmail).height()));
    setTwips(cmdContact, QRect(twips(cmdEmail).left() + twips(cmdEmail).width() + 50, twips(cmdEmail).top(),
                               twips(cmdContact).width(), twips(cmdContact).height()));
    QRect search = twips(lblSearch);
    search.moveLeft(w / 2 - search.width());
    QRect box = twips(txtSearch);
    box.moveTop(bar.top());
    box.moveLeft(search.left() + search.width() + 20);
    search.moveTop(box.top() + 30);
    setTwips(lblSearch, search);
    setTwips(txtSearch, box);
}

} // namespace diary
