/*
 * Turns RTF bytes into the contents of a QTextDocument in one forward pass. readRtf checks the
 * size and the opening signature, then a Reader walks the bytes: braces save and restore the
 * formatting state, control words change it, and other bytes go wherever the current group's
 * destination sends them. Visible characters gather in a buffer and enter the document as one run
 * when the look changes, a paragraph or picture comes, or the input ends. Malformed input does not
 * stop the pass; it sets a flag that makes the result Damaged, with the text read so far kept.
 */
#include "platform/AppHomeFile.h"
#include "platform/rtf/RtfText.h"
#include "platform/rtf/Windows1252.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace rtf {

namespace {

// Bounds the saved states, not the braces: deeper groups are still read and counted, but they mark
// the text as damaged.
constexpr int kMaxDepth = 64;
constexpr int kMaxWordLength = 32;
// Ten digits are enough for 2147483647, and ten nines still fit the qint64 they are summed in.
constexpr int kMaxParameterDigits = 10;
// Font sizes are counted in half-points, so 24 is 12 pt.
constexpr int kDefaultHalfPoints = 24;

// Where the plain bytes of the current group go; byte() chooses by it. Everything but Text counts
// as hidden, so text() and paragraph() do nothing there.
enum class Destination { Text, Hidden, FontTable, ColourTable, Picture };

// What a group inherits from the one around it. openGroup saves a copy and closeGroup puts it
// back, so a change made inside braces ends with them.
struct State
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int halfPoints = kDefaultHalfPoints;
    int colour = 0; // index into the colour table; 0 is the default colour
    int font = -1;  // number in the font table; -1 the document's default font
    Destination destination = Destination::Text;
    int unicodeSkip = 1;       // characters that stand in for each \u character
    bool pictureIsPng = false; // the picture group holds PNG data (\pngblip); others are not shown
    bool hidden() const { return destination != Destination::Text; }
    // Compares just the fields that formatOf turns into a format. A new field that affects the
    // look must be added here and to the key in formatOf, or runs with different looks would be
    // merged.
    bool sameLook(const State& o) const
    {
        return bold == o.bold && italic == o.italic && underline == o.underline && strike == o.strike &&
               halfPoints == o.halfPoints && colour == o.colour && font == o.font;
    }
};

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Gives -1 for a character that is no hex digit, so callers use it as a test as well as a
// conversion.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Serves one pass over one document. It keeps a reference to the bytes, so they must outlive it,
// and it inserts at its own cursor, which starts at the beginning of the document.
class Reader
{
public:
    Reader(const QByteArray& bytes, QTextDocument& document)
        : m_bytes(bytes), m_cursor(&document), m_table(detail::windows1252Table())
    {
    }

    ReadResult run()
    {
        const qsizetype size = m_bytes.size();
        const char* data = m_bytes.constData();
        while (m_pos < size && !m_finished) {
            // m_pos already stands behind c when a handler is called; handlers move it further
            // over what they consume.
            const char c = data[m_pos++];
            switch (c) {
            case '{':
                openGroup();
                break;
            case '}':
                closeGroup();
                break;
            case '\\':
                control();
                break;
            // Raw line breaks are only layout of the source. They leave m_groupStart alone, so a
            // control word on the line after a brace can still name the group's destination.
            case '\r':
            case '\n':
                break;
            default:
                byte(static_cast<unsigned char>(c));
            }
        }
        // The last run is still in the buffer, since text() flushes only when the look changes.
        flush();
        if (!m_finished)
            m_damaged = true; // the outermost group never closed
        // Padding of spaces, tabs, line breaks and zero bytes after the closing brace is accepted.
        // When the outermost group never closed, m_pos is already at the end and the loop does
        // nothing.
        for (; m_pos < size; ++m_pos) {
            const char c = data[m_pos];
            if (c != ' ' && c != '\r' && c != '\n' && c != '\t' && c != '\0')
                m_damaged = true; // something follows the end of the text
        }
        return m_damaged ? ReadResult::Damaged : ReadResult::Read;
    }

private:
    void openGroup()
    {
        ++m_depth;
        // Groups past the depth limit share their parent's state; their braces are still counted.
        if (m_stack.size() < kMaxDepth)
            m_stack.push_back(m_state);
        else
            m_damaged = true;
        // Only a control word that comes first in its group may name a destination; control()
        // reads and clears the flag.
        m_groupStart = true;
    }

