/*
 * Runs a modal dialog for browsing, writing and deleting stored messages. One data control holds
 * the current row, and a binder carries values between that row and the widgets: a reposition
 * shows the row, an imminent write collects the widgets, and a refused write ends in a message
 * box. The constructor creates and binds the widgets first, then connects the signals, and loads
 * the rows last, so signals raised while loading are already handled. Positions are kept in twips
 * beside the widgets and recomputed from the client size on each resize. Closing writes pending
 * edits first and is refused if that fails.
 */
#include "diary/frmMessage.h"

#include "common/CloseWrite.h"
#include "common/DeleteQuestion.h"
#include "common/FormHelpers.h"
#include "common/NetMessages.h"
#include "common/SectionHelp.h"
#include "data/Globals.h"
#include "data/basDatabase.h"
#include "diary/frmRecord.h"
#include "platform/AppHome.h"
#include "platform/PictureFile.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "platform/VbRuntime.h"
#include "platform/dao/Dao.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

namespace diary {

namespace {

// Hands the widget back with its own type, so that creating, naming and storing it fit in one
// expression.
template <typename W> W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

frmMessage::frmMessage(QWidget* parent) : QDialog(parent), m_binder(dtaMessageData)
{
    setModal(true);
    setWindowTitle(QStringLiteral("MESSAGE"));
    buildControls();
    // The binder fills the bound widgets; the date label is not bound, so it has to be refreshed
    // beside it.
    connect(&dtaMessageData, &common::DataControl::repositioned, this, [this] {
        m_binder.show();
        showDate();
    });
    // Typed text reaches the row just before the write, so the callers of updateRecord need not
    // copy anything from the widgets.
    connect(&dtaMessageData, &common::DataControl::aboutToWrite, this, [this] { m_binder.collect(); });
    connect(&dtaMessageData, &common::DataControl::written, this, [this] { m_binder.markShown(); });
    connect(&dtaMessageData, &common::DataControl::writeRefused, this, &frmMessage::reportRefused);
    connect(cmdNew, &QPushButton::clicked, this, &frmMessage::AddNewRecord);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmMessage::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmMessage::cmdDelete_Click);
    connect(cmdSend, &QPushButton::clicked, this, &frmMessage::cmdSend_Click);
    connect(cmdInfo, &QPushButton::clicked, this, &frmMessage::cmdInfo_Click);
    // A name picked from the list: on to the text.
    connect(cboName, qOverload<int>(&QComboBox::activated), this, [this] { txtMessage->setFocus(); });
    // Loading needs the widgets, the bindings and the connections above. The layout follows it,
    // working from the sizes that buildControls stored.
    Form_Load();
    Form_Resize();
}

frmMessage::~frmMessage()
{
    // On an ordinary end the note on a new message is given up; it is meant for a program that
    // dies with this window open.
    m_newMessage.drop();
}

// The twips are the master and the pixels are derived from them, so repeated layouts start from
// exact values and rounding does not add up.
void frmMessage::setTwips(QWidget* control, const QRect& rect)
{
    m_twips.insert(control, rect);
    control->setGeometry(platform::twipsToPixels(rect));
}

// Creates the widgets with their design sizes but without places: the origins stored here are 0,0
// until Form_Resize moves them. Binding comes last because the binder takes the finished widgets.
void frmMessage::buildControls()
{
    imgMessage = named(new QLabel(this), "imgMessage");
    // The label is stretched over the whole client area by the layout, and the picture is scaled
    // with it.
    imgMessage->setScaledContents(true);

    const auto label = [this](const char* name, const QString& text, QSize size) {
        auto* l = named(new QLabel(text, this), name);
        m_twips.insert(l, QRect(QPoint(0, 0), size));
        return l;
    };
    QFont big = font();
    big.setPointSize(12);
    big.setBold(true);
    lblTo = label("lblTo", QStringLiteral("To:"), {675, 345});
    lblFrom = label("lblFrom", QStringLiteral("From:"), {825, 375});
    // Set before the measuring below, since the size hint depends on the font.
    lblTo->setFont(big);
    lblFrom->setFont(big);
    lblDateCaption = label("Label1_1", QStringLiteral("Date"), {345, 195});
    lblDate = label("lblDate", QString(), {2115, 285});
    lblDeleteAfter = label("Label1_3", QStringLiteral("Delete after"), {825, 195});
    lblDays = label("lblDays", QStringLiteral("90"), {180, 195});
    lblDaysUnit = label("Label1_9", QStringLiteral("days"), {330, 195});
    lblRead = label("Label1_0", QStringLiteral("Read"), {390, 195});

    // A caption wider in the desktop's font than its design width grows; one left of its box grows to the left.
    for (QLabel* l : {lblTo, lblFrom, lblDateCaption, lblDeleteAfter, lblDays, lblDaysUnit, lblRead}) {
        // A "Date" caption of 345 twips that needs 420 gets the width 420 and a shift of 75;
        // placed 75 further left, its right edge stays where the design had it. "To:" and "From:"
        // need no shift, because the layout computes their left edge from their width.
        QRect r = m_twips.value(l);
        const int needed = platform::pixelsToTwips(l->sizeHint().width());
        if (needed <= r.width())
            continue;
        if (l == lblDateCaption || l == lblDeleteAfter || l == lblRead)
            m_shift.insert(l, needed - r.width());
        r.setWidth(needed);
        m_twips.insert(l, r);
    }

    const auto combo = [this](const char* name) {
        auto* c = named(new QComboBox(this), name);
        // Any name can be typed, not just a listed one, and NoInsert keeps Enter from adding the
        // typed text to the list.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        m_twips.insert(c, QRect(0, 0, 2115, 315));
        return c;
    };
    cboName = combo("cboName");
    cboFrom = combo("cboFrom");

    txtMessage = named(new QPlainTextEdit(this), "txtMessage");
    txtMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtMessage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont text(QStringLiteral("Arial"));
    text.setPointSizeF(9.75);
    text.setBold(true);
    txtMessage->setFont(text);

    const auto check = [this](const char* name) {
        auto* c = named(new QCheckBox(this), name);
        m_twips.insert(c, QRect(0, 0, 195, 225));
        return c;
    };
    chkDelete = check("chkDelete");
    chkRead = check("chkRead");

    const auto button = [this](const char* name, const QString& caption, const QString& tip) {
        auto* b = named(new QPushButton(caption, this), name);
        b->setToolTip(tip);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a combo
        // box could then press one of them.
        b->setAutoDefault(false);
        m_twips.insert(b, QRect(0, 0, 795, 700));
        return b;
    };
    cmdInfo = button("cmdInfo", QStringLiteral("Info"), QStringLiteral(" Displays or Closes Information "));
    cmdUpdate = button("cmdUpdate", QStringLiteral("Save"), QString());
    cmdDelete = button("cmdDelete", QStringLiteral("Delete"), QStringLiteral("Delete Record"));
    cmdNew = button("cmdNew", QStringLiteral("New"), QStringLiteral("New Record"));
    cmdSend = button("cmdSend", QStringLiteral("Send"), QStringLiteral(" Send Instant Message over Network "));

    auto* bar = named(new QFrame(this), "dtaMessageData");
    bar->setFrameShape(QFrame::StyledPanel);
    dtaMessageDataBar = bar;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // One lambda serves the four arrows by taking the move as a member function pointer. The step
    // is captured by value because the connection outlives this call.
    const auto arrow = [&](const char* name, QStyle::StandardPixmap icon, const QString& tip,
                           bool (common::DataControl::*step)()) {
        auto* b = named(new QToolButton(bar), name);
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, step] { (void)(dtaMessageData.*step)(); });
        return b;
    };
    row->addWidget(arrow("dtaMessageDataFirst", QStyle::SP_MediaSkipBackward, QStringLiteral("First"),
                         &common::DataControl::moveFirst));
    row->addWidget(arrow("dtaMessageDataPrevious", QStyle::SP_MediaSeekBackward, QStringLiteral("Previous"),
                         &common::DataControl::movePrevious));
    dtaMessageDataCaption = named(new QLabel(bar), "dtaMessageDataCaption");
    dtaMessageDataCaption->setAlignment(Qt::AlignCenter);
    // The stretch gives the caption the width that the arrows leave over.
    row->addWidget(dtaMessageDataCaption, 1);
    row->addWidget(arrow("dtaMessageDataNext", QStyle::SP_MediaSeekForward, QStringLiteral("Next"),
                         &common::DataControl::moveNext));
    row->addWidget(arrow("dtaMessageDataLast", QStyle::SP_MediaSkipForward, QStringLiteral("Last"),
                         &common::DataControl::moveLast));
    // Only the height is meant to be read back; the layout takes the bar's left edge and width
    // from the text box.
    m_twips.insert(bar, QRect(0, 0, 0, 315));

    // Tab order: recipient, text, sender, then the buttons.
    setTabOrder(cboName, txtMessage);
    setTabOrder(txtMessage, cboFrom);
    setTabOrder(cboFrom, chkDelete);
    setTabOrder(chkDelete, chkRead);

    // These five fields travel through the binder in both directions. The date is not among them,
    // so nothing entered in the window changes it.
    m_binder.bind(cboName, QStringLiteral("TO"));
    m_binder.bind(cboFrom, QStringLiteral("FROM"));
    m_binder.bind(txtMessage, QStringLiteral("MESSAGE"));
    m_binder.bind(chkDelete, QStringLiteral("Delete"));
    m_binder.bind(chkRead, QStringLiteral("Read"));
}

