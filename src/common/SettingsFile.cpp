/*
 * Reads and writes single keys of a settings file and turns colour texts into colours and back. A
 * colour is first the stored text, which ParseColourNumber makes a 32-bit number, and then the
 * QColor that ColourFromNumber makes of it; ReadColourSetting runs that whole path. The calls that
 * touch the file each make their own platform::IniFile on the path, so none depends on an earlier
 * one having opened it.
 */
#include "common/SettingsFile.h"

#include "data/Globals.h"
#include "platform/Prompter.h"

#include <QGuiApplication>
#include <QPalette>
#include <QtGlobal>
#include <limits>

namespace common {

QString ReadIniSetting(const QString& iniPath, const QString& section, const QString& key, const QString& defaultValue)
{
    return platform::IniFile(iniPath).readString(section, key, defaultValue);
}

platform::IniWriteResult WriteIniSetting(const QString& iniPath, const QString& section, const QString& key,
                                         const QString& value)
{
    platform::IniWriteResult result = platform::IniFile(iniPath).writeString(section, key, value);
    // The log names the key but not its value, and the caller still gets the result to act on.
    if (!result.ok())
        qWarning("Settings key %s of [%s] not written to %s: %s", qUtf8Printable(key), qUtf8Printable(section),
                 qUtf8Printable(iniPath), qUtf8Printable(result.message));
    return result;
}

bool ReportUnusableSettingsFile(const QString& iniPath)
{
    const QString why = platform::IniFile(iniPath).problem();
    if (why.isEmpty())
        return false;
    dialogs::message(QStringLiteral("The settings file %1 cannot be read or saved: %2.\n\nThe program starts with its "
                                    "default settings, and changes to them will not be kept.")
                         .arg(iniPath, why),
                     dialogs::Buttons::OK | dialogs::Icon::Exclamation);
    return true;
}

std::optional<std::int32_t> ParseColourNumber(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        t = t.mid(2);
        // "&HFFFF&" marks a Long constant; the "&" is not a digit.
        if (t.endsWith(u'&'))
            t.chop(1);
        // Eight hexadecimal digits fill the 32 bits exactly. "&H80000005" is read unsigned and
        // then cast, which gives -2147483643, the same as that number written in decimal; "&H"
        // alone is no number.
        if (t.isEmpty() || t.size() > 8)
            return std::nullopt;
        const quint32 bits = t.toUInt(&ok, 16);
        return ok ? std::optional<std::int32_t>(static_cast<std::int32_t>(bits)) : std::nullopt;
    }
    // Read in 64 bits so that a number beyond 32 is refused, not wrapped: "4294967295" gives no
    // value, though "&HFFFFFFFF" gives -1.
    const qint64 value = t.toLongLong(&ok, 10);
    if (!ok || value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

namespace {

// The desktop colour indexes of the old platform, on the nearest palette roles.
QColor desktopColour(int index)
{
    // A default palette stands in while no application object exists to be asked for its own.
    const QPalette palette = qGuiApp ? QGuiApplication::palette() : QPalette();
    switch (index) {
    case 5: // window background
        return palette.color(QPalette::Base);
    case 6: // window frame
        return palette.color(QPalette::Shadow);
    case 8: // window text
        return palette.color(QPalette::Text);
    case 13: // selection
        return palette.color(QPalette::Highlight);
    case 14: // selected text
        return palette.color(QPalette::HighlightedText);
    case 16: // button shadow
        return palette.color(QPalette::Dark);
    case 17: // grey text
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return palette.color(QPalette::ButtonText);
    case 20: // button highlight
        return palette.color(QPalette::Light);
    case 23: // tool tip text
        return palette.color(QPalette::ToolTipText);
    case 24: // tool tip background
        return palette.color(QPalette::ToolTipBase);
    case 15: // button face, and the default for the rest
    default:
        return palette.color(QPalette::Button);
    }
}

} // namespace

QColor ColourFromNumber(std::int32_t number)
{
    // The high bit chooses a desktop colour, and then only the low byte counts, as the index:
    // -2147483643 is 0x80000005, index 5. Without that bit the three low bytes are red, green and
    // blue, so 65535 is 255, 255, 0, yellow.
    const auto bits = static_cast<quint32>(number);
    if (bits & 0x80000000u)
        return desktopColour(static_cast<int>(bits & 0xFFu));
    return QColor(static_cast<int>(bits & 0xFFu), static_cast<int>((bits >> 8) & 0xFFu),
                  static_cast<int>((bits >> 16) & 0xFFu));
}

std::int32_t ColourNumber(const QColor& colour)
{
    // A QColor may be held in another model such as HSV, hence the conversion. Transparency is
    // lost, and a desktop colour comes out as the plain colour it had at that moment, no longer
    // tied to its index.
    const QColor rgb = colour.toRgb();
    return static_cast<std::int32_t>(rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16));
}

const std::array<std::int32_t, 16>& buttonTextPalette()
{
    // Blue is the third byte, so 0x800000 is the dark blue, not the dark red.
    static const std::array<std::int32_t, 16> palette{
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    };
    return palette;
}

std::optional<QColor> ReadColourSetting(const QString& iniPath, const QString& key, const QString& defaultValue)
{
    // The default serves only a missing key: one that is present but empty or malformed gives no
    // value.
    const std::optional<std::int32_t> number =
        ParseColourNumber(ReadIniSetting(iniPath, QStringLiteral("Settings"), key, defaultValue));
    if (!number)
        return std::nullopt;
    return ColourFromNumber(*number);
}

std::optional<QColor> ReadColourSetting(const QString& key, const QString& defaultValue)
{
    return ReadColourSetting(data::appGlobals().IniPath, key, defaultValue);
}

} // namespace common
