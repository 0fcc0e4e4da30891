#pragma once

#include "print/SmtpMail.h"

#include <QString>

// A mail server whose certificate no authority signed (one on this computer or the home network) is used once the
// user has accepted its certificate: the key of that certificate is kept in the settings file and required of the
// server at every send.
namespace printing {

// The key accepted for the server named in the server box; empty when none was accepted for it.
[[nodiscard]] QString acceptedServerKey(const QString& iniPath, const QString& server);
// Keeps `keyPin` as the accepted key of the server (one server at a time); false when it could not be written.
[[nodiscard]] bool acceptServerKey(const QString& iniPath, const QString& server, const QString& keyPin);

// The question the user answers, with what the certificate shows; `changed` when another key had been accepted.
[[nodiscard]] QString certificateQuestion(const QString& server, const ServerCertificate& certificate, bool changed);

} // namespace printing
