#pragma once

#include <QDialog>
#include <QPointer>

class QPlainTextEdit;

namespace common {

// The enlarged caption editor: one large box for reading and editing a long picture caption. However it
// closes (a double-click in the text, the close box, Escape), the text goes back whole into the caption box it
// was opened on; there is no way to close it without writing back.
class frmEdit : public QDialog
{
    Q_OBJECT

public:
    // `target` is a QPlainTextEdit, QTextEdit or QLineEdit; its text is loaded into the editor.
    explicit frmEdit(QWidget* target, QWidget* parent = nullptr);

    // Writes the editor's text into the target box (a QLineEdit's typing limit is widened to fit).
    void ExitEdit();
    void done(int result) override;

    QPlainTextEdit* txtEdit = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_target;
};

// Text of a caption box (QPlainTextEdit, QTextEdit as plain text, QLineEdit); empty for any other widget.
[[nodiscard]] QString captionBoxText(const QWidget* box);
// Sets the text of a caption box, whole: a QLineEdit's typing limit is widened when the text is longer.
void setCaptionBoxText(QWidget* box, const QString& text);

// Shows the editor modally over the window of `captionBox`, loaded with its text.
void EditCaption(QWidget* captionBox);
// Makes a double-click on `captionBox` open the editor on it; the box keeps its other mouse handling.
void enableCaptionEditor(QWidget* captionBox);

} // namespace common
