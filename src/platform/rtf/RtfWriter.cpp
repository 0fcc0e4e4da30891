/*
 * Turns a QTextDocument into RTF bytes. The body is built first, block by block and fragment by
 * fragment, since the font and colour tables that must precede it are complete only after the last
 * fragment's format has been looked at. Each text fragment becomes a group of its own, so its
 * formatting ends with the closing brace and nothing has to be switched off again. Images become
 * hex-coded PNG groups, and characters outside ASCII are escaped, so the output is pure ASCII.
 */
#include "platform/rtf/RtfText.h"
#include "platform/rtf/Windows1252.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextFragment>
#include <cmath>
#include <vector>

namespace rtf {

namespace {

struct Look
{
    QString family; // empty: the document's default font
    // Half points are the unit of \fs, so 24 means 12 pt.
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QColor colour; // invalid: the default colour
};

Look lookOf(const QTextCharFormat& format, const QTextDocument& document)
{
    Look look;
    const QStringList families = format.fontFamilies().toStringList();
    look.family = families.isEmpty() ? QString() : families.first();
    const double points =
        format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : document.defaultFont().pointSizeF();
    // A font sized in pixels reports -1 points, and 12 pt stands in for it. A size of 10.5 pt
    // gives 21.
    look.halfPoints = points > 0 ? static_cast<int>(std::lround(points * 2)) : 24;
    look.bold = format.fontWeight() >= QFont::DemiBold;
    look.italic = format.fontItalic();
    look.underline = format.fontUnderline();
    look.strike = format.fontStrikeOut();
    // Without a brush the colour would still read as a valid black, and the text would lose its
    // "default colour" meaning.
    if (format.foreground().style() != Qt::NoBrush)
        look.colour = format.foreground().color();
    return look;
}

// The index of a value in a table that grows as values appear.
template <typename T> int indexIn(std::vector<T>& table, const T& value)
{
    // Entries are only appended, never moved, so an index already written into the body stays
    // right.
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i] == value)
            return static_cast<int>(i);
    }
    table.push_back(value);
    return static_cast<int>(table.size() - 1);
}

void appendNumber(QByteArray& out, const char* word, int value)
{
    out += word;
    out += QByteArray::number(value);
}

void appendText(QByteArray& out, QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // These three are RTF syntax and would open a group, close one or start a control word if
        // left bare.
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u >= 0x20 && u < 0x7F) {
            out += static_cast<char>(u);
        } else if (u == u'\t') {
            // The space ends the control word and is swallowed by the reader; without it, letters
            // that follow would join the word.
            out += "\\tab ";
        } else if (u == QChar::LineSeparator || u == u'\n') {
            out += "\\line ";
        } else if (u == 0x00A0) {
            out += "\\~";
        } else if (u < 0x20 || u == QChar::ObjectReplacementCharacter) {
            // control characters and embedded objects have no text
        } else if (const auto b = detail::windows1252Byte(c)) {
            static constexpr char kHex[] = "0123456789abcdef";
            // The e-acute U+00E9 gives \'e9, and the euro sign U+20AC gives \'80.
            out += "\\'";
            out += kHex[*b >> 4];
            out += kHex[*b & 0xF];
        } else {
            // Signed 16-bit, as the format wants; a surrogate pair is written as its two halves.
            appendNumber(out, "\\u", static_cast<qint16>(u));
            out += '?';
        }
    }
}

// An image of the document as a PNG picture group with its shown size in twips; an image the document cannot
// give back is left out.
void appendPicture(QByteArray& out, const QTextImageFormat& format, const QTextDocument& document)
{
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(format.name()));
    QImage image = resource.value<QImage>();
    if (image.isNull())
        image = resource.value<QPixmap>().toImage();
    if (image.isNull())
        return;
    // Encoded before anything is appended, so a failure leaves the output untouched instead of
    // with an open group.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return;
    const double width = format.width() > 0 ? format.width() : image.width();
    const double height = format.height() > 0 ? format.height() : image.height();
    out += "{\\pict\\pngblip";
    appendNumber(out, "\\picw", image.width());
    appendNumber(out, "\\pich", image.height());
    // 15 twips to the pixel is 1440 twips per inch at 96 pixels per inch: a width of 200 gives
    // 3000.
    appendNumber(out, "\\picwgoal", static_cast<int>(std::lround(width * 15)));
    appendNumber(out, "\\pichgoal", static_cast<int>(std::lround(height * 15)));
    out += "\r\n";
    const QByteArray hex = png.toHex();
    for (qsizetype at = 0; at < hex.size(); at += 128) {
        out += hex.mid(at, 128);
        out += "\r\n";
    }
    out += '}';
}

} // namespace

QByteArray writeRtf(const QTextDocument& document)
{
    // Entry 0 is the default font, which \deff0 and fragments without a family refer to.
    std::vector<QString> fonts{document.defaultFont().family()};
    // rgb() drops the alpha, so colours that differ only in transparency share an entry.
    std::vector<QRgb> colours;
    QByteArray body;
    body.reserve(document.characterCount() + 1024);

    bool firstBlock = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The mark separates blocks instead of ending them, so the last block leaves no empty
        // paragraph behind it.
        if (!firstBlock)
            body += "\\par\r\n";
        firstBlock = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            if (fragment.charFormat().isImageFormat()) {
                // Equal images side by side share one fragment with one placeholder character
                // each, hence a picture per character.
                for (qsizetype i = 0; i < fragment.length(); ++i)
                    appendPicture(body, fragment.charFormat().toImageFormat(), document);
                continue;
            }
            const Look look = lookOf(fragment.charFormat(), document);
            body += '{';
            appendNumber(body, "\\f", look.family.isEmpty() ? 0 : indexIn(fonts, look.family));
            appendNumber(body, "\\fs", look.halfPoints);
            if (look.bold)
                body += "\\b";
            if (look.italic)
                body += "\\i";
            if (look.underline)
                body += "\\ul";
            if (look.strike)
                body += "\\strike";
            // Entry 0 of the colour table is the default colour, so the first collected colour is
            // \cf1.
            if (look.colour.isValid())
                appendNumber(body, "\\cf", indexIn(colours, look.colour.rgb()) + 1);
            // Ends the last control word: without it, the text "5" after \fs24 would read as
            // \fs245.
            body += ' ';
            appendText(body, fragment.text());
            body += '}';
        }
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        appendNumber(out, "{\\f", static_cast<int>(i));
        out += "\\fnil ";
        // A semicolon ends a font table entry, so it cannot stay in the name.
        appendText(out, QString(fonts[i]).remove(u';'));
        out += ";}";
    }
    // The lone semicolon is the empty entry 0, the default colour.
    out += "}\r\n{\\colortbl ;";
    for (const QRgb rgb : colours) {
        appendNumber(out, "\\red", qRed(rgb));
        appendNumber(out, "\\green", qGreen(rgb));
        appendNumber(out, "\\blue", qBlue(rgb));
        out += ';';
    }
    out += "}\r\n\\pard\\plain ";
    out += body;
    out += "}\r\n";
    return out;
}

} // namespace rtf