// Points the data control at its file and query before refreshing it, then loads the picture and
// the name lists. A failed read is reported, and the window still opens.
void frmMessage::Form_Load()
{
    const data::AppGlobals& g = data::appGlobals();
    if (const QWidget* main = diaryHost().mainWindow)
        common::PlaceChildForm(*this, *main);
    lblDays->setText(QString::number(g.DeleteAfterDays));
    dtaMessageData.setDatabaseName(g.DataPath);
    // Ordered by date, so that "Last" leads to the newest message.
    dtaMessageData.setRecordSource({QStringLiteral("SELECT * FROM [Messages] ORDER BY [Date]"), {}},
                                   QStringLiteral("MESSAGES"), QStringLiteral("ID"));
    if (const dao::Status opened = dtaMessageData.refresh(); !opened && !dtaMessageData.fileTrouble())
        dialogs::message(QStringLiteral("The messages could not be read.\n%1").arg(opened.error().description),
                         dialogs::Icon::Exclamation);
    const QString folder = diaryHost().programFolder.isEmpty() ? platform::appHome() : diaryHost().programFolder;
    m_picture = QPixmap::fromImage(platform::readPicture(folder + QStringLiteral("/message.bmp")));
    // Without a readable picture the label stays empty and the rest of the window works as usual.
    if (!m_picture.isNull())
        imgMessage->setPixmap(m_picture);
    // Follows the refresh, because loadNames ends by showing the current row again.
    loadNames();
    cmdNew->setEnabled(true);
    AllowInput();
}