    void closeGroup()
    {
        m_groupStart = false;
        // Keeps a last font name that had no semicolon. The destination has to be looked at before
        // the saved state replaces it.
        if (m_state.destination == Destination::FontTable && !m_fontName.isEmpty())
            endFontName();
        // Both values are copied now because restoring the parent's state overwrites them.
        const bool pictureEnds = m_state.destination == Destination::Picture;
        const bool png = m_state.pictureIsPng;
        // Keeps m_depth from going below zero and back() from being called on an empty stack.
        if (m_depth == 0) {
            m_damaged = true; // a closing brace without its opening one
            return;
        }
        --m_depth;
        // Pops only for groups that pushed. With 65 groups open the stack holds 64: the first
        // close gives depth 64, which is not below 64, so nothing is popped; the next gives 63 and
        // pops.
        if (m_depth < static_cast<int>(m_stack.size())) {
            m_state = m_stack.back();
            m_stack.pop_back();
        }
        // A group nested within the picture returns to a state that is still Picture, so the image
        // is made once, when the picture's own group closes.
        if (pictureEnds && m_state.destination != Destination::Picture)
            endPicture(png);
        if (m_depth == 0)
            m_finished = true;
    }

    // A PNG picture group becomes an image of the document, shown at its stored size.
    void endPicture(bool png)
    {
        const QByteArray data = QByteArray::fromHex(m_pictureHex);
        m_pictureHex.clear();
        if (!png || data.isEmpty() || m_state.hidden())
            return;
        QImage image;
        // Data that does not decode leaves the picture out without marking the text as damaged.
        if (!image.loadFromData(data, "PNG"))
            return;
        // Text before the picture must be inserted first, or it would end up behind the image.
        flush();
        // The format refers to the image by this name, so the counter gives each picture of the
        // document its own.
        const QString name = QStringLiteral("rtfpicture%1").arg(++m_pictures);
        m_cursor.document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextImageFormat format;
        format.setName(name);
        if (m_pictureGoal.width() > 0 && m_pictureGoal.height() > 0) {
            // Twips to the document's points-based pixels at 96 dpi.
            format.setWidth(m_pictureGoal.width() / 15.0);
            // An inch is 1440 twips or 96 pixels, hence 15 twips to a pixel: a goal of 2880 gives
            // 192.
            format.setHeight(m_pictureGoal.height() / 15.0);
        }
        m_cursor.insertImage(format);
        m_pictureGoal = QSize();
    }

