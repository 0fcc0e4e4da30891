/*
 * Gives mail tests a peer on the loopback address: a real mail server in a python3 child process,
 * a listener that stays silent, or one that stalls inside a mail. All take their port from
 * boundPort(), and a constructor that fails leaves ready() false, so ask that first. The child is
 * steered through its pipes: it prints a word once it serves and stops when its input closes. The
 * stalling server runs on its own thread and trades three promises with the test: text begun, go
 * on, whole text. Certificates come from openssl runs, and mailHeader() and mailParts() take apart
 * what mails() returns.
 */
#include "LocalSmtpServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testprint {

namespace {

// Starts the controller, says "ready" and serves until its input closes. Arguments after the folder and port:
// a user and password, which the server then wants before it takes a mail (over plain text: loopback only), and a
// certificate and key, with which it requires STARTTLS; the largest mail it takes in bytes. Empty ones are left out.
const char* const kServer = R"(
import ssl
import sys
from aiosmtpd.controller import Controller
from aiosmtpd.handlers import Mailbox
from aiosmtpd.smtp import AuthResult
user, password, certificate, key = (sys.argv[3:7] + ["", "", "", ""])[:4]
options = {}
if user:
    def check(server, session, envelope, mechanism, data):
        ok = data.login == user.encode() and data.password == password.encode()
        return AuthResult(success=ok, handled=False)
    options.update(auth_required=True, auth_require_tls=False, authenticator=check)
if len(sys.argv) > 7 and sys.argv[7]:
    options.update(data_size_limit=int(sys.argv[7]))
if certificate:
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(certificate, key)
    options.update(tls_context=context, require_starttls=True)
controller = Controller(Mailbox(sys.argv[1]), hostname="127.0.0.1", port=int(sys.argv[2]), **options)
controller.start()
print("ready", flush=True)
sys.stdin.read()
controller.stop()
)";

// Binds to port 0, so the kernel picks a free port, and getsockname() reads back which one. The
// result is in host byte order, or 0 on failure. With keepListening and a socketOut the open
// descriptor passes to the caller, who must call listen() on it and close it; otherwise it is
// closed here and the number alone is returned.
int boundPort(bool keepListening, int* socketOut)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0)
            ::close(fd);
        return 0;
    }
    if (keepListening && socketOut)
        *socketOut = fd;
    else
        ::close(fd);
    return ntohs(address.sin_port);
}

} // namespace

int closedPort()
{
    return boundPort(false, nullptr);
}

SilentServer::SilentServer()
{
    // boundPort() writes fd on success alone, so -1 still means there is nothing to close.
    int fd = -1;
    m_port = boundPort(true, &fd);
    // There is no accept() anywhere: the kernel completes the handshake for connections in the
    // backlog, so a client connects and then waits for a greeting. m_socket is set once listen()
    // has worked, which is what ready() reports.
    if (m_port != 0 && ::listen(fd, 4) == 0)
        m_socket = fd;
    else if (fd >= 0)
        ::close(fd);
}

SilentServer::~SilentServer()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

// The futures are taken here, before the thread exists. This relies on the header declaring each
// promise ahead of its future, as members are built in that order.
StallingServer::StallingServer(bool atTheEnd)
    : m_textBegunFuture(m_textBegun.get_future()), m_textFuture(m_text.get_future())
{
    int fd = -1;
    m_port = boundPort(true, &fd);
    if (m_port == 0 || ::listen(fd, 4) != 0) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    // Must be set before the thread starts, because the thread's accept() reads it.
    m_socket = fd;
    m_thread = std::thread([this, atTheEnd, goOn = m_goOn.get_future()]() mutable {
        // Blocks until a client connects. When the destructor shuts the socket down instead, this
        // fails and the thread ends with its promises unset.
        const int connection = ::accept(m_socket, nullptr, nullptr);
        if (connection < 0)
            return;
        const auto say = [connection](const char* line) { (void)::write(connection, line, std::strlen(line)); };
        say("220 stalling\r\n");
        QByteArray pending;
        QByteArray text;
        bool inText = false;
        bool begun = false;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(connection, buffer, sizeof buffer);
            // 0 means the client closed the connection, below 0 an error; either ends the session.
            if (n <= 0)
                break;
            if (inText) {
                text.append(buffer, n);
                // The search runs over all the text so far, so an end marker split between two
                // reads is still found. Without atTheEnd the first read after DATA is enough.
                if (!begun && (!atTheEnd || text.contains("\r\n.\r\n"))) {
                    // The text has begun; the rest is read once the test has acted.
                    begun = true;
                    m_textBegun.set_value();
                    // Blocks until textUntilClosed() or the destructor gives the word. Nothing is
                    // read meanwhile, so a long mail fills the socket buffers and holds its sender
                    // up. The begun flag keeps this to one time, as a promise can be set just
                    // once.
                    goOn.wait();
                }
                continue;
            }
            pending.append(buffer, n);
            qsizetype end = 0;
            // One read may bring several commands or part of one. From "MAIL FROM:<a>\r\nRCPT" the
            // MAIL line is answered and "RCPT" stays in pending until the rest arrives.
            while (!inText && (end = pending.indexOf("\r\n")) >= 0) {
                const QByteArray command = pending.left(end).toUpper();
                pending.remove(0, end + 2);
                if (command.startsWith("EHLO") || command.startsWith("HELO") || command.startsWith("MAIL") ||
                    command.startsWith("RCPT")) {
                    // A one-line answer to EHLO names no extensions, so the client is offered
                    // neither STARTTLS nor a login.
                    say("250 ok\r\n");
                } else if (command.startsWith("DATA")) {
                    say("354 go on\r\n");
                    inText = true;
                    // What came in the same read behind the DATA line already belongs to the mail.
                    // Setting inText also ends the command loop, so no text line is taken for a
                    // command.
                    text = pending;
                } else {
                    say("500 what\r\n");
                }
            }
        }
        ::close(connection);
        // Handed over after the loop, so the text holds all that came, the closing dot line
        // included.
        m_text.set_value(text);
    });
}

