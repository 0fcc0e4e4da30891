#pragma once

#include "books/DefPasswords.h"
#include "books/RecordBookForm.h"

class QAction;
class QLabel;

namespace common {
struct RecordFormContext;
} // namespace common

// The password vault's window: the engine's plain book over DATAP.MDB, the password masked until shown, the web
// button opening the row's own site, and a green-to-cyan ramp behind the controls.
namespace books {

class frmPasswords final : public RecordBookForm
{
    Q_OBJECT

public:
    explicit frmPasswords(QWidget* parent = nullptr);

    // Opens the shown row's web site when its text is an http or https address.
    void GoToWeb();
    // Shows or masks the password box's text.
    void showPassword(bool shown);
    // The password (or its selected part) onto the clipboard, marked secret and cleared after 30 s.
    void copyPassword();

    bool Save() override;
    void reportRefused(const dao::Error& error) override;

protected:
    void openWebSite() override { GoToWeb(); }
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    [[nodiscard]] int reservedBottom() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void newRecordShown() override;
    void afterReposition() override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    // Another copy of the program on the same data folder changed, set or removed the admin password while the
    // window was open, so the vault's file no longer opens with the key this window holds.
    [[nodiscard]] bool keyChangedUnderWindow() const;
    void keyLost();
    // Says so and asks for the admin password now in force (none: the general key is taken), then reads the file
    // again under it with what was typed kept on screen. False when the key was not regained; the entry stays.
    bool regainKey();
    [[nodiscard]] bool reopenKeepingEntry();
    // Drops the unsaved entry, with the user's Yes; its new row goes at the next unlock of this run.
    [[nodiscard]] bool dropEntry();

    QAction* m_showAction = nullptr;
    bool m_keyLost = false;
    bool m_handling = false;      // a command deals with a lost key itself
    bool m_reopening = false;     // the file is let go of under the key that no longer opens it
    qint64 m_newId = 0;           // the row New added last
    QLabel* m_unlocked = nullptr; // the note shown while no admin password locks the vault
};

// Opens the vault over the opener's window on the row with this ID (0: a new row) when its file opens with the key in
// force; a missing or unreadable file is reported and no window is shown. Returns the ID of the row last shown.
qint64 openPasswords(const common::RecordFormContext& context, qint64 id);

} // namespace books
