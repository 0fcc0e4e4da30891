#include "mainwindow/StatusPanels.h"

#include "common/ClickablePanel.h"
#include "common/FormHelpers.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QShowEvent>
#include <QTimer>
#include <QtMath>
#include <algorithm>

namespace {

// The reminder panel: 3075 x 240 twips, 60 down and 50 in from the right end of the information line.
constexpr int kReminderWidth = 3075;
constexpr int kReminderHeight = 240;
constexpr int kReminderTop = 60;
constexpr int kReminderRightGap = 50;
// Pixels the scrolling caption moves per step, ten steps a second: the speed of 2 pixels every 40 ms at
// two fifths of the repaints.
constexpr int kScrollStep = 5;
constexpr int kScrollIntervalMs = 100;
// Each step costs an X round trip whatever is drawn (most of a core's 1% at ten steps a second): after a minute
// without a key or a mouse movement in the program, nobody is reading the line and it stands still.
constexpr int kIdlePauseMs = 60'000;
// Narrow enough that the window's first paint, where the caption only enters at the right edge, draws few glyphs.
constexpr int kTileWidth = 256;

const char* const kTagProperty = "Tag";

QLabel* makeLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

InfoLine::InfoLine(QWidget* parent)
    : common::FloodPanel(parent), m_scroll(new QTimer(this)), m_sinceInput(new QTimer(this))
{
    setObjectName(QStringLiteral("panInfo"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setMinimumHeight(20);
    m_scroll->setInterval(kScrollIntervalMs);
    m_sinceInput->setSingleShot(true);
    m_sinceInput->setInterval(kIdlePauseMs);
    connect(m_sinceInput, &QTimer::timeout, this, &InfoLine::runScroll);
    m_sinceInput->start();
    qApp->installEventFilter(this);
    connect(m_scroll, &QTimer::timeout, this, [this] {
        layOutScroll();
        m_offset += kScrollStep;
        if (m_offset > m_scrollWidth + width()) {
            m_offset = 0;
            update(contentsRect());
            return;
        }
        // The drawn pixels move along and only the strip that comes in is painted, unless a reminder panel or
        // the flood lies over the text.
        const bool plain = floodType() == 0 && std::none_of(children().cbegin(), children().cend(), [](QObject* o) {
                               auto* w = qobject_cast<QWidget*>(o);
                               return w && w->isVisible();
                           });
        if (plain)
            scroll(-kScrollStep, 0, contentsRect());
        else
            update(contentsRect());
    });
}

void InfoLine::layOutScroll()
{
    if (!m_scrollStale && foreColour() == m_scrollColour)
        return;
    m_scrollStale = false;
    m_scrollColour = foreColour();
    m_scrollText = QStaticText(caption());
    m_scrollText.setTextFormat(Qt::PlainText);
    m_scrollText.prepare(QTransform(), font());
    m_scrollWidth = qCeil(m_scrollText.size().width());
    m_scrollHeight = m_scrollText.size().height();
    // Each strip is drawn when it first comes into view: the caption enters at the right edge, and the window's
    // first paint showed none of it.
    m_scrollTiles.assign(static_cast<std::size_t>((m_scrollWidth + kTileWidth - 1) / kTileWidth), QPixmap());
}

const QPixmap& InfoLine::scrollTile(std::size_t index)
{
    QPixmap& tile = m_scrollTiles[index];
    if (!tile.isNull())
        return tile;
    // Drawn once into strips, so a step copies a few pixels instead of placing thousands of glyphs.
    const int x = static_cast<int>(index) * kTileWidth;
    const qreal ratio = devicePixelRatioF();
    tile = QPixmap(QSizeF(std::min(kTileWidth, m_scrollWidth - x), qCeil(m_scrollHeight)).toSize() * ratio);
    tile.setDevicePixelRatio(ratio);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setPen(m_scrollColour);
    painter.drawStaticText(QPointF(-x, 0), m_scrollText);
    return tile;
}

void InfoLine::setIdlePause(int milliseconds)
{
    m_sinceInput->start(milliseconds);
}

bool InfoLine::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel: {
        const bool wasIdle = !m_sinceInput->isActive();
        m_sinceInput->start();
        if (wasIdle)
            runScroll();
        break;
    }
    default:
        break;
    }
    return common::FloodPanel::eventFilter(watched, event);
}

void InfoLine::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        m_scrollStale = true;
    common::FloodPanel::changeEvent(event);
}

bool InfoLine::event(QEvent* event)
{
    const bool done = common::FloodPanel::event(event);
    // The window passes these on to its shown widgets.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        runScroll();
    return done;
}

void InfoLine::showEvent(QShowEvent* event)
{
    common::FloodPanel::showEvent(event);
    runScroll();
}

void InfoLine::hideEvent(QHideEvent* event)
{
    common::FloodPanel::hideEvent(event);
    runScroll();
}

void InfoLine::runScroll()
{
    const bool run =
        m_effect == 1 && isVisible() && isActiveWindow() && !window()->isMinimized() && m_sinceInput->isActive();
    if (run && !m_scroll->isActive())
        m_scroll->start();
    else if (!run)
        m_scroll->stop();
}

bool InfoLine::isScrolling() const
{
    return m_scroll->isActive();
}

void InfoLine::setCaption(const QString& caption)
{
    m_offset = 0;
    m_scrollStale = true;
    common::FloodPanel::setCaption(caption);
}

void InfoLine::setCaptionEffect(int style)
{
    m_effect = style;
    m_offset = 0;
    runScroll();
    update();
}

