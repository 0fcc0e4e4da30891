#pragma once

#include <QString>

// New mail messages handed to the desktop's mail program as mailto: links.
namespace platform {

// "mailto:" + address, then "?subject=" and "&body=" when given. Every part is percent-encoded as UTF-8, so a
// blank, a line break, "&", "?" or "#" in any of them stays inside its part and cannot add a header; "@" and
// "," (between several addresses) stay as they are. Line breaks of the body go as CR LF.
[[nodiscard]] QString mailtoLink(const QString& address, const QString& subject = {}, const QString& body = {});

// Opens a new message in the desktop's mail program through the installed launcher; false when it could not.
[[nodiscard]] bool openMailMessage(const QString& address, const QString& subject = {}, const QString& body = {});

} // namespace platform
