/*
 * Lets the user edit a picture caption in a large modal box and puts the result back where it came
 * from. A double-click caught by an event filter calls EditCaption, which runs a frmEdit on the
 * stack; its constructor copies the caption in and done copies it back. The two caption text
 * functions hide which of three widget classes the caption box is.
 */
#include "common/frmEdit.h"

#include "common/FormHelpers.h"
#include "platform/TextCut.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

namespace common {

QString captionBoxText(const QWidget* box)
{
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(box))
        return plain->toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(box))
        return rich->toPlainText();
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    return {};
}

void setCaptionBoxText(QWidget* box, const QString& text)
{
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        plain->setPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(box)) {
        rich->setPlainText(text);
    } else if (auto* line = qobject_cast<QLineEdit*>(box)) {
        // The box cuts a longer text to its limit; the edited caption must arrive whole.
        if (platform::characterCount(text) > common::characterLimit(*line))
            line->setMaxLength(static_cast<int>(text.size()));
        // Must follow the raising of the limit, because setText cuts to the maximum length. The
        // box keeps the raised limit afterwards.
        line->setText(text);
    }
}

frmEdit::frmEdit(QWidget* target, QWidget* parent) : QDialog(parent), m_target(target)
{
    setObjectName(QStringLiteral("frmEdit"));
    setWindowTitle(QStringLiteral(" Enlarged Edit Feature"));
    txtEdit = new QPlainTextEdit(this);
    txtEdit->setObjectName(QStringLiteral("txtEdit"));
    txtEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtEdit->setPlainText(captionBoxText(target));
    // Mouse events of a scroll area arrive at its viewport, so a filter on txtEdit itself would
    // miss the double-click.
    txtEdit->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(txtEdit);
    resize(480, 320);
}

void frmEdit::ExitEdit()
{
    // The QPointer turns null if the caption box is destroyed while the editor is open; the text
    // is then dropped.
    if (m_target)
        setCaptionBoxText(m_target, txtEdit->toPlainText());
}

void frmEdit::done(int result)
{
    // Accepting, rejecting and the close box all end in done, so writing back here covers each of
    // them.
    ExitEdit();
    QDialog::done(result);
}

bool frmEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtEdit->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void EditCaption(QWidget* captionBox)
{
    frmEdit editor(captionBox, captionBox ? captionBox->window() : nullptr);
    editor.exec();
}

namespace {

// Watches a caption box (or its viewport) for the double-click that opens the editor.
class CaptionDoubleClick : public QObject
{
public:
    // The box is the parent, so the filter is deleted along with it and m_box does not dangle.
    CaptionDoubleClick(QWidget* box, QObject* watched) : QObject(box), m_box(box) { watched->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonDblClick)
            return false;
        EditCaption(m_box);
        return true;
    }

private:
    QWidget* m_box;
};

} // namespace

void enableCaptionEditor(QWidget* captionBox)
{
    if (!captionBox)
        return;
    QObject* watched = captionBox;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(captionBox))
        watched = area->viewport();
    new CaptionDoubleClick(captionBox, watched);
}

} // namespace common
