/*
 * Asks for margins and a number of copies and prints the contact card as a sheet. The boxes start
 * from the values in the settings file, and a finished print writes them back before the window
 * closes. The card's text and picture are fetched from the open card window at the moment of
 * printing, so edits made while this window is open are printed too; that card must therefore
 * outlive this window.
 */
#include "stickynote/frmPrintNote.h"

#include "platform/IniFile.h"
#include "platform/Prompter.h"
#include "print/PrinterDevice.h"
#include "stickynote/CardPrint.h"
#include "stickynote/NoteSettings.h"
#include "stickynote/WebLogo.h"
#include "stickynote/frmDetails.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QTextEdit>
#include <QToolButton>
#include <cmath>

namespace stickynote {

namespace {

// The boxes are editable, so any text may arrive. What is not a number counts as 0, and halves go
// to the even neighbour in the default rounding mode: 12.5 gives 12 and 13.5 gives 14.
int numberOf(const QComboBox& box)
{
    return static_cast<int>(std::nearbyint(box.currentText().trimmed().toDouble()));
}

} // namespace

frmPrintNote::frmPrintNote(NoteContext context, frmDetails& card, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_context(std::move(context)),
      m_card(card)
{
    setObjectName(QStringLiteral("frmPrintNote"));
    setWindowTitle(QStringLiteral("Print"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Margins (pixels)"), this), 0, 0, 1, 2);
    cboLeftMargin = new QComboBox(this);
    cboTopMargin = new QComboBox(this);
    cboCopies = new QComboBox(this);
    for (QComboBox* box : {cboLeftMargin, cboTopMargin, cboCopies})
        box->setEditable(true);
    for (int margin = 500; margin <= 2000; margin += 5) {
        cboLeftMargin->addItem(QString::number(margin));
        cboTopMargin->addItem(QString::number(margin));
    }
    for (int copies = 1; copies <= kMaxCopies; ++copies)
        cboCopies->addItem(QString::number(copies));
    grid->addWidget(new QLabel(QStringLiteral("Left"), this), 1, 0);
    grid->addWidget(cboLeftMargin, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Top"), this), 2, 0);
    grid->addWidget(cboTopMargin, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Copies"), this), 3, 0);
    grid->addWidget(cboCopies, 3, 1);
    cmdPrint = new QToolButton(this);
    cmdPrint->setText(QStringLiteral("Print"));
    cmdPrint->setToolTip(QStringLiteral(" Print Direct to Printer "));
    grid->addWidget(cmdPrint, 4, 0);
    grid->addWidget(webLogo(this), 4, 1, Qt::AlignRight);

    const platform::IniFile ini(m_context.stickyIni);
    // An editable box takes a text that is not among its entries, so a stored margin of 702 shows
    // as it is. The last argument is the value for a setting that is missing.
    cboTopMargin->setCurrentText(ini.readString(u"Settings", u"Top", u"700"));
    cboLeftMargin->setCurrentText(ini.readString(u"Settings", u"Left", u"1000"));
    cboCopies->setCurrentText(clampCopiesText(ini.readString(u"Settings", u"Copies", u"10")));
    // Setting the held text fires this signal again. The comparison ends the round as soon as
    // clamping changes nothing.
    connect(cboCopies, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        const QString held = clampCopiesText(text);
        if (held != text)
            cboCopies->setCurrentText(held);
    });
    connect(cmdPrint, &QToolButton::clicked, this, [this] { cmdPrint_Click(); });
}

bool frmPrintNote::cmdPrint_Click()
{
    const std::shared_ptr<printing::PrinterDevice> device =
        printing::printerOrPdfFile(QStringLiteral("Zeltonote"), QStringLiteral("Cards.pdf"));
    // Without a device the window stays open and the settings keep their old values.
    if (!device)
        return false;
    CardSheet sheet;
    sheet.lines = cardTextLines(m_card.rtbDetails->toPlainText());
    if (m_card.showsPicture()) {
        // The full image goes along with the size it has on the card, so the paper gets its whole
        // resolution.
        sheet.picture = m_card.fullPicture();
        sheet.pictureTwips = m_card.pictureBoxTwips();
    }
    sheet.topTwips = numberOf(*cboTopMargin);
    sheet.leftTwips = numberOf(*cboLeftMargin);
    sheet.copies = numberOf(*cboCopies);
    printCardSheet(*device, sheet);
    writeNoteText(m_context.stickyIni, QStringLiteral("Top"), cboTopMargin->currentText());
    writeNoteText(m_context.stickyIni, QStringLiteral("Left"), cboLeftMargin->currentText());
    writeNoteText(m_context.stickyIni, QStringLiteral("Copies"), cboCopies->currentText());
    // Closing comes last because frmDetails has this window deleted on close. The deletion waits
    // for the event loop, so returning afterwards is sound.
    close();
    return true;
}

} // namespace stickynote
