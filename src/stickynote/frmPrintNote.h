#pragma once

#include "stickynote/NoteContext.h"

#include <QWidget>

class QComboBox;
class QToolButton;

namespace stickynote {

class frmDetails;

// Margins and copies for the sheet of cards, remembered after each print.
class frmPrintNote : public QWidget
{
    Q_OBJECT

public:
    frmPrintNote(NoteContext context, frmDetails& card, QWidget* parent = nullptr);

    // Prints the sheet to the printer (or, with none installed, to a PDF file the user names); false when
    // nothing was printed.
    bool cmdPrint_Click();

    QComboBox* cboLeftMargin = nullptr;
    QComboBox* cboTopMargin = nullptr;
    QComboBox* cboCopies = nullptr;
    QToolButton* cmdPrint = nullptr;

private:
    NoteContext m_context;
    frmDetails& m_card;
};

} // namespace stickynote
