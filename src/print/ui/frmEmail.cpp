/*
 * Composes one mail and sends it from a worker thread while the window keeps answering. send
 * checks the boxes, writes the page picture unless files are set, and SendEmail fills m_mail, of
 * which startSend gives the thread a copy. The outcome returns to the window's thread in
 * sendFinished, which may ask about a certificate or a login and start another attempt from the
 * same m_mail; otherwise endSend shows the result and emits sendEnded. m_thread is set while an
 * attempt runs, and a close during that time cancels first and closes afterwards.
 */
#include "print/ui/frmEmail.h"

#include "data/Globals.h"
#include "platform/Prompter.h"
#include "print/MailServerTrust.h"
#include "print/PageJpeg.h"
#include "print/PrintFacade.h"
#include "print/SmtpMail.h"
#include "print/ui/MailLoginDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace printing {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Shows the wait cursor for the length of a scope, so each way out of it, an early return too,
// takes the cursor off again. It cannot be copied, since a second destructor would restore a
// cursor that was never set.
class BusyPointer
{
public:
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// Keys accepted in this session that could not be kept on disk: the user is not asked again until the program
// ends. By server, as the mail library is given it.
QHash<QString, QString>& sessionKeys()
{
    static QHash<QString, QString> keys;
    return keys;
}

// Lower case makes the same server typed in different case find one entry. A text for which
// serverUrl yields nothing gives the empty name.
QString sessionKeyName(const QString& server)
{
    return serverUrl(server).value_or(QString()).toLower();
}

const QColor kFailureRed(255, 0, 0);

} // namespace

frmEmail::frmEmail(QString pictureFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_pictureFolder(std::move(pictureFolder))
{
    setObjectName(QStringLiteral("frmEmail"));
    setWindowTitle(QStringLiteral("Email"));

    auto* grid = new QGridLayout;
    // Builds one captioned line of the grid. The box comes in by reference to the member pointer,
    // so the call itself sets the member.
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
    // Two lines of height are reserved, so a status of one line and one of two take the same room.
    lblMessage->setMinimumHeight(QFontMetrics(statusFont).lineSpacing() * 2);
    cmdSend = new QPushButton(QStringLiteral("Send"), this);
    cmdSend->setObjectName(QStringLiteral("cmdSend"));
    // With autoDefault off, Enter in one of the boxes does not start a send.
    cmdSend->setAutoDefault(false);
    // Sizes are in twips, 1440 to the inch, turned into pixels at 96 to the inch: 825 gives 55 and
    // 795 gives 53.
    cmdSend->setMinimumSize(825 * 96 / 1440, 795 * 96 / 1440);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    cmdCancel->setMinimumSize(cmdSend->minimumSize());
    // Child widgets take over the busy cursor that setSending puts on the window; the arrow shows
    // that this button can still be clicked.
    cmdCancel->setCursor(Qt::ArrowCursor);
    cmdCancel->hide();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblMessage, 1);
    bottom->addWidget(cmdCancel);
    bottom->addWidget(cmdSend);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(Frame1, 1);
    layout->addLayout(bottom);
    resize(6015 * 96 / 1440, 6255 * 96 / 1440);

    connect(cmdSend, &QPushButton::clicked, this, &frmEmail::send);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEmail::cancelSend);
    // A successful send leaves Send disabled, so the same mail does not go twice by a second
    // click; a change in one of these boxes enables it again.
    for (QLineEdit* box : {txt_email_to, txt_subject, txt_attach})
        connect(box, &QLineEdit::textChanged, cmdSend, [this] { cmdSend->setEnabled(true); });
}

frmEmail::~frmEmail()
{
    // The send's thread reads nothing of the window, but it must end before its object goes.
    if (m_thread) {
        // Cancelled before the wait, so that closing down does not sit through the rest of the
        // transfer.
        m_cancel->cancel();
        m_thread->wait();
    }
}

// An empty result means there is no folder to write to; SavePageAsJpeg treats that as a failed
// write.
QString frmEmail::EmailPicturePath() const
{
    const QString folder = m_pictureFolder.isEmpty() ? privateScriptFolder() : m_pictureFolder;
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("EmailFile.jpg"));
}

