#pragma once

#include <QByteArray>
#include <QProcess>
#include <QTemporaryDir>
#include <future>
#include <thread>

namespace testprint {

// A certificate no authority signed, as a mail server of one's own has, made by openssl in `folder`.
struct SelfSignedCertificate
{
    QString certificateFile; // empty when openssl could not make it
    QString keyFile;
    QString fingerprint; // SHA-256 of the certificate, "AB:CD:...", as openssl shows it
    QString keyPin;      // "sha256//" and the SHA-256 of its public key in Base64

    [[nodiscard]] static SelfSignedCertificate make(const QString& folder, const QString& name);
    // A certificate for 127.0.0.1 that `authority` (one made by make(), standing for an authority) signed.
    [[nodiscard]] static SelfSignedCertificate signedBy(const SelfSignedCertificate& authority, const QString& folder,
                                                        const QString& name);
};

// Debian's aiosmtpd on 127.0.0.1 at a free port, keeping every mail it receives in a maildir. Started by the
// constructor (ready() tells whether it came up) and stopped with the object. Given a user, it takes mail only
// after that login; given a certificate, only over STARTTLS with it; given a size limit, no larger mail.
class LocalSmtpServer
{
public:
    explicit LocalSmtpServer(const QString& user = {}, const QString& password = {},
                             const SelfSignedCertificate& tls = {}, qint64 sizeLimit = 0);
    ~LocalSmtpServer();
    LocalSmtpServer(const LocalSmtpServer&) = delete;
    LocalSmtpServer& operator=(const LocalSmtpServer&) = delete;

    [[nodiscard]] bool ready() const { return m_ready; }
    [[nodiscard]] QString why() const { return m_why; }
    // "127.0.0.1:port", as typed into the server box.
    [[nodiscard]] QString address() const;
    // The mails received so far, oldest first, with line ends as "\n".
    [[nodiscard]] QList<QByteArray> mails() const;

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
    bool m_ready = false;
    QString m_why;
};

// A port on 127.0.0.1 that nothing listens on.
[[nodiscard]] int closedPort();

// A server on 127.0.0.1 that takes connections and never says a word, as a mail server that hangs.
class SilentServer
{
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    [[nodiscard]] bool ready() const { return m_socket >= 0; }
    [[nodiscard]] QString address() const;

private:
    int m_socket = -1;
    int m_port = 0;
};

// A server on 127.0.0.1 that takes one mail's envelope, then reads its text and never answers it, as a server that
// hangs half way through a mail. It serves one connection on a thread of its own. Given `atTheEnd`, the text counts
// as begun once it has come whole, its end included: the server hangs before its answer to a whole mail.
class StallingServer
{
public:
    explicit StallingServer(bool atTheEnd = false);
    ~StallingServer();
    StallingServer(const StallingServer&) = delete;
    StallingServer& operator=(const StallingServer&) = delete;

    [[nodiscard]] bool ready() const { return m_socket >= 0; }
    [[nodiscard]] QString address() const;
    // Waits until the mail's text has begun to arrive; false when it did not come.
    [[nodiscard]] bool waitForText();
    // Waits until the sender has closed the connection, and returns all it sent after the DATA command.
    [[nodiscard]] QByteArray textUntilClosed();

private:
    int m_socket = -1;
    int m_port = 0;
    std::thread m_thread;
    std::promise<void> m_textBegun;
    std::future<void> m_textBegunFuture;
    std::promise<QByteArray> m_text;
    std::future<QByteArray> m_textFuture;
    std::promise<void> m_goOn;
};

// The attachments of a MIME mail, each as its content type and decoded bytes.
struct MailPart
{
    QByteArray headers;
    QByteArray body;
};
[[nodiscard]] QList<MailPart> mailParts(const QByteArray& mail);
// The value of a top-level header, or empty.
[[nodiscard]] QByteArray mailHeader(const QByteArray& mail, const QByteArray& name);

} // namespace testprint