void InfoLine::setCaptionAlignment(int alignment)
{
    m_alignment = alignment;
    update();
}

void InfoLine::paintEvent(QPaintEvent* event)
{
    const QRect area = contentsRect();
    // A step of the scroll leaves the frame as it is.
    if (!area.contains(event->rect()))
        QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setClipRect(area);
    if (floodType() != 0)
        painter.fillRect(QRect(area.topLeft(), QSize(area.width() * floodPercent() / 100, area.height())),
                         floodColour());
    painter.setPen(foreColour());
    const QString text = caption();
    if (m_effect == 1) {
        // Enters just past the right edge and leaves at the left; until it has come in, nothing of it is laid out.
        const int x = area.right() + 1 - m_offset;
        const QRect dirty = event->rect();
        if (x > std::min(dirty.right(), area.right()))
            return;
        layOutScroll();
        const double y = area.top() + (area.height() - m_scrollHeight) / 2;
        for (int n = 0; n < static_cast<int>(m_scrollTiles.size()); ++n) {
            const int left = x + n * kTileWidth;
            if (left <= dirty.right() && left + kTileWidth >= dirty.left())
                painter.drawPixmap(QPointF(left, y), scrollTile(static_cast<std::size_t>(n)));
        }
        return;
    }
    const Qt::Alignment horizontal = m_alignment == 1 ? Qt::AlignLeft : Qt::AlignHCenter;
    painter.drawText(area, horizontal | Qt::AlignVCenter, text);
}

void InfoLine::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_down = true;
        Q_EMIT pressed();
    }
    QFrame::mousePressEvent(event);
}

void InfoLine::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasDown = m_down;
    m_down = false;
    if (wasDown && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QFrame::mouseReleaseEvent(event);
}

StatusPanels::StatusPanels(QWidget* parent)
    : QFrame(parent), lblDate(makeLabel(QStringLiteral("lblDate"), this)),
      lblTime(new common::ClickablePanel(QStringLiteral("lblTime"), this)), panInfo(new InfoLine(this)),
      panAppoint(new common::ClickablePanel(QStringLiteral("panAppoint"), panInfo)),
      panMessages(new common::ClickablePanel(QStringLiteral("panMessages"), this)),
      panBackup(new common::ClickablePanel(QStringLiteral("panBackup"), this)),
      panPeriod(makeLabel(QStringLiteral("panPeriod"), this)),
      lblUsername(makeLabel(QStringLiteral("lblUsername"), this))
{
    setObjectName(QStringLiteral("StatusBar1"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);

    lblTime->setFrameShadow(QFrame::Sunken);
    panInfo->setToolTip(QStringLiteral("Click to View Messages"));
    panAppoint->setAutoFillBackground(true);
    panAppoint->hide();
    panMessages->setToolTip(QStringLiteral("Click to View Messages"));
    panMessages->setAutoFillBackground(true);
    panMessages->setFixedSize(platform::twipsToPixels(QSize(195, 225)));
    panBackup->setToolTip(QStringLiteral("Click to View Files"));
    panBackup->setFixedSize(platform::twipsToPixels(QSize(195, 225)));
    panBackup->hide();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(3);
    layout->addWidget(lblTime);
    layout->addWidget(panInfo, 1);
    layout->addWidget(panMessages);
    layout->addWidget(panBackup);
    layout->addWidget(lblDate);
    layout->addWidget(panPeriod);
    layout->addWidget(lblUsername);
    panInfo->installEventFilter(this);
}

void StatusPanels::showReminder(const mainwindow::ReminderPanel& reminder)
{
    common::paintControl(*panAppoint, reminder.background, reminder.foreground);
    panAppoint->setText(reminder.caption);
    panAppoint->setToolTip(reminder.toolTip);
    panAppoint->setProperty(kTagProperty, reminder.tag);
    panInfo->setCaptionAlignment(reminder.infoAlignment);
    placeReminder();
    panAppoint->setVisible(reminder.visible);
}

QString StatusPanels::reminderTag() const
{
    return panAppoint->property(kTagProperty).toString();
}

void StatusPanels::setMessagesWaiting(bool waiting)
{
    if (waiting) {
        panMessages->setToolTip(QStringLiteral("Click to View Messages"));
        common::paintControl(*panMessages, QColor(0, 255, 0));
    }
    panMessages->setVisible(waiting);
}

void StatusPanels::setBackupDue(bool due)
{
    panBackup->setVisible(due);
}

bool StatusPanels::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panInfo && event->type() == QEvent::Resize)
        placeReminder();
    return QFrame::eventFilter(watched, event);
}

void StatusPanels::placeReminder()
{
    // At least the design size, and as large as its text needs (a larger font, a longer time text), so that no
    // reminder is cut; the information line grows with it.
    const QSize size = platform::twipsToPixels(QSize(kReminderWidth, kReminderHeight), screen())
                           .expandedTo(panAppoint->sizeHint())
                           .boundedTo(QSize(panInfo->width(), QWIDGETSIZE_MAX));
    panInfo->setMinimumHeight(size.height());
    const int gap = platform::twipsToPixels(kReminderRightGap, platform::logicalDpi(screen()));
    const int top = platform::twipsToPixels(kReminderTop, platform::logicalDpi(screen()));
    panAppoint->setGeometry(panInfo->width() - size.width() - gap,
                            qMin(top, qMax(0, panInfo->height() - size.height())), size.width(),
                            qMin(size.height(), panInfo->height()));
}
