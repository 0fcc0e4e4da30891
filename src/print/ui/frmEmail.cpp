#include "print/ui/frmEmail.h"

#include "data/Globals.h"
#include "platform/Prompter.h"
#include "print/MailServerTrust.h"
#include "print/PageJpeg.h"
#include "print/PrintFacade.h"
#include "print/SmtpMail.h"
#include "print/ui/MailLoginDialog.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace printing {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

class BusyPointer
{
public:
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace

frmEmail::frmEmail(QString pictureFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_pictureFolder(std::move(pictureFolder))
{
    setObjectName(QStringLiteral("frmEmail"));
    setWindowTitle(QStringLiteral("Email"));

    auto* grid = new QGridLayout;
    const auto row = [&](int at, const QString& caption, QLineEdit*& box, const char* name) {
        auto* label = new QLabel(caption, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        label->setBuddy(box);
        grid->addWidget(label, at, 0);
        grid->addWidget(box, at, 1);
    };
    row(0, QStringLiteral("SMTP server"), txt_smtp_server, "txt_smtp_server");
    row(1, QStringLiteral("Email from"), txt_email_from, "txt_email_from");
    row(2, QStringLiteral("Email to"), txt_email_to, "txt_email_to");
    row(3, QStringLiteral("Subject"), txt_subject, "txt_subject");
    row(4, QStringLiteral("Attach"), txt_attach, "txt_attach");

    Frame1 = new QGroupBox(QStringLiteral(" Message text "), this);
    txt_message_text = new QPlainTextEdit(Frame1);
    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addWidget(txt_message_text);

    lblMessage = new QLabel(QStringLiteral("Ready"), this);
    QFont statusFont(QStringLiteral("Arial"), 12);
    statusFont.setBold(true);
    lblMessage->setFont(statusFont);
    lblMessage->setAlignment(Qt::AlignCenter);
    lblMessage->setWordWrap(true);
    lblMessage->setMinimumHeight(QFontMetrics(statusFont).lineSpacing() * 2);
    cmdSend = new QPushButton(QStringLiteral("Send"), this);
    cmdSend->setObjectName(QStringLiteral("cmdSend"));
    cmdSend->setAutoDefault(false);
    cmdSend->setMinimumSize(825 * 96 / 1440, 795 * 96 / 1440);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblMessage, 1);
    bottom->addWidget(cmdSend);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(Frame1, 1);
    layout->addLayout(bottom);
    resize(6015 * 96 / 1440, 6255 * 96 / 1440);

    connect(cmdSend, &QPushButton::clicked, this, &frmEmail::send);
    for (QLineEdit* box : {txt_email_to, txt_subject, txt_attach})
        connect(box, &QLineEdit::textChanged, cmdSend, [this] { cmdSend->setEnabled(true); });
}

QString frmEmail::EmailPicturePath() const
{
    const QString folder = m_pictureFolder.isEmpty() ? privateScriptFolder() : m_pictureFolder;
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("EmailFile.jpg"));
}

void frmEmail::showWithPage(const QImage& page, QWidget* over)
{
    setPagePicture(page);
    if (over)
        move(over->geometry().center() - rect().center());
    exec();
}

void frmEmail::setAddressing(const PageMail& mail)
{
    txt_email_to->setText(mail.to);
    txt_email_from->setText(mail.from);
    txt_subject->setText(mail.subject);
}

void frmEmail::setFiles(const QString& subject, const QString& text, const QStringList& files)
{
    m_files = files;
    txt_subject->setText(subject);
    txt_message_text->setPlainText(text);
    // The files go as they are; the box shows them and takes no other.
    txt_attach->setText(files.join(QStringLiteral("; ")));
    txt_attach->setReadOnly(!files.isEmpty());
}

void frmEmail::showWithFiles(const QString& subject, const QString& text, const QStringList& files, QWidget* over)
{
    setFiles(subject, text, files);
    if (over)
        move(over->geometry().center() - rect().center());
    // The program's window deletes itself when the user closes it; only one that is still there is reset.
    const QPointer<frmEmail> self(this);
    exec();
    if (self)
        setFiles({}, {}, {});
}

void frmEmail::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    LoadPageImage();
}

void frmEmail::LoadPageImage()
{
    init_me();
    txt_smtp_server->setText(data::appGlobals().MailServer);
}

void frmEmail::init_me()
{
    setStatus(QStringLiteral("Ready"), palette().color(QPalette::WindowText));
}