// Fills both boxes with the same list: the users plus each sender and recipient found in the
// messages, so a name no longer among the users can still be picked. UNION drops duplicates, so a
// user who has also sent messages is listed once.
void frmMessage::loadNames()
{
    cboName->clear();
    cboFrom->clear();
    auto db = dao::Engine::instance().openDatabase(data::appGlobals().DataPath);
    if (!db)
        return;
    auto rs = db->openRecordset(QStringLiteral("select distinct [Name] from [Users] UNION SELECT DISTINCT [TO] FROM "
                                               "[MESSAGES] UNION SELECT DISTINCT [FROM] FROM [MESSAGES];"),
                                dao::RecordsetType::Snapshot);
    data::RefreshDbCache();
    if (!rs)
        return;
    for (; !rs->eof(); (void)rs->moveNext()) {
        // A null or unreadable name becomes an empty entry.
        const QString name = rs->value(0).valueOr(QVariant()).toString();
        cboName->addItem(name);
        cboFrom->addItem(name);
    }
    // Filling a list must not change what the boxes show.
    m_binder.show();
}

// The date is shown with its time, which the binder's date display leaves out.
void frmMessage::showDate()
{
    const QVariant date = dtaMessageData.value(QStringLiteral("DATE"));
    // A null date empties the label instead of leaving the previous row's date standing.
    lblDate->setText(date.isNull() ? QString()
                                   : vb::Format(date.toDateTime(),
                                                data::appGlobals().ShortDateFormat + QStringLiteral(" hh:mm A/P")));
}

