#pragma once

#include "print/ScriptPlayer.h"
#include "print/SmtpMail.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QThread;

namespace printing {

// The mail-out window ("Email"): sends the page on screen as EmailFile.jpg to one recipient.
class frmEmail final : public QDialog
{
    Q_OBJECT

public:
    // `pictureFolder`: where EmailFile.jpg is written; empty: this user's private print folder.
    explicit frmEmail(QString pictureFolder = {}, QWidget* parent = nullptr);
    ~frmEmail() override;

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
    // The Send button: checks the boxes, writes the page and starts the send, which runs on a thread of its own
    // while the window answers.
    void send();
    // Whether a send is running (its questions come after it has ended).
    [[nodiscard]] bool isSending() const { return m_thread != nullptr; }
    // The Cancel button: ends the running send at once; nothing more is sent.
    void cancelSend();
    // Escape or a close: as closeEvent.
    void reject() override;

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
    QPushButton* cmdCancel = nullptr; // shown while a send runs

Q_SIGNALS:
    // A send has ended, with every question of it answered: sent, refused, failed or cancelled.
    void sendEnded();

protected:
    void showEvent(QShowEvent* event) override;
    // While a send runs the window stays: closing it cancels the send and closes it once the send has ended.
    void closeEvent(QCloseEvent* event) override;

private:
    // Each time the window shows: "Ready" and the mail server of the settings.
    void LoadPageImage();
    void setStatus(const QString& text, QColor colour);
    [[nodiscard]] bool SavePageAsJpeg();
    void SendEmail();
    // Runs m_mail on a thread; sendFinished takes its outcome.
    void startSend();
    void sendFinished(const MailSent& sent);
    void endSend(bool sent);
    void keepAcceptedKey();
    void setSending(bool sending);

    QString m_pictureFolder;
    QImage m_page;
    QStringList m_files;
    MailContent m_mail;
    QThread* m_thread = nullptr;
    std::shared_ptr<MailCancel> m_cancel;
    bool m_closeWhenEnded = false;
    bool m_focusToSend = false;
};

// The program's one mail-out window, made when first used; its boxes keep their texts until the user closes
// it.
[[nodiscard]] frmEmail& emailWindow();

} // namespace printing
