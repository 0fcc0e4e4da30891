#pragma once

#include "common/BookDef.h"

#include <QUrl>
#include <optional>

// The password vault: a plain book over DATAP.MDB without tree, tabs or picture.
namespace books {

[[nodiscard]] const BookDef& passwordsBook();

// The address the vault's web button opens for the text of its web-site box: only a text holding "http", "www"
// or "//" (exact case) is considered, and of those only http and https addresses are opened, "www…" as https.
// Anything else opens nothing.
[[nodiscard]] std::optional<QUrl> vaultWebAddress(const QString& text);

} // namespace books
