/*
 * Sends one mail with attachments over SMTP through libcurl and turns each way it can fail into a
 * sentence for the user. sendMail checks server, addresses and attachment sizes before it touches
 * the network, then builds the headers and parts, runs the transfer and sorts the result code.
 * When the server's certificate is refused, a second connection fetches it, and its key pin can
 * come back as the mail's accepted key in a later send. Around this stand the helpers that parse
 * addresses, encode headers and file names, and normalise server names. Logins are kept in one map
 * for the life of the process.
 */
#include "print/SmtpMail.h"

#include "platform/AppHomeFile.h"
#include "print/MailLibrary.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>
#include <QUuid>
#include <cctype>
#include <memory>

namespace printing {

namespace {

using Curl = MailLibrary;
using CurlDeleter = MailLibraryDeleter;

// A failed append returns null and leaves the old list as it was, so the pointer is replaced only
// on success. Assigning the result directly would lose the entries gathered so far, and with them
// the memory they hold.
void appendHeader(const Curl& api, curl_slist*& list, const QByteArray& header)
{
    if (curl_slist* grown = api.slistAppend(list, header.constData()))
        list = grown;
}

} // namespace

// Drops CR and LF without putting a space in their place, so "a", CR LF, "b" becomes "ab". In a
// header value a line break would start a new header, which is why names and subjects pass through
// here first.
QString oneLine(const QString& text)
{
    QString line = text;
    line.remove(QLatin1Char('\r'));
    line.remove(QLatin1Char('\n'));
    return line;
}

// Takes three spellings: a bare address, a name followed by the address in angle brackets, and an
// address followed by a name in round brackets. The result's address is pure ASCII, which the
// Latin-1 conversions in headerAddress and sendMail rely on.
std::optional<MailAddress> parseAddress(const QString& text)
{
    // This runs on the untrimmed text, so even a tab or line break at the very end fails the
    // address instead of being trimmed away.
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            return std::nullopt;
    }
    // Spaces, commas, semicolons, brackets and a second @ are shut out on both sides of the @, so
    // a list of addresses cannot pass as one.
    static const QRegularExpression bare(QStringLiteral(R"(^([^\s@<>,;:"()\[\]\\]+)@([^\s@<>,;:"()\[\]\\]+)$)"));
    static const QRegularExpression angled(QStringLiteral(R"(^(.*?)\s*<([^<>]*)>$)"));
    static const QRegularExpression commented(QStringLiteral(R"(^(\S+)\s*\(([^()]*)\)$)"));
    QString name;
    QString address = text.trimmed();
    // The angled form is tried first; the round-bracket form is tried only when no angle brackets
    // close the text. In both cases only the inner address goes on to the bare pattern, so an
    // empty pair of brackets fails there.
    if (const QRegularExpressionMatch m = angled.match(address); m.hasMatch()) {
        name = m.captured(1).trimmed();
        address = m.captured(2).trimmed();
        // A quoted name may hold commas and the other signs refused below, because the quotes mark
        // it as one name. Taking off the quotes and the backslashes undoes what headerAddress
        // adds.
        if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"')) {
            name = name.mid(1, name.size() - 2);
            name.replace(QStringLiteral("\\\""), QStringLiteral("\""));
            name.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        } else if (name.contains(u'"') || name.contains(u',') || name.contains(u';') || name.contains(u'<') ||
                   name.contains(u'>') || name.contains(u'@')) {
            // An unquoted name with these is a list or a typing slip, not one address.
            return std::nullopt;
        }
    } else if (const QRegularExpressionMatch c = commented.match(address); c.hasMatch()) {
        address = c.captured(1);
        name = c.captured(2).trimmed();
    }
    const QRegularExpressionMatch parts = bare.match(address);
    if (!parts.hasMatch())
        return std::nullopt;
    // The part before the @ has no ASCII form to convert to, unlike the domain, so a letter
    // outside ASCII there fails the whole address.
    const QString local = parts.captured(1);
    for (const QChar c : local) {
        if (c.unicode() > 0x7e)
            return std::nullopt;
    }
    // An international domain is turned into its ASCII form: "bücher.example" becomes
    // "xn--bcher-kva.example". An empty result means the domain is not a valid one.
    const QByteArray domain = QUrl::toAce(parts.captured(2));
    if (domain.isEmpty())
        return std::nullopt;
    return MailAddress{name, local + u'@' + QString::fromLatin1(domain)};
}

// Drops the display name and gives the address with its domain in ASCII form, so the result can
// differ from what was typed even for a bare address.
std::optional<QString> singleAddress(const QString& text)
{
    const std::optional<MailAddress> parsed = parseAddress(text);
    if (!parsed)
        return std::nullopt;
    return parsed->address;
}