    // Reads what follows a backslash: one symbol, or a word with an optional signed number and one
    // optional space. For "\fs24 Hi" the word is "fs", the parameter 24, the space is consumed,
    // and "Hi" is left for run().
    void control()
    {
        if (m_pos >= m_bytes.size()) {
            m_damaged = true;
            return;
        }
        const char c = m_bytes[m_pos];
        if (!isLetter(c)) {
            ++m_pos;
            symbol(c);
            // After \* the next word is therefore no destination, and the group stays Hidden until
            // its brace closes.
            m_groupStart = false;
            return;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_bytes.size() && isLetter(m_bytes[m_pos]))
            ++m_pos;
        if (m_pos - start > kMaxWordLength)
            m_damaged = true;
        // An overlong word is consumed whole, but only its first 32 letters are compared.
        const QByteArray word = m_bytes.mid(start, std::min<qsizetype>(m_pos - start, kMaxWordLength));
        std::optional<int> parameter;
        const bool negative = m_pos < m_bytes.size() && m_bytes[m_pos] == '-';
        if (negative)
            ++m_pos;
        qint64 value = 0;
        int digits = 0;
        while (m_pos < m_bytes.size() && isDigit(m_bytes[m_pos])) {
            // Digits past the tenth are consumed without being added, so the sum cannot overflow
            // and they do not leak into the text.
            if (digits < kMaxParameterDigits)
                value = value * 10 + (m_bytes[m_pos] - '0');
            ++digits;
            ++m_pos;
        }
        if (digits > kMaxParameterDigits)
            m_damaged = true;
        // Without digits the parameter stays unset, which lets keyword() tell "\b" from "\b0".
        if (digits > 0)
            parameter = static_cast<int>(std::clamp<qint64>(negative ? -value : value, -2147483647, 2147483647));
        // Exactly one space belongs to the control word; a second one is text.
        if (m_pos < m_bytes.size() && m_bytes[m_pos] == ' ')
            ++m_pos;
        const bool destination = m_groupStart;
        m_groupStart = false;
        keyword(word, parameter, destination);
    }

