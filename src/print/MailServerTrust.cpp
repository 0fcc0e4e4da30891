#include "print/MailServerTrust.h"

#include "common/SettingsFile.h"
#include "common/SettingsKeys.h"

#include <QUrl>

namespace printing {

namespace {

const QString kKey = QStringLiteral("MailServerKey");

// The server as the key is kept for: its address in the form the mail library is given, in lower case.
QString serverName(const QString& server)
{
    return serverUrl(server).value_or(QString()).toLower();
}

} // namespace

QString acceptedServerKey(const QString& iniPath, const QString& server)
{
    const QString name = serverName(server);
    const QStringList kept = common::ReadIniSetting(iniPath, QString::fromLatin1(common::kSettingsSection), kKey, {})
                                 .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (name.isEmpty() || kept.size() != 2 || kept.at(0) != name || !kept.at(1).startsWith(u"sha256//"))
        return {};
    return kept.at(1);
}

bool acceptServerKey(const QString& iniPath, const QString& server, const QString& keyPin)
{
    const QString name = serverName(server);
    if (name.isEmpty() || !keyPin.startsWith(u"sha256//") || keyPin.contains(QLatin1Char(' ')))
        return false;
    return common::WriteIniSetting(iniPath, QString::fromLatin1(common::kSettingsSection), kKey,
                                   name + QLatin1Char(' ') + keyPin)
        .ok();
}

QString certificateQuestion(const QString& server, const ServerCertificate& certificate, bool changed)
{
    const QString host = QUrl(serverUrl(server).value_or(server)).host();
    QString text = changed ? QStringLiteral("The mail server %1 now shows a certificate other than the one accepted "
                                            "for it. Someone may be listening in between, or the server has a new "
                                            "certificate.\n\n")
                                 .arg(host)
                           : QStringLiteral("The mail server %1 shows a certificate that no authority this computer "
                                            "trusts has signed. A mail server of your own often has such a "
                                            "certificate.\n\n")
                                 .arg(host);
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