// The thread is freed from both places where it may wait for the test, then joined before the
// promises it uses are destroyed. A connection already accepted is read until its client closes
// it, so the client must be done by then or the join waits.
StallingServer::~StallingServer()
{
    if (m_thread.joinable()) {
        try {
            // Throws when textUntilClosed() has already given the word, which is fine here.
            m_goOn.set_value();
        } catch (const std::future_error&) {
        }
        if (m_socket >= 0)
            ::shutdown(m_socket, SHUT_RDWR); // a server never reached stops waiting for its connection
        m_thread.join();
    }
    // Closed after the join, so the thread cannot use a descriptor number that has been given out
    // again.
    if (m_socket >= 0)
        ::close(m_socket);
}

QString StallingServer::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

bool StallingServer::waitForText()
{
    // The limit only stops a broken test from hanging.
    return m_textBegunFuture.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
}

// Lets the stalled thread read on, then waits for the client to close. Gives an empty array when
// that takes over a minute. Call it once per server: get() uses the future up.
QByteArray StallingServer::textUntilClosed()
{
    try {
        m_goOn.set_value();
    } catch (const std::future_error&) {
    }
    if (m_textFuture.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
        return {};
    return m_textFuture.get();
}

QString SilentServer::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

LocalSmtpServer::LocalSmtpServer(const QString& user, const QString& password, const SelfSignedCertificate& tls,
                                 qint64 sizeLimit)
{
    // The port is found and released again, so that the child process can bind it.
    m_port = boundPort(false, nullptr);
    const QString python = QStringLiteral("/usr/bin/python3");
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // The script reads these by position, so an unused one is passed as an empty string and not
    // dropped. Python counts "-c" as argument 0, which makes the mail folder 1, the port 2 and the
    // size limit 7.
    const QStringList arguments{QStringLiteral("-c"),
                                QString::fromLatin1(kServer),
                                m_folder.filePath("mail"),
                                QString::number(m_port),
                                user,
                                password,
                                tls.certificateFile,
                                tls.keyFile,
                                sizeLimit > 0 ? QString::number(sizeLimit) : QString()};
    m_process.start(python, arguments);
    if (!m_process.waitForStarted()) {
        m_why = QStringLiteral("python3 could not be started");
        return;
    }
    // Goes on until the word comes, the child exits or 20 seconds pass without output. The
    // channels are kept apart so that Python's errors stay in standard error for why().
    while (!m_ready && m_process.state() == QProcess::Running && m_process.waitForReadyRead(20000))
        m_ready = m_process.readAllStandardOutput().contains("ready");
    if (!m_ready)
        m_why = QString::fromLocal8Bit(m_process.readAllStandardError());
}

LocalSmtpServer::~LocalSmtpServer()
{
    if (m_process.state() == QProcess::Running) {
        // Ends the script's read of its input, after which it stops the controller and exits. A
        // child still there after ten seconds is killed, so none is left running when m_folder is
        // removed.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
}

QString LocalSmtpServer::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QList<QByteArray> LocalSmtpServer::mails() const
{
    // A maildir moves a mail into "new" once it is completely written, so no half mail is read
    // here.
    QDir folder(m_folder.filePath("mail/new"));
    // Sorting by time puts the newest first, hence Reversed.
    QFileInfoList files = folder.entryInfoList(QDir::Files, QDir::Time | QDir::Reversed);
    QList<QByteArray> result;
    for (const QFileInfo& file : files) {
        QFile mail(file.filePath());
        if (mail.open(QIODevice::ReadOnly))
            result << mail.readAll().replace("\r\n", "\n");
    }
    return result;
}

namespace {

// Makes the key and the certificate with openssl's `req` and these arguments, then reads what the server's tools
// show of it.
SelfSignedCertificate madeWith(const QString& folder, const QString& name, const QStringList& arguments)
{
    SelfSignedCertificate made;
    const QDir dir(folder);
    const QString certificate = dir.filePath(name + QStringLiteral(".crt"));
    const QString key = dir.filePath(name + QStringLiteral(".key"));
    QProcess openssl;
    // The -nodes option leaves the key without a passphrase, so the server can load it with nobody
    // to ask.
    openssl.start(QStringLiteral("openssl"),
                  QStringList{QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                              QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                              QStringLiteral("2"), QStringLiteral("-keyout"), key, QStringLiteral("-out"),
                              certificate} +
                      arguments);
    // waitForFinished() is also false when openssl could not be started.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        return made;
    // The fingerprint as the server's own tools show it, and the DER of the public key, from openssl itself.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("x509"), QStringLiteral("-in"), certificate, QStringLiteral("-noout"),
                   QStringLiteral("-fingerprint"), QStringLiteral("-sha256")});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        return made;
    const QByteArray fingerprint = openssl.readAllStandardOutput().trimmed();
    // Keeps what follows the equals sign: "sha256 Fingerprint=AB:CD" becomes "AB:CD".
    made.fingerprint = QString::fromLatin1(fingerprint.mid(fingerprint.indexOf('=') + 1));
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("pkey"), QStringLiteral("-in"), key, QStringLiteral("-pubout"),
                   QStringLiteral("-outform"), QStringLiteral("DER")});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        return made;
    // The hash covers the public key and not the certificate, so another certificate for the same
    // key would have the same pin.
    made.keyPin = QStringLiteral("sha256//") +
                  QString::fromLatin1(
                      QCryptographicHash::hash(openssl.readAllStandardOutput(), QCryptographicHash::Sha256).toBase64());
    // Set last, so a certificateFile that is not empty means all three openssl runs succeeded.
    made.certificateFile = certificate;
    made.keyFile = key;
    return made;
}

} // namespace

