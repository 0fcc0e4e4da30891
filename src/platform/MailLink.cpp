/*
 * Builds a mailto link from an address, a subject and a body and passes it to the installed
 * launcher's open().
 */
#include "platform/MailLink.h"

#include "platform/Launcher.h"

#include <QByteArray>
#include <QUrl>

namespace platform {

namespace {

QString encoded(const QString& text, const QByteArray& keep = {})
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}

// Any line end becomes CR LF, as mail bodies carry them.
QString crlfLines(const QString& body)
{
    QString text = body;
    // Pairs are folded first; otherwise "\r\n" would become two line ends. "a\r\nb\rc" turns into
    // "a\nb\nc", then "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

} // namespace

QString mailtoLink(const QString& address, const QString& subject, const QString& body)
{
    // "@" and "," stay as they are, so a list of addresses keeps its form. In the subject and body
    // "&" becomes "%26" and cannot start a new field.
    QString link = QStringLiteral("mailto:") + encoded(address, QByteArrayLiteral("@,"));
    QChar separator = QLatin1Char('?');
    if (!subject.isEmpty()) {
        link += separator + QStringLiteral("subject=") + encoded(subject);
        separator = QLatin1Char('&');
    }
    if (!body.isEmpty())
        link += separator + QStringLiteral("body=") + encoded(crlfLines(body));
    return link;
}

bool openMailMessage(const QString& address, const QString& subject, const QString& body)
{
    return launcher().open(mailtoLink(address, subject, body));
}

} // namespace platform
