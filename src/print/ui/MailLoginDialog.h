#pragma once

#include "print/SmtpMail.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;

namespace printing {

// Asks the user name and password a mail server wants, at send time. Nothing typed here is stored on disk.
class MailLoginDialog final : public QDialog
{
    Q_OBJECT

public:
    // `reason`: the server's request in words; `user`: the name offered.
    MailLoginDialog(const QString& reason, const QString& user, QWidget* parent = nullptr);

    // The login typed, or nothing when the user cancels.
    [[nodiscard]] static std::optional<MailLogin> ask(const QString& reason, const QString& user,
                                                      QWidget* parent = nullptr);

    QLabel* lblReason = nullptr;
    QLineEdit* txtUser = nullptr;
    QLineEdit* txtPassword = nullptr;
};

} // namespace printing
