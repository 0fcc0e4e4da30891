#pragma once

#include "books/DefPasswords.h"
#include "books/ProtectedBookForm.h"

class QAction;
class QLabel;

namespace common {
struct RecordFormContext;
} // namespace common

// The password vault's window: the engine's plain book over DATAP.MDB, the password masked until shown, the web
// button opening the row's own site, and a green-to-cyan ramp behind the controls.
namespace books {

class frmPasswords final : public ProtectedBookForm
{
    Q_OBJECT

public:
    explicit frmPasswords(QWidget* parent = nullptr);
    // A password it copied leaves the clipboard with the window.
    ~frmPasswords() override;

    // Opens the shown row's web site when its text is an http or https address.
    void GoToWeb();
    // Shows or masks the password box's text.
    void showPassword(bool shown);
    // The password (or its selected part) onto the clipboard, marked secret and cleared after 30 s.
    void copyPassword();

protected:
    void openWebSite() override { GoToWeb(); }
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    [[nodiscard]] int reservedBottom() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* m_showAction = nullptr;
    QLabel* m_unlocked = nullptr; // the note shown while no admin password locks the vault
};

// Opens the vault over the opener's window on the row with this ID (0: a new row) when its file opens with the key in
// force; a missing or unreadable file is reported and no window is shown. Returns the ID of the row last shown.
qint64 openPasswords(const common::RecordFormContext& context, qint64 id);

} // namespace books
