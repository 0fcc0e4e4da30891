#pragma once

#include "common/Hints.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;

// The HINTS window: the program's name and version at the top, then the first 28 tips of the tips table,
// numbered. The main window's information line shows it modally.
class frmInfo final : public QDialog
{
    Q_OBJECT

public:
    // Placed over `mainWindow` when one is given.
    frmInfo(const common::HintTable& hints, int majorVersion, int revision, QWidget* mainWindow = nullptr);

    [[nodiscard]] QPlainTextEdit* txtInfo() const { return m_txtInfo; }
    [[nodiscard]] QString heading() const;

    // The list as the window shows it: "1 - <slot 0>" to "28 - <slot 27>", then " ..........END".
    [[nodiscard]] static QString hintsListText(const common::HintTable& hints);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_heading = nullptr;
    QPlainTextEdit* m_txtInfo = nullptr;
};
