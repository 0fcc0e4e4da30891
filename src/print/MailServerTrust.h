#pragma once

#include "print/SmtpMail.h"

#include <QString>

// A mail server whose certificate no authority signed (one on this computer or the home network) is used once the
// user has accepted its certificate: the key of that certificate is required of the server at every send where no
// authority vouches for it. The accepted keys are kept by the program alone, owner-only, in the user's own settings
// folder, never in the settings file: whoever can write the app home (a family's shared folder) cannot plant one.
namespace printing {

// The file of the accepted keys: "zeltoplan/mail-server-keys" in the user's settings folder ($XDG_CONFIG_HOME, else
// ~/.config). One line per server: its address as the mail library is given it, a blank, the key.
[[nodiscard]] QString mailServerKeysPath();

// The key accepted for the server named in the server box; empty when none was accepted for it, or when the file
// of keys is not the user's own private file outside the folder of the settings file at `iniPath`.
[[nodiscard]] QString acceptedServerKey(const QString& iniPath, const QString& server);
// Keeps `keyPin` as the accepted key of the server, in place of any other for it; false when it could not be
// written, or when the file of keys would lie in the folder of the settings file.
[[nodiscard]] bool acceptServerKey(const QString& iniPath, const QString& server, const QString& keyPin);

// The question the user answers, with what the certificate shows; `changed` when another key had been accepted,
// `noAuthorities` when this computer has no list of authorities to check it by.
[[nodiscard]] QString certificateQuestion(const QString& server, const ServerCertificate& certificate, bool changed,
                                          bool noAuthorities = false);

} // namespace printing