namespace {

// Accepts 0x20 to 0x7e, and empty text too. Callers take a true result as leave to use toLatin1
// without loss; a tab or other control character gives false and so leads to an encoded word.
bool plainAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() >= 0x7f)
            return false;
    }
    return true;
}

// UTF-8 encoded words of at most 45 bytes of text each, split between whole characters, on folded lines.
QByteArray encodedWords(const QString& text)
{
    QByteArray result;
    QByteArray chunk;
    // Each word is closed as its own Base64 text. 45 bytes make 60 characters, and with the 12 of
    // the frame a word is 72 long, within the 75 that mail headers allow. Readers drop the fold
    // between two encoded words, so the pieces join without a gap.
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!result.isEmpty())
            result += "\r\n ";
        result += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is two units but one character, so both are converted together; halves
        // converted apart would not give valid UTF-8. The loop's end then skips the second unit.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, length).toUtf8();
        // The test comes before the character is added, so a character moves whole to the next
        // word. With three-byte characters, 15 fill a word at 45 bytes and the 16th, which would
        // make 48, starts a new one.
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
        i += length - 1;
    }
    flush();
    return result;
}

} // namespace

// Without a name the result is the bracketed address alone, an ASCII name is put in quotes, and
// any other name becomes encoded words, which must stand outside quotes to be decoded.
QByteArray headerAddress(const MailAddress& address)
{
    const QByteArray angled = "<" + address.address.toLatin1() + ">";
    const QString name = oneLine(address.name).trimmed();
    if (name.isEmpty())
        return angled;
    if (!plainAscii(name))
        return encodedWords(name) + " " + angled;
    QString quoted = name;
    // Backslashes are doubled before the quotes are escaped. The other way round, the backslashes
    // just added for the quotes would be doubled as well and the quotes would end the name early.
    quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    quoted.replace(QStringLiteral("\""), QStringLiteral("\\\""));
    return "\"" + quoted.toLatin1() + "\" " + angled;
}

// Line breaks are gone before the ASCII test, so a plain subject that merely held a line break
// still goes out unencoded. An empty subject gives an empty value.
QByteArray encodedSubject(const QString& subject)
{
    const QString line = oneLine(subject);
    if (plainAscii(line))
        return line.toLatin1();
    return encodedWords(line);
}

// Writes the short quoted form only for names made wholly of signs that need no escape inside the
// quotes. A space, a quote, a slash or a letter outside ASCII leads to the numbered form below.
QByteArray attachmentDisposition(const QString& fileName)
{
    static const QRegularExpression token(QStringLiteral("^[A-Za-z0-9!#$&+.^_`|~-]+$"));
    if (token.match(fileName).hasMatch())
        return "Content-Disposition: attachment; filename=\"" + fileName.toLatin1() + "\"";
    // RFC 2231 alone: readers that also find a plain name take that one, so none is given.
    QByteArray header = "Content-Disposition: attachment";
    // UTF-8, percent-encoded, in numbered pieces of at most 50 characters on folded lines.
    const QByteArray encoded = fileName.toUtf8().toPercentEncoding("!#$&+.^_`|~-");
    int piece = 0;
    for (qsizetype at = 0; at < encoded.size(); ++piece) {
        qsizetype length = std::min<qsizetype>(50, encoded.size() - at);
        // A piece never splits a %XX escape.
        if (at + length < encoded.size()) {
            // Finds the last escape that begins in this piece and cuts before it if it would run
            // over the end. With a 50-character piece and a % at offset 48, the escape would reach
            // 51, so the piece ends at 48; a % at offset 47 just fits. At least 48 characters
            // remain, so the loop moves on.
            const qsizetype percent = encoded.lastIndexOf('%', at + length - 1);
            if (percent >= at && percent + 3 > at + length)
                length = percent - at;
        }
        // Only piece 0 names the character set, with the empty language between the two
        // apostrophes; it holds for the pieces after it. The reader joins them by number before it
        // decodes them.
        header += ";\r\n filename*" + QByteArray::number(piece) + "*=" + (piece == 0 ? "UTF-8''" : "") +
                  encoded.mid(at, length);
        at += length;
    }
    return header;
}

