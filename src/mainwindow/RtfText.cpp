#include "mainwindow/RtfText.h"

#include <QColor>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

namespace mainwindow {

namespace {

constexpr int kMaxDepth = 64;
constexpr int kMaxWordLength = 32;
constexpr int kMaxParameterDigits = 10;

struct CharState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 24;
    int colour = 0;      // index into the colour table; 0 is the default colour
    bool hidden = false; // inside a group whose text is not shown
    bool colourTable = false;
    int unicodeSkip = 1; // characters that stand in for each \u character
};

class RtfReader
{
public:
    RtfReader(const QByteArray& bytes, QTextDocument& document)
        : m_bytes(bytes), m_cursor(&document), m_decoder("windows-1252", QStringConverter::Flag::Stateless)
    {
    }

    void run()
    {
        while (m_pos < m_bytes.size()) {
            const char c = m_bytes[m_pos++];
            if (c == '{')
                openGroup();
            else if (c == '}')
                closeGroup();
            else if (c == '\\')
                control();
            else if (c != '\r' && c != '\n')
                byte(static_cast<unsigned char>(c));
        }
        flush();
    }

private:
    void openGroup()
    {
        flush();
        // Groups past the depth limit share their parent's state; their braces are still counted.
        if (m_stack.size() < kMaxDepth)
            m_stack.push_back(m_state);
        else
            ++m_overflow;
        m_groupStart = true;
    }

    void closeGroup()
    {
        flush();
        if (m_overflow > 0) {
            --m_overflow;
        } else if (!m_stack.empty()) {
            m_state = m_stack.back();
            m_stack.pop_back();
        }
        m_groupStart = false;
    }

    void control()
    {
        if (m_pos >= m_bytes.size())
            return;
        const char c = m_bytes[m_pos];
        if (!isLetter(c)) {
            ++m_pos;
            symbol(c);
            m_groupStart = false;
            return;
        }
        QByteArray word;
        while (m_pos < m_bytes.size() && isLetter(m_bytes[m_pos])) {
            if (word.size() < kMaxWordLength)
                word += m_bytes[m_pos];
            ++m_pos;
        }
        std::optional<int> parameter;
        const bool negative = m_pos < m_bytes.size() && m_bytes[m_pos] == '-';
        if (negative)
            ++m_pos;
        qint64 value = 0;
        int digits = 0;
        while (m_pos < m_bytes.size() && isDigit(m_bytes[m_pos])) {
            if (digits < kMaxParameterDigits)
                value = value * 10 + (m_bytes[m_pos] - '0');
            ++digits;
            ++m_pos;
        }
        if (digits > 0)
            parameter = static_cast<int>(std::clamp<qint64>(negative ? -value : value, -32768, 32767));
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
            text(QString(QLatin1Char(c)));
            break;
        case '\'':
            hexByte();
            break;
        case '*': // a destination the reader may not know: skip it
            flush();
            m_state.hidden = true;
            break;
        case '~':
            text(QString(QChar(0x00A0)));
            break;
        case '_':
            text(QString(QChar(0x2011)));
            break;
        case '\r':
        case '\n':
            paragraph();
            break;
        default: // optional hyphen and the rest: nothing to show
            break;
        }
    }

