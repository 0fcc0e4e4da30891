#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace printing {

// One mail of the mail-out: one sender, one recipient, a subject, an optional text and attachments.
struct MailContent
{
    // "host", "host:port", or a full "smtp://" or "smtps://" address.
    QString server;
    QString sender;
    QString recipient;
    QString subject;
    // The mail's text, sent as the first part when not empty (the page mail-out sends none).
    QString body;
    // Files sent as attachments, in order; a picture's type by its ending, a text file's as plain text.
    QStringList attachments;
};

// A header value on one line: carriage returns and line feeds are dropped.
[[nodiscard]] QString oneLine(const QString& text);
// The address when the text holds exactly one mail address (blanks around it allowed), else nothing.
[[nodiscard]] std::optional<QString> singleAddress(const QString& text);
// The subject as a header value: plain ASCII stays as it is, anything else becomes UTF-8 encoded words.
[[nodiscard]] QByteArray encodedSubject(const QString& subject);
// The address libcurl is given for the server box, or nothing when the box names no SMTP server.
[[nodiscard]] std::optional<QString> serverUrl(const QString& server);

// Sends the mail over SMTP, with STARTTLS when the server offers it. Returns the reason it failed, or
// nothing when the server took the mail. Reply-To is the sender; the mail has priority 1.
[[nodiscard]] std::optional<QString> sendMail(const MailContent& mail);

} // namespace printing