void frmEmail::setStatus(const QString& text, QColor colour)
{
    QPalette shade = lblMessage->palette();
    shade.setColor(QPalette::WindowText, colour);
    lblMessage->setPalette(shade);
    lblMessage->setText(text);
}

void frmEmail::form_errors(bool& failed)
{
    failed = false;
    for (const QLineEdit* box : {txt_subject, txt_email_to, txt_email_from, txt_smtp_server}) {
        if (box->text().isEmpty()) {
            lblMessage->setText(QStringLiteral("Error: .") + kCrLf + lblMessage->text() + kCrLf);
            failed = true;
        }
    }
}

bool frmEmail::SavePageAsJpeg()
{
    const QString path = EmailPicturePath();
    if (!path.isEmpty() && savePageAsJpeg(m_page, path, 90))
        return true;
    dialogs::message(QStringLiteral("Failed to save the picture to the file: '%1'").arg(path),
                     dialogs::Icon::Exclamation);
    return false;
}

void frmEmail::SendEmail()
{
    MailContent mail{.server = txt_smtp_server->text(),
                     .sender = txt_email_from->text(),
                     .recipient = txt_email_to->text(),
                     .subject = txt_subject->text(),
                     .body = {},
                     .attachments = {EmailPicturePath()},
                     .login = std::nullopt};
    if (!m_files.isEmpty()) {
        mail.body = txt_message_text->toPlainText();
        mail.attachments = m_files;
    } else if (!txt_attach->text().trimmed().isEmpty()) {
        mail.attachments << txt_attach->text().trimmed();
    }
    // A server that wants a login gets the one given earlier in this session, else the user is asked.
    mail.login = sessionLogin(mail.server);
    const QString iniPath = data::appGlobals().IniPath;
    mail.acceptedKey = acceptedServerKey(iniPath, mail.server);
    MailSent sent = sendMail(mail);
    // A certificate no authority signed is used once the user, having seen its fingerprint, accepts it.
    while (sent.untrusted) {
        const dialogs::Answer answer =
            dialogs::message(certificateQuestion(mail.server, *sent.untrusted, sent.certificateChanged),
                             dialogs::Buttons::YesNo | dialogs::Icon::Exclamation | dialogs::DefaultButton::Second,
                             QStringLiteral("Mail Server Certificate"));
        if (answer != dialogs::Answer::Yes) {
            setStatus(QStringLiteral("Message not sent."), QColor(255, 0, 0));
            cmdSend->setEnabled(true);
            return;
        }
        mail.acceptedKey = sent.untrusted->keyPin;
        if (!acceptServerKey(iniPath, mail.server, mail.acceptedKey))
            qWarning("frmEmail: the accepted certificate could not be kept in %s", qPrintable(iniPath));
        sent = sendMail(mail);
    }
    while (sent.loginNeeded) {
        const QString user = mail.login ? mail.login->user : singleAddress(mail.sender).value_or(QString());
        const std::optional<MailLogin> login = askLogin
                                                   ? askLogin(sent.failure.value_or(QString()), user)
                                                   : MailLoginDialog::ask(sent.failure.value_or(QString()), user, this);
        if (!login) {
            setStatus(QStringLiteral("Message not sent."), QColor(255, 0, 0));
            cmdSend->setEnabled(true);
            return;
        }
        mail.login = login;
        sent = sendMail(mail);
    }
    if (sent.failure) {
        dialogs::message(*sent.failure, dialogs::Icon::Critical, QStringLiteral("Mail Error"));
        setStatus(QStringLiteral("Message not sent."), QColor(255, 0, 0));
        cmdSend->setEnabled(true);
        return;
    }
    if (mail.login)
        rememberSessionLogin(mail.server, *mail.login);
    setStatus(QStringLiteral("Message sent.") + kCrLf, QColor(0, 0, 255));
}

void frmEmail::send()
{
    bool failed = false;
    form_errors(failed);
    if (failed)
        return;
    const BusyPointer busy;
    setStatus(QStringLiteral("Transmitting...Please Wait"), QColor(255, 0, 0));
    cmdSend->setEnabled(false);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // A page that could not be written is never replaced by an older picture.
    if (m_files.isEmpty() && !SavePageAsJpeg()) {
        setStatus(QStringLiteral("Message not sent."), QColor(255, 0, 0));
        cmdSend->setEnabled(true);
        return;
    }
    SendEmail();
}

frmEmail& emailWindow()
{
    static QPointer<frmEmail> window;
    if (!window) {
        window = new frmEmail;
        // Closing the window drops its box texts; the next mail-out makes a fresh one.
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    return *window;
}

} // namespace printing