// The name is both the certificate's common name and the base of its file names, so certificates
// in one folder need different names.
SelfSignedCertificate SelfSignedCertificate::make(const QString& folder, const QString& name)
{
    // openssl's own settings make such a certificate one that may sign others, as an authority's.
    // The name as UTF-8, so a name outside ASCII stands in the certificate as typed.
    return madeWith(folder, name, {QStringLiteral("-utf8"), QStringLiteral("-subj"), QStringLiteral("/CN=") + name});
}

SelfSignedCertificate SelfSignedCertificate::signedBy(const SelfSignedCertificate& authority, const QString& folder,
                                                      const QString& name)
{
    if (authority.certificateFile.isEmpty())
        return {};
    return madeWith(folder, name,
                    {QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                     QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-addext"),
                     QStringLiteral("basicConstraints=CA:FALSE"), QStringLiteral("-CA"), authority.certificateFile,
                     QStringLiteral("-CAkey"), authority.keyFile});
}

// Finds the first header of that name, in upper or lower case, above the first blank line. It
// expects "\n" line ends, as mails() gives them.
QByteArray mailHeader(const QByteArray& mail, const QByteArray& name)
{
    const qsizetype end = mail.indexOf("\n\n");
    const QList<QByteArray> lines = mail.left(end).split('\n');
    QByteArray value;
    bool inHeader = false;
    for (const QByteArray& line : lines) {
        // A line that starts with white space continues the header before it: "multipart/mixed;"
        // followed by " boundary=x" gives "multipart/mixed; boundary=x".
        if (inHeader && (line.startsWith(' ') || line.startsWith('\t'))) {
            value += line;
            continue;
        }
        if (inHeader)
            break;
        if (line.toLower().startsWith(name.toLower() + ":")) {
            inHeader = true;
            value = line.mid(name.size() + 1).trimmed();
        }
    }
    return value;
}

// Cuts the mail at the lines that start with its boundary. Without a boundary in Content-Type the
// list is empty. Text before the first separator and after the closing one is dropped, and a part
// counts once a separator follows it.
QList<MailPart> mailParts(const QByteArray& mail)
{
    static const QRegularExpression boundaryPattern(QStringLiteral("boundary=\"?([^\";\\s]+)\"?"));
    const QRegularExpressionMatch match = boundaryPattern.match(QString::fromLatin1(mailHeader(mail, "Content-Type")));
    if (!match.hasMatch())
        return {};
    const QByteArray separator = "--" + match.captured(1).toLatin1();
    QList<QByteArray> pieces = mail.split('\n');
    QList<MailPart> parts;
    QByteArray current;
    bool inside = false;
    const auto finish = [&] {
        // The first separator has no part before it.
        if (!inside)
            return;
        const qsizetype split = current.indexOf("\n\n");
        MailPart part{current.left(split), current.mid(split + 2)};
        // fromBase64() skips the line breaks inside the encoded text.
        if (part.headers.toLower().contains("base64"))
            part.body = QByteArray::fromBase64(part.body);
        parts << part;
    };
    for (const QByteArray& line : pieces) {
        if (line.startsWith(separator)) {
            finish();
            current.clear();
            // The closing separator has two more dashes: with boundary "x", "--x" opens a part and
            // "--x--" ends the last.
            inside = !line.startsWith(separator + "--");
            continue;
        }
        if (inside)
            current += line + "\n";
    }
    return parts;
}

} // namespace testprint