void frmEmail::showWithPage(const QImage& page, QWidget* over)
{
    setPagePicture(page);
    // The centre of the window goes onto the centre of `over`: with that at (500, 400) and the
    // window's own centre at (200, 208), it moves to (300, 192).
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
    // This replaces a server typed into the box before the window was last shown.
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

// Each empty box puts its line above whatever the label holds, so two empty boxes add two lines
// and the earlier status stays at the bottom.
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

// The user is told of a failure here, so a caller just has to stop.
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
    m_mail = MailContent{.server = txt_smtp_server->text(),
                         .sender = txt_email_from->text(),
                         .recipient = txt_email_to->text(),
                         .subject = txt_subject->text(),
                         .body = txt_message_text->toPlainText(),
                         .attachments = {EmailPicturePath()},
                         .login = std::nullopt};
    // The page mail-out goes with priority 1, as its Part asks; the transfer window's files go without a priority.
    m_mail.highPriority = m_files.isEmpty();
    // Files take the place of the picture, and the box then only lists them. Without files the
    // picture is attached first, and a path typed into the box is added after it.
    if (!m_files.isEmpty())
        m_mail.attachments = m_files;
    else if (!txt_attach->text().trimmed().isEmpty())
        m_mail.attachments << txt_attach->text().trimmed();
    // A server that wants a login gets the one given earlier in this session, else the user is asked.
    m_mail.login = sessionLogin(m_mail.server);
    // A key accepted for this session goes before the stored one, which is looked up only when the
    // session has none.
    m_mail.acceptedKey = sessionKeys().value(sessionKeyName(m_mail.server));
    if (m_mail.acceptedKey.isEmpty())
        m_mail.acceptedKey = acceptedServerKey(data::appGlobals().IniPath, m_mail.server);
    startSend();
}

void frmEmail::startSend()
{
    // Each attempt gets a fresh cancel object, so a cancel of an earlier one cannot stop this one.
    m_cancel = std::make_shared<MailCancel>();
    auto outcome = std::make_shared<MailSent>();
    // The thread works on its own copy of the mail and shares ownership of the cancel object and
    // the outcome, so it touches no member of the window.
    m_thread = QThread::create(
        [mail = m_mail, cancel = m_cancel, outcome] { *outcome = sendMail(mail, std::nullopt, cancel.get()); });
    m_thread->setParent(this);
    // With the window as context the slot runs on the window's thread, after the outcome has been
    // written, so no lock is needed. m_thread is cleared before sendFinished, because that may
    // start the next attempt and set it again.
    connect(m_thread, &QThread::finished, this, [this, outcome] {
        m_thread->deleteLater();
        m_thread = nullptr;
        sendFinished(*outcome);
    });
    setSending(true);
    m_thread->start();
}

void frmEmail::setSending(bool sending)
{
    // The focus Cancel leaves (disabled or hidden) goes back to Send at the end, not to the first box.
    m_focusToSend = sending ? false : m_focusToSend || focusWidget() == cmdCancel;
    // Hiding or disabling Cancel moves the focus on, so m_focusToSend has to be worked out before
    // this.
    cmdCancel->setVisible(sending);
    cmdCancel->setEnabled(sending);
    if (sending) {
        setCursor(Qt::BusyCursor);
        cmdCancel->setFocus();
    } else {
        unsetCursor();
    }
}

void frmEmail::cancelSend()
{
    // Before the first send m_cancel is still null, so this check also guards the call below.
    if (!m_thread)
        return;
    // Noted before the button is disabled and loses the focus; setSending(false) keeps a flag that
    // is already set.
    m_focusToSend = m_focusToSend || focusWidget() == cmdCancel;
    cmdCancel->setEnabled(false);
    m_cancel->cancel();
}

