/*
 * Shows a fixed-size window with a version heading above a read-only, numbered list of hints. The
 * constructor builds the whole text once through hintsListText, and resizeEvent then fits the
 * heading and the list to the window.
 */
#include "common/frmInfo.h"

#include "common/FormHelpers.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QResizeEvent>

namespace {

// The table must have at least this many slots, since hintsListText reads indexes 0 to 27 without
// checking.
constexpr int kListedHints = 28;
// In twips: at 96 dpi, where 15 twips make a pixel, this is 502 by 326 pixels.
constexpr QSize kDesignSize(7530, 4890);
const QColor kBackColour(255, 255, 192);

} // namespace

frmInfo::frmInfo(const common::HintTable& hints, int majorVersion, int revision, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral("HINTS"));
    // The window deletes itself once closed, so it has to be created with new and its pointer not
    // used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackColour);
    // The text box inherits this palette and paints its background with Base, while the dialog
    // itself uses Window.
    palette.setColor(QPalette::Base, kBackColour);
    setPalette(palette);
    setAutoFillBackground(true);

    m_heading = new QLabel(QStringLiteral(" Zelto Reminder %1 Build #%2").arg(majorVersion).arg(revision), this);
    m_heading->setObjectName(QStringLiteral("lblHeading"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    m_heading->move(0, 0);

    m_txtInfo = new QPlainTextEdit(this);
    m_txtInfo->setObjectName(QStringLiteral("txtInfo"));
    m_txtInfo->setReadOnly(true);
    m_txtInfo->setPlainText(hintsListText(hints));

    const QSize size = platform::twipsToPixels(kDesignSize, screen());
    setFixedSize(size);
    if (mainWindow != nullptr)
        common::PlaceChildForm(*this, *mainWindow);
    setFixedSize(size); // placing keeps the place; the window keeps its own size
}

QString frmInfo::heading() const
{
    return m_heading->text();
}

QString frmInfo::hintsListText(const common::HintTable& hints)
{
    QString text;
    for (int k = 0; k < kListedHints; ++k)
        text += QStringLiteral("%1 - %2\n").arg(k + 1).arg(hints[static_cast<std::size_t>(k)]);
    return text + QString::fromUtf16(common::kHintLead) + QStringLiteral("END");
}

void frmInfo::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The list starts below the heading and keeps a margin to the right and bottom, never below nothing.
    const QSize outer = platform::pixelsToTwips(frameGeometry().size(), screen());
    const QPoint topLeft = platform::twipsToPixels(QPoint(60, 240), screen());
    // An outer frame of 7530 by 5300 twips gives a list of 7330 by 4500. Smaller frames stop at
    // zero instead of going negative.
    const QSize list =
        platform::twipsToPixels(QSize(std::max(0, outer.width() - 200), std::max(0, outer.height() - 800)), screen());
    m_txtInfo->setGeometry(QRect(topLeft, list));
    m_heading->resize(width(), topLeft.y());
}
