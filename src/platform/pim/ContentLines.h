#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

// The line syntax that vCard files share with iCalendar: "group.NAME;PARAM=a,b:value" lines, long lines folded
// onto continuation lines that start with a blank.
namespace platform::pim {

struct Parameter
{
    QString name; // upper case
    QStringList values;
    bool operator==(const Parameter&) const = default;
};

} // namespace platform::pim

// Made of implicitly shared values only: lists of these grow by moving their bytes, which counts when thousands of
// cards are read.
Q_DECLARE_TYPEINFO(platform::pim::Parameter, Q_RELOCATABLE_TYPE);

namespace platform::pim {

// One content line. The value keeps its escapes ("\,", "\;", "\n", "\\"), so structured values (a name's
// parts, an address) keep their separators; text() and components() take them apart.
struct Property
{
    QString group;
    QString name; // upper case
    QList<Parameter> parameters;
    QString value;

    // A plain text property.
    static Property fromText(const QString& name, const QString& text);
    // A structured one, parts joined by ";".
    static Property fromComponents(const QString& name, const QStringList& parts);

    // The value unescaped as one text.
    [[nodiscard]] QString text() const;
    // The value split at each ";" that is not escaped, each part unescaped.
    [[nodiscard]] QStringList components() const;
    // The values of a parameter, all of them for a name used twice; letter case of the name ignored.
    [[nodiscard]] QStringList parameter(const QString& name) const;
    // Whether TYPE holds the word (any letter case), also when given as "TYPE=a,b" or "TYPE=\"a,b\"".
    [[nodiscard]] bool hasType(const QString& type) const;
    // The values of TYPE (the name in any letter case) split at their commas, as they stand, in order; views into
    // the property, made without copies for readers of thousands of cards.
    [[nodiscard]] QVarLengthArray<QStringView, 8> typeWords() const;

    bool operator==(const Property&) const = default;
};

// Type words are compared in small letters in place only when they are plain ASCII, as cards nearly always have
// them; any other letter is left to the full Unicode case folding.
[[nodiscard]] bool areAscii(const QVarLengthArray<QStringView, 8>& words);
// The small letter of a plain ASCII letter; any other character as it is.
[[nodiscard]] constexpr char16_t asciiLower(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
}

} // namespace platform::pim

Q_DECLARE_TYPEINFO(platform::pim::Property, Q_RELOCATABLE_TYPE);

namespace platform::pim {

[[nodiscard]] QString escapeText(const QString& text);
[[nodiscard]] QString unescapeText(QStringView text);

// The largest item file the store reads, and so the longest content line, once unfolded, that its readers take:
// one bound, so that a file the store reads is never refused for its line. Address books scale a contact's photo
// down to well under a mebibyte (base64 on one line); this leaves room for a photo kept at its full size and
// refuses only what no address book writes.
inline constexpr qsizetype kMaxLineBytes = 16 * 1024 * 1024;

// Whether no line of the file, once unfolded, is longer than `limit` octets; reads no further than the first
// line over it and copies nothing.
[[nodiscard]] bool linesWithin(QByteArrayView bytes, qsizetype limit = kMaxLineBytes);

// The unfolded lines of a file (UTF-8; LF, CR LF, CR or CR CR LF line ends), empty lines dropped. The lines point into
// `storage`, which keeps the unfolded text.
[[nodiscard]] QList<QByteArrayView> unfoldLines(QByteArrayView bytes, QByteArray& storage);
// Where a line stands in the file: its first octet and the octet after its line end, folded lines and all.
struct LineSpan
{
    qsizetype begin = 0;
    qsizetype end = 0;
};
// The same, and where each line returned stands in `bytes`, in the same order.
[[nodiscard]] QList<QByteArrayView> unfoldLines(QByteArrayView bytes, QByteArray& storage, QList<LineSpan>& spans);
// One line as a property; false for a line without a name or without ":". `rawValue`, when given, gets the
// value's bytes as they stand in the line (for values in another character set than UTF-8).
[[nodiscard]] bool parseLine(QByteArrayView line, Property& property, QByteArrayView* rawValue = nullptr);

// One property as a line: folded at 75 octets without splitting a character, ended by CR LF.
void appendLine(QByteArray& out, const Property& property);

} // namespace platform::pim
