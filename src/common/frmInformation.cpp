/*
 * Keeps one shared text window that callers fill first and then show modally. The setters and
 * showInformation reach the same default instance, so size, colour, caption and text set
 * beforehand appear in the next showing. Unloading after the modal run keeps one caller's settings
 * from reaching the next.
 */
#include "common/frmInformation.h"

#include "common/FormRegistry.h"
#include "common/ReminderTimer.h"
#include "common/RichTextMenu.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// In twips: at 96 dpi this is 404 by 215 pixels.
constexpr QSize kDesignSize(6060, 3225);
constexpr QSize kWarningSize(4000, 2000);
const QColor kWarningColour(255, 255, 192);

} // namespace

frmInformation::frmInformation() : QDialog(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmInformation"));
    setWindowTitle(QStringLiteral("INFORMATION"));
    m_txtInfo = new QTextEdit(this);
    m_txtInfo->setObjectName(QStringLiteral("txtInfo"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_txtInfo);
    setWindowSizeTwips(kDesignSize);

    common::attachRichTextMenu(*m_txtInfo, [this] {
        // A right click hands the whole text to the clipboard, whatever is chosen from the menu.
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(m_txtInfo->toPlainText());
    });
}

frmInformation& frmInformation::instance()
{
    return common::defaultInstance<frmInformation>();
}

void frmInformation::setText(const QString& text)
{
    rtf::setRichOrPlainText(*m_txtInfo->document(), text);
}

rtf::ReadResult frmInformation::loadFile(const QString& path)
{
    const rtf::ReadResult result = rtf::readRtfFile(path, *m_txtInfo->document());
    // A failed read may follow an earlier text in the box, so the box is emptied rather than left
    // showing something that is not the file.
    if (!rtf::wasRead(result))
        m_txtInfo->clear();
    return result;
}

void frmInformation::setInfoBackColour(const QColor& colour)
{
    QPalette palette = m_txtInfo->palette();
    palette.setColor(QPalette::Base, colour);
    m_txtInfo->setPalette(palette);
}

void frmInformation::setWindowSize(QSize pixels)
{
    // Raises each side to at least one pixel, so 0 by 300 becomes 1 by 300.
    setFixedSize(pixels.expandedTo(QSize(1, 1)));
}

void frmInformation::setWindowSizeTwips(QSize twips)
{
    setWindowSize(platform::twipsToPixels(twips, screen()));
}

void frmInformation::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events can come again for the same form; only the first one centres it, and later ones
    // leave it where the user moved it.
    if (m_placed)
        return;
    m_placed = true;
    // Centred on the screen the first time it is shown.
    if (const QScreen* shown = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(shown->availableGeometry().center());
        move(frame.topLeft());
    }
}

namespace common {

void showInformation()
{
    // The pause object lives until the function returns, so it spans both the modal run and the
    // unloading.
    const ReminderTimerPause pause;
    frmInformation::instance().exec();
    unloadInformation();
}

void unloadInformation()
{
    unloadForm<frmInformation>();
}

void ShowAppointmentWarning(const QString& text)
{
    frmInformation& info = frmInformation::instance();
    info.setWindowSizeTwips(kWarningSize);
    info.setInfoBackColour(kWarningColour);
    info.setWindowTitle(QStringLiteral("Appointment Warning"));
    info.setText(text);
    QApplication::beep();
    // This unloads the form, so the reference info must not be used after it.
    showInformation();
}

} // namespace common
