/*
 * Runs a small modal form with a reason text, a user name box and a masked password box, and hands
 * back what was typed. ask builds the dialog on the stack and reads its boxes only after OK, so a
 * cancel yields nothing.
 */
#include "print/ui/MailLoginDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace printing {

MailLoginDialog::MailLoginDialog(const QString& reason, const QString& user, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MailLoginDialog"));
    setWindowTitle(QStringLiteral("Mail Server Login"));
    lblReason = new QLabel(reason + QStringLiteral("\nThe password is kept only until the program ends."), this);
    lblReason->setWordWrap(true);
    // The reason carries the server's request in words; as plain text, no markup in it is
    // rendered.
    lblReason->setTextFormat(Qt::PlainText);
    txtUser = new QLineEdit(user, this);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&User name"), txtUser);
    form->addRow(QStringLiteral("&Password"), txtPassword);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblReason);
    layout->addLayout(form);
    layout->addWidget(buttons);
    (user.isEmpty() ? txtUser : txtPassword)->setFocus();
    setMinimumWidth(360);
}

std::optional<MailLogin> MailLoginDialog::ask(const QString& reason, const QString& user, QWidget* parent)
{
    MailLoginDialog dialog(reason, user, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Blanks around the user name are dropped, but the password is taken exactly as typed, since a
    // blank can be part of it.
    MailLogin login{dialog.txtUser->text().trimmed(), dialog.txtPassword->text()};
    dialog.txtPassword->clear();
    return login;
}

} // namespace printing