namespace {

// The content type of a text file by its ending, without its character set; nothing for any other file.
std::optional<QByteArray> textType(const QString& fileName)
{
    // The suffix is what follows the last dot, in any case: "LIST.CSV" counts as csv, while
    // "list.csv.gz" has the suffix gz and gets no text type.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("txt"))
        return "text/plain";
    if (suffix == QLatin1String("csv"))
        return "text/csv";
    if (suffix == QLatin1String("ics"))
        return "text/calendar";
    if (suffix == QLatin1String("vcf"))
        return "text/vcard";
    return std::nullopt;
}

bool isJpeg(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
}

// Bytes that are not valid UTF-8 are labelled windows-1252, which gives a reader a single-byte
// reading for them.
QByteArray withCharset(const QByteArray& type, bool utf8)
{
    return type + (utf8 ? "; charset=utf-8" : "; charset=windows-1252");
}

// The type of the file to attach, a text file's character set read from the file a piece at a time.
QByteArray attachmentFileType(const QString& path)
{
    if (isJpeg(path))
        return "image/jpeg";
    const std::optional<QByteArray> text = textType(path);
    if (!text)
        return "application/octet-stream";
    QFile in;
    // A file that cannot be opened still gets a type, with UTF-8 assumed; this function has no way
    // to report the failure.
    if (!platform::openAppHomeFile(path, in).ok())
        return withCharset(*text, true);
    // One decoder serves all pieces and remembers an unfinished character, so one split at a 64
    // KiB border is not taken for an error. The first real error ends the reading, since it
    // already settles the answer.
    QStringDecoder utf8(QStringDecoder::Utf8);
    while (!utf8.hasError()) {
        const QByteArray piece = in.read(64 * 1024);
        if (piece.isEmpty())
            break;
        [[maybe_unused]] const QString decoded = utf8.decode(piece); // converted only when taken
    }
    return withCharset(*text, !utf8.hasError());
}

} // namespace

// Gives the same answer as attachmentFileType for content already in memory. Pure ASCII and empty
// content are valid UTF-8 and are labelled so.
QByteArray attachmentType(const QString& fileName, const QByteArray& content)
{
    if (isJpeg(fileName))
        return "image/jpeg";
    const std::optional<QByteArray> text = textType(fileName);
    if (!text)
        return "application/octet-stream";
    QStringDecoder utf8(QStringDecoder::Utf8);
    [[maybe_unused]] const QString decoded = utf8.decode(content); // converted only when taken
    return withCharset(*text, !utf8.hasError());
}

// Undoes the backslash escapes in a certificate's names: "K\C3\B6ln" becomes "Köln". The bytes are
// gathered first and decoded as UTF-8 at the end, because one character may be spread over several
// escapes.
QString readableName(const QByteArray& shown)
{
    QByteArray bytes;
    bytes.reserve(shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const char c = shown.at(i);
        // A backslash as the last sign has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 == shown.size()) {
            bytes += c;
            continue;
        }
        bool hex = false;
        const int value = shown.mid(i + 1, 2).toInt(&hex, 16);
        // The number conversion alone would also take a sign or a leading space, such as "+5", or
        // a single digit at the end of the text. The further tests demand two hex digits before
        // two signs are consumed.
        if (hex && i + 2 < shown.size() && std::isxdigit(static_cast<unsigned char>(shown.at(i + 1))) &&
            std::isxdigit(static_cast<unsigned char>(shown.at(i + 2)))) {
            bytes += static_cast<char>(value);
            i += 2;
        } else {
            bytes += shown.at(++i); // an escaped sign stands for itself
        }
    }
    return QString::fromUtf8(bytes);
}

// Gives a URL with an smtp or smtps scheme, or nothing for text that is empty, holds a space or a
// sign outside ASCII, names another scheme or has no host. A bare host name, with or without a
// port, is given the smtp scheme.
std::optional<QString> serverUrl(const QString& server)
{
    const QString trimmed = server.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char(' ')) || !plainAscii(trimmed))
        return std::nullopt;
    QString url = trimmed;
    if (trimmed.contains(QLatin1String("://"))) {
        if (!trimmed.startsWith(QLatin1String("smtp://"), Qt::CaseInsensitive) &&
            !trimmed.startsWith(QLatin1String("smtps://"), Qt::CaseInsensitive))
            return std::nullopt;
    } else {
        url = QStringLiteral("smtp://") + trimmed;
    }
    // Port 465 speaks TLS from the first byte.
    const QUrl parsed(url);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return std::nullopt;
    // Only the first four letters are exchanged, so host and port stay as typed. With plain smtp
    // the library would wait for a greeting in clear text, while the server on this port waits for
    // the TLS handshake. Without a port in the text, port() is -1 and the scheme stays.
    if (parsed.port() == 465 && parsed.scheme().compare(QLatin1String("smtp"), Qt::CaseInsensitive) == 0)
        url = QStringLiteral("smtps") + url.mid(4);
    return url;
}

// Mail to this same computer does not cross a network, so there TLS is used if the server has it;
// for every other host a connection without TLS must fail.
MailTls tlsFor(const QString& serverUrl)
{
    static const QRegularExpression loopbackV4(QStringLiteral(R"(^127\.\d{1,3}\.\d{1,3}\.\d{1,3}$)"));
    const QString host = QUrl(serverUrl).host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || host == QLatin1String("::1") ||
        loopbackV4.match(host).hasMatch())
        return MailTls::IfOffered;
    return MailTls::Required;
}