    void symbol(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            text(QLatin1Char(c));
            break;
        case '\'':
            hexByte();
            break;
        case '*': // a destination this reader may not know: skip it
            hide(Destination::Hidden);
            break;
        case '~':
            text(QChar(0x00A0));
            break;
        case '_':
            text(QChar(0x2011));
            break;
        // A backslash before a line break means a paragraph. Of a CR LF pair only the CR is taken
        // here; run() ignores the LF, so one paragraph results.
        case '\r':
        case '\n':
            paragraph();
            break;
        default: // optional hyphen and the rest: nothing to show
            break;
        }
    }

    // Applies a control word to the current state or emits its character. The tests run in order
    // and the first match wins; a word that matches none is ignored, and its group's text still
    // shows.
    void keyword(const QByteArray& word, std::optional<int> parameter, bool destination)
    {
        // Groups whose contents are not body text. "pict" is reached here only when the picture
        // branch did not apply, because the group was already hidden.
        static const std::vector<QByteArray> hiddenGroups{
            "stylesheet",        "info",      "pict",       "object",  "header",  "footer",  "headerl",
            "headerr",           "headerf",   "footerl",    "footerr", "footerf", "fldinst", "listtable",
            "listoverridetable", "themedata", "nonshppict", "xmlnstbl"};
        // A switch without a number means on: "\b" gives 1 and "\b0" gives 0.
        const int p = parameter.value_or(1);
        if (word == "par" || word == "sect" || word == "page") {
            paragraph();
        } else if (word == "line") {
            text(QChar::LineSeparator);
        } else if (word == "tab") {
            text(u'\t');
        } else if (word == "b") {
            m_state.bold = p != 0;
        } else if (word == "i") {
            m_state.italic = p != 0;
        } else if (word == "ul") {
            m_state.underline = p != 0;
        } else if (word == "ulnone") {
            m_state.underline = false;
        } else if (word == "strike") {
            m_state.strike = p != 0;
        } else if (word == "plain") {
            m_state.bold = m_state.italic = m_state.underline = m_state.strike = false;
            m_state.halfPoints = kDefaultHalfPoints;
            m_state.colour = 0;
            m_state.font = -1;
        } else if (word == "fs" && parameter && *parameter > 0) {
            m_state.halfPoints = std::clamp(*parameter, 2, 3276);
        } else if (word == "cf") {
            m_state.colour = std::max(0, p);
        } else if (word == "f" && parameter) {
            // Inside the font table \f starts an entry, so a name still open is stored first;
            // elsewhere it selects a font for the text.
            if (m_state.destination == Destination::FontTable) {
                endFontName();
                m_fontNumber = *parameter;
            } else {
                m_state.font = *parameter;
            }
        } else if (word == "deff" && parameter) {
            m_defaultFont = *parameter;
        } else if (word == "u" && parameter) {
            // The number may be written as a signed 16-bit value: -3913 masked with 0xFFFF is
            // 0xF0B7. A character outside the basic plane comes as two escapes, one for each
            // surrogate.
            text(QChar(static_cast<char16_t>(static_cast<unsigned>(*parameter) & 0xFFFFu)));
            // Has to follow text(), which sets the count to zero.
            m_skipFallback = m_state.unicodeSkip;
            return;
        } else if (word == "uc") {
            m_state.unicodeSkip = std::clamp(p, 0, 8);
        } else if (word == "bin" && parameter) {
            // Binary data is never text: skip its bytes.
            const qsizetype remaining = m_bytes.size() - m_pos;
            if (*parameter > remaining)
                m_damaged = true;
            // A negative length skips nothing and one that is too long stops at the end of the
            // bytes, so m_pos never passes it.
            m_pos += std::clamp<qsizetype>(*parameter, 0, remaining);
        } else if (word == "pict" && destination && m_state.destination == Destination::Text) {
            hide(Destination::Picture);
            m_state.pictureIsPng = false;
            m_pictureHex.clear();
            m_pictureGoal = QSize();
        } else if (m_state.destination == Destination::Picture && word == "pngblip") {
            m_state.pictureIsPng = true;
        } else if (m_state.destination == Destination::Picture && word == "picwgoal") {
            // At most 100 inches, which is 9600 pixels.
            m_pictureGoal.setWidth(std::clamp(p, 0, 1440 * 100));
        } else if (m_state.destination == Destination::Picture && word == "pichgoal") {
            m_pictureGoal.setHeight(std::clamp(p, 0, 1440 * 100));
        } else if (word == "fonttbl" && destination) {
            hide(Destination::FontTable);
        } else if (word == "colortbl" && destination) {
            hide(Destination::ColourTable);
            // Cached formats are keyed by colour index, so they are dropped together with the
            // table that gave the indexes their meaning.
            m_colours.clear(); // the first entry, usually empty, is the default colour
            m_formats.clear();
            m_pending = QColor(0, 0, 0);
            m_pendingSet = false;
        } else if (m_state.destination == Destination::ColourTable &&
                   (word == "red" || word == "green" || word == "blue")) {
            const int v = std::clamp(p, 0, 255);
            if (word == "red")
                m_pending.setRed(v);
            else if (word == "green")
                m_pending.setGreen(v);
            else
                m_pending.setBlue(v);
            // Tells an empty entry from black: ";\red0\green0\blue0;" gives an invalid colour at
            // index 0 and black at index 1.
            m_pendingSet = true;
        } else if (word == "bullet") {
            text(QChar(0x2022));
        } else if (word == "emdash") {
            text(QChar(0x2014));
        } else if (word == "endash") {
            text(QChar(0x2013));
        } else if (word == "lquote") {
            text(QChar(0x2018));
        } else if (word == "rquote") {
            text(QChar(0x2019));
        } else if (word == "ldblquote") {
            text(QChar(0x201C));
        } else if (word == "rdblquote") {
            text(QChar(0x201D));
        } else if (destination && std::find(hiddenGroups.begin(), hiddenGroups.end(), word) != hiddenGroups.end()) {
            hide(Destination::Hidden);
        }
    }

    // Reads the two digits of \'xx: "e9" gives 14 * 16 + 9 = 233. Going through byte() lets it
    // count as one fallback character and reach the current destination. At a character that is no
    // hex digit nothing is emitted, and that character is read next by run().
    void hexByte()
    {
        int value = 0;
        for (int i = 0; i < 2; ++i) {
            const int hex = m_pos < m_bytes.size() ? hexValue(m_bytes[m_pos]) : -1;
            if (hex < 0) {
                m_damaged = true;
                return;
            }
            value = value * 16 + hex;
            ++m_pos;
        }
        byte(static_cast<unsigned char>(value));
    }

    void byte(unsigned char b)
    {
        // The characters after a \u escape stand in for readers without Unicode.
        if (m_skipFallback > 0) {
            --m_skipFallback;
            return;
        }
        switch (m_state.destination) {
        case Destination::Text:
            // Control bytes other than the tab are dropped.
            if (b >= 0x20 || b == '\t')
                text(m_table[b]);
            break;
        case Destination::ColourTable:
            if (b == ';') {
                m_colours.push_back(m_pendingSet ? m_pending : QColor());
                m_formats.clear();
                m_pending = QColor(0, 0, 0);
                m_pendingSet = false;
            }
            break;
        case Destination::FontTable:
            if (b == ';')
                endFontName();
            else if (b >= 0x20 && m_fontName.size() < 256)
                m_fontName += m_table[b];
            break;
        case Destination::Picture:
            // Line breaks and spaces between the digits are passed over; digits past the size
            // limit are dropped.
            if (hexValue(static_cast<char>(b)) >= 0 && m_pictureHex.size() < kMaxRtfBytes)
                m_pictureHex += static_cast<char>(b);
            break;
        case Destination::Hidden:
            break;
        }
    }

    // Stores the collected name under the number from the last \f. The name and number are reset
    // even when nothing is stored, so a name without its own \f is dropped.
    void endFontName()
    {
        const QString name = m_fontName.trimmed();
        if (m_fontNumber >= 0 && !name.isEmpty() && m_fonts.size() < 4096) {
            m_fonts[m_fontNumber] = name;
            // A run made earlier may have cached a format for this font number before its name was
            // known.
            m_formats.clear();
        }
        m_fontName.clear();
        m_fontNumber = -1;
    }

    void hide(Destination destination) { m_state.destination = destination; }

    void text(QChar c)
    {
        if (m_state.hidden())
            return;
        // A \u escape is a character of its own; only the bytes after it are skipped.
        m_skipFallback = 0;
        // Compares looks only when a character arrives, so switches with no text between them,
        // such as "\b\b0", do not split a run.
        if (!m_buffer.isEmpty() && !m_bufferState.sameLook(m_state))
            flush();
        if (m_buffer.isEmpty())
            m_bufferState = m_state;
        m_buffer += c;
    }

    void paragraph()
    {
        if (m_state.hidden())
            return;
        // The buffered text belongs to the paragraph that ends here, so it goes in before the new
        // block.
        flush();
        m_cursor.insertBlock();
    }

    void flush()
    {
        if (m_buffer.isEmpty())
            return;
        // Uses the state saved with the buffer, since m_state may already have moved on to the
        // next look.
        m_cursor.insertText(m_buffer, formatOf(m_bufferState));
        m_buffer.clear();
    }

    // Formats are made once for each look; a new font or colour entry makes them anew.
    const QTextCharFormat& formatOf(const State& s)
    {
        // Text may name a colour or font that its table lacks. Such numbers fall back to the
        // default before the key is made, so they share its cached format.
        const int colour = s.colour > 0 && s.colour < static_cast<int>(m_colours.size()) ? s.colour : 0;
        const int font = m_fonts.count(s.font) != 0 ? s.font : -1;
        // The four flags take the low bits and the size starts at bit 4: bold at 24 half-points is
        // 1 + 384 = 385.
        const auto key = std::make_tuple(int(s.bold) | int(s.italic) << 1 | int(s.underline) << 2 | int(s.strike) << 3 |
                                             s.halfPoints << 4,
                                         colour, font);
        const auto cached = m_formats.find(key);
        if (cached != m_formats.end())
            return cached->second;
        QTextCharFormat format;
        format.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(s.italic);
        format.setFontUnderline(s.underline);
        format.setFontStrikeOut(s.strike);
        format.setFontPointSize(s.halfPoints / 2.0);
        if (colour > 0 && m_colours[static_cast<std::size_t>(colour)].isValid())
            format.setForeground(m_colours[static_cast<std::size_t>(colour)]);
        // When the default font has no entry either, no family is set and the document's own font
        // applies.
        const auto family = m_fonts.find(font >= 0 ? font : m_defaultFont);
        if (family != m_fonts.end())
            format.setFontFamilies(QStringList{family->second});
        // The reference points into the map and holds until m_formats is next cleared, so callers
        // should use it at once.
        return m_formats.emplace(key, format).first->second;
    }

    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
    QTextCursor m_cursor;
    const std::array<QChar, 256>& m_table;
    State m_state;
    State m_bufferState;
    // Holds as many states as there are open groups, up to kMaxDepth; m_depth counts them all.
    std::vector<State> m_stack;
    int m_depth = 0;
    bool m_groupStart = false;
    bool m_finished = false;
    bool m_damaged = false;
    QString m_buffer;
    std::vector<QColor> m_colours;
    QColor m_pending;
    bool m_pendingSet = false;
    std::map<int, QString> m_fonts;
    // Must be cleared whenever m_fonts or m_colours changes, because the keys hold only numbers.
    std::map<std::tuple<int, int, int>, QTextCharFormat> m_formats;
    int m_defaultFont = 0;
    // The entry being read in the font table; -1 while none is open.
    int m_fontNumber = -1;
    QString m_fontName;
    int m_skipFallback = 0;
    QByteArray m_pictureHex;
    QSize m_pictureGoal;
    int m_pictures = 0;
};

} // namespace

