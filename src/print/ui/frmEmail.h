#pragma once

#include "print/ScriptPlayer.h"
#include "print/SmtpMail.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace printing {

// The mail-out window ("Email"): sends the page on screen as EmailFile.jpg to one recipient.
class frmEmail final : public QDialog
{
    Q_OBJECT

public:
    // `pictureFolder`: where EmailFile.jpg is written; empty: this user's private print folder.
    explicit frmEmail(QString pictureFolder = {}, QWidget* parent = nullptr);

    // Shows the window modally for this page.
    void showWithPage(const QImage& page, QWidget* over);
    // Shows the window modally to send these files with the subject and text instead of a page.
    void showWithFiles(const QString& subject, const QString& text, const QStringList& files, QWidget* over);
    // The files the next send attaches in place of the page; empty: the page.
    void setFiles(const QString& subject, const QString& text, const QStringList& files);
    // Fills the recipient, sender and subject boxes.
    void setAddressing(const PageMail& mail);
    // The page the next send writes.
    void setPagePicture(const QImage& page) { m_page = page; }
    [[nodiscard]] QString EmailPicturePath() const;

    void init_me();
    // Puts an error line above the status for each blank box; true when any was blank.
    void form_errors(bool& failed);
    // The Send button: checks the boxes, writes the page and sends it.
    void send();

    // Asks the login a server wants (its request in words, the user name offered); nothing when cancelled.
    std::function<std::optional<MailLogin>(const QString& reason, const QString& user)> askLogin;

    QLineEdit* txt_smtp_server = nullptr;
    QLineEdit* txt_email_from = nullptr;
    QLineEdit* txt_email_to = nullptr;
    QLineEdit* txt_subject = nullptr;
    QLineEdit* txt_attach = nullptr;
    QGroupBox* Frame1 = nullptr;
    QPlainTextEdit* txt_message_text = nullptr;
    QLabel* lblMessage = nullptr;
    QPushButton* cmdSend = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Each time the window shows: "Ready" and the mail server of the settings.
    void LoadPageImage();
    void setStatus(const QString& text, QColor colour);
    [[nodiscard]] bool SavePageAsJpeg();
    void SendEmail();

    QString m_pictureFolder;
    QImage m_page;
    QStringList m_files;
};

// The program's one mail-out window, made when first used; its boxes keep their texts until the user closes
// it.
[[nodiscard]] frmEmail& emailWindow();

} // namespace printing