namespace {

// The map is created at the first call and lives in memory only, until the process ends. It has no
// lock of its own, so callers must not use the login functions from several threads at once.
QHash<QString, MailLogin>& sessionLogins()
{
    static QHash<QString, MailLogin> logins;
    return logins;
}

// Spellings of one server share a key: "Mail", " mail " and the same name with the smtp scheme all
// meet. A different port makes a different key. A name that serverUrl refuses is stored under its
// trimmed text.
QString loginKey(const QString& server)
{
    return serverUrl(server).value_or(server.trimmed()).toLower();
}

// SMTP replies that mean "log in first".
bool asksForLogin(long reply)
{
    return reply == 530 || reply == 534 || reply == 535 || reply == 538;
}

} // namespace

// The login is handed out as a copy, so a later remember or forget does not change what the caller
// holds.
std::optional<MailLogin> sessionLogin(const QString& server)
{
    const auto found = sessionLogins().constFind(loginKey(server));
    if (found == sessionLogins().constEnd())
        return std::nullopt;
    return *found;
}

// A login already held for the same key is replaced.
void rememberSessionLogin(const QString& server, const MailLogin& login)
{
    sessionLogins().insert(loginKey(server), login);
}

// Forgetting a server that has no login does nothing.
void forgetSessionLogin(const QString& server)
{
    sessionLogins().remove(loginKey(server));
}

// For 100 bytes: 34 groups give 136 characters, which take 2 lines and so 4 more bytes, 140 in
// all. An empty file gives 0.
qint64 encodedAttachmentSize(qint64 bytes)
{
    // Four characters for every three bytes begun, in lines of 76 that each end in CR LF.
    const qint64 characters = (bytes + 2) / 3 * 4;
    return characters + (characters + 75) / 76 * 2;
}