// Looks at the first five characters only, so leading white space makes the answer false.
bool isRtf(const QByteArray& bytes)
{
    return bytes.startsWith("{\\rtf");
}

bool isRtf(const QString& text)
{
    return text.startsWith(QLatin1String("{\\rtf"));
}

ReadResult readRtf(const QByteArray& bytes, QTextDocument& document)
{
    // Emptied before the checks, so a refused input leaves an empty document and not the previous
    // text.
    document.clear();
    if (bytes.size() > kMaxRtfBytes)
        return ReadResult::TooLarge;
    if (!isRtf(bytes))
        return ReadResult::NotRtf;
    // Loading is not a step the user can undo; the setting is put back afterwards, but switching
    // it off discards the existing undo history.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    // One edit block: the document updates its layout and tells its views once, at the end.
    QTextCursor block(&document);
    // Edit blocks belong to the document, so insertions through the Reader's own cursor fall
    // within this one.
    block.beginEditBlock();
    const ReadResult result = Reader(bytes, document).run();
    block.endEditBlock();
    document.setUndoRedoEnabled(undo);
    return result;
}

ReadResult readRtfFile(const QString& path, QTextDocument& document)
{
    const platform::HomeFileRead file = platform::readAppHomeFile(path, kMaxRtfBytes);
    if (file.state == platform::HomeFileState::TooLarge) {
        document.clear();
        return ReadResult::TooLarge;
    }
    // Any other failure to read the file is reported as NotRtf, with the document emptied as
    // readRtf would do.
    if (!file.ok()) {
        document.clear();
        return ReadResult::NotRtf;
    }
    return readRtf(file.bytes, document);
}

void setRichOrPlainText(QTextDocument& document, const QString& text)
{
    if (isRtf(text)) {
        // Rich text kept as a string: its characters are the file's bytes, or characters beyond the code page.
        QByteArray bytes;
        bytes.reserve(text.size());
        for (const QChar c : text) {
            if (const auto b = detail::windows1252Byte(c))
                bytes += static_cast<char>(*b);
            else
                bytes += "\\u" + QByteArray::number(static_cast<qint16>(c.unicode())) + '?';
        }
        // Otherwise the string is shown as plain text, markup included, and setPlainText replaces
        // whatever the attempt left behind.
        if (wasRead(readRtf(bytes, document)))
            return;
    }
    document.setPlainText(text);
}

} // namespace rtf
