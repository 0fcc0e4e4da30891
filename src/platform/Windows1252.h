#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The exchange files and the pop-up feed are in Windows-1252, one byte per character, as the Windows program
// wrote them.
namespace platform {

// Text in Windows-1252; a character the code page lacks becomes "?".
[[nodiscard]] QByteArray toWindows1252(const QString& text);

// Windows-1252 bytes as text; the five bytes the code page leaves unassigned become "?".
[[nodiscard]] QString fromWindows1252(QByteArrayView bytes);

} // namespace platform
