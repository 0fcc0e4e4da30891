#include "print/SmtpMail.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLibrary>
#include <QRegularExpression>
#include <QUuid>
#include <curl/curl.h>
#include <memory>
#include <type_traits>

namespace printing {

namespace {

// The mail library is opened at the first mail, not linked: it and the TLS and directory libraries it draws in
// cost tens of milliseconds at every start of the program, and most starts send no mail.
struct Curl
{
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    decltype(&curl_easy_strerror) strerror = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFree = nullptr;
    decltype(&curl_mime_init) mimeInit = nullptr;
    decltype(&curl_mime_free) mimeFree = nullptr;
    decltype(&curl_mime_addpart) mimeAddPart = nullptr;
    decltype(&curl_mime_filedata) mimeFileData = nullptr;
    decltype(&curl_mime_data) mimeData = nullptr;
    decltype(&curl_mime_encoder) mimeEncoder = nullptr;
    decltype(&curl_mime_type) mimeType = nullptr;

    [[nodiscard]] bool complete() const
    {
        return globalInit && easyInit && setopt && perform && cleanup && strerror && slistAppend && slistFree &&
               mimeInit && mimeFree && mimeAddPart && mimeFileData && mimeData && mimeEncoder && mimeType;
    }
};

// Null when the library is missing or lacks a function; it is opened and initialised once per process.
const Curl* curl()
{
    static const Curl* const loaded = []() -> const Curl* {
        static QLibrary library(QStringLiteral("curl"), 4);
        if (!library.load())
            return nullptr;
        static Curl api;
        const auto resolve = [](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        };
        resolve(api.globalInit, "curl_global_init");
        resolve(api.easyInit, "curl_easy_init");
        resolve(api.setopt, "curl_easy_setopt");
        resolve(api.perform, "curl_easy_perform");
        resolve(api.cleanup, "curl_easy_cleanup");
        resolve(api.strerror, "curl_easy_strerror");
        resolve(api.slistAppend, "curl_slist_append");
        resolve(api.slistFree, "curl_slist_free_all");
        resolve(api.mimeInit, "curl_mime_init");
        resolve(api.mimeFree, "curl_mime_free");
        resolve(api.mimeAddPart, "curl_mime_addpart");
        resolve(api.mimeFileData, "curl_mime_filedata");
        resolve(api.mimeData, "curl_mime_data");
        resolve(api.mimeEncoder, "curl_mime_encoder");
        resolve(api.mimeType, "curl_mime_type");
        if (!api.complete() || api.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            return nullptr;
        return &api;
    }();
    return loaded;
}

struct CurlDeleter
{
    const Curl* api;
    void operator()(CURL* handle) const { api->cleanup(handle); }
    void operator()(curl_mime* mime) const { api->mimeFree(mime); }
    void operator()(curl_slist* list) const { api->slistFree(list); }
};

void appendHeader(const Curl& api, curl_slist*& list, const QByteArray& header)
{
    if (curl_slist* grown = api.slistAppend(list, header.constData()))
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

    const Curl* const api = curl();
    if (!api)
        return QStringLiteral("The mail library could not be started.");
    const CurlDeleter deleter{api};
    const std::unique_ptr<CURL, CurlDeleter> easy(api->easyInit(), deleter);
    if (!easy)
        return QStringLiteral("The mail library could not be started.");
    CURL* const handle = easy.get();
    char errorText[CURL_ERROR_SIZE] = {};

    const QByteArray urlBytes = url->toUtf8();
    const QByteArray from = "<" + sender->toUtf8() + ">";
    const QByteArray to = "<" + recipient->toUtf8() + ">";
    curl_slist* rawRecipients = nullptr;
    appendHeader(*api, rawRecipients, to);
    const std::unique_ptr<curl_slist, CurlDeleter> recipients(rawRecipients, deleter);

    curl_slist* rawHeaders = nullptr;
    appendHeader(*api, rawHeaders, "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    appendHeader(*api, rawHeaders, "From: " + from);
    appendHeader(*api, rawHeaders, "To: " + to);
    appendHeader(*api, rawHeaders, "Reply-To: " + from);
    appendHeader(*api, rawHeaders, "Subject: " + encodedSubject(mail.subject));
    appendHeader(*api, rawHeaders, "X-Priority: 1");
    appendHeader(*api, rawHeaders,
                 "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@zeltoplan>");
    const std::unique_ptr<curl_slist, CurlDeleter> headers(rawHeaders, deleter);

    const std::unique_ptr<curl_mime, CurlDeleter> mime(api->mimeInit(handle), deleter);
    const QByteArray body = mail.body.toUtf8();
    if (!body.isEmpty()) {
        curl_mimepart* part = api->mimeAddPart(mime.get());
        api->mimeData(part, body.constData(), static_cast<size_t>(body.size()));
        api->mimeType(part, "text/plain; charset=utf-8");
        api->mimeEncoder(part, "quoted-printable");
    }
    std::vector<QByteArray> paths;
    for (qsizetype i = 0; i < mail.attachments.size(); ++i) {
        paths.push_back(QFile::encodeName(mail.attachments.at(i)));
        curl_mimepart* part = api->mimeAddPart(mime.get());
        api->mimeFileData(part, paths.back().constData());
        api->mimeEncoder(part, "base64");
        const QString suffix = QFileInfo(mail.attachments.at(i)).suffix().toLower();
        if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
            api->mimeType(part, "image/jpeg");
        else if (suffix == QLatin1String("txt"))
            api->mimeType(part, "text/plain");
    }

    api->setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    api->setopt(handle, CURLOPT_URL, urlBytes.constData());
    api->setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    api->setopt(handle, CURLOPT_MAIL_FROM, from.constData());
    api->setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
    api->setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    api->setopt(handle, CURLOPT_MIMEPOST, mime.get());
    api->setopt(handle, CURLOPT_CONNECTTIMEOUT, 30L);
    api->setopt(handle, CURLOPT_TIMEOUT, 120L);
    api->setopt(handle, CURLOPT_NOSIGNAL, 1L);

    const CURLcode result = api->perform(handle);
    if (result == CURLE_OK)
        return std::nullopt;
    const QString reason = QString::fromUtf8(errorText);
    return reason.isEmpty() ? QString::fromUtf8(api->strerror(result)) : reason;
}

} // namespace printing