namespace {

// One element of DER: where its content starts and ends; nothing when the bytes do not hold one whole.
struct DerElement
{
    unsigned char tag = 0;
    qsizetype start = 0;   // of the element, its tag
    qsizetype content = 0; // of its content
    qsizetype end = 0;     // one past its content
};

// Reads the element at `at`. The limit is the end of the element around it, so a length inside can
// never lead the reader beyond its parent.
std::optional<DerElement> derElement(const QByteArray& der, qsizetype at, qsizetype limit)
{
    if (at + 2 > limit)
        return std::nullopt;
    DerElement e{static_cast<unsigned char>(der[at]), at, at + 2, 0};
    qsizetype length = static_cast<unsigned char>(der[at + 1]);
    // With the top bit set, the low seven bits tell how many bytes hold the length. 82 01 0A in
    // hex means two bytes and a length of 266, and the content then starts two bytes later.
    if (length & 0x80) {
        const int bytes = int(length & 0x7f);
        // A count of zero is the open-ended form, which DER does not allow. More than four bytes
        // would mean a length far beyond any certificate.
        if (bytes == 0 || bytes > 4 || at + 2 + bytes > limit)
            return std::nullopt;
        length = 0;
        for (int i = 0; i < bytes; ++i)
            length = (length << 8) | static_cast<unsigned char>(der[at + 2 + i]);
        e.content += bytes;
    }
    e.end = e.content + length;
    // Four length bytes can make the number negative where qsizetype has 32 bits, so the sign is
    // tested as well as the end.
    if (length < 0 || e.end > limit)
        return std::nullopt;
    return e;
}

// The certificate's subjectPublicKeyInfo, whole: the seventh element of its signed part, or the sixth when the
// version is left out.
QByteArray subjectPublicKeyInfo(const QByteArray& der)
{
    const auto certificate = derElement(der, 0, der.size());
    if (!certificate || certificate->tag != 0x30)
        return {};
    const auto signedPart = derElement(der, certificate->content, certificate->end);
    if (!signedPart || signedPart->tag != 0x30)
        return {};
    // The fields have no names in DER, so the key is found by counting. The walk goes from the end
    // of one element to the start of the next, and a broken element on the way leaves `element`
    // empty, which the last test catches.
    qsizetype at = signedPart->content;
    auto element = derElement(der, at, signedPart->end);
    if (element && element->tag == 0xA0) // [0] version
        element = derElement(der, at = element->end, signedPart->end);
    // serial number, signature algorithm, issuer, validity, subject
    for (int skipped = 0; element && skipped < 5; ++skipped)
        element = derElement(der, at = element->end, signedPart->end);
    if (!element || element->tag != 0x30)
        return {};
    // Tag and length bytes are included, because a public key pin is the hash of the whole
    // structure and not of its content alone.
    return der.mid(element->start, element->end - element->start);
}

// The pin that no key has: a connection made with it ends in the handshake, before anything is sent.
constexpr const char* kNoKeyPin = "sha256//AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";

// Connects to the server as a send would, takes its certificate and ends in the handshake: nothing is sent.
std::optional<ServerCertificate> fetchCertificate(const Curl& api, const QByteArray& url, MailTls protection,
                                                  MailCancel* cancel)
{
    const std::unique_ptr<CURL, CurlDeleter> easy(api.easyInit(), CurlDeleter{&api});
    if (!easy)
        return std::nullopt;
    CURL* const handle = easy.get();
    api.setopt(handle, CURLOPT_URL, url.constData());
    api.setopt(handle, CURLOPT_USE_SSL,
               static_cast<long>(protection == MailTls::Required ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    // The transfer is to end with the connection; no sender, recipient or text is set on this
    // handle.
    api.setopt(handle, CURLOPT_CONNECT_ONLY, 1L);
    // The certificate wanted here is one that the checks have just refused, so with them on the
    // handshake could end for that reason again. Nothing is concluded from the certificate here;
    // it is only read out.
    api.setopt(handle, CURLOPT_SSL_VERIFYPEER, 0L);
    api.setopt(handle, CURLOPT_SSL_VERIFYHOST, 0L);
    api.setopt(handle, CURLOPT_PINNEDPUBLICKEY, kNoKeyPin);
    api.setopt(handle, CURLOPT_CERTINFO, 1L);
    api.setopt(handle, CURLOPT_CONNECTTIMEOUT, 30L);
    api.setopt(handle, CURLOPT_TIMEOUT, 60L);
    api.setopt(handle, CURLOPT_NOSIGNAL, 1L);
    (void)runTransfer(api, handle, cancel);
    // The transfer's result was dropped because it is expected to fail on the pin. Whether the
    // library collected a certificate is what counts. The list belongs to the handle, so
    // everything needed is copied out before the handle goes.
    curl_certinfo* chain = nullptr;
    if (api.getinfo(handle, CURLINFO_CERTINFO, &chain) != CURLE_OK || !chain || chain->num_of_certs < 1)
        return std::nullopt;
    ServerCertificate found;
    QByteArray pem;
    // Entry 0 is the server's own certificate; those of its issuers follow it. Each field is one
    // text of the form name:value, split at the first colon because values may hold more of them.
    for (const curl_slist* field = chain->certinfo[0]; field; field = field->next) {
        const QByteArray text(field->data);
        const qsizetype colon = text.indexOf(':');
        const QByteArray name = text.left(colon);
        const QByteArray value = text.mid(colon + 1).trimmed();
        if (name == "Cert")
            pem = text.mid(colon + 1);
        else if (name == "Subject")
            found.subject = readableName(value);
        else if (name == "Expire date")
            found.expires = QString::fromUtf8(value);
    }
    // Takes off the BEGIN and END lines and all line breaks, which leaves the bare Base64 of the
    // DER bytes.
    static const QRegularExpression armour(QStringLiteral("-----[A-Z ]+-----|\\s"));
    const QByteArray der = QByteArray::fromBase64(QString::fromLatin1(pem).remove(armour).toLatin1());
    // Without a pin the user could not accept this certificate for a later send, so it is not
    // offered at all.
    found.keyPin = publicKeyPin(der);
    if (found.keyPin.isEmpty())
        return std::nullopt;
    // The fingerprint covers the whole certificate and the pin only its key. A certificate renewed
    // with the same key therefore shows a new fingerprint but still matches the accepted pin.
    const QByteArray hash = QCryptographicHash::hash(der, QCryptographicHash::Sha256);
    found.fingerprint = QString::fromLatin1(hash.toHex(':').toUpper());
    return found;
}

// Counts 1024 times 1024 bytes as one, with one decimal: 1572864 bytes give "1.5".
QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1);
}

// Each attachment a readable file, and all of them together, as the mail carries them, no larger than servers
// take; the reason otherwise.
std::optional<QString> attachmentsProblem(const QStringList& files)
{
    // Two sums run side by side: the limit is tested on the encoded size, and the plain size is
    // there so the message can show the number the user knows from the file.
    qint64 total = 0;
    qint64 encodedTotal = 0;
    for (const QString& file : files) {
        QFile in;
        if (!platform::openAppHomeFile(file, in).ok())
            return QStringLiteral("The attachment '%1' cannot be read.").arg(oneLine(file));
        const qint64 size = in.size();
        const qint64 encoded = encodedAttachmentSize(size);
        // Each file is tested alone first, so that one oversized file is named in the message
        // instead of being hidden in the sum.
        if (encoded > kLargestAttachments)
            return QStringLiteral("The attachment '%1' is %2 MB, %3 MB as the mail carries it. Mail servers take no "
                                  "mail larger than about %4 MB, so nothing was sent.")
                .arg(oneLine(file), megabytes(size), megabytes(encoded), megabytes(kLargestAttachments));
        total += size;
        encodedTotal += encoded;
    }
    if (encodedTotal > kLargestAttachments)
        return QStringLiteral("The attachments come to %1 MB together, %2 MB as the mail carries them. Mail servers "
                              "take no mail larger than about %3 MB, so nothing was sent.")
            .arg(megabytes(total), megabytes(encodedTotal), megabytes(kLargestAttachments));
    return std::nullopt;
}

// The file of the authorities' certificates the library reads: the mail's own, else the library's.
QString authoritiesFile(const Curl& api, CURL* handle, const MailContent& mail)
{
    // Used only to name the missing file in a message. The last path is a fallback for a library
    // that reports none.
    if (!mail.authorities.isEmpty())
        return mail.authorities;
    char* file = nullptr;
    if (api.getinfo(handle, CURLINFO_CAINFO, &file) == CURLE_OK && file)
        return QFile::decodeName(file);
    return QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
}

} // namespace

