#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The admin password's prompt, shown before the password vault or the journal is shown or printed, and its
// change dialog.
namespace books {

class frmPasswordAdmin final : public QDialog
{
    Q_OBJECT

public:
    explicit frmPasswordAdmin(QWidget* parent = nullptr);

    // Checks the typed password, sets the program's AdminAccessGranted and closes the prompt.
    void ValidatePassword();
    [[nodiscard]] bool granted() const { return m_granted; }

    // Shows the change dialog modally; tests replace it.
    std::function<void(QWidget& prompt)> showChangeDialog;

private:
    QLabel* m_label = nullptr;
    QLineEdit* m_password = nullptr;
    bool m_granted = false;
};

class frmPasswordUpdate final : public QDialog
{
    Q_OBJECT

public:
    explicit frmPasswordUpdate(QWidget* parent = nullptr);

    // The OK button: checks, stores the new password and hint, and closes when they are stored.
    void acceptChange();
    // The Remove button: asks, then removes the admin password with the old one typed.
    void removePassword();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void oldPasswordLeft();
    // The stored hint in its box, once the old password is accepted.
    void showStoredHint();
    QLineEdit* box(int field) const;

    QLineEdit* m_old = nullptr;
    QLineEdit* m_new = nullptr;
    QLineEdit* m_confirm = nullptr;
    QLineEdit* m_hint = nullptr;
    QPushButton* m_ok = nullptr;
};

// Shows the prompt modally over the parent and returns whether the password was accepted; the program's
// AdminAccessGranted holds the same afterwards.
bool AskAdminPassword(QWidget* parent);

} // namespace books