void frmMessage::AddNewRecord()
{
    const QDateTime when = now ? now() : QDateTime::currentDateTime();
    // Seconds are cut off: 14:05:37 is stored as 14:05:00.
    const QDateTime minute(when.date(), QTime(when.time().hour(), when.time().minute()));
    const QString& user = data::appGlobals().UserName;
    // The user goes into two fields: FROM can be edited in its box afterwards, while UsersName is
    // not bound and keeps the creator. The key is noted only after a successful add, since
    // otherwise the current key would belong to another row.
    if (const dao::Status added = dtaMessageData.addNew({{QStringLiteral("DATE"), minute},
                                                         {QStringLiteral("FROM"), user},
                                                         {QStringLiteral("UsersName"), user},
                                                         {QStringLiteral("IDNUM"), 0}});
        !added)
        reportRefused(added.error());
    else
        m_newMessage.note(dtaMessageData.currentKey());
    // The first message in an empty table turns the entry controls on.
    AllowInput();
}

void frmMessage::AllowInput()
{
    // New is not in the list below, so a message can be started while there are no rows.
    const bool rows = dtaMessageData.recordCount() != 0;
    for (QWidget* w : std::initializer_list<QWidget*>{cboName, txtMessage, chkDelete, cmdDelete, cmdUpdate})
        w->setEnabled(rows);
}

void frmMessage::cmdUpdate_Click()
{
    (void)dtaMessageData.updateRecord();
}

// The question is built from the stored text, so unsaved typing does not alter it. "No" is the
// default button, so a stray Enter deletes nothing.
void frmMessage::cmdDelete_Click()
{
    const QString question =
        dtaMessageData.hasRow()
            ? common::deleteQuestion(dtaMessageData.storedValue(QStringLiteral("MESSAGE")).toString())
            : QStringLiteral("Do you want to Delete this Record ?");
    const dialogs::Answer answer =
        dialogs::message(question, dialogs::Buttons::YesNo | dialogs::Icon::Question | dialogs::DefaultButton::Second,
                         QStringLiteral("Question?"));
    // The question also appears without a row, so the count is tested again before deleting.
    if (answer == dialogs::Answer::Yes && dtaMessageData.recordCount() > 0) {
        if (const dao::Status removed = dtaMessageData.deleteCurrent(); !removed)
            dialogs::message(QStringLiteral("The message could not be deleted.\n%1").arg(removed.error().description),
                             dialogs::Icon::Exclamation);
    }
    AllowInput();
}

void frmMessage::cmdSend_Click()
{
    // There is no network pop-up here: the recipient reads the stored message, so what is on the screen is
    // stored first, and the sender is told how the message arrives.
    if (dtaMessageData.hasRow() && !dtaMessageData.updateRecord())
        return;
    // With no current row the save above is skipped and the texts on the screen are handed over as
    // they stand.
    common::SendNetMessage(cboName->currentText(), cboFrom->currentText(), txtMessage->toPlainText());
}

void frmMessage::cmdInfo_Click()
{
    const QString folder = diaryHost().programFolder.isEmpty() ? platform::appHome() : diaryHost().programFolder;
    (void)common::ShowSectionInfo(this, QStringLiteral("M"), QString(), folder);
}

// Used both by the data control's refusal signal and by a failed add.
void frmMessage::reportRefused(const dao::Error& error)
{
    dialogs::message(QStringLiteral("The message could not be saved.\n%1").arg(error.description),
                     dialogs::Icon::Exclamation);
}

