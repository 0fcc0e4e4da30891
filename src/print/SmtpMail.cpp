#include "print/SmtpMail.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace printing {

namespace {

struct CurlDeleter
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

void appendHeader(curl_slist*& list, const QByteArray& header)
{
    if (curl_slist* grown = curl_slist_append(list, header.constData()))
        list = grown;
}

} // namespace

QString oneLine(const QString& text)
{
    QString line = text;
    line.remove(QLatin1Char('\r'));
    line.remove(QLatin1Char('\n'));
    return line;
}

std::optional<QString> singleAddress(const QString& text)
{
    static const QRegularExpression address(QStringLiteral(R"(^[^\s@<>,;:"()\[\]\\]+@[^\s@<>,;:"()\[\]\\]+$)"));
    const QString trimmed = oneLine(text).trimmed();
    if (!address.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed;
}

QByteArray encodedSubject(const QString& subject)
{
    const QString line = oneLine(subject);
    bool plain = true;
    for (const QChar c : line)
        plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (plain)
        return line.toLatin1();
    // Encoded words of at most 45 bytes of text each, split between whole characters.
    QByteArray result;
    QByteArray chunk;
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!result.isEmpty())
            result += "\r\n ";
        result += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        const qsizetype length = line.at(i).isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const QByteArray bytes = line.mid(i, length).toUtf8();
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
        i += length - 1;
    }
    flush();
    return result;
}

std::optional<QString> serverUrl(const QString& server)
{
    const QString trimmed = oneLine(server).trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char(' ')))
        return std::nullopt;
    if (trimmed.contains(QLatin1String("://"))) {
        if (trimmed.startsWith(QLatin1String("smtp://"), Qt::CaseInsensitive) ||
            trimmed.startsWith(QLatin1String("smtps://"), Qt::CaseInsensitive))
            return trimmed;
        return std::nullopt;
    }
    return QStringLiteral("smtp://") + trimmed;
}

std::optional<QString> sendMail(const MailContent& mail)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    const std::optional<QString> url = serverUrl(mail.server);
    if (!url)
        return QStringLiteral("'%1' is not the name of a mail server.").arg(oneLine(mail.server));
    const std::optional<QString> sender = singleAddress(mail.sender);
    if (!sender)
        return QStringLiteral("The sender '%1' is not one mail address.").arg(oneLine(mail.sender));
    const std::optional<QString> recipient = singleAddress(mail.recipient);
    if (!recipient)
        return QStringLiteral("The recipient '%1' is not one mail address.").arg(oneLine(mail.recipient));
    for (const QString& file : mail.attachments) {
        if (!QFileInfo(file).isFile())
            return QStringLiteral("The attachment '%1' cannot be read.").arg(oneLine(file));
    }

    const std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return QStringLiteral("The mail library could not be started.");
    CURL* const handle = curl.get();
    char errorText[CURL_ERROR_SIZE] = {};

    const QByteArray urlBytes = url->toUtf8();
    const QByteArray from = "<" + sender->toUtf8() + ">";
    const QByteArray to = "<" + recipient->toUtf8() + ">";
    curl_slist* rawRecipients = nullptr;
    appendHeader(rawRecipients, to);
    const std::unique_ptr<curl_slist, CurlDeleter> recipients(rawRecipients);

    curl_slist* rawHeaders = nullptr;
    appendHeader(rawHeaders, "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    appendHeader(rawHeaders, "From: " + from);
    appendHeader(rawHeaders, "To: " + to);
    appendHeader(rawHeaders, "Reply-To: " + from);
    appendHeader(rawHeaders, "Subject: " + encodedSubject(mail.subject));
    appendHeader(rawHeaders, "X-Priority: 1");
    appendHeader(rawHeaders,
                 "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@zeltoplan>");
    const std::unique_ptr<curl_slist, CurlDeleter> headers(rawHeaders);

    const std::unique_ptr<curl_mime, CurlDeleter> mime(curl_mime_init(handle));
    std::vector<QByteArray> paths;
    for (qsizetype i = 0; i < mail.attachments.size(); ++i) {
        paths.push_back(QFile::encodeName(mail.attachments.at(i)));
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_filedata(part, paths.back().constData());
        curl_mime_encoder(part, "base64");
        if (i == 0)
            curl_mime_type(part, "image/jpeg");
    }

    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.get());
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, 120L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);

    const CURLcode result = curl_easy_perform(handle);
    if (result == CURLE_OK)
        return std::nullopt;
    const QString reason = QString::fromUtf8(errorText);
    return reason.isEmpty() ? QString::fromUtf8(curl_easy_strerror(result)) : reason;
}

} // namespace printing