// The flag is set before the waker runs, so a transfer that wakes up finds it. The waker is called
// under the lock, so another thread cannot exchange it in mid-call, and setWaker waits until the
// call is over.
void MailCancel::cancel()
{
    const std::lock_guard lock(m_mutex);
    m_cancelled = true;
    if (m_wake)
        m_wake();
}

bool MailCancel::cancelled() const
{
    const std::lock_guard lock(m_mutex);
    return m_cancelled;
}

// A cancel that came earlier does not call the new waker. Whoever sets one must also look at
// cancelled() afterwards, or that cancel goes unnoticed until something else wakes the transfer.
void MailCancel::setWaker(std::function<void()> wake)
{
    const std::lock_guard lock(m_mutex);
    m_wake = std::move(wake);
}

// Gives the form libcurl's pinned key option takes: the prefix and the Base64 of the key's
// SHA-256. Bytes that cannot be read as a certificate give an empty text, which callers must not
// use as a pin.
QString publicKeyPin(const QByteArray& certificateDer)
{
    const QByteArray key = subjectPublicKeyInfo(certificateDer);
    if (key.isEmpty())
        return {};
    return QStringLiteral("sha256//") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toBase64());
}

// An empty result means the mail was handed over; otherwise it carries the reason and what the
// caller can offer next, such as a login or a certificate to accept. Without `tls` the protection
// follows from the server's name. The call returns only when the transfer has ended.
MailSent sendMail(const MailContent& mail, std::optional<MailTls> tls, MailCancel* cancel)
{
    // The second value says that a login is wanted, so every failure made here leaves it false.
    const auto failed = [](const QString& reason) { return MailSent{reason, false}; };
    const std::optional<QString> url = serverUrl(mail.server);
    if (!url)
        return failed(QStringLiteral("'%1' is not the name of a mail server.").arg(oneLine(mail.server)));
    const std::optional<MailAddress> sender = parseAddress(mail.sender);
    if (!sender)
        return failed(QStringLiteral("The sender '%1' is not one mail address.").arg(oneLine(mail.sender)));
    const std::optional<MailAddress> recipient = parseAddress(mail.recipient);
    if (!recipient)
        return failed(QStringLiteral("The recipient '%1' is not one mail address.").arg(oneLine(mail.recipient)));
    // The sizes are checked before any connection, so an oversized mail is refused at once and not
    // after a long upload.
    if (const std::optional<QString> problem = attachmentsProblem(mail.attachments))
        return failed(*problem);
    const QByteArray acceptedKey = mail.acceptedKey.toLatin1();
    // A server of an accepted key is one that speaks TLS: the key is checked on every connection.
    const MailTls protection = acceptedKey.isEmpty() ? tls.value_or(tlsFor(*url)) : MailTls::Required;

    const Curl* const api = mailLibrary();
    if (!api)
        return failed(QStringLiteral("The mail library could not be started."));
    const CurlDeleter deleter{api};
    const std::unique_ptr<CURL, CurlDeleter> easy(api->easyInit(), deleter);
    if (!easy)
        return failed(QStringLiteral("The mail library could not be started."));
    CURL* const handle = easy.get();
    char errorText[CURL_ERROR_SIZE] = {};

    const QByteArray urlBytes = url->toUtf8();
    const QByteArray envelopeFrom = "<" + sender->address.toLatin1() + ">";
    const QByteArray envelopeTo = "<" + recipient->address.toLatin1() + ">";
    curl_slist* rawRecipients = nullptr;
    // The envelope, not the To header, decides where the server delivers; both are made from the
    // same parsed address.
    appendHeader(*api, rawRecipients, envelopeTo);
    const std::unique_ptr<curl_slist, CurlDeleter> recipients(rawRecipients, deleter);

    curl_slist* rawHeaders = nullptr;
    appendHeader(*api, rawHeaders, "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    appendHeader(*api, rawHeaders, "From: " + headerAddress(*sender));
    appendHeader(*api, rawHeaders, "To: " + headerAddress(*recipient));
    appendHeader(*api, rawHeaders, "Reply-To: " + headerAddress(*sender));
    appendHeader(*api, rawHeaders, "Subject: " + encodedSubject(mail.subject));
    if (mail.highPriority)
        appendHeader(*api, rawHeaders, "X-Priority: 1");
    // The id is made once per call, so the second attempt below carries the same one.
    appendHeader(*api, rawHeaders,
                 "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@zeltoplan>");
    // The library keeps only a pointer to this list and to the recipients, so both must live until
    // the last transfer on the handle is over.
    const std::unique_ptr<curl_slist, CurlDeleter> headers(rawHeaders, deleter);

    const std::unique_ptr<curl_mime, CurlDeleter> mime(api->mimeInit(handle), deleter);
    const QByteArray body = mail.body.toUtf8();
    // A mail without text gets no text part. The size is passed along, so the body need not end at
    // its first zero byte.
    if (!body.isEmpty()) {
        curl_mimepart* part = api->mimeAddPart(mime.get());
        api->mimeData(part, body.constData(), static_cast<size_t>(body.size()));
        api->mimeType(part, "text/plain; charset=utf-8");
        api->mimeEncoder(part, "quoted-printable");
    }
    for (const QString& file : mail.attachments) {
        // The order of these calls matters: setting the file also sets a file name from its path,
        // so the null name that removes it has to come afterwards.
        curl_mimepart* part = api->mimeAddPart(mime.get());
        // The library reads the file as the mail goes out, a piece at a time.
        api->mimeFileData(part, QFile::encodeName(file).constData());
        // The file name goes in a header of our own, encoded; the library would write it raw.
        api->mimeFilename(part, nullptr);
        api->mimeEncoder(part, "base64");
        api->mimeType(part, attachmentFileType(file).constData());
        curl_slist* partHeaders = nullptr;
        appendHeader(*api, partHeaders, attachmentDisposition(QFileInfo(file).fileName()));
        // The last argument hands the header list to the part, which frees it; freeing it here as
        // well would be a double free.
        api->mimeHeaders(part, partHeaders, 1);
    }

    api->setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    api->setopt(handle, CURLOPT_URL, urlBytes.constData());
    // The first setting makes the transfer fail if TLS cannot be had; the second goes on in clear
    // text.
    api->setopt(handle, CURLOPT_USE_SSL,
                static_cast<long>(protection == MailTls::Required ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    api->setopt(handle, CURLOPT_MAIL_FROM, envelopeFrom.constData());
    api->setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
    api->setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    api->setopt(handle, CURLOPT_MIMEPOST, mime.get());
    api->setopt(handle, CURLOPT_CONNECTTIMEOUT, 30L);
    // This bounds the whole transfer, connecting included, so a large mail on a slow line must
    // also be through within it.
    api->setopt(handle, CURLOPT_TIMEOUT, 120L);
    // Keeps the library from using signals for its timeouts, which would disturb other threads.
    api->setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // An empty name sets nothing, so the library's own list stays in use.
    const QByteArray authorities = QFile::encodeName(mail.authorities);
    if (!authorities.isEmpty())
        api->setopt(handle, CURLOPT_CAINFO, authorities.constData());
    QByteArray user;
    QByteArray password;
    if (mail.login) {
        user = mail.login->user.toUtf8();
        password = mail.login->password.toUtf8();
        api->setopt(handle, CURLOPT_USERNAME, user.constData());
        api->setopt(handle, CURLOPT_PASSWORD, password.constData());
    }

    // The first attempt has the authorities check the certificate even when a key was accepted, so
    // a server that has since obtained a proper certificate passes without its pin.
    CURLcode result = runTransfer(*api, handle, cancel);
    // Without the authorities' list no certificate can be checked by one; an accepted key still can.
    const bool noAuthorities = result == CURLE_SSL_CACERT_BADFILE;
    if ((result == CURLE_PEER_FAILED_VERIFICATION || noAuthorities) && !acceptedKey.isEmpty()) {
        // No authority vouches for this server (the handshake ended before a byte of the mail went out); the key the
        // user accepted for it does, and the library refuses any other.
        api->setopt(handle, CURLOPT_SSL_VERIFYPEER, 0L);
        api->setopt(handle, CURLOPT_SSL_VERIFYHOST, 0L);
        api->setopt(handle, CURLOPT_PINNEDPUBLICKEY, acceptedKey.constData());
        // Clears the first attempt's text, so that it is not reported as the reason if the second
        // fails without one.
        errorText[0] = '\0';
        result = runTransfer(*api, handle, cancel);
    }
    // Overwrites the local copy here, before the first of the many returns that follow.
    password.fill('\0');
    // Success is tested before the cancel: a cancel that arrives after the mail was taken does not
    // turn it into a cancelled one.
    if (result == CURLE_OK)
        return {};
    const auto cancelled = [&failed, &api, handle] {
        MailSent ended = failed(QStringLiteral("The send was cancelled."));
        ended.cancelled = true;
        // The whole text handed over means the server may have the mail's end too and deliver it.
        curl_off_t uploaded = 0;
        // With no known length this stays negative and mayHaveGone is false. For a mail of 5000
        // bytes, 5000 uploaded sets it and 4200 does not.
        curl_off_t length = -1;
        api->getinfo(handle, CURLINFO_SIZE_UPLOAD_T, &uploaded);
        api->getinfo(handle, CURLINFO_CONTENT_LENGTH_UPLOAD_T, &length);
        ended.mayHaveGone = length > 0 && uploaded >= length;
        return ended;
    };
    // A cancelled transfer ends with an error code of its own, so the cancel is asked for before
    // any code is explained to the user.
    if (cancel && cancel->cancelled())
        return cancelled();
    long reply = 0;
    api->getinfo(handle, CURLINFO_RESPONSE_CODE, &reply);
    const QString host = QUrl(*url).host();
    if (result == CURLE_SSL_CACERT_BADFILE) {
        MailSent refused =
            failed(QStringLiteral("This computer has no list of the authorities that vouch for certificates (%1 is "
                                  "missing; the package ca-certificates provides it), so the certificate of the mail "
                                  "server %2 cannot be checked, and nothing was sent.")
                       .arg(authoritiesFile(*api, handle, mail), host));
        // Opens a second connection just to show the user whom they would be accepting. It can
        // take up to a minute and be cancelled too, hence the second look at the cancel below.
        refused.untrusted = fetchCertificate(*api, urlBytes, protection, cancel);
        refused.noAuthorities = true;
        return cancel && cancel->cancelled() ? cancelled() : refused;
    }
    // A pin mismatch can only come from the second attempt, since no pin is set before it; it
    // therefore means that a key was accepted earlier and the server now shows another.
    if (result == CURLE_PEER_FAILED_VERIFICATION || result == CURLE_SSL_PINNEDPUBKEYNOTMATCH) {
        MailSent refused = failed(
            result == CURLE_SSL_PINNEDPUBKEYNOTMATCH
                ? QStringLiteral("The mail server %1 no longer shows the certificate that was accepted for it, so "
                                 "nothing was sent. Someone may be listening in between, or the server got a new "
                                 "certificate.")
                      .arg(host)
                : QStringLiteral("The certificate of the mail server %1 is not signed by an authority this computer "
                                 "trusts (or names another server), so nothing was sent: %2")
                      .arg(host, QString::fromUtf8(errorText)));
        refused.untrusted = fetchCertificate(*api, urlBytes, protection, cancel);
        refused.certificateChanged = result == CURLE_SSL_PINNEDPUBKEYNOTMATCH;
        return cancel && cancel->cancelled() ? cancelled() : refused;
    }
    if (result == CURLE_USE_SSL_FAILED)
        return failed(QStringLiteral("The mail server %1 offers no encryption (STARTTLS), so nothing was sent: "
                                     "the mail and any password would cross the network readable by anyone. "
                                     "Use the server's encrypted port (%1:465) or ask the mail provider.")
                          .arg(host));
    // The server's reply is looked at too, because the demand for a login can come in answer to a
    // later command, under another result code. The message depends on whether a login was sent,
    // and the true lets the caller ask for one.
    if (result == CURLE_LOGIN_DENIED || asksForLogin(reply)) {
        return {mail.login ? QStringLiteral("The mail server %1 did not accept the user name and password.").arg(host)
                           : QStringLiteral("The mail server %1 asks for a user name and password.").arg(host),
                true};
    }
    // Size refusals have a result code shared with other refusals, so only the reply number tells
    // them apart.
    if (reply == 552 || reply == 523)
        return failed(QStringLiteral("The mail server %1 refused the mail as too large, so it was not sent. Send "
                                     "fewer or smaller attachments, or ask the mail provider how large a mail it "
                                     "takes.")
                          .arg(host));
    if (result == CURLE_OPERATION_TIMEDOUT)
        return failed(QStringLiteral("The mail server %1 did not answer in time, so the mail was not sent. Try "
                                     "again later, or check the server's name and port in Setup.")
                          .arg(host));
    if (result == CURLE_COULDNT_RESOLVE_HOST)
        return failed(QStringLiteral("The mail server %1 was not found: check its name in Setup, and that this "
                                     "computer is online.")
                          .arg(host));
    if (result == CURLE_COULDNT_CONNECT)
        return failed(QStringLiteral("Could not connect to the mail server %1: nothing answers at its address and "
                                     "port. Check them in Setup.")
                          .arg(host));
    // The library's detailed text is preferred; if it left none, the general text of the result
    // code stands in, so the reason is not left blank.
    const QString reason = QString::fromUtf8(errorText);
    return failed(reason.isEmpty() ? QString::fromUtf8(api->strerror(result)) : reason);
}

} // namespace printing