void frmEmail::closeEvent(QCloseEvent* event)
{
    if (m_thread) {
        m_closeWhenEnded = true;
        cancelSend();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmEmail::reject()
{
    // Escape reaches the dialog through reject without a close event, so the close has to be put
    // off here as well.
    if (m_thread) {
        m_closeWhenEnded = true;
        cancelSend();
        return;
    }
    QDialog::reject();
}

// The order of the checks matters: a cancel or a pending close first, then the certificate, the
// login, any other failure, and success last. The certificate and login branches return after
// startSend, so sendEnded is emitted once for the whole chain of attempts and not for each.
void frmEmail::sendFinished(const MailSent& sent)
{
    setSending(false);
    // A window being closed asks nothing more.
    if (sent.cancelled || (m_closeWhenEnded && !sent.failure)) {
        // A cancel that came too late leaves no failure, and the mail then counts as sent. The
        // status for a message that may have gone is set after endSend, which writes a status of
        // its own.
        endSend(!sent.failure);
        // Not "not sent": sending it again could deliver it twice.
        if (sent.mayHaveGone)
            setStatus(QStringLiteral("Cancelled after the whole message had reached the server: it may have been "
                                     "sent."),
                      kFailureRed);
        return;
    }
    if (m_closeWhenEnded) {
        endSend(false);
        return;
    }
    // A certificate no authority signed is used once the user, having seen its fingerprint, accepts it.
    if (sent.untrusted) {
        // The second button, No, is the default, so a hasty Enter does not accept the certificate.
        const dialogs::Answer answer = dialogs::message(
            certificateQuestion(m_mail.server, *sent.untrusted, sent.certificateChanged, sent.noAuthorities),
            dialogs::Buttons::YesNo | dialogs::Icon::Exclamation | dialogs::DefaultButton::Second,
            QStringLiteral("Mail Server Certificate"));
        if (answer != dialogs::Answer::Yes) {
            endSend(false);
            return;
        }
        // The retry takes the key from m_mail, so it goes ahead even when keepAcceptedKey cannot
        // store it.
        m_mail.acceptedKey = sent.untrusted->keyPin;
        keepAcceptedKey();
        startSend();
        return;
    }
    if (sent.loginNeeded) {
        // After an attempt with a login its user name is offered again; before that it is the
        // address from the sender box, or nothing when no single address can be read there.
        const QString user = m_mail.login ? m_mail.login->user : singleAddress(m_mail.sender).value_or(QString());
        const std::optional<MailLogin> login = askLogin
                                                   ? askLogin(sent.failure.value_or(QString()), user)
                                                   : MailLoginDialog::ask(sent.failure.value_or(QString()), user, this);
        if (!login) {
            endSend(false);
            return;
        }
        m_mail.login = login;
        startSend();
        return;
    }
    if (sent.failure) {
        dialogs::message(*sent.failure, dialogs::Icon::Critical, QStringLiteral("Mail Error"));
        endSend(false);
        return;
    }
    // Reached only after a send without failure, so a login the server refused is not remembered
    // here.
    if (m_mail.login)
        rememberSessionLogin(m_mail.server, *m_mail.login);
    endSend(true);
}

void frmEmail::keepAcceptedKey()
{
    const QString name = sessionKeyName(m_mail.server);
    if (acceptServerKey(data::appGlobals().IniPath, m_mail.server, m_mail.acceptedKey)) {
        // SendEmail looks at the session's keys first, so an old entry left here would hide the
        // key just stored.
        sessionKeys().remove(name);
        return;
    }
    // Kept for this session, so the user is told once rather than asked again at every send.
    sessionKeys().insert(name, m_mail.acceptedKey);
    dialogs::message(QStringLiteral("The certificate is accepted for this session only: it could not be kept in "
                                    "%1 (that file, or its folder, is not yours alone or cannot be written). You "
                                    "will be asked again after Zeltoplan is started again.")
                         .arg(QDir::toNativeSeparators(mailServerKeysPath())),
                     dialogs::Icon::Exclamation, QStringLiteral("Mail Server Certificate"));
}

void frmEmail::endSend(bool sent)
{
    if (sent) {
        setStatus(QStringLiteral("Message sent.") + kCrLf, QColor(0, 0, 255));
    } else {
        setStatus(QStringLiteral("Message not sent."), kFailureRed);
        cmdSend->setEnabled(true);
        if (m_focusToSend)
            cmdSend->setFocus();
    }
    // The password does not stay in m_mail between sends; SendEmail asks sessionLogin again for
    // the next one.
    m_mail.login.reset();
    Q_EMIT sendEnded();
    if (m_closeWhenEnded) {
        // The flag is cleared before close, and m_thread is null by now, so this time closeEvent
        // lets the window go.
        m_closeWhenEnded = false;
        close();
    }
}

void frmEmail::send()
{
    // An edit in a box can enable the button while a send runs, so its state alone does not keep a
    // second send from starting.
    if (m_thread)
        return;
    bool failed = false;
    form_errors(failed);
    if (failed)
        return;
    setStatus(QStringLiteral("Transmitting...Please Wait"), kFailureRed);
    cmdSend->setEnabled(false);
    {
        const BusyPointer busy;
        // Lets the status and the disabled button be painted before the picture is written on this
        // same thread. User input is held back, so no click gets in between.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // A page that could not be written is never replaced by an older picture.
        if (m_files.isEmpty() && !SavePageAsJpeg()) {
            setStatus(QStringLiteral("Message not sent."), kFailureRed);
            cmdSend->setEnabled(true);
            return;
        }
    }
    SendEmail();
}

frmEmail& emailWindow()
{
    // The pointer turns null when the window is deleted, which makes the next call build a new
    // one. A reference handed out earlier must not be used after the window has been closed.
    static QPointer<frmEmail> window;
    if (!window) {
        window = new frmEmail;
        // Closing the window drops its box texts; the next mail-out makes a fresh one.
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    return *window;
}

} // namespace printing
