#pragma once

#include "books/DefInventory.h"
#include "books/RecordBookForm.h"

class QLineEdit;

// The asset inventory's window: the engine's full book with the warranty expiry rule, the transfer of the expiry
// into the diary's events, three date pickers, the amounts in the money format and the Refresh of the tree.
namespace books {

class frmInventory final : public RecordBookForm
{
    Q_OBJECT

public:
    explicit frmInventory(QWidget* parent = nullptr);

    // Rewrites the four amount boxes in the money format.
    void FormatCurrencyValues();
    // Rewrites the three date boxes holding a date in the display format; other text stays as typed.
    void FormatDates();
    // The expiry box from the purchase date and the period; left as it is when the rule gives no date.
    void applyWarrantyRule();
    // Writes the warranty expiry into the diary's events as "Warranty Expired".
    void TransferToEvents();
    // The date picker for a date box ("P", "D" or "Y").
    void pickDate(const QString& code);
    // Refills the tree by initial, keeping the buttons' colours and the focus.
    void RefreshTree();

protected:
    void beforeSave() override;
    // An amount still being typed is put into the money format before the row is written on leaving.
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    // The captions on the pages end where their design places end, just left of their boxes, in one smaller font
    // where the desktop's font is wider than the room.
    void fitPageCaptions() override;
    void afterReposition() override;
    // Make and model, one blank between.
    [[nodiscard]] QString pictureInfo() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] QLineEdit* line(const QString& name) const;

    QString m_shownPeriod; // the period the last shown row put into its box
};

} // namespace books
