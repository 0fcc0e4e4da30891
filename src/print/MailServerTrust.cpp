#include "print/MailServerTrust.h"

#include "platform/AppHomeFile.h"
#include "platform/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace printing {

namespace {

constexpr qint64 kLongestKeysFile = 64 * 1024;

// The server as the key is kept for: its address in the form the mail library is given, in lower case.
QString serverName(const QString& server)
{
    return serverUrl(server).value_or(QString()).toLower();
}

// Whether the path lies in the folder of the settings file (or below it), links followed: what lies there can be
// written by whoever can write the app home.
bool insideSettingsFolder(const QString& path, const QString& iniPath)
{
    if (iniPath.isEmpty())
        return false;
    const QString home = QFileInfo(QFileInfo(iniPath).absolutePath()).canonicalFilePath();
    QString folder = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    if (folder.isEmpty()) // not made yet: judged by the nearest folder that is there
        folder = QFileInfo(QFileInfo(QFileInfo(path).absolutePath()).absolutePath()).canonicalFilePath();
    return !home.isEmpty() && !folder.isEmpty() && (folder == home || folder.startsWith(home + u'/'));
}

// The file's lines when it is a regular file of this user that nobody else can write; none when it is missing; no
// value when something else stands there (a link, another's file, one others can write, one too long). Opened
// without following a link or waiting for a writer, its kind and owner taken from the opened file.
std::optional<QStringList> ownPrivateLines(const QString& path)
{
    QString reason;
    const int fd = platform::openHomeFd(path, O_RDONLY, &reason);
    if (fd < 0)
        return reason.isEmpty() ? std::optional(QStringList()) : std::nullopt;
    struct stat info;
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
        info.st_size <= kLongestKeysFile) {
        bytes.emplace(kLongestKeysFile + 1, '\0'); // one byte past the cap: a file that grew meanwhile is not read
        qsizetype size = 0;
        while (size < bytes->size()) {
            const ssize_t n = ::read(fd, bytes->data() + size, static_cast<size_t>(bytes->size() - size));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            size += n;
        }
        if (size > kLongestKeysFile)
            bytes.reset();
        else
            bytes->truncate(size);
    }
    ::close(fd);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

QString mailServerKeysPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("zeltoplan/mail-server-keys"));
}

QString acceptedServerKey(const QString& iniPath, const QString& server)
{
    const QString name = serverName(server);
    const QString path = mailServerKeysPath();
    if (name.isEmpty() || insideSettingsFolder(path, iniPath))
        return {};
    for (const QString& line : ownPrivateLines(path).value_or(QStringList())) {
        const QStringList kept = line.split(u' ', Qt::SkipEmptyParts);
        if (kept.size() == 2 && kept.at(0) == name && kept.at(1).startsWith(u"sha256//"))
            return kept.at(1);
    }
    return {};
}

bool acceptServerKey(const QString& iniPath, const QString& server, const QString& keyPin)
{
    const QString name = serverName(server);
    const QString path = mailServerKeysPath();
    if (name.isEmpty() || !keyPin.startsWith(u"sha256//") || keyPin.contains(u' ') || keyPin.contains(u'\n') ||
        insideSettingsFolder(path, iniPath))
        return false;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir() &&
        (!QDir().mkpath(folder) ||
         !QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)))
        return false;
    // A file of keys that is not the user's own private file is not written over: the keys it holds stay.
    const std::optional<QStringList> kept = ownPrivateLines(path);
    if (!kept)
        return false;
    QStringList lines;
    for (const QString& line : *kept) {
        if (line.section(u' ', 0, 0) != name)
            lines << line;
    }
    lines << name + u' ' + keyPin;
    return platform::writePrivateFile(path, (lines.join(u'\n') + u'\n').toUtf8());
}

QString certificateQuestion(const QString& server, const ServerCertificate& certificate, bool changed,
                            bool noAuthorities)
{
    const QString host = QUrl(serverUrl(server).value_or(server)).host();
    QString text;
    if (changed)
        text = QStringLiteral("The mail server %1 now shows a certificate other than the one accepted for it. Someone "
                              "may be listening in between, or the server has a new certificate.\n\n");
    else if (noAuthorities)
        text = QStringLiteral("This computer has no list of the authorities that vouch for certificates (the package "
                              "ca-certificates provides it), so the certificate of the mail server %1 cannot be "
                              "checked by one. Accept it only if the server is your own, or install that "
                              "package.\n\n");
    else
        text = QStringLiteral("The mail server %1 shows a certificate that no authority this computer trusts has "
                              "signed. A mail server of your own often has such a certificate.\n\n");
    text = text.arg(host);
    text += QStringLiteral("Its SHA-256 fingerprint:\n%1\n").arg(certificate.fingerprint);
    if (!certificate.subject.isEmpty())
        text += QStringLiteral("Issued to: %1\n").arg(certificate.subject);
    if (!certificate.expires.isEmpty())
        text += QStringLiteral("Valid until: %1\n").arg(certificate.expires);
    text += QStringLiteral("\nCompare the fingerprint with the one the mail server shows. Accept this certificate "
                           "and send? Mail then goes to this server only while it shows this certificate's key.");
    return text;
}

} // namespace printing
