#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>
#include <optional>
#include <utility>

namespace platform {

// The text of a settings file, looked up and edited the way the old Windows profile calls did:
// - "[name]" starts a section; lines before the first header belong to none;
// - "name=value" is a key; a line starting with ';' is a comment; a line without '=' is no key;
// - section and key names are matched without regard to case and without their surrounding blanks;
// - the first matching section wins, and within it the first matching key;
// - a value loses its surrounding blanks and tabs and then one pair of matching quotes ("..." or '...');
//   there are no escapes and no comments after a value, and a further '=' stays in the value.
// Lines may end in CR LF, LF or a lone CR. An edit changes only the line it concerns: comments, blank lines,
// unknown keys, order and the stored spelling of names stay as they were, byte for byte.
class IniDocument
{
public:
    IniDocument() = default;

    // Takes any bytes. A file with a UTF-16 byte order mark is read as UTF-16. Otherwise each line on its own:
    // valid UTF-8 (with or without a byte order mark at the start) as UTF-8, anything else as Windows-1252, the
    // code page that older copies of the settings files were written in, so that one stray byte does not
    // change how the other lines read.
    [[nodiscard]] static IniDocument fromBytes(const QByteArray& bytes);

    // The encoding read, with its byte order mark when the bytes read had one. Lines read as Windows-1252 and
    // not changed since come back as the bytes they were; changed and new lines are UTF-8.
    [[nodiscard]] QByteArray toBytes() const;

    // The key's value at full length; nullopt when the section or the key is missing. A key present with an
    // empty value gives "".
    [[nodiscard]] std::optional<QString> value(QStringView section, QStringView key) const;

    // Writes "key=value": replaces the key's line (keeping the stored spelling of the name), else adds the
    // line after the section's last key, else adds the section and the line at the end. The value is written
    // as given, except that every CR and every LF becomes a blank so that it stays on one line. Returns false
    // and changes nothing when a name would not read back as written (see the validity checks).
    [[nodiscard]] bool setValue(QStringView section, QStringView key, QStringView value);

    // A name is valid when it is not blank and cannot break the line structure: no CR or LF, no ']' in a
    // section name; no '=' in a key name, which must not start with ';' or '['.
    [[nodiscard]] static bool isValidSectionName(QStringView section);
    [[nodiscard]] static bool isValidKeyName(QStringView key);

private:
    enum class Encoding { Utf8, Utf16LE, Utf16BE };

    // Where each key of a section's first occurrence lies (begin and end of its line), by names folded to lower
    // case: a start looks up a hundred keys in one file. Made when read, for files whose names are all ASCII, and
    // dropped at the first edit; without it a lookup walks the lines.
    using KeyLines = QHash<QString, std::pair<qsizetype, qsizetype>>;
    std::optional<QHash<QString, KeyLines>> m_index;
    void makeIndex();

    QString m_text;
    bool m_bom = false;
    Encoding m_encoding = Encoding::Utf8;
    // Lines read as Windows-1252: their text, and the bytes they were read from.
    QHash<QString, QByteArray> m_legacyLines;
};

} // namespace platform
