#pragma once

#include "print/PreviewSession.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace printing {

// The page-range dialog ("Set Pages"): all pages, or from one page to another.
class frmPreviewPages final : public QDialog
{
    Q_OBJECT

public:
    // `range` as the dialog shows it (see rangeForDialog).
    frmPreviewPages(PageRange range, int pageCount, QWidget* parent = nullptr);

    // The range chosen with OK: every page with "All", else the two numbers rounded.
    [[nodiscard]] PageRange chosenRange() const;

    // Shows the dialog modally; the chosen range, or nothing when it was cancelled.
    static std::optional<PageRange> ask(PageRange range, int pageCount, QWidget* parent);

    QRadioButton* optAll = nullptr;
    QRadioButton* optFrom = nullptr;
    QLineEdit* TXT_From = nullptr;
    QLineEdit* TXT_To = nullptr;
    QPushButton* CMD_OK = nullptr;
    QPushButton* CDM_Cancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_pageCount;
};

} // namespace printing
