#pragma once

#include "print/PreviewSession.h"

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QWidget;

namespace printing {

class PageView;

// What the preview does through outside windows and devices; each may be left empty.
struct PreviewHooks
{
    // Asks where a print goes; empty: the desktop's print dialog.
    PrintChooser chooser{};
    // The page-range dialog; empty: frmPreviewPages shown modally.
    std::function<std::optional<PageRange>(PageRange shown, int pageCount)> askRange{};
    // Mails a picture of the page on screen with the job's mail preset; empty: the mail-out window shown
    // modally, its boxes filled from the preset.
    std::function<void(const QImage& page, const std::optional<PageMail>& preset)> mailPage{};
};

// The modal print preview: one page of a job at a time, scaled to the screen, with paging, printing of all
// pages, a range or a booklet, and mailing the page on screen (where no mail server is set, a job with a mail
// preset is mailed through the desktop's mail program instead).
class frmPreview final : public QDialog
{
    Q_OBJECT

public:
    using Hooks = PreviewHooks;

    explicit frmPreview(PrintJob job, Hooks hooks = {}, QWidget* parent = nullptr);

    [[nodiscard]] PreviewSession& session() { return m_session; }
    // Redraws the page after a move (the classic move numbers; others redraw the current page).
    void ShowPreviewPage(int move);

    QWidget* PNL_Control = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdSetup = nullptr;
    QPushButton* cmdEmail = nullptr;
    QPushButton* cmdBook = nullptr;
    QPushButton* cmdExit = nullptr;
    std::array<QPushButton*, 4> CMD_Move{};
    QLineEdit* txtPage = nullptr;
    QLabel* LBL_Page = nullptr;
    QScrollArea* Frame = nullptr;
    PageView* Page = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetUpPreviewScroll();
    [[nodiscard]] double pageBoxWidthTwips() const;
    void pagesClicked();
    void emailClicked();

    PreviewSession m_session;
    Hooks m_hooks;
};

// Sends every "SCREEN" job to a modal preview window, and asks where prints go through the print dialog.
void installPreviewWindow();

} // namespace printing