    void keyword(const QByteArray& word, std::optional<int> parameter, bool destination)
    {
        static const std::vector<QByteArray> hiddenGroups{
            "fonttbl",   "stylesheet",        "info",     "pict", "object", "header", "footer", "fldinst",
            "listtable", "listoverridetable", "themedata"};
        const int p = parameter.value_or(1);
        if (word == "par") {
            paragraph();
        } else if (word == "line") {
            text(QString(QChar::LineSeparator));
        } else if (word == "tab") {
            text(QStringLiteral("\t"));
        } else if (word == "b") {
            setFormat([&] { m_state.bold = p != 0; });
        } else if (word == "i") {
            setFormat([&] { m_state.italic = p != 0; });
        } else if (word == "ul") {
            setFormat([&] { m_state.underline = p != 0; });
        } else if (word == "ulnone") {
            setFormat([&] { m_state.underline = false; });
        } else if (word == "plain") {
            setFormat([&] {
                m_state.bold = m_state.italic = m_state.underline = false;
                m_state.halfPoints = 24;
                m_state.colour = 0;
            });
        } else if (word == "fs" && parameter && *parameter > 0) {
            setFormat([&] { m_state.halfPoints = std::clamp(*parameter, 2, 400); });
        } else if (word == "cf") {
            setFormat([&] { m_state.colour = std::max(0, p); });
        } else if (word == "u" && parameter) {
            text(QString(QChar(static_cast<char16_t>(static_cast<unsigned short>(*parameter)))));
            m_skipFallback = m_state.unicodeSkip;
        } else if (word == "uc") {
            m_state.unicodeSkip = std::clamp(p, 0, 8);
        } else if (word == "colortbl" && destination) {
            flush();
            m_state.hidden = true;
            m_state.colourTable = true;
            m_colours.clear(); // the first entry, usually empty, is the default colour
            m_pending = QColor(0, 0, 0);
            m_pendingSet = false;
        } else if (m_state.colourTable && (word == "red" || word == "green" || word == "blue")) {
            const int v = std::clamp(p, 0, 255);
            if (word == "red")
                m_pending.setRed(v);
            else if (word == "green")
                m_pending.setGreen(v);
            else
                m_pending.setBlue(v);
            m_pendingSet = true;
        } else if (word == "bullet") {
            text(QString(QChar(0x2022)));
        } else if (word == "emdash") {
            text(QString(QChar(0x2014)));
        } else if (word == "endash") {
            text(QString(QChar(0x2013)));
        } else if (word == "lquote") {
            text(QString(QChar(0x2018)));
        } else if (word == "rquote") {
            text(QString(QChar(0x2019)));
        } else if (word == "ldblquote") {
            text(QString(QChar(0x201C)));
        } else if (word == "rdblquote") {
            text(QString(QChar(0x201D)));
        } else if (destination && std::find(hiddenGroups.begin(), hiddenGroups.end(), word) != hiddenGroups.end()) {
            flush();
            m_state.hidden = true;
        }
    }

    void hexByte()
    {
        int value = 0;
        for (int i = 0; i < 2; ++i) {
            if (m_pos >= m_bytes.size())
                return;
            const int digit = QChar::fromLatin1(m_bytes[m_pos]).digitValue();
            const char c = m_bytes[m_pos];
            const int hex = digit >= 0               ? digit
                            : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                            : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                     : -1;
            if (hex < 0)
                return;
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
        if (m_state.colourTable) {
            if (b == ';') {
                m_colours.push_back(m_pendingSet ? m_pending : QColor());
                m_pending = QColor(0, 0, 0);
                m_pendingSet = false;
            }
            return;
        }
        const char raw = static_cast<char>(b);
        text(m_decoder.isValid() ? m_decoder.decode(QByteArrayView(&raw, 1)) : QString(QLatin1Char(raw)));
    }

    void text(const QString& s)
    {
        if (m_state.hidden)
            return;
        m_buffer += s;
    }

    void paragraph()
    {
        if (m_state.hidden)
            return;
        flush();
        m_cursor.insertBlock();
    }

    template <typename Change> void setFormat(Change change)
    {
        flush();
        change();
    }

    void flush()
    {
        if (m_buffer.isEmpty())
            return;
        QTextCharFormat format;
        format.setFontWeight(m_state.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(m_state.italic);
        format.setFontUnderline(m_state.underline);
        format.setFontPointSize(m_state.halfPoints / 2.0);
        if (m_state.colour > 0 && m_state.colour < static_cast<int>(m_colours.size()) &&
            m_colours[static_cast<std::size_t>(m_state.colour)].isValid())
            format.setForeground(m_colours[static_cast<std::size_t>(m_state.colour)]);
        m_cursor.insertText(m_buffer, format);
        m_buffer.clear();
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
    QTextCursor m_cursor;
    QStringDecoder m_decoder;
    CharState m_state;
    std::vector<CharState> m_stack;
    int m_overflow = 0;
    bool m_groupStart = false;
    QString m_buffer;
    std::vector<QColor> m_colours;
    QColor m_pending;
    bool m_pendingSet = false;
    int m_skipFallback = 0;
};

} // namespace

bool readRtf(const QByteArray& bytes, QTextDocument& document)
{
    document.clear();
    if (bytes.size() > kMaxRtfBytes || !bytes.startsWith("{\\rtf"))
        return false;
    RtfReader(bytes, document).run();
    return true;
}

} // namespace mainwindow
