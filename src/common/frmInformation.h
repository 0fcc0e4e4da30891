#pragma once

#include "platform/rtf/RtfText.h"

#include <QDialog>

class QTextEdit;

// The program's general text window: one rich-text box that fills it, into which a caller puts a text or an RTF
// file before showing it modally. Its box pops up the Format menu (common/RichTextMenu.h) on the right button,
// after putting its whole text on the clipboard. It is a form with a default instance: showInformation() shows
// it and unloads it when the user closes it, so the next use starts with the design caption "INFORMATION".
class frmInformation final : public QDialog
{
    Q_OBJECT

public:
    frmInformation();

    // The default instance, loaded (hidden) when it is not.
    [[nodiscard]] static frmInformation& instance();

    [[nodiscard]] QTextEdit* txtInfo() const { return m_txtInfo; }

    // Plain text, or rich text when it begins "{\rtf".
    void setText(const QString& text);
    // Loads an RTF file into the box; the box is left empty when it could not be read.
    rtf::ReadResult loadFile(const QString& path);
    void setInfoBackColour(const QColor& colour);
    // The window's size; the user cannot change it.
    void setWindowSize(QSize pixels);
    void setWindowSizeTwips(QSize twips);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTextEdit* m_txtInfo = nullptr;
    bool m_placed = false;
};

namespace common {

// Shows the information window modally with the reminder timer stopped, then unloads it.
void showInformation();
// Unloads the information window when it is loaded.
void unloadInformation();

// The reminder panel's full text in the information window: caption "Appointment Warning", 4000 by 2000 twips,
// on light yellow, after a beep.
void ShowAppointmentWarning(const QString& text);

} // namespace common