// Recomputes every position from the client size in twips. Most places are fractions of width and
// height, while widget sizes stay as designed except for the picture, the text box and the
// navigator bar.
void frmMessage::Form_Resize()
{
    const QSize client = platform::pixelsToTwips(size());
    const int w = client.width();
    const int h = client.height();
    // Keeps the stored size and changes the place. A control without an entry in m_shift gets 0
    // and lands exactly at the given left edge.
    const auto at = [this](QWidget* c, int left, int top) {
        QRect r = m_twips.value(c);
        r.moveTo(left - m_shift.value(c), top);
        setTwips(c, r);
    };
    const auto sizeOf = [this](QWidget* c) { return m_twips.value(c).size(); };

    setTwips(imgMessage, QRect(0, 0, w, h));
    const int nameTop = static_cast<int>(0.14 * h);
    // With a client of 10000 by 8000 twips the names stand at 1120, and the text box starts at
    // 1400, 2120 and is 5000 wide.
    const QRect text(static_cast<int>(0.14 * w), nameTop + 1000, static_cast<int>(0.5 * w), static_cast<int>(0.35 * h));
    setTwips(txtMessage, text);
    // QRect's bottom is top + height - 1, so the added 1 puts the bar directly under the text.
    setTwips(dtaMessageDataBar,
             QRect(text.left(), text.bottom() + 1, text.width(), sizeOf(dtaMessageDataBar).height()));
    // The date keeps its fixed place unless the recipient box, which moves with the width, would cover it.
    const int nameRight = static_cast<int>(0.23 * w) + sizeOf(cboName).width();
    // At a width of 10000 the box ends at 2300 + 2115 = 4415 and the shift is 0. At 14000 it ends
    // at 5335, so the date and its caption move 435 to the right.
    const int dateShift = std::max(0, nameRight + 100 - 5000);
    at(lblDate, 5500 + dateShift, nameTop);
    at(lblDateCaption, 5000 + dateShift, nameTop + 30);
    const int bottomRow = h - 500;
    at(lblDeleteAfter, 870, bottomRow);
    at(lblDays, 1800, bottomRow);
    at(lblDaysUnit, 2100, bottomRow);
    at(chkDelete, 2580, bottomRow);
    at(lblRead, 6100, bottomRow);
    at(chkRead, 6600, bottomRow);
    const int fromLeft = static_cast<int>(0.23 * w);
    at(cboFrom, fromLeft, static_cast<int>(0.83 * h));
    // Uses the measured width, so a grown caption still ends 50 twips before its box.
    at(lblFrom, fromLeft - sizeOf(lblFrom).width() - 50, static_cast<int>(0.83 * h));
    const int nameLeft = static_cast<int>(0.23 * w);
    at(cboName, nameLeft, nameTop);
    at(lblTo, nameLeft - sizeOf(lblTo).width() - 50, nameTop);
    const int buttonLeft = static_cast<int>(0.8 * w);
    const int newTop = static_cast<int>(0.55 * h);
    // The column is built around New with gaps of 20 twips. At a height of 8000, New is at 4400,
    // Send at 5120, Delete at 3680, Save at 2960 and Info at 2240.
    at(cmdNew, buttonLeft, newTop);
    at(cmdSend, buttonLeft, newTop + sizeOf(cmdSend).height() + 20);
    const int deleteTop = newTop - 20 - sizeOf(cmdDelete).height();
    at(cmdDelete, buttonLeft, deleteTop);
    const int updateTop = deleteTop - 20 - sizeOf(cmdUpdate).height();
    at(cmdUpdate, buttonLeft, updateTop);
    at(cmdInfo, buttonLeft, updateTop - 20 - sizeOf(cmdInfo).height());
    // The picture covers the whole client area and has to stay behind the other controls.
    imgMessage->lower();
}

void frmMessage::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

// A double click on the window shows the current row's key in the navigator bar.
void frmMessage::mouseDoubleClickEvent(QMouseEvent* event)
{
    QDialog::mouseDoubleClickEvent(event);
    if (dtaMessageData.hasRow())
        dtaMessageDataCaption->setText(QString::number(dtaMessageData.currentKey()));
}

// The edits are written before the data control is closed. If either step fails the event is
// ignored, so the window stays open with its contents.
void frmMessage::closeEvent(QCloseEvent* event)
{
    if (!common::writeBeforeClose(dtaMessageData, m_binder)) {
        event->ignore();
        return;
    }
    if (const dao::Status closed = dtaMessageData.close(); !closed) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace diary
