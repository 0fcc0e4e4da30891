#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>
#include <optional>

namespace printing {

// The user name and password a mail server asked for. Kept in memory for the running session only.
struct MailLogin
{
    QString user;
    QString password;
};

// One mail of the mail-out: one sender, one recipient, a subject, an optional text and attachments.
struct MailContent
{
    // "host", "host:port", or a full "smtp://" or "smtps://" address.
    QString server;
    // Each in one of the usual forms: "ann@example.org", "<ann@example.org>", "Ann Lee <ann@example.org>",
    // "\"Lee, Ann\" <ann@example.org>", "ann@example.org (Ann Lee)".
    QString sender;
    QString recipient;
    QString subject;
    // The mail's text, sent as the first part when not empty (the page mail-out sends none).
    QString body;
    // Files sent as attachments, in order; a picture's type by its ending, a text file's as plain text with
    // its character set.
    QStringList attachments;
    // The login to give the server; none: the mail goes without one.
    std::optional<MailLogin> login{};
    // The server's public key as the user accepted it ("sha256//" and its hash in Base64), for a server whose
    // certificate no authority signed: it is asked for only when no authority vouches for the certificate. Empty:
    // the certificate must be signed by an authority the system trusts.
    QString acceptedKey{};
    // A file of the authorities' certificates trusted in place of the system's list (a test's own authority);
    // empty: the system's list.
    QString authorities{};
    // Sent with "X-Priority: 1": only a mail whose Part asks for a priority (the page mail-out) is marked so.
    bool highPriority = false;
};

// Mail servers refuse larger mail; the attachments together, as the mail carries them (base64), may not exceed this.
inline constexpr qint64 kLargestAttachments = 25 * 1024 * 1024;
// The bytes an attachment of `bytes` takes in the mail: base64, in lines of 76 characters.
[[nodiscard]] qint64 encodedAttachmentSize(qint64 bytes);

// Ends a send from any thread, at once: the send returns as cancelled. One object per send.
class MailCancel
{
public:
    void cancel();
    [[nodiscard]] bool cancelled() const;
    // For the sender: how a running transfer is woken to see the cancel; empty once it has ended.
    void setWaker(std::function<void()> wake);

private:
    mutable std::mutex m_mutex;
    bool m_cancelled = false;
    std::function<void()> m_wake;
};

// A mail address with the name shown for it.
struct MailAddress
{
    QString name;
    QString address; // local part @ domain, the domain in its ASCII form
    bool operator==(const MailAddress&) const = default;
};

// How a server's connection must be protected: servers elsewhere only with TLS (SMTPS, or STARTTLS), a server
// on this computer (the loopback) with TLS where it offers it.
enum class MailTls { Required, IfOffered };

// A certificate a mail server showed that the system does not trust, for the user to accept or not.
struct ServerCertificate
{
    QString keyPin;      // "sha256//" and the SHA-256 hash of its public key in Base64: what MailContent takes
    QString fingerprint; // SHA-256 of the certificate, as "AB:CD:..." (what the server's own tools show)
    QString subject;     // whom it names
    QString expires;     // its end date as the library gives it
};

// What a send came to.
struct MailSent
{
    // The reason in words; nothing when the server took the mail.
    std::optional<QString> failure;
    // The server wants a login (or refused the one given): ask the user and send again.
    bool loginNeeded = false;
    // The server's certificate is signed by no trusted authority, or is not the one accepted: nothing was sent.
    // The user may accept it and send again with its key.
    std::optional<ServerCertificate> untrusted{};
    bool certificateChanged = false; // a key had been accepted and the server now shows another
    // This computer has no list of the authorities (the file is missing): no certificate can be checked by one.
    bool noAuthorities = false;
    bool cancelled = false; // ended by the user; nothing more to tell
    // Cancelled once the whole mail had gone out, before the server answered it: it may have been delivered.
    bool mayHaveGone = false;
};

// A header value on one line: carriage returns and line feeds are dropped.
[[nodiscard]] QString oneLine(const QString& text);
// The address when the text holds exactly one mail address in a usual form, else nothing. A control character
// anywhere refuses the text.
[[nodiscard]] std::optional<MailAddress> parseAddress(const QString& text);
// The bare address of parseAddress.
[[nodiscard]] std::optional<QString> singleAddress(const QString& text);
// The address as a header value: "<address>", or its name first ("Name" quoted, or as encoded words).
[[nodiscard]] QByteArray headerAddress(const MailAddress& address);
// The subject as a header value: plain ASCII stays as it is, anything else becomes UTF-8 encoded words.
[[nodiscard]] QByteArray encodedSubject(const QString& subject);
// An attachment's Content-Disposition header: the file name as it is where it is a plain token, otherwise
// encoded per RFC 2231 (in pieces on folded lines where it is long).
[[nodiscard]] QByteArray attachmentDisposition(const QString& fileName);
// The Content-Type of an attachment: a text file with its character set (UTF-8 when its bytes are UTF-8, else
// Windows-1252), a JPEG picture, anything else as bytes.
[[nodiscard]] QByteArray attachmentType(const QString& fileName, const QByteArray& content);
// The certificate's name as the mail library shows it (in OpenSSL's one-line form, every byte outside ASCII as
// "\XX"), readable: the escapes undone, the bytes read as UTF-8.
[[nodiscard]] QString readableName(const QByteArray& shown);
// The address libcurl is given for the server box, or nothing when the box names no SMTP server. Port 465 is
// SMTPS.
[[nodiscard]] std::optional<QString> serverUrl(const QString& server);
// What the server's address requires.
[[nodiscard]] MailTls tlsFor(const QString& serverUrl);

// Sends the mail over SMTP: TLS first (SMTPS or STARTTLS), required for any server not on this computer.
// `tls` overrides what the server's address requires. Reply-To is the sender; X-Priority 1 only when asked. The
// server's certificate must be signed by a trusted authority for the server's name; only one that is not may carry
// the accepted key instead (TLS is then required). A certificate that is neither is fetched without sending anything
// and returned for the user to see. Attachments are read from their files as the mail goes; together they may not
// exceed kLargestAttachments. `cancel` (may be null) ends the send at any moment. Blocks until the send has ended:
// a window runs it on a thread of its own.
[[nodiscard]] MailSent sendMail(const MailContent& mail, std::optional<MailTls> tls = std::nullopt,
                                MailCancel* cancel = nullptr);

// The SHA-256 hash of the public key of a certificate (DER), as a key pin ("sha256//" and Base64); empty when
// the bytes are no certificate.
[[nodiscard]] QString publicKeyPin(const QByteArray& certificateDer);

// The logins given in this session, by server; memory only, never written anywhere.
[[nodiscard]] std::optional<MailLogin> sessionLogin(const QString& server);
void rememberSessionLogin(const QString& server, const MailLogin& login);
void forgetSessionLogin(const QString& server);

} // namespace printing
