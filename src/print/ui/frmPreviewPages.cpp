/*
 * Runs a small modal dialog that turns two typed page numbers, or the choice of all pages, into a
 * PageRange. ask() creates it, centres it on the free area of the screen and reads chosenRange()
 * only after OK. While it is open, the event filter on the two boxes does the work: gaining the
 * focus picks the "From" option and colours the box, and leaving it cuts a number above the page
 * count back to that count.
 */
#include "print/ui/frmPreviewPages.h"

#include "platform/VbRuntime.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace printing {

namespace {

void setBackground(QLineEdit& box, QColor colour)
{
    QPalette palette = box.palette();
    palette.setColor(QPalette::Base, colour);
    box.setPalette(palette);
}

int wholePage(const QString& text)
{
    const double value = std::nearbyint(vb::Val(text));
    return static_cast<int>(std::clamp(value, -32768.0, 32767.0));
}

} // namespace

frmPreviewPages::frmPreviewPages(PageRange range, int pageCount, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_pageCount(pageCount)
{
    setWindowTitle(QStringLiteral("Set Pages"));
    setObjectName(QStringLiteral("frmPreviewPages"));

    auto* pages = new QGroupBox(QStringLiteral("Pages"), this);
    optAll = new QRadioButton(QStringLiteral("All"), pages);
    optFrom = new QRadioButton(QStringLiteral("From:"), pages);
    optAll->setChecked(true);
    TXT_From = new QLineEdit(QString::number(range.from), pages);
    TXT_To = new QLineEdit(QString::number(range.to), pages);
    TXT_From->setObjectName(QStringLiteral("TXT_From"));
    TXT_To->setObjectName(QStringLiteral("TXT_To"));
    auto* pageGrid = new QGridLayout(pages);
    pageGrid->addWidget(optAll, 0, 0, 1, 4);
    pageGrid->addWidget(optFrom, 1, 0);
    pageGrid->addWidget(TXT_From, 1, 1);
    pageGrid->addWidget(new QLabel(QStringLiteral("To:"), pages), 1, 2);
    pageGrid->addWidget(TXT_To, 1, 3);

    auto* control = new QGroupBox(QStringLiteral("Control"), this);
    CMD_OK = new QPushButton(QStringLiteral("&OK"), control);
    CDM_Cancel = new QPushButton(QStringLiteral("&Cancel"), control);
    CMD_OK->setDefault(true);
    auto* buttons = new QVBoxLayout(control);
    buttons->addWidget(CMD_OK);
    buttons->addWidget(CDM_Cancel);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addWidget(control);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (QLineEdit* box : {TXT_From, TXT_To})
        box->installEventFilter(this);
    connect(CMD_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(CDM_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool frmPreviewPages::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn) {
        setBackground(*box, QColor(0, 255, 255));
        optFrom->setChecked(true);
        // Selected after the focus has settled, so a mouse click does not undo it.
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
    } else if (box && event->type() == QEvent::FocusOut) {
        // Only the upper limit is applied, and only on leaving the box: with 12 pages, 40 becomes
        // 12, while 0 stays as typed.
        if (vb::Val(box->text()) > m_pageCount)
            box->setText(QString::number(m_pageCount));
        setBackground(*box, Qt::white);
    }
    // The filter passes the event on instead of consuming it, so the box still handles the focus
    // change itself.
    return QDialog::eventFilter(watched, event);
}

PageRange frmPreviewPages::chosenRange() const
{
    // With "All" chosen, whatever stands in the two boxes is ignored.
    if (optAll->isChecked())
        return {1, m_pageCount};
    return {wholePage(TXT_From->text()), wholePage(TXT_To->text())};
}

std::optional<PageRange> frmPreviewPages::ask(PageRange range, int pageCount, QWidget* parent)
{
    frmPreviewPages dialog(range, pageCount, parent);
    // adjustSize comes first so that rect() already has the final size; its centre, subtracted
    // from the screen's, gives the top-left corner.
    if (const QScreen* screen = dialog.screen()) {
        dialog.adjustSize();
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosenRange();
}

} // namespace printing
