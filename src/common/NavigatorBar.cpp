#include "common/NavigatorBar.h"

#include "common/DataControl.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

namespace common {

namespace {

// The style's arrow, made once per style for the process: each one made asks the icon theme for it on disk and
// decodes its pictures again when drawn, in every window with a navigator.
QIcon arrowIcon(const QStyle& style, QStyle::StandardPixmap arrow)
{
    // Kept for the life of the process: their pictures must not outlive the application's end in a static.
    static auto* const made = new QHash<std::pair<QString, int>, QIcon>;
    const std::pair<QString, int> key{style.name(), static_cast<int>(arrow)};
    auto found = made->constFind(key);
    if (found == made->cend())
        found = made->insert(key, style.standardIcon(arrow));
    return *found;
}

} // namespace

NavigatorBar::NavigatorBar(const QString& name, const QString& caption, QWidget* parent) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const auto arrow = [&](const char* part, QStyle::StandardPixmap icon, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(name + QLatin1String(part));
        b->setIcon(arrowIcon(*style(), icon));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        row->addWidget(b);
        m_arrows << b;
        return b;
    };
    auto* first = arrow("First", QStyle::SP_MediaSkipBackward, QStringLiteral("First"));
    auto* previous = arrow("Previous", QStyle::SP_MediaSeekBackward, QStringLiteral("Previous"));
    m_caption = new QLabel(caption, this);
    m_caption->setObjectName(name + QStringLiteral("Caption"));
    // Text as typed: "<Pre - Next>" read as markup opens a preformatted block and shows nothing.
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setAlignment(Qt::AlignCenter);
    row->addWidget(m_caption, 1);
    auto* next = arrow("Next", QStyle::SP_MediaSeekForward, QStringLiteral("Next"));
    auto* last = arrow("Last", QStyle::SP_MediaSkipForward, QStringLiteral("Last"));
    connect(first, &QToolButton::clicked, this, &NavigatorBar::firstClicked);
    connect(previous, &QToolButton::clicked, this, &NavigatorBar::previousClicked);
    connect(next, &QToolButton::clicked, this, &NavigatorBar::nextClicked);
    connect(last, &QToolButton::clicked, this, &NavigatorBar::lastClicked);
}

void NavigatorBar::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    fitArrows();
}

// A narrow bar (a picture-set navigator is 100 pixels wide) keeps its caption whole: the arrows give up their
// width down to a small square, and their icons shrink with them; where that is not room enough, the caption's
// font gets smaller. A wide bar keeps the style's arrows and font.
void NavigatorBar::fitArrows()
{
    if (m_arrows.isEmpty())
        return;
    const int inner = contentsRect().width();
    if (!m_captionFont)
        m_captionFont = m_caption->font();
    QFont font = *m_captionFont;
    const auto captionWidthIn = [this](const QFont& f) {
        return QFontMetrics(f).horizontalAdvance(m_caption->text()) + 4;
    };
    const int captionWidth = captionWidthIn(font);
    if (!m_styleIcon.isValid())
        m_styleIcon = m_arrows.first()->iconSize();
    m_arrows.first()->setIconSize(m_styleIcon);
    const int natural = m_arrows.first()->sizeHint().width();
    const int minimum = qMax(8, qMin(natural, contentsRect().height() - 2));
    const int width = qBound(minimum, (inner - captionWidth) / int(m_arrows.size()), natural);
    const int icon = qMax(6, m_styleIcon.width() - (natural - width));
    for (QToolButton* arrow : m_arrows) {
        arrow->setFixedWidth(width);
        arrow->setIconSize(QSize(icon, icon).boundedTo(m_styleIcon));
    }
    const int room = inner - width * int(m_arrows.size());
    constexpr double kSmallestPoints = 6.0;
    while (captionWidthIn(font) > room && font.pointSizeF() > kSmallestPoints)
        font.setPointSizeF(std::max(kSmallestPoints, font.pointSizeF() - 0.5));
    m_caption->setFont(font);
}

void NavigatorBar::drive(DataControl& navigator, std::function<bool(bool stepping)> mayMove)
{
    const auto arrow = [this, &navigator, mayMove](void (NavigatorBar::*clicked)(), bool (DataControl::*go)(),
                                                   bool stepping) {
        connect(this, clicked, &navigator, [&navigator, mayMove, go, stepping] {
            if (!mayMove || mayMove(stepping))
                (void)(navigator.*go)();
        });
    };
    arrow(&NavigatorBar::firstClicked, &DataControl::moveFirst, false);
    arrow(&NavigatorBar::previousClicked, &DataControl::movePrevious, true);
    arrow(&NavigatorBar::nextClicked, &DataControl::moveNext, true);
    arrow(&NavigatorBar::lastClicked, &DataControl::moveLast, false);
    // The place is told once the navigator knows it: a window on one row of a long source does not wait for it.
    const auto tellPlace = [this, &navigator] {
        m_caption->setToolTip(
            navigator.hasRow() && !navigator.keysToCome()
                ? QStringLiteral("%1 of %2").arg(navigator.absolutePosition() + 1).arg(navigator.recordCount())
                : QString());
    };
    connect(&navigator, &DataControl::repositioned, this, tellPlace);
    connect(&navigator, &DataControl::keysRead, this, tellPlace);
}

} // namespace common
