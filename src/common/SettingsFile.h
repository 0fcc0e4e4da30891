#pragma once

#include "platform/IniFile.h"

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The settings-file calls every window makes, with the rules of the old profile calls (see platform::IniFile).
namespace common {

// The key's value, at most 254 characters. A key present with an empty value gives "", a missing file,
// section or key the default.
[[nodiscard]] QString ReadIniSetting(const QString& iniPath, const QString& section, const QString& key,
                                     const QString& defaultValue);

// Writes the value on one line: each CR and each LF becomes a blank. A failure is logged and returned; the old
// file is then left whole.
[[nodiscard]] platform::IniWriteResult WriteIniSetting(const QString& iniPath, const QString& section,
                                                       const QString& key, const QString& value);

// Tells the user, in a box naming the file, when the settings file can be neither read nor saved (a link that is
// not followed, no regular file, unreadable); true when it did.
bool ReportUnusableSettingsFile(const QString& iniPath);

// A colour number as the settings store it: decimal ("16777215") or "&H" hexadecimal ("&HFFFF&"), red in the
// low byte. Negative numbers with the high bit set name the desktop's own colours (window, button face...).
// No value for a text that is no number.
[[nodiscard]] std::optional<std::int32_t> ParseColourNumber(const QString& text);
// The colour a number stands for; a desktop colour is taken from the application's palette.
[[nodiscard]] QColor ColourFromNumber(std::int32_t number);
// The stored number of a plain colour (red in the low byte).
[[nodiscard]] std::int32_t ColourNumber(const QColor& colour);
// The sixteen text colours of ScreenFontColour, as colour numbers: black, blue, green, cyan, red, magenta,
// yellow, white, grey, light blue, light green, light cyan, light red, light magenta, light yellow, bright
// white.
[[nodiscard]] const std::array<std::int32_t, 16>& buttonTextPalette();

// The colour held by `key` of section Settings, or by the default text when the key is missing. No value when
// the text is no colour number.
[[nodiscard]] std::optional<QColor> ReadColourSetting(const QString& iniPath, const QString& key,
                                                      const QString& defaultValue);
// The same on the program's settings file (IniPath).
[[nodiscard]] std::optional<QColor> ReadColourSetting(const QString& key, const QString& defaultValue);

} // namespace common
